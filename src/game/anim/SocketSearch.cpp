/*
 * Looks a socket up by the hash of its name in the models of an object's attachments; the position
 * lookup runs on that search and asks the animation manager only after a hit.
 */
#include "game/anim/SocketSearch.h"

#include "base/Hash.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"

bool GetRenderObjectWithSocketNameInHiarchy(AM_RenObj** outObject, unsigned int* outSocket, const char* name,
                                            AM_RenObj* object) {
    if (name == nullptr || object == nullptr) return false;
    if (object->m_Attachments.Count() == 0) return false;
    // Hashed once before the loop, because models are asked by hash and not by name.
    const uint32_t hash = HashUCstring(name);
    for (const AM_Attachment* attachment : object->m_Attachments) {
        AM_RenObj* carried = attachment != nullptr ? attachment->m_pObject : nullptr;
        // Empty entries and objects without a model are passed over, and the search goes on.
        if (carried == nullptr || carried->m_pModel == nullptr) continue;
        unsigned int index = 0;
        if (carried->m_pModel->GetSocket(hash, &index) == nullptr) continue;
        if (outObject != nullptr) *outObject = carried;
        if (outSocket != nullptr) *outSocket = index;
        return true;
    }
    return false;
}

bool GetSocketPosFromHiarchy(CVector* outPosition, const char* name, AM_RenObj* object) {
    AM_RenObj* found = nullptr;
    unsigned int index = 0;
    if (!GetRenderObjectWithSocketNameInHiarchy(&found, &index, name, object)) return false;
    if (outPosition != nullptr)
        RV_AnimationManager::gAnimationManager.GetCurSocketPos(found, static_cast<int>(index), outPosition, nullptr);
    return true;
}

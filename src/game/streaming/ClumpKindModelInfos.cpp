/*
 * Gives animated prop descriptions their pooled storage and turns names and kind numbers from
 * outside into what the description keeps: an action-tree slot, a ped animation group, a shared
 * collision model. Failed lookups by path or kind end in -1 or null.
 */
#include "game/streaming/ClumpKindModelInfos.h"

#include <cstring>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/References.h"
#include "game/world/TempColModels.h"

ActionNode* CPAnimModelInfo::sDamageableRootAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorRootAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorFunctionOpenAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorFunctionCloseImmediateAN = nullptr;
ActionNode* CPAnimModelInfo::sPedUseDoorAN = nullptr;
ActionNode* CPAnimModelInfo::sParametricAnimationAN = nullptr;

// Being noexcept, a null return makes the new-expression yield null without running the
// constructor, so callers must test the result. There is no fall-back to the heap when the store
// does not exist.
void* CPAnimModelInfo::operator new(size_t) noexcept {
    return CModelInfo::ms_panimModelStore != nullptr ? CModelInfo::ms_panimModelStore->New() : nullptr;
}

void CPAnimModelInfo::operator delete(void* p) {
    if (p != nullptr && CModelInfo::ms_panimModelStore != nullptr)
        CModelInfo::ms_panimModelStore->Delete(static_cast<CPAnimModelInfo*>(p));
}

int CPAnimModelInfo::FindActionTreeStreamIndex(const char* file, CPAnimModelInfo*) {
    if (file == nullptr) return -1;
    char path[129];
    std::strncpy(path, file, 128);
    path[128] = '\0';
    for (char* c = path; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
    // The match is case-sensitive and takes the first ".act" anywhere in the path, so
    // "Act/Props/Locker.act" becomes "Act/Props/Locker", while "Locker.ACT" would keep its ending
    // and be looked up with it.
    if (char* act = std::strstr(path, ".act")) *act = '\0';
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return -1;
    return g_PropActionTreeRefCount.GetSlotIndex(slash + 1);
}

void CPAnimModelInfo::SetSecondaryColModel(int kind) {
    CColModel* const models[6] = {&CTempColModels::ms_colModelSecondaryProp0, &CTempColModels::ms_colModelSecondaryProp1,
                                  &CTempColModels::ms_colModelSecondaryProp2, &CTempColModels::ms_colModelSecondaryProp3,
                                  &CTempColModels::ms_colModelSecondaryProp4, &CTempColModels::ms_colModelSecondaryProp5};
    // Kind 1 picks models[0] and kind 6 models[5]. These are shared statics, so the description
    // must never delete the one it points at.
    m_pSecondaryColModel = kind >= 1 && kind <= 6 ? models[kind - 1] : nullptr;
}

void CPAnimModelInfo::SetAnimDirectory(const char* name) {
    std::memset(m_animDirectory, 0, sizeof m_animDirectory);
    // The field has 9 bytes and at most 8 are copied, so the cleared last byte still ends a longer
    // name: "cabinetdoor" is kept as "cabinetd".
    if (name != nullptr) std::strncpy(m_animDirectory, name, 8);
}

void CPAnimModelInfo::SetPedAnimFile(const char* name) {
    if (name == nullptr || std::strcmp(name, "null") == 0) {
        m_pedAnimGroup = -1;
        return;
    }
    m_pedAnimGroup = static_cast<int16_t>(CStreaming::GetIndexFromAGRName(name));
}

void CPAnimModelInfo::InitPropButes() { MARROWFEN_TRACE("CPAnimModelInfo::InitPropButes"); }

void CPAnimModelInfo::GeneratePickups(PickupListButes*, const CVector& position) {
    MARROWFEN_TRACE("CPAnimModelInfo::GeneratePickups", position.z);
}

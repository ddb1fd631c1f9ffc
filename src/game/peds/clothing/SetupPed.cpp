// A newly built clump installed on an entity: the model info takes it, the
// entity's render object is made again and its animation goes on where it
// was.
#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/core/EntityTypes.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ModelBuilder.h"
#include "game/physics/Physical.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"

void CClothingManager::SetupPed(CPhysical* entity, CClump* clump) {
    if (entity == nullptr || clump == nullptr) return;
    const bool ped = entity->GetType() == ENTITY_TYPE_PED;
    CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(entity->m_nModelIndex);
    if (info == nullptr) {
        CClump::Destroy(clump);
        return;
    }
    clump->ForAllAtomics(NrAtomicAdcSkinPipeAttachCB, nullptr);

    // The animation playing now, to be played on from the same time.
    int anim = -1;
    float time = 0.0f;
    uint32_t flags = 0;
    if (entity->m_pAnimInstance != nullptr) {
        if (const AM_AnimTrack* track = entity->m_pAnimInstance->GetAnimTrack(0); track != nullptr) {
            anim = track->GetAnimIndex(0);
            time = track->GetAnimTime(0);
            flags = (track->m_aTrackers[0].m_nFlags & 1u) != 0 ? 3u : 0u;
        }
    }
    if (ped) {
        if (EntityEffectKeeper* keeper = static_cast<CPed*>(entity)->m_pEffectKeeper) keeper->KillAllEffectsInstant();
    }

    entity->DeleteQvlObject();
    // Held while the model changes clump, so that neither its textures nor
    // its animation files are unloaded in between.
    const int txdSlot = info->m_txdSlot;
    CTxdStore::AddRef(txdSlot);
    info->AddRefToAllAnimFiles();
    info->DeleteQvlObject();
    info->SetClump(clump, true);
    info->RemoveRefToAllAnimFiles();
    CTxdStore::RemoveRefWithoutDelete(txdSlot);

    entity->CreateQvlObject(true, true);
    if (ped) static_cast<CPed*>(entity)->InitEffectors();

    AM_RenObj* object = entity->m_pAnimInstance;
    const AM_Hierarchy* hierarchy = object != nullptr ? object->GetHierarchy() : nullptr;
    if (anim < 0 || hierarchy == nullptr) return;
    if (static_cast<unsigned int>(anim) >= hierarchy->m_numAnimations) return;
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(object, anim, nullptr, flags, 1.0f, -1.0f);
    RV_AnimationManager::gAnimationManager.SetAnimTime(object, nullptr, 0, time, 0, 0);
}

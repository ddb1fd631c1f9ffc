/*
 * Decides which story-bound placement instances exist and reloads the placements around the player
 * on demand. ShouldBeCreated weighs an instance's kind and key against mission progress, the
 * allowed sets and a single override. EnsureSpecialEntitiesInMemory does the reload, puts the peds
 * to sleep and starts a countdown, which Update must then be called to run down before they wake.
 */
#include "game/script/PersistentEntities.h"

#include "base/Hash.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "game/core/Pools.h"
#include "game/missions/TriggerMissionLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"

PersistentEntities g_PersistentEntities;

namespace {

// The mission kinds' rules; a key that names no mission is a mission never
// passed and never running.
bool MissionKindAllows(int kind, unsigned int key) {
    const int mission = triggermission::FindMissionByKey(key);
    const bool passed = triggermission::IsPassed(mission);
    // The test for a negative index keeps a key without a mission from counting as running,
    // whatever PrimaryMission returns.
    const bool running = mission >= 0 && triggermission::PrimaryMission() == mission;
    switch (kind) {
        case SpecialEntityTypeEnum::BeforeMission: return !passed && !running;
        case SpecialEntityTypeEnum::DuringMission: return running;
        case SpecialEntityTypeEnum::DuringOrAfterMission: return running || passed;
        case SpecialEntityTypeEnum::AfterMission: return passed;
        case SpecialEntityTypeEnum::UntilPassed: return !passed;
        case SpecialEntityTypeEnum::NotDuringMission: return !running;
        default: return false;
    }
}

// Asleep peds without gravity stay where the reload left them.
void SetEveryPedAsleep(bool asleep) {
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPed* ped = pool->GetSlot(i);
        // Free pool slots come back as null.
        if (ped == nullptr) continue;
        ped->m_bAsleep = asleep;
        ped->SetEffectedByGravity(!asleep, false);
    }
}

void EnsurePlayerCollision() {
    if (CPed* player = FindPlayerPed()) {
        const CVector& p = player->GetPosition();
        CColStore::EnsureCollisionIsInMemory(CVector2D(p.x, p.y));
    }
}

}  // namespace

// The kind's own rule is worked out first, then the override may replace it for the one key it
// names.
bool PersistentEntities::ShouldBeCreated(int kind, unsigned int key) const {
    bool result = false;
    switch (kind) {
        case SpecialEntityTypeEnum::Never: break;
        case SpecialEntityTypeEnum::AllowedSet: result = m_AllowedSets.Find(key) >= 0; break;
        default: result = MissionKindAllows(kind, key); break;
    }
    if (m_nOverrideKey != kNoOverride && key == m_nOverrideKey) {
        // An override of AfterMission turns on the key's AfterMission instances and leaves its
        // other kinds to their own rule.
        if (kind == m_eOverrideKind) result = true;
        // This has to follow the line above: an override of Never hides the key for each kind,
        // including instances whose own kind is Never, which that line has just turned on.
        if (m_eOverrideKind == SpecialEntityTypeEnum::Never) result = false;
    }
    return result;
}

void PersistentEntities::EntityOverride(const char* name, SpecialEntityTypeEnum::Enum kind) {
    // There is one override at a time, so a new name replaces the last.
    m_nOverrideKey = name != nullptr ? HashUCstring(name) : kNoOverride;
    m_eOverrideKind = kind;
}

void PersistentEntities::AllowSpecialEntities(unsigned int key) {
    if (m_AllowedSets.Find(key) >= 0 || m_AllowedSets.IsFull()) return;
    m_AllowedSets.PushBack(key);
}

void PersistentEntities::DontAllowSpecialEntities(unsigned int key) {
    const int at = m_AllowedSets.Find(key);
    if (at >= 0) m_AllowedSets.QuickErase(static_cast<uint32_t>(at));
}

void PersistentEntities::Clear() {
    MARROWFEN_TRACE("PersistentEntities::Clear");
    m_AllowedSets.Clear();
}

void PersistentEntities::EnsureSpecialEntitiesInMemory() {
    EnsurePlayerCollision();
    CIplStore::UnloadAndLoadIpls();
    // Asked for again because the placements have just been unloaded and loaded.
    EnsurePlayerCollision();
    CStreaming::LoadAllRequestedModels(false);
    if (ms_pfnBuildRenderListWithPriority != nullptr) ms_pfnBuildRenderListWithPriority();
    // A second reload during the countdown starts it again from the full four frames.
    m_nSettleCounter = kSettleFrames;
    SetEveryPedAsleep(true);
}

void PersistentEntities::Update() {
    MARROWFEN_TRACE("PersistentEntities::Update");
    if (m_nSettleCounter <= 0) return;
    CStreaming::LoadAllRequestedModels(false);
    // With a start of 4, the first three updates leave 3, 2 and 1, and the fourth reaches 0 and
    // wakes the peds.
    if (--m_nSettleCounter == 0) SetEveryPedAsleep(false);
}

/*
 * Runs one ped on one path through its time window. Update makes a ped while there is none and the
 * period is valid; afterwards it keeps the follow mode current, sends the ped wandering once the
 * period ends and tests whether it can go. An empty m_pPatrolPed is what lets CheckToAddPed run
 * again. PatrolPedWander changes the ped's behaviour but leaves that handle set, so a caller that
 * lets the ped live on runs it before emptying the handle.
 */
#include "game/ai/PatrolPath.h"

#include <cmath>

#include "base/Pool.h"
#include "base/Random.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/Path.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/DATManager.h"
#include "game/core/HudService.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/Entity.h"

namespace {

// The ped flag that shows a vision cone with the ped's blip.
constexpr int kVisionConeFlag = 33;
constexpr float kWanderSpeed = 0.3f;
// Who made a patrol ped.
constexpr int kCreatedByPatrol = 4;

// With 22 and 6, hours 23 and 3 are inside and 6 is not; with the default period types 2 and 3,
// only 2 is.
bool PeriodInRange(int v, int first, int last) {
    if (first < last) return v >= first && v < last;
    if (first > last) return v >= first || v < last;
    return false;
}

}  // namespace

// As this is noexcept, a null result makes the new expression yield null without running the
// constructor, which is why AddPatrolPath tests what it gets.
void* CPatrolPath::operator new(size_t) noexcept {
    return DATManager::ms_pPatrolPathPool != nullptr ? DATManager::ms_pPatrolPathPool->New() : nullptr;
}

void CPatrolPath::operator delete(void* p) {
    if (DATManager::ms_pPatrolPathPool != nullptr) {
        DATManager::ms_pPatrolPathPool->Delete(static_cast<CPatrolPath*>(p));
    }
}

CPatrolPath::CPatrolPath(Path* path, int ownerScript) : m_pPath(path), m_nOwnerScript(ownerScript) {}

CPatrolPath::~CPatrolPath() {
    PatrolPedWander();
    ReleasePed();
}

bool CPatrolPath::IsValidPeriod() const {
    if (m_bUsePeriodTypes) return PeriodInRange(GameTime().TimePeriodType(), m_nFirstPeriodType, m_nLastPeriodType);
    return PeriodInRange(GameTime().ClockHours(), m_nFirstHour, m_nLastHour);
}

void CPatrolPath::SetActiveHours(int first, int last) {
    m_nFirstHour = first;
    m_nLastHour = last;
    m_bUsePeriodTypes = false;
}

void CPatrolPath::Update() {
    if (m_bDisabled) return;
    CPed* ped = GetPed();
    if (ped == nullptr) {
        if (IsValidPeriod()) CheckToAddPed();
        return;
    }
    if (IsValidPeriod()) {
        if (auto* follow = ObjectiveCast<FollowPathObjective>(ped->m_ObjectiveQueue.GetCurrentObjective())) {
            // Copied on each update so that a mode set later by InitPath reaches a ped already
            // walking.
            follow->m_PathInfo.m_nFollowMode = m_nFollowMode;
        }
    } else if (!m_bSentWandering) {
        PatrolPedWander();
        // Without this mark a new wander objective would be made on every update until the ped is
        // gone.
        m_bSentWandering = true;
    }
    CheckToRemovePed();
}

void CPatrolPath::CheckToAddPed() {
    if (m_pPath == nullptr || CPopulation::GetStopPedProduction() || m_pPath->m_nPatrolType == Path::kNoPatrolType)
        return;
    if (IsValidPeriod()) {
        const int model = CPopulation::GetModelIdForPedType(0);
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
        if (info != nullptr && info->m_status != STREAMSTATE_LOADED && info->m_status != STREAMSTATE_REQUESTED) {
            CStreaming::RequestModel(model, 0x10);
        }
    }
    const int count = m_pPath->Size();
    if (count < 2) return;
    // Scales a 31-bit random number to an index from 0 to count - 1: with 8 points, a draw of 2^30
    // gives 4. The product needs 64 bits.
    const int first = static_cast<int>((static_cast<int64_t>(base::Random()) * count) >> 31);
    int spawn = -1;
    // Points before the random start aren't tried in this call; when none fits, a later update
    // draws again.
    for (int k = first; k < count; ++k) {
        if (CPatrolManager::IsSpawnPosValid(m_pPath->GetPoint(k)->m_vecPosition, false)) {
            spawn = k;
            break;
        }
    }
    if (spawn < 0) return;
    CPed* ped = CPopulation::RequestPatrolPed(m_pPath->m_nPatrolType, m_pPath->GetPoint(spawn)->m_vecPosition,
                                              kCreatedByPatrol);
    if (ped == nullptr) return;
    m_pPatrolPed = ped;
    // A new ped goes wandering too when its own time is over.
    m_bSentWandering = false;
    ped->m_nCarryOver = 0;
    ped->SetFlag(EF_ALWAYS_ANIMATE, true);
    ped->m_PedFlags.Set(kVisionConeFlag, m_bVisionCone);
    ObjectivePeds().StopTaskController(*ped);
    ped->m_ObjectiveQueue.ClearObjectives();
    ped->RemoveBlip();
    m_nRadarBlip = HudService().AddPatrolBlip(ped, m_bVisionCone || CPatrolManager::GetVisionConeOverride());
    auto* follow = new FollowPathObjective(ped);
    // The objective stores a pool index and not a pointer, so the path is looked up by its name
    // hash.
    follow->m_PathInfo.m_nPathIndex = PathManager::GetPathIndexFromHash(m_pPath->m_nNameHash);
    follow->m_PathInfo.m_nPointIndex = spawn;
    follow->m_PathInfo.m_nFollowMode = m_nFollowMode;
    ped->m_ObjectiveQueue.SetDefaultObjective(follow);
}

void CPatrolPath::CheckToRemovePed() {
    CPed* ped = GetPed();
    if (m_pPath == nullptr || ped == nullptr) return;
    // True here means still in range, so the ped stays.
    if (CPatrolManager::IsSpawnPosValid(ped->GetPosition(), true)) return;
    if (PointsOfInterest().IsScripted(ped->m_pCurrentPOI)) {
        PatrolPedWander();
        m_pPatrolPed = nullptr;
        return;
    }
    // A ped in view is kept until a later update finds it off screen.
    if (ped->GetIsOnScreen()) return;
    ClearBlip();
    m_pPatrolPed = nullptr;
    delete ped;
}

void CPatrolPath::PatrolPedWander() {
    CPed* ped = GetPed();
    if (ped == nullptr) return;
    // A ped at a scripted point of interest keeps its task and action controllers; the objectives
    // below change all the same.
    if (!PointsOfInterest().IsScripted(ped->m_pCurrentPOI)) {
        ObjectivePeds().StopTaskController(*ped);
        ObjectivePeds().StopActionController(*ped);
    }
    ped->m_ObjectiveQueue.RemoveObjectiveOfType(kObjectiveFollowPath);
    g_EntityPathWrappers.ClearPathWrapper(ped);
    ped->m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(ped, kWanderSpeed));
    ped->m_nCarryOver = 1;
    ped->SetFlag(EF_ALWAYS_ANIMATE, false);
    ped->m_PedFlags.Set(kVisionConeFlag, false);
}

void CPatrolPath::ClearBlip() {
    HudService().ClearPatrolBlip(m_nRadarBlip);
    m_nRadarBlip = -1;
}

void CPatrolPath::ReleasePed() {
    CPed* ped = GetPed();
    if (ped == nullptr) return;
    // A ped back in the population is no longer shown as a patrol.
    ClearBlip();
    ped->SetCharCreatedBy(1, true, true);
    m_pPatrolPed = nullptr;
}

bool CPatrolPath::RemovePed(CPed* ped) {
    // Without the null test, a patrol with no ped would match null and OnPatrolPedDeletion would
    // stop at it.
    if (ped == nullptr || ped != GetPed()) return false;
    m_pPatrolPed = nullptr;
    return true;
}

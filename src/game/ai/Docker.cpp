/*
 * Implements dockers, which group dock locations with the hours they are active and the peds they
 * receive. A location stores ids of a point list and a trigger, looked up afresh on each call, so
 * either may vanish without leaving a dangling pointer. An ordinary search tests the ped with
 * Receives and then each location with SuitableForPed; the flee search drops the range and facing
 * tests. Neither checks Active, which is left to the caller. Objects of both classes live in
 * DATManager's pools, and a docker deletes its locations.
 */
#include "game/ai/Docker.h"

#include <cmath>

#include "base/Pool.h"
#include "base/Random.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

namespace {

constexpr uint8_t kCreatedByPatrol = 4;

// A uniform index below n from the game's random sequence.
uint32_t RandomIndex(uint32_t n) {
    return static_cast<uint32_t>((static_cast<uint64_t>(base::Random()) * n) >> 31);
}

}  // namespace

// ----- Locations

void* CDockLocation::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pDockLocationPool); }
void CDockLocation::operator delete(void* p) { DeleteToPool(DATManager::ms_pDockLocationPool, p); }

Trigger* CDockLocation::GetTrigger() const { return m_nTrigger < 0 ? nullptr : g_TriggerManager.GetTrigger(m_nTrigger); }

// The place is the first point of the point list. With no list, or no point in it, the result is
// the world origin.
CVector CDockLocation::GetPosition() const {
    PointList* list = m_nPointList < 0 ? nullptr : g_PointListManager.GetPointList(m_nPointList);
    const WorldPoint* point = list != nullptr ? list->Begin() : nullptr;
    return point != nullptr ? point->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
}

CPropAnim* CDockLocation::GetDoor() const {
    const Trigger* trigger = GetTrigger();
    return trigger != nullptr ? trigger->m_pProp : nullptr;
}

bool CDockLocation::LockedToPeds() const {
    const Trigger* trigger = GetTrigger();
    // Without a trigger there is nothing to lock, so the location counts as open.
    return trigger != nullptr && trigger->GetDoorLockedToPeds();
}

// Either one is enough: a live point list or a live trigger.
bool CDockLocation::IsStillValid() const {
    if (m_nPointList >= 0 && g_PointListManager.GetPointList(m_nPointList) != nullptr) return true;
    return GetTrigger() != nullptr;
}

bool CDockLocation::SuitableForPed(const CPed* ped, float minRange, float maxRange, bool heightCheck,
                                   bool facingCheck) const {
    if (ped == nullptr) return false;
    const CVector at = GetPosition();
    const CVector& from = ped->GetPosition();
    if (heightCheck && std::fabs(at.z - from.z) > CDocker::kMaxHeightDifference) return false;
    if (LockedToPeds()) return false;
    const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Both limits are inclusive, and the distance is measured in three dimensions even when the
    // height check is off.
    if (distance > maxRange || distance < minRange) return false;
    if (facingCheck) {
        const CVector forward = ped->GetForwardVector();
        // A negative dot product means the location lies behind the ped, judged in the horizontal
        // plane; one exactly to the side still passes.
        if (dx * forward.x + dy * forward.y < 0.0f) return false;
    }
    return true;
}

// ----- Dockers

void* CDocker::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pDockerPool); }
void CDocker::operator delete(void* p) { DeleteToPool(DATManager::ms_pDockerPool, p); }

CDocker::~CDocker() {
    for (CDockLocation* location : m_aLocations) delete location;
    m_aLocations.Clear();
}

CDockLocation* CDocker::AddDockLocation(int pointList, int trigger) {
    if (m_aLocations.IsFull()) return nullptr;
    auto* location = new CDockLocation(pointList, trigger, this);
    // The pool can be exhausted, in which case new gives null; nothing is listed and the caller
    // gets the null.
    if (location != nullptr) m_aLocations.PushBack(location);
    return location;
}

bool CDocker::AddActivePeriod(int startMinute, int lengthMinutes) {
    if (m_aPeriods.IsFull()) return false;
    m_aPeriods.PushBack(CTimePeriod::FromMinutes(startMinute, lengthMinutes));
    return true;
}

bool CDocker::Active() {
    // An override decides alone: the periods are not looked at and the in-period and hurry flags
    // keep their last state.
    if (m_nOverride & kOverridden) return (m_nOverride & kOverrideActive) != 0;
    const int now = GameTime().ClockHours() * 60 + GameTime().ClockMinutes();
    // The latest added period is tried first, so where periods overlap its end decides the hurry.
    for (uint32_t i = m_aPeriods.GetSize(); i-- > 0;) {
        const CTimePeriod& period = m_aPeriods[i];
        if (!period.TimeWithinPeriod(now)) continue;
        SetFlag(kInPeriod, true);
        // Counted round the clock, so a period that runs past midnight
        // hurries only near its end, not from its start.
        int left = period.m_nEndHour - now;
        // At 23:30 (1410) with an end of 30, the difference is -1380 and becomes 60 minutes left.
        if (left < 0) left += kMinutesPerDay;
        // Once set, the hurry flag stays until a call finds the clock outside all periods.
        if (!HasFlag(kHurry) && left < m_nMinsToHurry) SetFlag(kHurry, true);
        return true;
    }
    if (HasFlag(kInPeriod)) {
        SetFlag(kInPeriod, false);
        SetFlag(kHurry, false);
    }
    return false;
}

// Each test can turn the ped away; the last asks for the flag matching its sex. A ped without
// model info is treated as male.
bool CDocker::Receives(const CPed* ped) const {
    if (ped == nullptr) return false;
    if (HasFlag(kKidsOnly) && !ped->IsSchoolKid()) return false;
    if (ped->m_nCreatedBy == kCreatedByPatrol && !HasFlag(kPatrolPeds)) return false;
    const CPedModelInfo* info = ped->GetPedModelInfo();
    const bool female = info != nullptr && info->IsFemale();
    return HasFlag(female ? kFemale : kMale);
}

CDockLocation* CDocker::GetRandomNearbyDockLocation(const CPed* ped) const {
    if (!Receives(ped) || m_aLocations.IsEmpty()) return nullptr;
    const uint32_t n = m_aLocations.GetSize();
    // Starting at a random index and going once round tries each location at most once, so null
    // means that none suits the ped.
    const uint32_t start = RandomIndex(n);
    for (uint32_t k = 0; k < n; ++k) {
        CDockLocation* location = m_aLocations[(start + k) % n];
        if (location->SuitableForPed(ped, m_fMinRange, m_fMaxRange, HasFlag(kHeightCheck), HasFlag(kFacingCheck)))
            return location;
    }
    return nullptr;
}

CDockLocation* CDocker::GetClosestFleeDockLocation(const CPed* ped, float& distance) const {
    if (!Receives(ped)) return nullptr;
    const CVector& from = ped->GetPosition();
    CDockLocation* best = nullptr;
    float bestSqr = 0.0f;
    for (CDockLocation* location : m_aLocations) {
        if (location->LockedToPeds()) continue;
        const CVector at = location->GetPosition();
        // The height limit holds here whether or not kHeightCheck is set.
        if (std::fabs(at.z - from.z) > kMaxHeightDifference) continue;
        const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
        const float sqr = dx * dx + dy * dy + dz * dz;
        // Squared distances are enough for comparing; the root is taken once, for the winner.
        // distance is not written when nothing is found.
        if (best == nullptr || sqr < bestSqr) {
            best = location;
            bestSqr = sqr;
        }
    }
    if (best != nullptr) distance = std::sqrt(bestSqr);
    return best;
}

// The cast only satisfies Find's parameter type; the location is compared by address and not
// changed.
bool CDocker::Holds(const CDockLocation* location) const { return m_aLocations.Find(const_cast<CDockLocation*>(location)) >= 0; }

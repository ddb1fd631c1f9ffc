/*
 * Implements the spawners and their spawn locations: when a spawner may produce, which location it
 * uses, and how a ped is created there. A mission spawner drives itself: its Update checks Active
 * and the limits, picks a location and calls SpawnEntity, which goes through SpawnPed and back to
 * the spawner's AddActivePed. An ambient spawner's Update just frees its locations, while Active
 * and GetNearSpawnLocation answer whoever wants to place a ped. The two sides share
 * m_pLastSpawned, which marks a location as occupied, and m_nNextSpawnTime, which spaces the
 * spawns. Objects come from fixed pools, so creating one can yield null.
 */
#include "game/peds/SpawnerTypes.h"

#include <cmath>

#include "base/Pool.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/Pools.h"
#include "game/core/GameTime.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/SpawnManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {
constexpr float kSpawnerDegToRad = 3.1415927f / 180.0f;
constexpr int kSpawnModelRequestFlags = 0x14;
constexpr int kAttackRuleDefault = 1;
constexpr int kAttackRule3 = 3;
}  // namespace

// ----- Locations

CSpawnLocation::CSpawnLocation(unsigned int pointListHash, unsigned int triggerHash, CSpawner* owner)
    : m_pOwner(owner), m_nPointListHash(pointListHash), m_nTriggerHash(triggerHash) {}

// Because this operator new is noexcept, a null from a full pool makes the whole new expression
// null and the constructor is skipped. That is why callers test the result of new.
void* CSpawnLocation::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pSpawnLocationPool); }
void CSpawnLocation::operator delete(void* p) { DeleteToPool(DATManager::ms_pSpawnLocationPool, p); }
void* CMissionSpawnLocation::operator new(size_t) noexcept {
    return NewFromPool(DATManager::ms_pMissionSpawnLocationPool);
}
// The virtual destructor makes a delete through a CSpawnLocation pointer use this operator, so the
// slot goes back to the pool it came from. A derived class with its own pool needs its own pair of
// operators.
void CMissionSpawnLocation::operator delete(void* p) {
    DeleteToPool(DATManager::ms_pMissionSpawnLocationPool, p);
}

// The list is looked up by hash on every call rather than kept as a pointer, so a list that has
// gone shows up as null.
PointList* CSpawnLocation::GetPointList() const { return g_PointListManager.GetPointListFromHash(m_nPointListHash); }

Trigger* CSpawnLocation::GetTrigger() const {
    if (m_nTriggerHash == 0) return nullptr;
    return g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(m_nTriggerHash));
}

// On failure neither output is written. The yaw is in degrees, as stored in the point, and callers
// convert it.
bool CSpawnLocation::GetFirstPoint(CVector& position, float* yawDegrees) const {
    PointList* list = GetPointList();
    const WorldPoint* point = list != nullptr ? list->Begin() : nullptr;
    if (point == nullptr) return false;
    position = point->m_vecPosition;
    if (yawDegrees != nullptr) *yawDegrees = point->m_fYaw;
    return true;
}

CVector CSpawnLocation::GetSpawnPos() const {
    CVector p;
    GetFirstPoint(p);
    return p;
}

// The owner's sex flags narrow the choice. The -1 for no model can be passed straight on to
// SpawnPed, which then does nothing.
int CSpawnLocation::GetRandomModelId(CPedModelsInfo* models, bool ignoreUniqueness) const {
    if (models == nullptr || m_pOwner == nullptr) return -1;
    return models->GetRandomModelId((m_pOwner->m_nFlags & CSpawner::kFlagFemale) != 0,
                                    (m_pOwner->m_nFlags & CSpawner::kFlagMale) != 0, ignoreUniqueness);
}

// Everything that can refuse the spawn is tested before the ped is made, and the pool check
// follows directly, so a null result leaves m_pLastSpawned and the owner's schedule untouched and
// the caller can simply try again later.
CPed* CSpawnLocation::SpawnPed(int model) {
    if (model == -1) return nullptr;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    if (info == nullptr) return nullptr;
    if (!info->IsLoaded()) {
        // Only asks for the model and gives up for now; a later call makes the ped once the model
        // has loaded.
        CStreaming::RequestModel(model, kSpawnModelRequestFlags);
        return nullptr;
    }
    Trigger* trigger = GetTrigger();
    CPropAnim* door = trigger != nullptr ? trigger->m_pProp : nullptr;
    // A door swinging, or not yet drawn, lets nobody out.
    if (door != nullptr && (door->GetUseSecondaryColModel() || door->m_pAnimInstance == nullptr)) return nullptr;
    CVector at;
    float yaw = 0.0f;
    if (!GetFirstPoint(at, &yaw)) return nullptr;
    bool found = false;
    // The probe starts 1 above the point, so a point placed slightly below the surface can still
    // find it. With ground at 19.8 the ped is put at 19.81; with no ground found the point's own
    // height stays.
    const float ground = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z + 1.0f, &found, CWorld::QUERY_BUILDINGS);
    if (found) at.z = ground + 0.01f;
    auto* ped = new CCivilianPed(static_cast<unsigned int>(model), 1, true);
    if (ped == nullptr) return nullptr;  // the ped pool is full
    ped->SetPosition(at);
    // Point yaw and ped heading differ by a quarter turn: a yaw of 90 gives heading 0, and 180
    // gives 90 degrees, about 1.571 radians.
    ped->SetPedHeading((yaw - 90.0f) * kSpawnerDegToRad);
    // The location is marked as occupied before the owner hears of the ped, and the owner hears
    // before the ped enters the world. A mission spawner's callback or attack order is therefore
    // issued ahead of CWorld::Add.
    m_pLastSpawned = ped;
    ped->m_PedFlags.Set(kPedFlagRefreshAvoidance, true);
    if (m_pOwner != nullptr) m_pOwner->AddActivePed(ped);
    CWorld::Add(ped);
    if (door != nullptr) Doors::GetInstance().AddParaDoor(ped, door);
    return ped;
}

// Frees the location for the next ped. The test is flat, so a ped above or below the trigger's
// area still counts as inside.
void CSpawnLocation::Update() {
    if (m_pLastSpawned == nullptr) return;
    const Trigger* trigger = GetTrigger();
    if (trigger == nullptr) return;  // kept until the ped's death
    const CVector p = m_pLastSpawned->GetPosition();
    if (!trigger->IsPointWithin2D(CVector2D(p.x, p.y))) m_pLastSpawned = nullptr;
}

void CSpawnLocation::ClearIfLastSpawned(const CPhysical* entity) {
    // Compared as the entity it is: a ped's end reaches here from its base
    // part's destructor, when it is no longer a ped to cast to.
    if (entity != nullptr && m_pLastSpawned.GetEntity() == entity) m_pLastSpawned = nullptr;
}

// The model is counted only after a ped really exists, so a busy door or a model still loading
// does not use up the spawner's total.
CPed* CMissionSpawnLocation::SpawnEntity() {
    const int model = GetRandomModelId(&m_PedModels, false);
    CPed* ped = SpawnPed(model);
    if (ped == nullptr) return nullptr;
    ped->m_PedFlags.Set(kPedFlagRefreshAvoidance, true);
    m_PedModels.OnObjectCreation(model);
    return ped;
}

// ----- Spawners

CSpawner::CSpawner(int, int initialDelay, int interval, int scriptId)
    : m_nInitialDelay(initialDelay), m_nInterval(interval), m_nScriptId(scriptId) {}

// The spawner owns its locations. In a mission spawner this runs after the derived destructor, so
// the locations still exist while its peds are being deleted.
CSpawner::~CSpawner() {
    for (uint32_t i = m_aLocations.GetSize(); i-- > 0;) delete m_aLocations[i];
    m_aLocations.Clear();
}

void* CSpawner::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pSpawnerPool); }
void CSpawner::operator delete(void* p) { DeleteToPool(DATManager::ms_pSpawnerPool, p); }
void* CAmbientSpawner::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pAmbientSpawnerPool); }
void CAmbientSpawner::operator delete(void* p) { DeleteToPool(DATManager::ms_pAmbientSpawnerPool, p); }
void* CMissionSpawner::operator new(size_t) noexcept { return NewFromPool(DATManager::ms_pMissionSpawnerPool); }
void CMissionSpawner::operator delete(void* p) { DeleteToPool(DATManager::ms_pMissionSpawnerPool, p); }

// Times are signed so that -1 can stand for nothing scheduled in m_nNextSpawnTime.
int CSpawner::NowMs() { return static_cast<int>(CTimer::m_snTimeInMilliseconds); }

void CSpawner::SetDisabled(bool on) {
    m_nFlags = static_cast<uint8_t>(on ? m_nFlags | kFlagDisabled : m_nFlags & ~kFlagDisabled);
}

// Both sex bits are cleared first and the other flags kept: from 0xE0 (female, male, disabled),
// asking for male alone gives 0x20 and then 0x60.
void CSpawner::SetSexGeneration(bool female, bool male) {
    m_nFlags = static_cast<uint8_t>((m_nFlags & ~(kFlagFemale | kFlagMale)) | (female ? kFlagFemale : 0) |
                                    (male ? kFlagMale : 0));
}

void CSpawner::OnSpawnedDeath(CPhysical* entity) {
    for (CSpawnLocation* location : m_aLocations) location->ClearIfLastSpawned(entity);
}

// Room is checked here, which is why the callers push the new location without testing the result.
// The point hash is written only on success.
bool CSpawner::CanAddLocation(int pointList, unsigned int* pointHash, unsigned int* triggerHash) const {
    if (m_aLocations.IsFull()) return false;
    const PointList* list = g_PointListManager.GetPointList(pointList);
    if (list == nullptr) return false;
    *pointHash = list->m_nNameHash;
    (void)triggerHash;
    return true;
}

namespace {
// Turns a world-data index into the hash a location stores. A negative or unknown index becomes 0,
// which CSpawnLocation::GetTrigger reads as no trigger.
unsigned int SpawnTriggerHash(int trigger) {
    const Trigger* t = trigger >= 0 ? g_TriggerManager.GetTrigger(trigger) : nullptr;
    return t != nullptr ? t->m_nNameHash : 0u;
}
}  // namespace

CSpawnLocation* CSpawner::AddSpawnLocation(int pointList, int trigger) {
    unsigned int pointHash = 0, triggerHash = SpawnTriggerHash(trigger);
    if (!CanAddLocation(pointList, &pointHash, &triggerHash)) return nullptr;
    auto* location = new CSpawnLocation(pointHash, triggerHash, this);
    if (location != nullptr) m_aLocations.PushBack(location);
    return location;
}

// Reached from SpawnPed once a ped exists, so failed attempts do not restart the interval. At time
// 10000 with an interval of 5000, the next spawn is due at 15000.
void CSpawner::AddActivePed(CPed*) { m_nNextSpawnTime = NowMs() + m_nInterval; }

bool CSpawner::PotentialSpawnLocation(CSpawnLocation* location) { return location->m_pLastSpawned == nullptr; }

// The virtual PotentialSpawnLocation decides what counts as usable, so derived spawners share this
// search. With four locations and a start of 3 the order is 3, 0, 1, 2, and each is tried once.
int CSpawner::GetRandomSpawnLocationIdx() {
    const uint32_t n = m_aLocations.GetSize();
    if (n == 0) return -1;
    const uint32_t start = static_cast<uint32_t>(base::Random()) % n;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t i = (start + k) % n;
        if (PotentialSpawnLocation(m_aLocations[i])) return static_cast<int>(i);
    }
    return -1;
}

// One pass keeps the two best, with nearest never above second. Distances 30, 10, 20 leave 10 and
// 20, giving the location at 10 on even frames and the one at 20 on odd frames. With a single
// location in range, odd frames return null.
CSpawnLocation* CSpawner::GetNearSpawnLocation(const CVector& p) {
    float nearest = 500000.0f, second = 500001.0f;
    CSpawnLocation* first = nullptr;
    CSpawnLocation* next = nullptr;
    for (CSpawnLocation* location : m_aLocations) {
        CVector at;
        if (!location->GetFirstPoint(at) || std::fabs(at.z - p.z) >= 2.0f) continue;
        const float d = std::sqrt((at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y));
        // The old nearest must move down to second before it is overwritten, or the runner-up
        // would be lost.
        if (d < nearest) {
            second = nearest;
            next = first;
            nearest = d;
            first = location;
        } else if (d < second) {
            second = d;
            next = location;
        }
    }
    return (CTimer::m_FrameCounter & 1) == 0 ? first : next;
}

// ----- Ambient spawners

void CAmbientSpawner::SetExclusive(bool on) {
    m_nAmbientFlags =
        static_cast<uint8_t>(on ? m_nAmbientFlags | kFlagExclusive : m_nAmbientFlags & ~kFlagExclusive);
}

// Sets the overridden bit for either value, so false forces the spawner off rather than ending the
// override. ClearOverrideActive returns it to its schedule.
void CAmbientSpawner::SetOverrideActive(bool active) {
    m_nAmbientFlags = static_cast<uint8_t>((m_nAmbientFlags & ~kFlagOverrideActive) | kFlagOverridden |
                                           (active ? kFlagOverrideActive : 0));
}

bool CAmbientSpawner::AddSpawnPeriod(int startMinute, int durationMinutes) {
    if (m_aPeriods.IsFull()) return false;
    m_aPeriods.PushBack(CTimePeriod::FromMinutes(startMinute, durationMinutes));
    return true;
}

// The order gives the priorities: disabled beats the override, and the override beats both the
// spawn interval and the time of day. Without an override, a spawner with no periods is never
// active.
bool CAmbientSpawner::Active() const {
    if (IsDisabled()) return false;
    if (m_nAmbientFlags & kFlagOverridden) return (m_nAmbientFlags & kFlagOverrideActive) != 0;
    if (m_nNextSpawnTime > NowMs()) return false;
    // The clock becomes minutes since midnight, the unit of the periods: 22:30 is 1350.
    const int minute = GameTime().ClockHours() * 60 + GameTime().ClockMinutes();
    for (const CTimePeriod& period : m_aPeriods)
        if (period.TimeWithinPeriod(minute)) return true;
    return false;
}

void CAmbientSpawner::Update() {
    for (uint32_t i = m_aLocations.GetSize(); i-- > 0;) m_aLocations[i]->Update();
}

// Replaces the base rule, so occupancy is not considered here; what counts is the distance to the
// player. With the default ranges, a location 50 away at the player's height passes when it is in
// view (limit 60) and fails when hidden (limit 40).
bool CAmbientSpawner::PotentialSpawnLocation(CSpawnLocation* location) {
    CVector at;
    const CPed* player = FindPlayerPed();
    if (player == nullptr || !location->GetFirstPoint(at)) return false;
    const CSpawnManager::SpawnRanges& ranges = CSpawnManager::GetSpawnRanges();
    const CVector d = at - player->GetPosition();
    if (std::fabs(d.z) > ranges.verticalTolerance) return false;
    const float reach =
        CameraService().IsSphereVisible(at, 2.0f) ? ranges.maxVisibleSpawnDistance : ranges.maxHiddenSpawnDistance;
    return d.Magnitude() < reach;
}

// ----- Mission spawners

CMissionSpawner::CMissionSpawner(int maxTotal, int maxActive, int scriptId, unsigned int triggerHash, int,
                                 int initialDelay, int interval)
    : CSpawner(0, initialDelay, interval, scriptId),
      m_nMaxTotal(static_cast<int8_t>(maxTotal)),
      m_nMaxActive(static_cast<int8_t>(maxActive)),
      m_nActivationTrigger(triggerHash) {}

// Finds its peds by their back link across the whole ped pool, not from m_aActivePeds, so a linked
// ped that has already left that list is removed too.
CMissionSpawner::~CMissionSpawner() {
    m_pAttackTarget = nullptr;
    if (auto* pool = CPools::ms_pPedPool) {
        for (int i = 0; i < pool->GetSize(); ++i) {
            CPed* ped = pool->GetSlot(i);
            if (ped == nullptr || ped->m_pSpawner != this) continue;
            // The link is cut before the delete, so the ped's end cannot call back into a spawner
            // that is being destroyed.
            ped->m_pSpawner = nullptr;
            CWorld::Remove(ped);
            delete ped;
        }
    }
    m_aActivePeds.Clear();
    m_Callback.Release();
}

// Differs from the base version in the class it creates. Update and the two total counts cast
// every location to CMissionSpawnLocation, so nothing else may be put in a mission spawner's list.
CSpawnLocation* CMissionSpawner::AddSpawnLocation(int pointList, int trigger) {
    unsigned int pointHash = 0, triggerHash = SpawnTriggerHash(trigger);
    if (!CanAddLocation(pointList, &pointHash, &triggerHash)) return nullptr;
    auto* location = new CMissionSpawnLocation(pointHash, triggerHash, this);
    if (location != nullptr) m_aLocations.PushBack(location);
    return location;
}

// Links the ped to this spawner, which is how its death is reported back, then either hands it to
// the script callback or gives it an attack objective, not both. The base call at the end
// schedules the next spawn.
void CMissionSpawner::AddActivePed(CPed* ped) {
    if (ped != nullptr) {
        ped->m_pSpawner = this;
        m_aActivePeds.PushBack(ped);
        if (m_Callback.IsValid()) {
            const int args[2] = {static_cast<int>(ped->GetUniqueId()), CSpawnManager::GetSpawnerHandle(this)};
            m_Callback.Call(args, 2, true);
        } else {
            // The target is a reference that can become empty, so this is decided afresh for each
            // ped, and with no target set the player is attacked.
            CPed* target = m_pAttackTarget != nullptr ? m_pAttackTarget.Get() : FindPlayerPed();
            const int rule = (m_nMissionFlags & kFlagAttackRule3) ? kAttackRule3 : kAttackRuleDefault;
            ped->m_ObjectiveQueue.AddObjective(new AttackPedObjective(ped, target, rule));
        }
    }
    CSpawner::AddActivePed(ped);
}

void CMissionSpawner::OnSpawnedDeath(CPhysical* entity) {
    const int index = m_aActivePeds.Find(entity);
    if (index >= 0) {
        // Tested before the ped is erased, while the size still includes it. With a maximum of 3,
        // a death among three restarts the interval, so the replacement does not come at once; a
        // death among two leaves the schedule alone.
        if (static_cast<int>(m_aActivePeds.GetSize()) >= m_nMaxActive) m_nNextSpawnTime = NowMs() + m_nInterval;
        m_aActivePeds.QuickErase(static_cast<uint32_t>(index));
    }
    CSpawner::OnSpawnedDeath(entity);
}

// A null ped clears the target, and later peds then go for the player. Peds already spawned keep
// the objective they were given.
void CMissionSpawner::SetAttackTarget(CPed* ped, bool rule3) {
    m_nMissionFlags = static_cast<uint8_t>(rule3 ? m_nMissionFlags | kFlagAttackRule3
                                                 : m_nMissionFlags & ~kFlagAttackRule3);
    m_pAttackTarget = ped;
}

void CMissionSpawner::SetActivated(bool on) {
    m_nMissionFlags = static_cast<uint8_t>(on ? m_nMissionFlags | kFlagScriptActivated
                                              : m_nMissionFlags & ~kFlagScriptActivated);
}

// Not a plain query: it also starts and resets the schedule. When an activation trigger is set,
// the player must be inside it and SetActivated has no effect; otherwise the script's flag
// decides.
bool CMissionSpawner::Active() {
    if (IsDisabled()) return false;
    bool holds = false;
    if (m_nActivationTrigger != 0) {
        const Trigger* trigger =
            g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(m_nActivationTrigger));
        const CPed* player = FindPlayerPed();
        holds = trigger != nullptr && player != nullptr && trigger->IsPointWithin3D(player->GetPosition());
    } else {
        holds = (m_nMissionFlags & kFlagScriptActivated) != 0;
    }
    if (!holds) {
        // Forgetting the time makes the initial delay apply again at the next activation.
        // Disabling returns earlier, so it keeps the time already set.
        m_nNextSpawnTime = -1;
        return false;
    }
    // With a delay of 2000, an activation first seen at 10000 allows the first spawn from 12000.
    if (m_nNextSpawnTime == -1) m_nNextSpawnTime = NowMs() + m_nInitialDelay;
    return NowMs() >= m_nNextSpawnTime;
}

// Locations are freed first, so one vacated by now can be used in this same call. At most one ped
// is made per call. The result is false only when the total is used up and no location is free; an
// inactive spawner or one without locations returns true.
bool CMissionSpawner::Update() {
    for (uint32_t i = m_aLocations.GetSize(); i-- > 0;) m_aLocations[i]->Update();
    if (m_aLocations.IsEmpty() || !Active()) return true;
    if (GetTotalNumPedsSpawned() < m_nMaxTotal && GetTotalNumVehiclesSpawned() < m_nMaxTotal) {
        if (static_cast<int>(m_aActivePeds.GetSize()) < m_nMaxActive) {
            const int index = GetRandomSpawnLocationIdx();
            if (index >= 0) static_cast<CMissionSpawnLocation*>(m_aLocations[static_cast<uint32_t>(index)])->SpawnEntity();
        }
        return true;
    }
    return GetRandomSpawnLocationIdx() != -1;
}

// The models are counted per location, but the maximum applies to the spawner as a whole, hence
// the sum.
int CMissionSpawner::GetTotalNumPedsSpawned() const {
    int total = 0;
    for (const CSpawnLocation* location : m_aLocations)
        total += static_cast<const CMissionSpawnLocation*>(location)->m_PedModels.m_nTotalAlive;
    return total;
}

int CMissionSpawner::GetTotalNumVehiclesSpawned() const {
    int total = 0;
    for (const CSpawnLocation* location : m_aLocations)
        total += static_cast<const CMissionSpawnLocation*>(location)->m_VehicleModels.m_nTotalAlive;
    return total;
}

// Reaching the total is not enough: the last peds must also have left the active list.
// SetExhausted makes the first half true at once by lowering the maximum to the current total.
bool CMissionSpawner::Exhausted() const {
    return GetTotalNumPedsSpawned() == m_nMaxTotal && m_aActivePeds.IsEmpty();
}

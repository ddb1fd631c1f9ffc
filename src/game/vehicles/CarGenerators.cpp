/*
 * Makes parked vehicles at fixed spots. CreateCarGenerator fills the next free slot of
 * CarGeneratorArray and switches it on; CTheCarGenerators::Update then visits the slots in turn. A
 * visited generator has two states, told apart by m_nVehicleHandle: at -1 it tests delay, pool
 * room and player position before DoInternalProcessing builds a vehicle, otherwise it watches that
 * vehicle until it is gone or the player takes it. The static counters and the bike switch in
 * CTheCarGenerators are shared by all generators, so Init has to run before a new set is created.
 */
#include "game/vehicles/CarGenerators.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/collision/ColModel.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/world/World.h"

namespace {

constexpr int kGeneratorRequestFlags = 12;
constexpr int kMaxBlockers = 8;
constexpr float kDegToRad = 3.14159265f / 180.0f;

const CColModel* GeneratorColModel(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    return info != nullptr ? info->GetColModel() : nullptr;
}

// With no streaming table, or no entry for the model, there is nothing to wait for, so the model
// counts as loaded.
bool GeneratorModelLoaded(int model) {
    if (CStreaming::ms_aStreamingInfo == nullptr) return true;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info == nullptr || info->IsLoaded();
}

bool GeneratorScreenFading() { return CameraService().ScreenFadeStatus() != 0; }

}  // namespace

// One generator.

void CCarGenerator::Setup(float x, float y, float z, float heading, int model, int16_t colour1, int16_t colour2,
                          uint8_t lockChance, uint16_t minDelay, uint16_t maxDelay, bool upright) {
    m_nModelIndex = model;
    m_vecPos = CVector(x, y, z);
    m_fHeading = heading;
    m_nColour1 = colour1;
    m_nColour2 = colour2;
    m_nLockChance = lockChance;
    m_nMinDelay = minDelay;
    m_nMaxDelay = maxDelay;
    m_bUpright = upright;
    m_nNextGenTime = 0;
    m_nVehicleHandle = -1;
    // With a count of 0, Update makes nothing until SwitchOn has run.
    m_nRemaining = 0;
    m_pLastVehicle = nullptr;
}

void CCarGenerator::SwitchOn() {
    m_nRemaining = CTheCarGenerators::kUnlimited;
    m_nNextGenTime = CalcNextGen();
    // Matched by the decrement in DoInternalProcessing when a limited count runs out, so call this
    // once per Setup.
    ++CTheCarGenerators::m_iCurrentActiveCount;
}

// The result is an absolute time on the game clock. Equal delays are not used as given: with both
// at 10000 and the clock at 50000 the answer is 54000, from kEqualDelaysMs.
uint32_t CCarGenerator::CalcNextGen() const {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_nMinDelay == m_nMaxDelay) return now + CTheCarGenerators::kEqualDelaysMs;
    // A maximum below the minimum is taken as the same range the other way.
    const int lo = std::min(m_nMinDelay, m_nMaxDelay), hi = std::max(m_nMinDelay, m_nMaxDelay);
    return now + static_cast<uint32_t>(base::Random(lo, hi));
}

bool CCarGenerator::IsSpawnPosValid(const CVector& position) {
    ITrafficPopulation& population = TrafficPopulation();
    const CVector centre = traffic::PlayerCoors();
    const float dx = position.x - centre.x, dy = position.y - centre.y;
    // Only the horizontal distance counts, so a spot far above or below the player can pass.
    // Written as a negated "less than", the test also rejects a distance that is not a number.
    if (!(std::sqrt(dx * dx + dy * dy) < population.CreationRange())) return false;
    // Behind a fade the player can't see a vehicle appear, so the view tests below are skipped;
    // the range test above still holds.
    if (GeneratorScreenFading()) return true;
    if (!population.PedIsVisible(position)) return false;
    CVector toSpot = position - CameraService().Position();
    // A spot exactly at the camera has no direction to normalise.
    if (toSpot.MagnitudeSqr() <= 0.0f) return true;
    toSpot.Normalize();
    // With a unit forward vector, -0.3 lets through spots up to about 107 degrees off the camera's
    // axis, so slightly behind it as well.
    return DotProduct(toSpot, CameraService().Forward()) > -0.3f;
}

// Gathers up to kMaxBlockers vehicles and peds around the spot by the model's bounding sphere,
// then keeps only those that overlap it in height. Without a collision model the radius and both
// heights are 0.
bool CCarGenerator::CheckForBlockage(int model) const {
    const CColModel* col = GeneratorColModel(model);
    const float radius = col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
    const float minZ = col != nullptr ? col->m_boundingBox.m_min.z : 0.0f;
    const float maxZ = col != nullptr ? col->m_boundingBox.m_max.z : 0.0f;
    short count = 0;
    CEntity* found[kMaxBlockers] = {};
    CWorld::FindObjectsKindaColliding(m_vecPos, radius, true, &count, kMaxBlockers, found,
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS);
    for (int i = 0; i < count; ++i) {
        const CEntity* other = found[i];
        const CColModel* otherCol = other->GetColModel();
        const float z = other->GetPosition().z;
        const float top = z + (otherCol != nullptr ? otherCol->m_boundingBox.m_max.z : 0.0f);
        const float bottom = z + (otherCol != nullptr ? otherCol->m_boundingBox.m_min.z : 0.0f);
        // One unit of slack is given at both ends. With the spot at z 10 and a model box from -0.5
        // to 1, a car on a bridge whose underside is at 14 does not block, since 13 is not below
        // 11.
        if (top + 1.0f > m_vecPos.z + minZ && bottom - 1.0f < m_vecPos.z + maxZ) return true;
    }
    return false;
}

bool CCarGenerator::PoolHasRoom() {
    const auto* pool = CPools::ms_pVehiclePool;
    // A missing pool counts as full, which keeps Update from making anything.
    return pool != nullptr && pool->GetNoOfUsedSpaces() < pool->GetSize();
}

void CCarGenerator::Update() { Update(PoolHasRoom()); }

void CCarGenerator::Update(bool poolHasRoom) {
    if (CGameState::currArea != 0) return;
    auto* pool = CPools::ms_pVehiclePool;
    if (m_nVehicleHandle == -1) {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        // A running close counter or a screen fade overrides the delay, but none of the tests that
        // follow.
        if (CTheCarGenerators::m_GenerateEvenIfCloseCounter == 0 && now < m_nNextGenTime && !GeneratorScreenFading())
            return;
        if (m_nRemaining == 0 || !poolHasRoom) return;
        const CEntity* last = m_pLastVehicle.Get();
        // After the player drives off, the handle is dropped but m_pLastVehicle is kept. While
        // that vehicle is still near and in view, a second one must not appear.
        if (last != nullptr && IsSpawnPosValid(last->GetPosition())) return;
        if (!IsSpawnPosValid(m_vecPos)) return;
        if (!CAmbientVehicles::CanCreateVehicleAtPos(traffic::PlayerCoors())) return;
        DoInternalProcessing();
        return;
    }
    const CVehicle* vehicle = pool != nullptr ? pool->GetAt(m_nVehicleHandle) : nullptr;
    // The due time was set when the vehicle was made and is left alone here, so the next one may
    // be due at once.
    if (vehicle == nullptr) {
        m_nVehicleHandle = -1;
    } else if (vehicle->GetStatus() == VEHSTATUS_PLAYER) {
        // The minute is added to the stored due time, not to the current clock: a due time of
        // 120000 becomes 180000 whenever the player gets in.
        m_nNextGenTime += CTheCarGenerators::kDrivenAwayDelayMs;
        m_nVehicleHandle = -1;
    }
}

void CCarGenerator::DoInternalProcessing() {
    int model = m_nModelIndex;
    // Requested before any early return, so that a model not loaded yet can be ready on a later
    // visit.
    CStreaming::RequestModel(model, kGeneratorRequestFlags);
    if (CheckForBlockage(model)) {
        m_nNextGenTime += CTheCarGenerators::kBlockedDelayMs;
        return;
    }
    if (!GeneratorModelLoaded(model)) {
        // The default model stands in only while an area transition is loading. Otherwise the due
        // time is unchanged and the next visit tries again.
        const int fallback = CTheCarGenerators::m_iDefaultModel;
        if (!AreaTransitionStreaming().AreaTransitionLoading() || fallback < 0 || !GeneratorModelLoaded(fallback) ||
            CModelInfo::GetVehicleModelInfo(fallback) == nullptr)
            return;
        model = fallback;
    }
    bool ground = false;
    const float groundZ = CWorld::FindGroundZFor3DCoord(m_vecPos.x, m_vecPos.y, m_vecPos.z, &ground, CWorld::QUERY_BUILDINGS);
    // Where no building surface is found, the height given at creation is used.
    const CVector at(m_vecPos.x, m_vecPos.y, ground ? groundZ : m_vecPos.z);
    const CVehicleModelInfo* info = CModelInfo::GetVehicleModelInfo(model);
    if (info == nullptr) return;
    const bool bike = info->m_vehicleClass == 1;
    CVehicle* vehicle = nullptr;
    if (bike) {
        if (!CTheCarGenerators::m_bBikeGenEnabled) return;
        vehicle = new CBike(model, CREATOR_CAR_GENERATOR);
    } else {
        vehicle = new CAutomobile(model, CREATOR_CAR_GENERATOR);
    }
    if (vehicle == nullptr) return;
    MARROWFEN_TRACE("CCarGenerator::Made", model, at.x, at.y);
    vehicle->m_vehicleFlags &= static_cast<uint8_t>(~(CVehicle::kFlagLightsOn | CVehicle::kFlagEngineOn));
    vehicle->SetIsStatic(false);
    vehicle->SetPosition(at);
    const float heading = CGeneral::LimitRadianAngle(m_fHeading * kDegToRad);
    vehicle->SetHeading(heading);
    vehicle->SetStatus(VEHSTATUS_ABANDONED);
    vehicle->m_doorLock = 1;
    vehicle->m_pOwner = traffic::PlayerPedEntity();
    // Every car and every upright bike goes on to the on-rails status; only a bike that is to lie
    // down stays abandoned.
    const bool stands = !bike || m_bUpright;
    if (stands) vehicle->SetStatus(VEHSTATUS_ON_RAILS);
    CWorld::Add(vehicle);
    // Lifts the origin by the depth of the box below it: a box minimum of -0.6 adds 0.6, which
    // puts the box bottom at ground height.
    const float colZ = GeneratorColModel(model) != nullptr ? -GeneratorColModel(model)->m_boundingBox.m_min.z : 0.0f;
    vehicle->PlaceOnGround(at.x, at.y, at.z + colZ, heading);
    // Placed on the ground it stands square; a parked bike leans a little
    // on its stand, or lies on its side.
    if (bike) {
        if (CMatrix* m = vehicle->GetMatrix()) {
            const CVector forward = m->forward;
            CVector up;
            if (stands) {
                // With right (1, 0, 0) and forward (0, 1, 0) this gives (-0.1, 0, 1), a lean of
                // nearly 6 degrees.
                up = CrossProduct(m->right + CVector(0.0f, 0.0f, 0.1f), forward);
            } else {
                // Up takes the old right, so the new right becomes (0, 0, -1) for a bike facing
                // along y: it lies on its right side.
                up = m->right;
            }
            up.Normalize();
            // Right is derived again from forward and the new up, so the three axes stay
            // perpendicular. The old right must be read before it is overwritten.
            CVector right = CrossProduct(forward, up);
            right.Normalize();
            m->right = right;
            m->up = up;
            vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        }
        static_cast<CBike*>(vehicle)->m_bikeFlags |= CBike::kParked;
    }
    m_pLastVehicle = vehicle;
    // Scales a 31-bit random number to 0 to 99; 2^30, for example, gives 50. The product needs 64
    // bits, as it would overflow 32.
    const int roll = static_cast<int>((static_cast<int64_t>(base::Random()) * 100) >> 31);
    if (roll < m_nLockChance) vehicle->m_doorLock = 2;
    // Both colours must be given; -1 in either leaves the vehicle's own pair.
    if (m_nColour1 != -1 && m_nColour2 != -1) {
        vehicle->m_primaryColour = static_cast<uint8_t>(m_nColour1);
        vehicle->m_secondaryColour = static_cast<uint8_t>(m_nColour2);
    }
    CAmbientVehicles::SetVehicleAlpha(vehicle, 1);
    m_nVehicleHandle = CPools::ms_pVehiclePool->GetIndex(vehicle);
    // kUnlimited is a marker and is never counted down. Update comes here only with a count above
    // 0; a direct call at 0 would wrap round to that marker.
    if (m_nRemaining != CTheCarGenerators::kUnlimited) --m_nRemaining;
    m_nNextGenTime = CalcNextGen();
    if (m_nRemaining == 0) --CTheCarGenerators::m_iCurrentActiveCount;
}

// All generators.

void CTheCarGenerators::Init() {
    MARROWFEN_TRACE("CTheCarGenerators::Init");
    for (CCarGenerator& generator : CarGeneratorArray) generator.m_pLastVehicle = nullptr;
    m_iNumOfCarGenerators = 0;
    m_iCurrentActiveCount = 0;
    m_iProcessCounter = 0;
    m_GenerateEvenIfCloseCounter = 0;
}

void CTheCarGenerators::Update() {
    MARROWFEN_TRACE("CTheCarGenerators::Update");
    // Returns before either counter moves, so a cut-scene uses up no close frames.
    if (CCutsceneMgr::ms_cutsceneProcessing) return;
    // A value of 1 visits slots 1, 5, 9 and so on; four calls cover them all.
    m_iProcessCounter = static_cast<uint8_t>((m_iProcessCounter + 1) % 4);
    // The pool's room is counted once and again only after a generator
    // has made its vehicle, not by every generator visited.
    bool room = CCarGenerator::PoolHasRoom();
    for (int i = m_iProcessCounter; i < m_iNumOfCarGenerators; i += 4) {
        CCarGenerator& generator = CarGeneratorArray[i];
        const int32_t before = generator.m_nVehicleHandle;
        generator.Update(room);
        if (before == -1 && generator.m_nVehicleHandle != -1) room = CCarGenerator::PoolHasRoom();
    }
    // Falls once per call while a slot is visited every fourth call, so it takes a starting value
    // of at least 4 to reach every generator.
    if (m_GenerateEvenIfCloseCounter != 0) --m_GenerateEvenIfCloseCounter;
}

int CTheCarGenerators::CreateCarGenerator(float x, float y, float z, float heading, int model, int16_t colour1,
                                          int16_t colour2, bool, bool, bool locked, uint16_t minDelay,
                                          uint16_t maxDelay, bool upright) {
    MARROWFEN_TRACE("CTheCarGenerators::CreateCarGenerator");
    // Set ahead of the checks, so even a call that returns -1 changes both.
    m_iDefaultModel = MI_CRAPBMX;
    m_bBikeGenEnabled = true;
    if (model < 0 || CModelInfo::GetVehicleModelInfo(model) == nullptr) return -1;
    if (m_iNumOfCarGenerators >= kMaxGenerators) return -1;
    CCarGenerator& generator = CarGeneratorArray[m_iNumOfCarGenerators];
    generator.Setup(x, y, z, heading, model, colour1, colour2, locked ? 1 : 0, minDelay, maxDelay, upright);
    generator.SwitchOn();
    // Numbers are handed out in order and not reused until Init.
    return m_iNumOfCarGenerators++;
}

void CTheCarGenerators::BikeGenEnable(bool on) {
    MARROWFEN_TRACE("CTheCarGenerators::BikeGenEnable", on);
    m_bBikeGenEnabled = on;
}

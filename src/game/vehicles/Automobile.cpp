// The car's life and its frame: construction, model nodes, resets, the
// teleport, and ProcessControl with its branch by status and the world's
// edges.
#include "game/vehicles/Automobile.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ClassId.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/EntityTypes.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

namespace car_frame {

// Builds a car from its model and handling record, moves or resets it, and runs its frame.
// ProcessControl first settles the status, then lets a switch on that status set pedals, steering
// and AI, and then hands over to physics, suspension, traction and wheel states in that order.
// Abandoned, sleeping, on-rails and postponed cars leave the frame early, so a step placed near
// the end does not run for them. The per-wheel arrays carry state between the steps: a compression
// below 1 means the wheel touches something, and the contact entities name the physicals it rests
// on.
constexpr float kDoorOpen = 1.2566371f;
// Angles are in radians: this one is 54 degrees, kDoorOpen 72 and kBootSideways 90.
constexpr float kBonnetOpen = 0.9424779f;
constexpr float kBootSideways = 1.5707964f;
constexpr int kInputHorn = 1;

}  // namespace car_frame

// Hands back a reference, so callers assign through it, as the ped and vehicle checks do to switch
// the line test off.
bool& CAutomobile::LineCheck() { return CBike::s_lineCheck; }

short CAutomobile::GetCAutomobile() {
    // The id is drawn once, on the first call, from a running counter. Its value depends on which
    // class asks first, so compare it within a run and do not store it.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

// The order matters: the model comes first because it supplies the handling id, and the handling
// record must be known before the doors, mass and centre of mass are set from it.
CAutomobile::CAutomobile(int modelIndex, uint8_t createdBy) : CVehicle(createdBy) {
    m_vehicleType = VEHICLE_TYPE_CAR;
    m_burnout = 0;
    m_timeOfLastBrakeTrack = m_timeOfLastRocket = 0;
    cHandlingDataMgr* handling = cHandlingDataMgr::getInstance();
    CVehicleModelInfo* mi = modelIndex >= 0 ? CVehicleModelInfo::GetVehicleModelInfo(modelIndex) : nullptr;
    if (modelIndex >= 0) {
        // The calls after this one repeat what the car's own SetModelIndex does: nodes are looked
        // up once the clump exists, and the old matrix starts equal to the present one.
        CVehicle::SetModelIndex(static_cast<unsigned int>(modelIndex), true);
        SetupModelNodes();
        SetOldMat(Transform());
        KillWheelEffects();
    }
    ResetAutomobile(true);
    m_pHandling = handling->GetHandlingData(mi != nullptr ? mi->m_handlingId : 0);
    // An id with no record falls back to record 0. Even that may be null, which is why later uses
    // of m_pHandling test it.
    if (m_pHandling == nullptr) m_pHandling = handling->GetHandlingData(0);
    if (mi != nullptr) mi->ChooseVehicleColour(m_primaryColour, m_secondaryColour);

    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    using Doors = CDamageManager;
    // The two pairs mirror each other: doors 2 and 4 swing between 0 and -72 degrees, doors 3 and
    // 5 between 72 and 0.
    m_doors[2].Init(0.0f, -car_frame::kDoorOpen, false, 2);
    m_doors[4].Init(0.0f, -car_frame::kDoorOpen, false, 2);
    m_doors[3].Init(car_frame::kDoorOpen, 0.0f, true, 2);
    m_doors[5].Init(car_frame::kDoorOpen, 0.0f, true, 2);
    if ((flags & kHfBonnetFlipped) != 0) {
        m_doors[0].Init(0.0f, -car_frame::kBonnetOpen, true, 0);
    } else {
        m_doors[0].Init(car_frame::kBonnetOpen, 0.0f, true, 0);
    }
    // The flipped flag is tested first, so a record carrying both boot flags gets the flipped
    // boot.
    if ((flags & kHfBootFlipped) != 0) {
        m_doors[1].Init(0.0f, -car_frame::kDoorOpen, false, 0);
    } else if ((flags & kHfBootSideways) != 0) {
        m_doors[1].Init(car_frame::kBootSideways, 0.0f, true, 0);
    } else {
        m_doors[1].Init(0.0f, -car_frame::kBonnetOpen, true, 0);
    }
    // Starts at door 2, so the bonnet (0) and the boot (1) keep their own status on a car without
    // doors.
    if ((flags & kHfNoDoors) != 0) {
        for (int door = 2; door < Doors::kNumDoors; ++door) m_damageManager.SetDoorStatus(door, Doors::kDoorMax);
    }

    // The centre of mass is copied because the live one may shift and drift back during play. Air
    // resistance is width times height over mass: 2 by 1.5 with a mass of 1500 gives 0.002.
    if (m_pHandling != nullptr) {
        m_fMass = m_pHandling->m_mass;
        m_fTurnMass = m_pHandling->m_turnMass;
        m_vecCentreOfMass = m_pHandling->m_centreOfMass;
        // A massless record gives no air resistance rather than a division
        // by zero.
        m_fAirResistance = m_fMass > 0.0f
                               ? m_pHandling->m_dimensions.x * m_pHandling->m_dimensions.z / m_fMass
                               : 0.0f;
        m_fBuoyancyConstant = m_pHandling->m_buoyancyConstant;
    }
    m_fElasticity = 0.05f;

    m_steerAngle = 0.0f;
    SetGasPedal(0.0f);
    m_brakePedal = 0.0f;
    m_carFlags &= static_cast<uint8_t>(~kCarOnSand);
    for (int i = 0; i < kNumWheels; ++i) {
        m_effectSlotIds[i] = 0xFFFF;
        m_wheelContactOffset[i] = CVector(0.0f, 0.0f, 0.0f);
        // A fraction of 1 is an uncut line, so a new car starts with no wheel touching the ground.
        m_suspensionCompression[i] = m_prevSuspensionCompression[i] = 1.0f;
        m_wheelContactTimer[i] = 0.0f;
        m_wheelRotation[i] = m_wheelSpeed[i] = 0.0f;
        m_wheelState[i] = WHEEL_STATE_NORMAL;
        m_wheelSkidType[i] = 0;
    }
    m_numWheelsOnGround = m_numDrivenWheelsOnGround = 0;
    m_heightAboveRoad = 0.0f;
    m_rearTractionMult = 1.0f;

    // Every modelled car gets collision data with lines; without spheres it
    // can only be driven on rails.
    if (CColModel* col = CarColModel()) {
        // The collision model belongs to the model info and not to this one car, so data is made
        // only when there is none yet.
        if (col->m_pColData == nullptr) col->m_pColData = new CColData();
        SetupSuspensionLines();
        if (col->m_pColData->m_numSpheres == 0) SetStatus(VEHSTATUS_ON_RAILS);
    }

    SetFlag(8, true);
    m_timeOfLastAutoHorn = 0;
    m_lightFlashPhase = 0.0f;
    m_twoPlayerMower = 0;
    m_seatList.InitSeatList(this);
}

// A slot's running effect, a wheel's or a thruster's, ends with the car.
CAutomobile::~CAutomobile() { KillWheelEffects(); }

void CAutomobile::SetModelIndex(unsigned int index, bool create) {
    // The base call goes first, because SetupModelNodes reads whatever object it leaves in
    // m_pQvlObject.
    CVehicle::SetModelIndex(index, create);
    SetupModelNodes();
    SetOldMat(Transform());
    KillWheelEffects();
}

void CAutomobile::SetupModelNodes() {
    // Cleared before the clump test, so that a car without a clump keeps no pointers into an
    // earlier model and IsComponentPresent answers false for it.
    for (CFrame*& node : m_aCarNodes) node = nullptr;
    auto* clump = dynamic_cast<CClump*>(m_pQvlObject);
    if (clump == nullptr) return;
    // The parts and wheels turn with their nodes and move with the car.
    CVehicleModelInfo::HangAtomicsOnTheirFrames(clump);
    CClumpModelInfo::FillFrameArray(clump, m_aCarNodes);
}

CMatrix CAutomobile::Transform() const {
    CMatrix m;
    GetTransform(&m);
    return m;
}

bool CAutomobile::DriverIsPlayer() const {
    const CEntity* driver = Driver();
    return driver != nullptr && driver->IsPlayerPed();
}

CColModel* CAutomobile::CarColModel() const {
    if (m_nModelIndex < 0) return nullptr;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetColModel() : nullptr;
}

CColLine* CAutomobile::SuspensionLines() const {
    const CColModel* col = CarColModel();
    // Fewer than four lines counts as none, so a caller that gets a pointer may index it with any
    // wheel number.
    if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_numLines < kNumWheels) return nullptr;
    return col->m_pColData->m_pLines;
}

float CAutomobile::WheelScale() const {
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->m_wheelScale : 1.0f;
}

// Leaves the wheels hanging free and unturned, and sets the centre of mass home at once instead of
// letting ProcessControl drift it there.
void CAutomobile::ResetSuspension() {
    for (int i = 0; i < kNumWheels; ++i) {
        m_suspensionCompression[i] = 1.0f;
        m_wheelContactTimer[i] = 0.0f;
        m_wheelRotation[i] = 0.0f;
        m_wheelState[i] = WHEEL_STATE_NORMAL;
    }
    if (m_pHandling != nullptr) m_vecCentreOfMass = m_pHandling->m_centreOfMass;
    m_powerSlideMultiplier = 0.0f;
}

// Drops the references to whatever the wheels rested on. The unnamed argument has no effect.
void CAutomobile::ResetAutomobile(bool) {
    for (RefPtr<CEntity>& entity : m_pWheelContactEntity) entity = nullptr;
}

void CAutomobile::RemoveRefsToVehicle(CEntity* entity) {
    for (RefPtr<CEntity>& contact : m_pWheelContactEntity) {
        // One entity can lie under several wheels, so the loop goes on after a match.
        if (contact.Get() == entity) contact = nullptr;
    }
    // A ped leaving the game leaves his seat too.
    if (CPed* ped = GetEntityAsPed(entity)) m_seatList.RemoveOccupant(ped);
}

void CAutomobile::Teleport(CVector position) {
    // The car leaves the world before it moves and rejoins it at the end, so it is filed under its
    // new position.
    CWorld::Remove(this);
    SetPosition(position);
    SetOrientation(0.0f, 0.0f, 0.0f);
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    ResetSuspension();
    // Setting the old matrix to the new place keeps the jump from being taken for movement.
    SetOldMat(Transform());
    CWorld::Add(this);
}

void CAutomobile::ProcessControl() {
    UpdateClumpAlpha();
    m_postponed = false;
    const int klass = GetVehicleClass();
    const bool smallCar = klass == VEHCLASS_GOKART || klass == VEHCLASS_MOWER || klass == VEHCLASS_ARCADE_CAR;
    CEntity* driver = Driver();
    // An abandoned car that has a driver gets a working status before the abandoned test below, so
    // it runs a full frame at once. A player takes control, a flagged or small car drives with
    // physics, and the others go on rails.
    if (GetStatus() == VEHSTATUS_ABANDONED && driver != nullptr) {
        if (driver->IsPlayerPed()) {
            SetStatus(VEHSTATUS_PLAYER);
        } else if ((m_vehicleFlags3 & kFlag3AbandonedAfterDriven) != 0 || smallCar) {
            SetStatus(VEHSTATUS_PHYSICS);
        } else {
            SetStatus(VEHSTATUS_ON_RAILS);
        }
    }
    VehicleDamage(0.0f, 0);
    if (GetStatus() == VEHSTATUS_ABANDONED) {
        // Abandoned cars stop here, after the damage step but before AI, physics and suspension.
        FlushDamagedPieceRecord();
        return;
    }
    // Taken before anything moves the car, so it holds the place where this frame began.
    SetOldMat(Transform());
    // These marks last one frame and are cleared before the steps that set them. If the road mark
    // is still clear near the end, the scan for peds in danger runs there.
    m_vehicleFlags &= static_cast<uint8_t>(~kFlagRoadScanned);
    m_burnout = 0;
    m_carFlags &= static_cast<uint8_t>(~kCarOnSand);
    m_vehicleFlags2 &= static_cast<uint8_t>(~kFlag2WheelOnPhysical);
    // Stands ahead of the sleep test, so an off-screen arcade car gets this step even while
    // asleep.
    if (klass == VEHCLASS_ARCADE_CAR && !GetIsOnScreen()) UpdateArcadeThruster();
    UpdateSleepState();
    if (IsAsleep()) return;

    // The centre of mass drifts back to the handling's after a shove.
    if (m_pHandling != nullptr) {
        const CVector& home = m_pHandling->m_centreOfMass;
        // Raising to the time step makes the drift independent of frame rate: an offset of 0.1
        // becomes 0.077 after one step of 1, and 0.0593 after either two such steps or a single
        // step of 2.
        const float k = std::pow(0.77f, CTimer::ms_fTimeStep);
        m_vecCentreOfMass = home + (m_vecCentreOfMass - home) * k;
        // The decay alone would never quite arrive, so small offsets in x and y snap home. The
        // height has no snap.
        if (std::fabs(m_vecCentreOfMass.x - home.x) < 0.02f) m_vecCentreOfMass.x = home.x;
        if (std::fabs(m_vecCentreOfMass.y - home.y) < 0.01f) m_vecCentreOfMass.y = home.y;
    }

    // The test costs a line of sight, so a car makes it one frame in sixteen, and the random seed
    // spreads the cars over different frames. With seed 5 it falls on frames 11, 27 and 43.
    if ((m_vehicleFlags3 & kFlag3ParkingLookAhead) != 0 && (m_vehicleFlags2 & kFlag2ParkOnArrival) == 0 &&
        m_createdBy != CREATOR_SCRIPT && m_autoPilot.m_nMission == CARMISSION_CRUISE &&
        (CTimer::m_FrameCounter + m_nRandomSeed) % 16 == 0) {
        CVector ahead = GetPosition() + GetForwardVector() * 10.0f + GetRightVector() * 3.0f;
        CColPoint hit;
        CEntity* entity = nullptr;
        // A hit on the car itself counts as a clear view, since the line starts at its own
        // position.
        if (!CWorld::ProcessLineOfSight(GetPosition(), ahead, hit, entity, 7) || entity == this) {
            CCarAI::GetCarToParkAtCoors(this, &ahead);
        }
    }

    // The lines are cut where the last shift left the car, as the world's
    // collision pass would between the frames.
    if (GetStatus() != VEHSTATUS_ON_RAILS) ProbeSuspensionLines();
    bool sandDrag = false;
    switch (GetStatus()) {
    case VEHSTATUS_PLAYER:
        if (driver != nullptr) {
            // A non-player at the wheel of a car with player status gives it no inputs, but the
            // sand drag still applies.
            if (driver->IsPlayerPed()) ProcessControlInputs();
            PruneReferences();
            sandDrag = ProcessSandDrag(true);
        }
        break;
    case 1: break;
    case VEHSTATUS_ON_RAILS: {
        CCarAI::UpdateCarAI(this);
        CPhysical::ProcessControl();
        // Rails cars skip the line probe, so all four wheels are simply declared grounded, and one
        // rotation step serves them all.
        m_numWheelsOnGround = m_numDrivenWheelsOnGround = kNumWheels;
        const float step = ProcessWheelRotation(WHEEL_STATE_NORMAL, GetForwardVector(), m_vecMoveSpeed, 0.35f);
        for (float& rotation : m_wheelRotation) rotation += step;
        PlayHornIfNecessary();
        ReduceHornCounter();
        // Repeated from the end of the frame, which this early return does not reach.
        m_vehicleFlags2 &= static_cast<uint8_t>(~(0x10 | kFlag2Collided));
        return;
    }
    case VEHSTATUS_PHYSICS:
        CCarAI::UpdateCarAI(this);
        CCarCtrl::SteerAICarWithPhysics(this);
        PlayHornIfNecessary();
        // The result is dropped, so ProcessBumps is told of sand drag only for a player's car.
        ProcessSandDrag(false);
        break;
    case VEHSTATUS_ABANDONED:
    case VEHSTATUS_PICKED_UP:
        // The speed is squared, so 0.01 stands for a speed of 0.1. At 0.05 the square is 0.0025
        // and the brake goes to 0.2; at 0.2 it is 0.04 and the car rolls on unbraked.
        m_brakePedal = m_vecMoveSpeed.MagnitudeSqr() < 0.01f ? 0.2f : 0.0f;
        m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
        SetSteerAngle(0.0f);
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        break;
    case VEHSTATUS_WRECKED:
        m_brakePedal = 0.05f;
        m_vehicleFlags |= kFlagHandbrake;
        SetSteerAngle(0.0f);
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        break;
    case 6:
        // The same 0.1 speed limit as above, but here the slow car is held by the full brake and
        // the handbrake.
        if (m_vecMoveSpeed.MagnitudeSqr() < 0.01f) {
            m_vehicleFlags |= kFlagHandbrake;
            m_brakePedal = 1.0f;
        } else {
            m_brakePedal = 0.0f;
            m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
        }
        SetSteerAngle(0.0f);
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        break;
    default: break;
    }

    // A car resting on another physical waits until that one has moved.
    for (const RefPtr<CEntity>& contact : m_pWheelContactEntity) {
        CEntity* under = contact.Get();
        if (under == nullptr) continue;
        m_vehicleFlags2 |= kFlag2WheelOnPhysical;
        // With bForceProcessControl set no car waits, so two vehicles resting on each other cannot
        // hold each other up for ever.
        if (!CWorld::bForceProcessControl && under->GetFlag(kEfShifted)) {
            SetFlag(kEfControlled9, true);
            // Inputs or AI have already run for this frame by now; physics, suspension and
            // traction have not.
            m_postponed = true;
            return;
        }
    }

    UpdatePowerSlide();
    CPhysical::ProcessControl();
    ProcessBuoyancy();

    CVector contactPoints[kNumWheels], contactSpeeds[kNumWheels], springDirs[kNumWheels];
    // Fills the contact points and speeds that ProcessTraction takes next, so these two calls
    // cannot change places.
    ProcessSuspension(contactPoints, contactSpeeds, springDirs);
    ProcessTraction(contactPoints, contactSpeeds);
    UpdateWheelPositions();
    UpdateWheelStates();
    UpdateStabilization();

    if (GetStatus() == VEHSTATUS_PLAYER) {
        // On a car with a siren the horn control must not sound the horn, so the counter stays at
        // zero.
        if (UsesSiren()) {
            m_hornCounter = 0;
        } else {
            const auto horn = static_cast<UserInput::Type>(car_frame::kInputHorn);
            m_hornCounter = Platform_GetUserInputState(horn, 0) > 0.0f ? 1 : 0;
        }
    }
    ProcessBumps(sandDrag);

    // Cleared after the physics steps, so the collisions that follow start from a clean mark.
    m_vehicleFlags2 &= static_cast<uint8_t>(~(0x10 | kFlag2Collided));
    if ((m_vehicleFlags & kFlagRoadScanned) == 0) CCarCtrl::ScanForPedDanger(this);

    // The world's edges turn a car back: its speed across the edge is
    // reversed and its heading mirrored.
    const CVector& p = GetPosition();
    const float heading = GetHeading();
    if (p.x > kWorldEdge) {
        // Only outward speed is reversed. At x = 851 a speed of 0.3 becomes -0.3, and on the next
        // frame the car may still be outside but is left to drive back in.
        if (m_vecMoveSpeed.x > 0.0f) m_vecMoveSpeed.x = -m_vecMoveSpeed.x;
        if (heading < 0.0f) SetHeading(-heading, false);
    } else if (p.x < -kWorldEdge) {
        if (m_vecMoveSpeed.x < 0.0f) m_vecMoveSpeed.x = -m_vecMoveSpeed.x;
        if (heading > 0.0f) SetHeading(-heading, false);
    }
    // Read again because the x edge may just have changed the heading, as happens in a corner of
    // the world.
    const float h = GetHeading();
    if (p.y > kWorldEdge) {
        if (m_vecMoveSpeed.y > 0.0f) m_vecMoveSpeed.y = -m_vecMoveSpeed.y;
        // Only headings within a quarter turn of the edge are mirrored: 0.5 becomes 2.64 and -0.5
        // becomes -2.64. The opposite edge maps 2.64 back to 0.5.
        if (h > 0.0f && h < 0.5f * kPi) SetHeading(kPi - h, false);
        else if (h < 0.0f && h > -0.5f * kPi) SetHeading(-kPi - h, false);
    } else if (p.y < -kWorldEdge) {
        if (m_vecMoveSpeed.y < 0.0f) m_vecMoveSpeed.y = -m_vecMoveSpeed.y;
        if (h > 0.5f * kPi) SetHeading(kPi - h, false);
        else if (h < -0.5f * kPi) SetHeading(-kPi - h, false);
    }

    // Placed after all the forces, so whatever speed a frozen car picked up this frame is thrown
    // away.
    if ((m_nPhysicsFlagsB & kPfbFrozen) != 0) {
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        return;
    }

    // Coming to rest: nearly still on four wheels, with no pedal held (or
    // wrecked), a car stops creeping unless the player just hit it.
    if ((m_gasPedal == 0.0f && m_brakeForce == 0.0f) || GetStatus() == VEHSTATUS_WRECKED) {
        const CEntity* damager = m_pDamageEntity.Get();
        const bool playerHit = m_fDamageImpulse > 0.0f && damager != nullptr && damager->IsPlayerPed();
        // Every wheel must have had contact, so a car balanced on an edge or briefly still in the
        // air is not stopped.
        const bool allDown = std::all_of(std::begin(m_prevSuspensionCompression),
                                         std::end(m_prevSuspensionCompression), [](float c) { return c < 1.0f; });
        if (std::fabs(m_vecMoveSpeed.x) < 0.005f && std::fabs(m_vecMoveSpeed.y) < 0.005f &&
            std::fabs(m_vecMoveSpeed.z) < 0.02f && !playerHit && allDown) {
            // Vertical speed and the tilting spins stay, so the springs can still settle the body.
            m_vecMoveSpeed.x = m_vecMoveSpeed.y = 0.0f;
            m_vecTurnSpeed.z = 0.0f;
        }
    }
}

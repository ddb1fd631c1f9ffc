/*
 * Builds, resets and steps a bike. Each frame ProcessControl runs its stages in a fixed order, and
 * a bike that is static, asleep, on rails or postponed leaves it early. UpdateState turns the
 * vehicle status into gas, brake and flags, UpdatePhysics moves the bike with them, and UpdateEnd
 * clears gas and brake again, so they have to be set anew for each frame. The wheel ratios and
 * m_abandonedCounter carry over between frames and decide when a bike left alone may become
 * static.
 */
#include "game/vehicles/Bike.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/SocketSearch.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/core/EntityTypes.h"
#include "game/effects/MotionBlurManager.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

// The order matters, as the pedal state is the index: the 1 that the constructor stores selects
// BIKE_PEDAL_STOPPED.
const char* const g_SoundPedalStates[8] = {
    "BIKE_PEDAL_BACKWARD",  "BIKE_PEDAL_STOPPED",     "BIKE_PEDAL_COASTING",    "BIKE_PEDAL_PEDALING",
    "BIKE_PEDAL_SPRINTING", "BIKE_PEDAL_FRONTMANUAL", "BIKE_PEDAL_REARMANUAL", "BIKE_COAST_REARMANUAL",
};

// A bike takes a slot of the vehicle pool, whose slots are sized for the car.
static_assert(sizeof(CBike) <= sizeof(CAutomobile), "a bike must fit a vehicle pool slot");

bool CBike::s_lineCheck = true;
uint32_t CBike::s_lastBikeCollisionTime = 0;
uint32_t CBike::s_lastPedCollision = 0;

// The id is drawn from the shared counter on the first call and then kept by the static, so its
// value depends on which class asks first and means nothing outside the running program.
short CBike::GetCBike() {
    static const short id = g_FakeRTTI_ID++;
    return id;
}

CBike::CBike(int modelIndex, unsigned char creator) : CVehicle(creator) {
    m_leanMatrix.SetUnity();
    for (int i = 0; i < 2; ++i) {
        m_springDir[i] = CVector(0.0f, 0.0f, 0.0f);
        m_suspensionLength[i] = m_colLineLength[i] = 0.0f;
        m_pRestingOn[i] = nullptr;
        m_wheelHeight[i] = m_wheelRestZ[i] = 0.0f;
        m_surfaceRecords[i] = SurfaceTypeRecord();
        m_airTrickBlur[i] = -1;
    }
    m_currentGear = 0;
    // The model has to be set before ResetBike, which looks up the handling data and colours by
    // model index and starts the idle animation.
    SetModelIndex(static_cast<unsigned int>(modelIndex), true);
    ResetBike(true);
    SetUpEffectIDCache();
    m_pedalSoundState = 1;
    m_alreadySkidding = m_braking = m_driving = m_reversing = false;
    // ResetBike leaves the padlock bit as it finds it, so a new bike clears it here.
    m_bikeFlags &= static_cast<uint8_t>(~kPadlocked);
    m_sprintAmount = 0.0f;
    m_lastPedalTime = m_prevPedalTime = 0;
    m_hop = 0.0f;
    m_wheelsLifted = false;
    m_leanMatrixValid = false;
    GetTransform(&m_leanMatrix);
}

CBike::~CBike() {
    CEntity* rider = Rider();
    // The player's ped outlives the bike, while another rider goes with it unless a script made
    // him. The seat is emptied first, so that it does not hold on to a ped about to be deleted.
    if (rider != nullptr && rider != GetPedAsEntity(FindPlayerPed())) {
        m_seatList.RemoveDriver();
        // A ped a script made is the script's to delete.
        if (!rider->CreatedByScript()) {
            CWorld::Remove(rider);
            delete rider;
        }
    }
    m_brakeEffect.KillEffect();
    KillRideOverSurfaceEffects();
    for (int32_t& blur : m_airTrickBlur) {
        // -1 marks a wheel without a blur, so only blurs that were really started are ended.
        if (blur != -1) MotionBlurManager::getInstance()->KillFadeMotionBlur(blur);
        blur = -1;
    }
}

void CBike::SetIsStatic(bool on) {
    // Read before the base call, which changes the flag; afterwards a bike that was just woken
    // could not be told from one that was already awake.
    const bool woken = !on && GetFlag(EF_STATIC);
    CVehicle::SetIsStatic(on);
    // Waking starts the rest count of UpdateAbandoned from nothing, so a bike that was pushed has
    // to settle again before it can become static.
    m_abandonedCounter = on ? 10 : 0;
    // The world's step drops a static bike from its moving list: one woken
    // while in the world goes back on it, or it would never be stepped again.
    if (woken && m_entryInfoList.m_pFirst != nullptr) AddToMovingList();
}

void CBike::SetModelIndex(unsigned int index, bool create) {
    CVehicle::SetModelIndex(index, create);
    // The frames, the callback targets and the joint indices all belong to the current model, so
    // they are fetched again with each model change.
    SetupModelNodes();
    // The animation poses the wheels and handlebars after each update, and
    // the root motion it extracts moves the bike in its shift.
    m_renObj.m_pPostAnimCallback = &CBike::AnimProcControlCB;
    m_renObj.m_pUserData = this;
    m_renObj.m_pRootMotionOut = &m_rootMotionOffset;
    m_renObj.m_pRootTurnOut = &m_rootMotionRotation;
    // The skeleton's joints are looked up by name on the animated object.
    m_handlebarsJoint = AnimJointIndex("Handlebars");
    m_frontWheelJoint = AnimJointIndex("Front_Wheel");
    m_rearWheelJoint = AnimJointIndex("Rear_Wheel");
    m_frontMudJoint = AnimJointIndex("Front_Mud");
}

void CBike::AnimProcControlCB(AM_RenObj*, void* bike) {
    // The pointer must have been stored as a CBike, as SetModelIndex does: a cast back from void*
    // cannot adjust for a base class.
    if (bike != nullptr) static_cast<CBike*>(bike)->AnimProcControl();
}

void CBike::SetupModelNodes() {
    // Cleared first, so that an object that is no clump leaves null nodes and not frames of the
    // previous model.
    for (CFrame*& node : m_bikeNodes) node = nullptr;
    auto* clump = dynamic_cast<CClump*>(m_pQvlObject);
    if (clump != nullptr) CClumpModelInfo::FillFrameArray(clump, m_bikeNodes);
}

bool CBike::GetNodeMatrix(unsigned int n, CMatrix& out) const {
    out.SetUnity();
    if (n >= kNumNodes) return false;
    if (m_bikeNodes[n] == nullptr) {
        // A model without its wheel frames has its wheels at its ends, their
        // axles at its origin's height.
        if ((n == kNodeFrontWheel || n == kNodeRearWheel) && m_pHandling != nullptr) {
            // Half the length less half a wheel: a bike 1.8 long with a wheel scale of 0.6 gets
            // its axles at 0.9 - 0.3 = 0.6 before and behind the origin. The answer is still
            // false, so a caller can tell this substitute from a real frame.
            const float y = 0.5f * m_pHandling->m_dimensions.y - 0.5f * VisualWheelScale();
            out.pos = CVector(0.0f, n == kNodeFrontWheel ? y : -y, 0.0f);
        }
        return false;
    }
    const CFrame* node = m_bikeNodes[n];
    out = node->GetLocal();
    // Climbs from the node towards the root, putting each parent's matrix in front, which turns
    // the node's local matrix into one relative to the bike.
    for (const CFrame* parent = node->GetParent(); parent != nullptr && parent != node;
         parent = parent->GetParent()) {
        // A frame that is its own parent is the root; its matrix is left out, and the climb ends
        // here instead of looping on it.
        if (parent->GetParent() == parent) break;
        out = parent->GetLocal() * out;
    }
    return true;
}

bool CBike::GetSocketWorldPos(const char* name, CVector& out) const {
    if (m_pAnimInstance == nullptr || m_pAnimInstance->m_pModel == nullptr) return false;
    CVector at;
    if (!GetSocketPosFromHiarchy(&at, name, m_pAnimInstance)) return false;
    out = at;
    return true;
}

int CBike::AnimJointIndex(const char* name) const {
    if (m_pAnimInstance == nullptr || m_pAnimInstance->GetHierarchy() == nullptr) return -1;
    unsigned int index = 0;
    if (m_pAnimInstance->GetHierarchy()->GetJoint(HashUCstring(name), &index) == nullptr) return -1;
    return static_cast<int>(index);
}

float CBike::WheelScale() const {
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->m_wheelScale : 1.0f;
}

float CBike::VisualWheelScale() const {
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetWheelScaleVisual() : 1.0f;
}

// Without a skeleton the handlebars stand as the frame does.
float CBike::HandlebarsUpZ() const {
    // An index of -1 means the joint was not found when the model was set, and a joint without a
    // matrix falls through to the frame's up vector as well.
    if (m_pAnimInstance != nullptr && m_handlebarsJoint >= 0) {
        if (const CMatrix* joint = m_pAnimInstance->GetJointMatrix(m_handlebarsJoint)) return joint->up.z;
    }
    return GetUpVector().z;
}

void CBike::PlayBaseAnimation(const char* name) {
    if (m_pAnimInstance == nullptr || m_pAnimInstance->GetHierarchy() == nullptr) return;
    const unsigned hash = HashUCstring(name);
    int index = 0;
    RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, m_pAnimInstance->GetHierarchy(), 0);
    // A negative answer becomes 0, so a negative index is never passed on to be played.
    if (index < 0) index = 0;
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(m_pAnimInstance, index,
                                                             m_pAnimInstance->GetAnimTrack(0), 2, 1.0f, -1.0f);
}

void CBike::GetComponentWorldPosition(int n, CVector& out) {
    // On a bad index or a missing frame the output is left as the caller had it; the substitute
    // wheel positions of GetNodeMatrix are not used here.
    if (n < 0 || n >= kNumNodes || m_bikeNodes[n] == nullptr) return;
    CMatrix local;
    GetNodeMatrix(static_cast<unsigned int>(n), local);
    CMatrix m;
    GetTransform(&m);
    out = Multiply4x3(m, local.pos);
}

void CBike::SetComponentRotation(int n, CVector angles) {
    if (n < 0 || n >= kNumNodes || m_bikeNodes[n] == nullptr) return;
    CMatrix m = m_bikeNodes[n]->GetLocal();
    // Put back after the rotations, so that the part turns in place whatever the setters do to the
    // position. The angles come in degrees: 90 becomes about 1.5708 radians.
    const CVector position = m.pos;
    // Each rotation replaces the one before: the z angle is what stays.
    constexpr float kDeg = 3.14159265f / 180.0f;
    m.SetRotateXOnly(angles.x * kDeg);
    m.SetRotateYOnly(angles.y * kDeg);
    m.SetRotateZOnly(angles.z * kDeg);
    m.pos = position;
    m_bikeNodes[n]->GetLocal() = m;
}

void CBike::RemoveRefsToVehicle(CEntity* entity) {
    for (RefPtr<CEntity>& resting : m_pRestingOn) {
        // Both wheels are checked, since the two may rest on the same entity.
        if (resting.Get() == entity) resting = nullptr;
    }
}

void CBike::ResetBike(bool constructing) {
    // A bike under construction has no earlier state to undo, so the base reset, the emptying of
    // the seat and the lift by one unit are left to later resets.
    if (!constructing) {
        CVehicle::Reset(false);
        m_pRestingOn[0] = m_pRestingOn[1] = nullptr;
    }
    m_vehicleType = VEHICLE_TYPE_BIKE;
    if (!constructing) {
        if (Rider() != nullptr) m_seatList.RemoveDriver();
        CVector p = GetPosition();
        p.z += 1.0f;
        SetPosition(p);
    }
    m_powerSlideMultiplier = 0.0f;
    // The rider bit is only a starting value: UpdateStart clears it in the next full frame and
    // UpdateState sets it again according to the status.
    m_bikeFlags = static_cast<uint8_t>((m_bikeFlags & ~(kSkidsCleared | kNoPhysics)) | kHasRider);

    cHandlingDataMgr* handling = cHandlingDataMgr::getInstance();
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    const int id = mi != nullptr ? mi->m_handlingId : -1;
    m_pHandling = handling->GetHandlingData(id);
    m_pBikeHandling = handling->GetBikePointer(id);
    // Without handling data the mass values stay as they are, and m_pHandling stays null, which
    // its users have to test for.
    if (m_pHandling != nullptr) {
        m_fMass = m_pHandling->m_mass;
        m_fTurnMass = m_pHandling->m_turnMass;
        m_vecCentreOfMass = m_pHandling->m_centreOfMass;
        m_fBuoyancyConstant = m_pHandling->m_buoyancyConstant;
    }
    if (auto* vmi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex)) {
        vmi->ChooseVehicleColour(m_primaryColour, m_secondaryColour);
    }
    m_fElasticity = 0.001f;

    SetSteerAngle(0.0f);
    m_steerAngle = 0.0f;  // a reset is immediate, not slewed
    m_barSteerAngle = m_leanAngle = m_leanTarget = 0.0f;
    SetGasPedal(0.0f);
    m_brakePedal = 0.0f;
    m_forwardInput = 0.0f;
    m_sirenOn = 0;
    m_bikeFlags &= static_cast<uint8_t>(~(kMounting | kParked | kFlag20));
    m_wobblePhase = 0.0f;
    m_driveAccel = m_pedalTarget = m_desiredSpeed = m_holdSpeed = 0.0f;
    for (int i = 0; i < 2; ++i) {
        m_wheelRotation[i] = m_wheelSpin[i] = 0.0f;
        m_wheelState[i] = WHEEL_STATE_NORMAL;
        m_wheelGroundClass[i] = m_wheelSinking[i] = 0;
        m_tyreState[i] = 0;
        m_restingPoint[i] = CVector(0.0f, 0.0f, 0.0f);
        // 1.0 stands for a wheel without contact: UpdateAbandoned counts a wheel as down only when
        // its previous ratio differs from it.
        m_wheelRatio[i] = m_wheelRatioPrev[i] = 1.0f;
        m_wheelContactTimer[i] = 0.0f;
    }
    m_wheelsOnGround = m_rearOnGround = 0;
    m_heightAboveRoad = 0.0f;
    SetupSuspensionLines(true);

    m_autoPilot.m_nMission = 0;
    m_autoPilot.m_nTempAction = 0;
    m_autoPilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds;
    m_autoPilot.m_bStraightToTarget = false;
    SetStatus(VEHSTATUS_PHYSICS);

    KillRideOverSurfaceEffects();
    // Root motion gathered before the reset is dropped, with the rotation set to identity, or the
    // next shift would still move the bike by it.
    m_rootMotionOffset = CVector(0.0f, 0.0f, 0.0f);
    m_rootMotionRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    PlayIdleAnimation();
    m_seatList.InitSeatList(this);
    m_turnSpeedMemory = 1.0f;
}

void CBike::Teleport(CVector position) {
    // Taken out at the old position and added at the new one, so that the world files the bike
    // where it now stands. The speeds are zeroed in between, or it would arrive still moving.
    CWorld::Remove(this);
    SetPosition(position);
    SetOrientation(0.0f, 0.0f, 0.0f);
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    ResetSuspension();
    CWorld::Add(this);
}

bool CBike::RiderIsPlayer() const {
    const CEntity* rider = Rider();
    return rider != nullptr && rider->IsPlayerPed();
}

void CBike::ProcessControl() {
    // For a bike without the player the brake wins over the gas. This only drops gas left from
    // before the frame; UpdateState may set new values.
    if (!RiderIsPlayer() && m_brakePedal > 0.0f) SetGasPedal(0.0f);
    // The hop comes before the static test, so it is handled for a resting bike too, while all
    // later stages are skipped for one.
    ProcessHop();
    if (GetFlag(EF_STATIC)) return;
    UpdateSprintAmount();
    UpdateStart();
    UpdateSleepState();
    if (IsAsleep()) return;
    KeepRiderAwake();
    UpdateClumpAlpha();
    if (!UpdateState()) return;
    UpdatePowerSlide();
    UpdateAirControl();
    UpdateStabilization();
    UpdateAbandoned();
    // Leaving here skips UpdateEnd, so the gas, the brake and the collision flag are still set
    // when the postponed frame is run again.
    if (!UpdateRestingOnPhysical()) return;
    VehicleDamage();
    UpdateCollisionSpheres();
    float accel = 0.0f, brake = 0.0f;
    UpdatePhysics(accel, brake);
    UpdateSoundAndRumble();
    UpdateStabilization2();
    UpdateEnd(accel, brake);
}

// A rider sits still on his bike and would come to rest like a ped standing
// still; resting, he would leave the world's moving list, no longer be placed
// on the bike, and be left behind where he stopped.
void CBike::KeepRiderAwake() {
    CPhysical* rider = GetEntityAsPhysical(Rider());
    if (rider == nullptr) return;
    // Zeroed each frame, so the count of still frames cannot build up while he rides.
    rider->m_nStaticFrames = 0;
    if (!rider->GetFlag(EF_STATIC)) return;
    rider->SetIsStatic(false);
    // Only a rider who is in the world, with an entry in its lists, goes back on the moving list.
    if (rider->m_entryInfoList.m_pFirst != nullptr) rider->AddToMovingList();
}

void CBike::UpdateStart() {
    // These bits hold for one frame only; UpdateState sets the rider bit again where the status
    // calls for it.
    m_bikeFlags &= static_cast<uint8_t>(~(kHasRider | kFlag20));
    m_autoPilot.m_bSlowedForCar = false;
    m_autoPilot.m_bSlowedForPed = false;
    m_vehicleFlags &= static_cast<uint8_t>(~kFlagRoadScanned);
}

bool CBike::UpdateState() {
    m_bikeFlags &= static_cast<uint8_t>(~kControlled);
    const bool occupied = Rider() != nullptr;
    // An empty bike gets ten times the air resistance, so it loses its speed much sooner than a
    // ridden one.
    m_fAirResistance = occupied ? 0.01f : 0.1f;
    const int status = GetStatus();
    switch (status) {
    case VEHSTATUS_PLAYER:
        m_bikeFlags = static_cast<uint8_t>((m_bikeFlags | kHasRider | kControlled) & ~kMounting);
        ProcessControlInputs();
        PruneReferences();
        break;
    case 1: m_bikeFlags |= kHasRider; break;
    case VEHSTATUS_ON_RAILS: {
        CCarAI::UpdateCarAI(this);
        SetAirTrickControl(false);
        ProcessAutomaticInputs();
        // Called here because the on-rails case returns false, and ProcessControl then never
        // reaches UpdatePhysics, which makes this call for the other statuses.
        CPhysical::ProcessControl();
        // A bike sent round an authored route follows its points, as a car
        // does; on the road it follows its lanes.
        if (m_autoPilot.m_nMission == CARMISSION_FOLLOW_ROUTE ||
            m_autoPilot.m_nMission == CARMISSION_FOLLOW_ROUTE_LOOPED)
            CCarCtrl::UpdateCarOnPath(this);
        else
            CCarCtrl::UpdateCarOnRails(this);
        // The suspension stages are skipped on rails, so both counts are set by hand. The wheels
        // are turned from the speed with half the wheel scale as radius: a scale of 0.6 gives 0.3.
        m_wheelsOnGround = m_rearOnGround = 2;
        const float radius = 0.5f * WheelScale();
        for (float& rotation : m_wheelRotation) {
            rotation += ProcessWheelRotation(WHEEL_STATE_NORMAL, GetForwardVector(), m_vecMoveSpeed, radius);
        }
        PlayHornIfNecessary();
        ReduceHornCounter();
        // UpdateEnd clears these bits for the other statuses, but it does not run on rails.
        m_vehicleFlags2 &= static_cast<uint8_t>(~(kFlag2Collided | 0x10));
        return false;
    }
    case VEHSTATUS_PHYSICS:
        // Here the seat decides the rider bit, whereas the player status sets it without looking.
        if (occupied) {
            m_bikeFlags |= kHasRider;
        } else {
            m_bikeFlags &= static_cast<uint8_t>(~kHasRider);
        }
        m_bikeFlags = static_cast<uint8_t>((m_bikeFlags | kControlled) & ~kMounting);
        SetAirTrickControl(false);
        ProcessAutomaticInputs();
        PruneReferences();
        break;
    case VEHSTATUS_ABANDONED:
        SetAirTrickControl(false);
        m_brakePedal = 0.0f;
        m_vehicleFlags |= kFlagHandbrake;
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        m_bikeFlags &= static_cast<uint8_t>(~(kHasRider | kMounting));
        break;
    case VEHSTATUS_WRECKED:
        SetAirTrickControl(false);
        // A wrecked bike drags a light brake and has its steering straightened; an abandoned one
        // has no brake beyond the handbrake and keeps its steer angle.
        m_brakePedal = 0.05f;
        m_vehicleFlags |= kFlagHandbrake;
        SetSteerAngle(0.0f);
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        m_bikeFlags &= static_cast<uint8_t>(~kHasRider);
        break;
    case 6:
        SetAirTrickControl(false);
        // The speed is squared, so 0.01 stands for a speed of 0.1: above it the bike rolls freely,
        // below it both brakes hold it.
        if (m_vecMoveSpeed.MagnitudeSqr() < 0.01f) {
            m_brakePedal = 1.0f;
            m_vehicleFlags |= kFlagHandbrake;
        } else {
            m_brakePedal = 0.0f;
            m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
        }
        SetSteerAngle(0.0f);
        SetGasPedal(0.0f);
        m_hornCounter = 0;
        m_bikeFlags &= static_cast<uint8_t>(~kHasRider);
        break;
    case VEHSTATUS_PICKED_UP: {
        const CEntity* rider = Rider();
        // Sitting in the seat is not enough; the ped must also name this bike as his vehicle.
        if (rider != nullptr && rider->GetMyVehicle() == this) {
            m_bikeFlags |= kHasRider;
        } else {
            m_bikeFlags &= static_cast<uint8_t>(~kHasRider);
        }
        m_brakePedal = 1.0f;
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        SetAirTrickControl(false);
        break;
    }
    default: break;
    }
    if (status != VEHSTATUS_PLAYER) ReduceHornCounter();
    return true;
}

void CBike::UpdatePhysics(float& accel, float& brake) {
    // Restored from the handling data each frame, or the slope shift below would add up. A forward
    // z of 0.4 changes this frame's y by 0.1.
    if (m_pHandling != nullptr) m_vecCentreOfMass = m_pHandling->m_centreOfMass;
    // On a slope the mass moves towards the lower wheel.
    if (!m_airTrickControl) m_vecCentreOfMass.y += 0.25f * GetForwardVector().z;
    // Overrides the brake UpdateState chose, and has to come before UpdateDriveMechanics.
    if ((m_bikeFlags & (kMounting | kParked)) != 0) m_brakePedal = 1.0f;
    UpdateRestingSteerAngle();
    // 0.7071 is the cosine of 45 degrees, so the drag acts on a riderless bike whose handlebars
    // lean further than that from upright. The force opposes the motion and grows with the mass,
    // so heavy and light bikes slow down alike.
    if (Rider() == nullptr && m_vecMoveSpeed.MagnitudeSqr() > 0.0f && HandlebarsUpZ() < 0.7071f) {
        ApplyMoveForce(m_vecMoveSpeed * (-m_fMass * BikeButes::Current().m_fFallenDrag));
    }
    CPhysical::ProcessControl();
    ProcessBuoyancy();
    UpdateDriveMechanics(accel, brake);
    // Copied before the kerb vibration, so UpdateLean works with the speed as the drive left it.
    const CVector speed = m_vecMoveSpeed;
    if (RiderIsPlayer()) UpdateKerbVibration();
    UpdateLean(speed);
    UpdateWheelsBodyDistance(0, 1);
    ReduceHornCounter();
}

void CBike::UpdateEnd(float, float) {
    m_vehicleFlags2 &= static_cast<uint8_t>(~(kFlag2Collided | 0x10));
    // Done after the forces of the frame, so whatever speed they gave a frozen bike is lost again.
    if ((m_nPhysicsFlagsB & kPfbFrozen) != 0) {
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    }
    SetGasPedal(0.0f);
    m_brakePedal = 0.0f;
}

// Postponed like a car: a wheel resting on a physical that the forced pass
// has not processed yet waits for it. The answer tells the frame so.
bool CBike::UpdateRestingOnPhysical() {
    m_vehicleFlags2 &= static_cast<uint8_t>(~kFlag2WheelOnPhysical);
    for (const RefPtr<CEntity>& resting : m_pRestingOn) {
        CEntity* other = resting.Get();
        if (other == nullptr) continue;
        m_vehicleFlags2 |= kFlag2WheelOnPhysical;
        if (CWorld::bForceProcessControl && !other->GetFlag(EF_CONTROLLED9)) {
            m_postponed = true;
            return false;
        }
    }
    if ((m_vehicleFlags2 & kFlag2WheelOnPhysical) != 0) {
        // This runs right after UpdateAbandoned and undoes its count, so a bike on top of a
        // physical cannot come to rest by being slow for long enough; only the forced rest there
        // remains.
        m_bikeFlags &= static_cast<uint8_t>(~kNoPhysics);
        m_abandonedCounter = 0;
    }
    return true;
}

void CBike::UpdateAbandoned() {
    m_bikeFlags &= static_cast<uint8_t>(~kNoPhysics);
    const int status = GetStatus();
    // A bike whose rest test is suspended (until its next shift) never rests.
    if (GetFlag(kEfRestSuspend) || (status != VEHSTATUS_ABANDONED && status != VEHSTATUS_WRECKED) ||
        m_pRider.GetEntity() != nullptr || Rider() != nullptr) {
        return;
    }
    const float upZ = GetUpVector().z;
    // Comparing with exactly 1.0 works because that value is assigned for a wheel without contact,
    // not computed.
    const bool bothDown = m_wheelRatioPrev[0] != 1.0f && m_wheelRatioPrev[1] != 1.0f;
    // A bike that stands exactly still, untouched, on both wheels and not upside down rests at
    // once, without waiting for the count.
    const bool forced = (m_vehicleFlags2 & kFlag2Collided) == 0 && m_vecMoveSpeed.x == 0.0f &&
                        m_vecMoveSpeed.y == 0.0f && m_vecMoveSpeed.z == 0.0f && bothDown && upZ > 0.0f;
    // Each frame halves the weight of the past, so one slow frame within a bounce does not pass
    // for rest: after a stop from 0.08 the average goes 0.04, 0.02, 0.01.
    m_vecAverageMoveSpeed = (m_vecAverageMoveSpeed + m_vecMoveSpeed) * 0.5f;
    m_vecAverageTurnSpeed = (m_vecAverageTurnSpeed + m_vecTurnSpeed) * 0.5f;
    const float ts = CTimer::ms_fTimeStep;
    // The limits grow with the time step, and the tests below compare squares, which spares the
    // square roots.
    const float moveLimit = kMoveSpeedLimit * ts, turnLimit = kTurnSpeedLimit * ts;
    const bool slow = m_vecAverageMoveSpeed.MagnitudeSqr() <= moveLimit * moveLimit &&
                      m_vecAverageTurnSpeed.MagnitudeSqr() <= turnLimit * turnLimit && m_fDistanceMoved < 0.005f &&
                      upZ > 0.0f && bothDown;
    if (slow || forced) {
        // Capped at 255, since a larger sum would wrap round in the 8-bit counter.
        m_abandonedCounter = static_cast<uint8_t>(std::min(255, m_abandonedCounter + 2));
        // From 0 the count has to pass 20 in steps of 2: ten slow frames reach 20, and the
        // eleventh, with 22, puts the bike to rest. SetIsStatic then sets the counter to 10.
        if (m_abandonedCounter > kMaxStaticCount || forced) {
            SetIsStatic(true);
            m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        }
    } else if (m_abandonedCounter > 0) {
        // A restless frame takes off 1 where a slow one adds 2, so a slight jitter delays the rest
        // but does not start the count over.
        --m_abandonedCounter;
    }
}

/*
 * Turns a ped's riding actions into writes on its vehicle: steer angle, gas and brake pedals,
 * desired speed and, for scripted moves, position. Begin keeps the context, and most of the work
 * is then done in Update, which looks the ped and vehicle up again from it. The tracks meet in the
 * bike's desired speed and pedals, so where several act in one update the last write stands. The
 * blend and freeze tracks also hold the bike they began with, so that End can undo the static
 * state they set on it. Update returns true to go on, even when there is no vehicle to act on.
 */
#include "game/actiontree/tracks/BikeRidingTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

namespace {

constexpr float kRidePi = 3.14159265f;
constexpr float kRideDegrees = kRidePi / 180.0f;
constexpr float kRideSteerDeadZone = 0.03f;
constexpr int kRideAutopilotBrake = 12;
constexpr uint32_t kRideBrakeHoldMs = 50;
// The z of a unit up vector is the cosine of its tilt, so 0.88 is about 28 degrees from vertical.
constexpr float kRideUprightZ = 0.88f;

// Each entry ties a member to its offset and type in the stored record, so the numbers must agree
// with the offsets noted in the header. Members filled at run time have no entry.
const StoredField kRideSteerFields[] = {
    AT_STORED_FIELD(SteerTrack, m_fUnused0, 24, F32),
    AT_STORED_FIELD(SteerTrack, m_fUnused1, 28, F32),
    AT_STORED_FIELD(SteerTrack, m_fUnused2, 32, F32),
};
const StoredField kRidePedalFields[] = {
    AT_STORED_FIELD(PedalTrack, m_fUnused0, 24, F32),
    AT_STORED_FIELD(PedalTrack, m_fUnused1, 28, F32),
    AT_STORED_FIELD(PedalTrack, m_fForwardCone, 32, F32),
    AT_STORED_FIELD(PedalTrack, m_fBackwardCone, 36, F32),
    AT_STORED_FIELD(PedalTrack, m_fBrakeStrength, 40, F32),
    AT_STORED_FIELD(PedalTrack, m_fMaxSpeedScale, 44, F32),
    AT_STORED_FIELD(PedalTrack, m_bFullThrottle, 48, S32),
};
const StoredField kRideCoastFields[] = {
    AT_STORED_FIELD(CoastTrack, m_fMargin, 24, F32),
    AT_STORED_FIELD(CoastTrack, m_fMaxSpeedScale, 28, F32),
};
const StoredField kRideSpeedUpFields[] = {
    AT_STORED_FIELD(SpeedUpTrack, m_fUnused, 24, F32),
    AT_STORED_FIELD(SpeedUpTrack, m_fMaxSpeedScale, 28, F32),
};
const StoredField kRideBrakeFields[] = {AT_STORED_FIELD(BrakeTrack, m_fAmount, 24, F32)};
const StoredField kRideHopFields[] = {AT_STORED_FIELD(HopTrack, m_fHop, 24, F32)};
const StoredField kRideSprintFields[] = {AT_STORED_FIELD(SprintTrack, m_fBoost, 24, F32)};
const StoredField kRideDesiredSpeedFields[] = {AT_STORED_FIELD(SetDesiredSpeedTrack, m_fSpeed, 24, F32)};
const StoredField kRideBlendFields[] = {
    AT_STORED_FIELD(BlendBikeToPosTrack, m_nUpdates, 24, S32),
    AT_STORED_FIELD(BlendBikeToPosTrack, m_vecTarget.x, 28, F32),
    AT_STORED_FIELD(BlendBikeToPosTrack, m_vecTarget.y, 32, F32),
    AT_STORED_FIELD(BlendBikeToPosTrack, m_vecTarget.z, 36, F32),
    AT_STORED_FIELD(BlendBikeToPosTrack, m_fHeadingChange, 40, F32),
};
const StoredField kRidePickUpFields[] = {AT_STORED_FIELD(PickUpBikeTrack, m_nUnused, 24, S32)};

// The rider's ped, vehicle and bike of a context.
CPed* RidePed(const ActionContext* context) { return conditionpeds::Ped(context); }
// A missing ped, a ped without a vehicle and a vehicle that is not a bike all come out as null, so
// callers need a single test.
CBike* RideBike(const ActionContext* context) { return biketracks::AsBike(biketracks::PedVehicle(RidePed(context))); }

float RideStrength(const CPed* ped) { return ped != nullptr ? ped->GetMotionSpeed() : 0.0f; }

float RideMaxForward(const CVehicle& v) {
    return v.m_pHandling != nullptr ? v.m_pHandling->m_transmission.m_maxVelocity : 0.0f;
}
float RideMaxReverse(const CVehicle& v) {
    return v.m_pHandling != nullptr ? v.m_pHandling->m_transmission.m_maxReverseVelocity : 0.0f;
}
// Signed: negative while rolling backwards, and sideways drift does not count.
float RideForwardSpeed(const CVehicle& v) { return DotProduct(v.m_vecMoveSpeed, v.GetForwardVector()); }

void RideStill(CBike& bike) {
    bike.m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    bike.m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
}

// Zero counts as positive, which PedalTrack relies on when it picks a direction for a pedal at
// rest.
float RideSign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

// The bike held by a track, while it is still a bike.
CBike* RideHeld(const RefPtr<CBike>& held) {
    // Null for an emptied reference as well as for a vehicle of another type, so Update and End
    // can run after the bike is gone.
    CBike* bike = held.Get();
    return bike != nullptr && bike->m_vehicleType == VEHICLE_TYPE_BIKE ? bike : nullptr;
}

}  // namespace

namespace biketracks {

CVehicle* PedVehicle(const CPed* ped) { return ped != nullptr ? ped->m_pMyVehicle.Get() : nullptr; }

// The vehicle the ped remembers, which need not be the one it sits on. PickUpBikeTrack uses it
// because that bike is still to be mounted.
CVehicle* ObjectiveVehicle(const CPed* ped) {
    return ped != nullptr ? GetEntityAsVehicle(ped->m_PedMemory.m_pRememberedVehicle.Get()) : nullptr;
}

// The type tag is what makes the static cast valid, so test it here rather than casting elsewhere.
CBike* AsBike(CVehicle* vehicle) {
    return vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE ? static_cast<CBike*>(vehicle) : nullptr;
}

// Touches only the first intention vector and the throttle; the rest of the intention stays as it
// was.
void ClearIntention(CPed* ped) {
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return;
    intention->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
    intention->m_fThrottle = 0.0f;
}

}  // namespace biketracks

AT_TRACK_LAYOUT(SteerTrack, kRideSteerFields);
AT_TRACK_LAYOUT(PedalTrack, kRidePedalFields);
AT_TRACK_LAYOUT(CoastTrack, kRideCoastFields);
AT_TRACK_LAYOUT(SpeedUpTrack, kRideSpeedUpFields);
AT_TRACK_LAYOUT(BrakeTrack, kRideBrakeFields);
AT_TRACK_LAYOUT(HopTrack, kRideHopFields);
AT_TRACK_LAYOUT(SprintTrack, kRideSprintFields);
AT_TRACK_LAYOUT(SetDesiredSpeedTrack, kRideDesiredSpeedFields);
AT_TRACK_LAYOUT(BlendBikeToPosTrack, kRideBlendFields);
// No stored fields of its own: a null table with a count of 0, leaving the parent's layout and the
// size.
const StoredLayout FreezeBikeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, FreezeBikeTrack::kStoredSize};
AT_TRACK_LAYOUT(PickUpBikeTrack, kRidePickUpFields);
ActionTreeName SteerTrack::m_MembersClassName("SteerTrack");
ActionTreeName PedalTrack::m_MembersClassName("PedalTrack");
ActionTreeName CoastTrack::m_MembersClassName("CoastTrack");
ActionTreeName SpeedUpTrack::m_MembersClassName("SpeedUpTrack");
ActionTreeName BrakeTrack::m_MembersClassName("BrakeTrack");
ActionTreeName HopTrack::m_MembersClassName("HopTrack");
ActionTreeName SprintTrack::m_MembersClassName("SprintTrack");
ActionTreeName SetDesiredSpeedTrack::m_MembersClassName("SetDesiredSpeedTrack");
ActionTreeName BlendBikeToPosTrack::m_MembersClassName("BlendBikeToPosTrack");
ActionTreeName FreezeBikeTrack::m_MembersClassName("FreezeBikeTrack");
ActionTreeName PickUpBikeTrack::m_MembersClassName("PickUpBikeTrack");

// SteerTrack

void SteerTrack::Reset() {
    m_fUnused0 = 0.61086524f;
    m_fUnused1 = 0.2f;
    m_fUnused2 = 2.0f;
}

bool SteerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// A player on a bike is passed to UpdatePlayer. Everyone else, including a player driving another
// kind of vehicle, steers here from the driver direction.
bool SteerTrack::Update(float) {
    CPed* ped = RidePed(m_pContext);
    CVehicle* vehicle = biketracks::PedVehicle(ped);
    if (vehicle == nullptr) return true;
    CBike* bike = biketracks::AsBike(vehicle);
    if (bike != nullptr && ped->IsPlayer()) return UpdatePlayer();

    const CVector d = vehicle->GetDriverDirection();
    // The sideways part of the direction is the sine of the turn, negated for the steer angle: 0.5
    // gives about -0.52 radians, or -30 degrees. The clamp keeps a value rounded just past 1 from
    // making asin return NaN.
    const float target = -std::asin(std::clamp(d.x, -1.0f, 1.0f));
    const float limitDegrees = bike != nullptr ? bike->GetMaxTurnAngleAtCurrentSpeed()
                                               : (vehicle->m_pHandling != nullptr ? vehicle->m_pHandling->m_steeringLock : 0.0f);
    // The limits come in degrees and the angle is in radians, so 35 degrees becomes about 0.61.
    // The absolute value keeps the lower bound of the clamp below the upper one.
    const float limit = std::fabs(limitDegrees * kRideDegrees);
    float angle = std::clamp(target, -limit, limit);
    if (bike != nullptr) {
        const float current = vehicle->m_steerAngle;
        angle = current + (angle - current) * std::pow(0.7f, CTimer::ms_fTimeStep);
    }
    vehicle->SetSteerAngle(angle);

    if (!ped->IsPlayer()) {
        // A rider turning the bars by more than 0.1 radians, about 6 degrees, with no gas at all
        // gets half throttle and the handbrake off. Gas already set by another track is left
        // alone. With no push strength the brake goes on as well.
        if (std::fabs(angle) > 0.1f && vehicle->m_gasPedal == 0.0f) {
            vehicle->SetGasPedal(0.5f);
            vehicle->m_brakePedal = 0.0f;
            vehicle->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagHandbrake);
            if (RideStrength(ped) == 0.0f) vehicle->m_brakePedal = 1.0f;
        }
    }
    // A vehicle without a steering lock has nothing to follow.
    if (m_pContext->m_pParametricValue != nullptr && limit > 0.0f) {
        *m_pContext->m_pParametricValue = std::fabs(vehicle->m_steerAngle / limit);
    }
    return true;
}

// The driver direction decides whether there is any steering at all. Past the dead zone the amount
// comes from the stick while input is enabled, and from the direction itself otherwise.
bool SteerTrack::UpdatePlayer() {
    CPed* ped = RidePed(m_pContext);
    CBike* bike = RideBike(m_pContext);
    if (bike == nullptr) return true;
    const CVector d = bike->GetDriverDirection();
    const float s = d.x * RideStrength(ped);
    float x = 0.0f;
    if (s <= -kRideSteerDeadZone || s >= kRideSteerDeadZone) {
        x = d.x;
        if (g_UserInputManager.IsInputEnabled()) {
            x = -Platform_GetUserInputState(UserInput::INPUT_STICK_X, 0);
            const float y = Platform_GetUserInputState(UserInput::INPUT_STICK_Y, 0);
            // Adds part of the vertical stick when the push lies across the bike, so a diagonal
            // stick still turns fully. With y at 0.5 and d.y at 0 it adds 0.3; with d.y at 1 it
            // adds nothing. The sign of x is kept, so this only tightens the turn.
            const float a = std::fabs(0.6f * y * (1.0f - std::fabs(d.y)));
            x += RideSign(x) * a;
        }
        // Softens small movements: 0.5 becomes about 0.27 while 1 stays 1. The sign is handled
        // apart because a negative base with a fractional exponent gives NaN.
        x = RideSign(x) * std::pow(std::fabs(x), 1.9f);
    }
    // Needed because the vertical share can carry x past 1, for example 1 plus 0.6 before the
    // curve.
    x = std::clamp(x, -1.0f, 1.0f);
    const float maxTurn = bike->GetMaxTurnAngleAtCurrentSpeed() * kRideDegrees;
    bike->m_steerInput = -x;
    bike->m_sideInput = x;
    bike->SetSteerAngle(-x * maxTurn);

    float* value = m_pContext->m_pParametricValue;
    if (value == nullptr) return true;
    const float a = bike->m_steerAngle;
    float t = 0.0f;
    // Counts only while the lean and the steer angle have opposite signs. The first tenth of the
    // lock gives 0, and the eighth power keeps the value tiny until the bars are nearly full over:
    // half lock gives about 0.001, full lock about 0.92. The zero test guards the division.
    if (bike->m_leanAngle * a < 0.0f && maxTurn != 0.0f) {
        t = std::fabs(a / maxTurn);
        t = t < 0.1f ? 0.0f : std::pow(1.1f * (t - 0.1f), 8.0f);
    }
    // The value moves on from where the last update left it instead of jumping to t, and is then
    // held between 0.01 and 1, so it never reaches zero.
    float delta = t - *value;
    delta *= std::pow(delta > 0.0f ? 0.4f : 0.2f, CTimer::ms_fTimeStep);
    *value = std::clamp(*value + delta, 0.01f, 1.0f);
    return true;
}

// PedalTrack

void PedalTrack::Reset() {
    m_fUnused0 = 1.0f;
    m_fUnused1 = 1.0f;
    // 30 degrees to each side. A push between the forward and backward cones is neither, and falls
    // to the branch that holds the speed.
    m_fForwardCone = 0.5235988f;
    m_fBackwardCone = 0.5235988f;
    m_fBrakeStrength = 0.8f;
    m_fMaxSpeedScale = 1.0f;
    m_bFullThrottle = 0;
}

bool PedalTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Picks one of four cases: full throttle, a push ahead, a push back, or no clear push, which holds
// the speed. Full throttle returns early and leaves the hold flag and the desired speed limits
// untouched.
bool PedalTrack::Update(float) {
    CPed* ped = RidePed(m_pContext);
    CBike* bike = RideBike(m_pContext);
    if (bike == nullptr) return true;
    const float f = RideForwardSpeed(*bike);
    const float maxF = RideMaxForward(*bike) * m_fMaxSpeedScale;
    const float maxB = RideMaxReverse(*bike);
    // Starts from the present pedal so that, while a speed is being held, later updates write the
    // same gas back.
    float gas = bike->m_gasPedal;
    float brake = 0.0f;

    if (m_bFullThrottle != 0) {
        bike->SetGasPedal(1.0f);
        bike->m_brakePedal = 0.0f;
        // Riders other than the player are set straight to the top speed when the front wheel
        // ratio is below 1; the player's bike has to build it up through the pedal.
        if (!ped->IsPlayer() && bike->m_wheelRatio[BIKE_WHEEL_FRONT] < 1.0f) {
            bike->m_vecMoveSpeed = bike->GetForwardVector() * maxF;
            bike->m_desiredSpeed = maxF;
        }
        return true;
    }

    const CVector d = bike->GetDriverDirection();
    const float strength = RideStrength(ped);
    // The square is both threshold and gas: a push must exceed about 0.32 to count, and a push of
    // 0.5 gives a gas of 0.25.
    const float s2 = strength * strength;
    // Zero is straight ahead and plus or minus pi straight behind. The backward cone therefore
    // lies across the wrap, and its test needs both ends: at 30 degrees it takes angles from 150
    // up and from -150 down.
    const float angle = CGeneral::LimitRadianAngle(CGeneral::GetRadianAngleBetweenPoints(d.x, d.y, 0.0f, 0.0f));
    if (s2 > 0.1f && angle >= -m_fForwardCone && angle <= m_fForwardCone) {
        bike->m_desiredSpeed = maxF;
        bike->m_holdSpeed = 0.0f;
        gas = 0.0f;
        // Rolling backwards with a hard push ahead brakes first. At the default 0.8, a push of 0.9
        // brakes while one of 0.7 gives a gas of 0.49 against the motion.
        if (f < -0.1f && strength > m_fBrakeStrength) {
            brake = 1.0f;
        } else {
            gas = s2;
        }
    } else if (s2 > 0.1f && (angle <= -kRidePi + m_fBackwardCone || angle >= kRidePi - m_fBackwardCone)) {
        // Mirrors the forward case, with negative gas and the brake for a bike still rolling
        // ahead.
        bike->m_desiredSpeed = maxB;
        bike->m_holdSpeed = 0.0f;
        gas = 0.0f;
        if (f > 0.1f && strength > m_fBrakeStrength) {
            brake = 1.0f;
        } else {
            gas = -s2;
        }
    } else if (bike->m_holdSpeed == 0.0f) {
        // The speed the push stopped at is kept until the next push.
        bike->m_holdSpeed = 1.0f;
        bike->m_desiredSpeed = bike->m_forwardSpeed;
        // Full pedal in the direction it already had: -0.25 becomes -1, and 0 becomes 1. The flag
        // set above keeps this block from running again until a push clears it.
        gas = RideSign(bike->m_gasPedal);
    }
    // The reverse limit is the lower one; a record with them crossed keeps
    // the forward one.
    bike->m_desiredSpeed = std::min(std::max(bike->m_desiredSpeed, maxB), maxF);
    bike->m_gasPedalScale = 1.0f;
    bike->m_gasPedal = gas;
    // A scale this near zero also brings the forward limit down to almost nothing, so the brake
    // overrides whatever the push chose.
    bike->m_brakePedal = m_fMaxSpeedScale < 0.001f ? 1.0f : brake;
    return true;
}

// CoastTrack

void CoastTrack::Reset() {
    m_fMargin = 0.02f;
    m_fMaxSpeedScale = 1.0f;
}

bool CoastTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CoastTrack::Update(float) {
    CBike* bike = RideBike(m_pContext);
    if (bike == nullptr) return true;
    const float cap = RideMaxForward(*bike) * m_fMaxSpeedScale;
    if (bike->m_desiredSpeed > cap) bike->m_desiredSpeed = cap;
    // Lets the desired speed follow a slowing bike down: at a speed of 0.05 and a margin of 0.02
    // it can be at most 0.07. Gas and brake are not touched.
    const float ahead = bike->m_forwardSpeed + m_fMargin;
    if (bike->m_desiredSpeed > ahead) bike->m_desiredSpeed = ahead;
    return true;
}

// SpeedUpTrack

void SpeedUpTrack::Reset() {
    m_fUnused = 0.01f;
    m_fMaxSpeedScale = 1.0f;
}

bool SpeedUpTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SpeedUpTrack::Update(float) {
    CBike* bike = RideBike(m_pContext);
    if (bike == nullptr) return true;
    const BikeButes& butes = BikeButes::Current();
    bike->m_desiredSpeed = RideMaxForward(*bike) * m_fMaxSpeedScale;
    CPed* player = CWorld::Player.m_pPed;
    // Only the player in seat 0 can boost, and only on the update where the button comes up, so
    // holding it adds nothing.
    if (player != nullptr && bike->m_seatList.GetOccupant(0) == player &&
        Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_A, 0)) {
        bike->IncBoost(butes.m_fSprintBoost);
    }
    const float steady = butes.m_fMinSprintSpeedFraction;
    // The sprint amount fills the gap between the steady share and full gas. With a share of 0.6,
    // a scale of 1 and a sprint amount of 0.5 the pedal is 0.6 + 0.5 * 0.4 = 0.8.
    bike->SetGasPedal(m_fMaxSpeedScale * steady + bike->m_sprintAmount * (1.0f - steady));
    return true;
}

// BrakeTrack

void BrakeTrack::Reset() { m_fAmount = 1.0f; }

bool BrakeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool BrakeTrack::Update(float) {
    CPed* ped = RidePed(m_pContext);
    CVehicle* vehicle = biketracks::PedVehicle(ped);
    if (vehicle == nullptr) return true;
    if (CBike* bike = biketracks::AsBike(vehicle)) {
        // The cut compounds over updates: an amount of 0.3 takes 0.2 to 0.14 and then to 0.098. A
        // negative desired speed becomes 0.
        bike->m_desiredSpeed = std::max(0.0f, bike->m_desiredSpeed * (1.0f - m_fAmount));
        if (m_fAmount >= 1.0f && !ped->IsPlayer()) biketracks::ClearIntention(ped);
    } else {
        // Other vehicles brake through a temporary autopilot action that lasts 50 ms. Each update
        // renews it, so it lapses by itself soon after the track stops.
        vehicle->m_autoPilot.m_nTempAction = kRideAutopilotBrake;
        vehicle->m_autoPilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + kRideBrakeHoldMs;
        if (vehicle->IsType(CAutomobile::GetCAutomobile())) {
            static_cast<CAutomobile*>(vehicle)->m_timeOfLastBrakeTrack = CTimer::m_snTimeInMilliseconds;
        }
    }
    vehicle->m_brakePedal = m_fAmount;
    return true;
}

// HopTrack

void HopTrack::Reset() { m_fHop = 0.1f; }

bool HopTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CBike* bike = RideBike(context)) bike->SetHop(m_fHop);
    return true;
}

// SprintTrack

void SprintTrack::Reset() { m_fBoost = 0.0f; }

bool SprintTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CBike* bike = RideBike(context)) bike->IncBoost(m_fBoost);
    return true;
}

// SetDesiredSpeedTrack

void SetDesiredSpeedTrack::Reset() { m_fSpeed = 0.2f; }

bool SetDesiredSpeedTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SetDesiredSpeedTrack::Update(float) {
    CBike* bike = RideBike(m_pContext);
    if (bike == nullptr) return true;
    bike->m_desiredSpeed = m_fSpeed;
    // A speed of exactly 0 takes the negative pedal.
    bike->SetGasPedal(m_fSpeed > 0.0f ? 1.0f : -1.0f);
    bike->m_brakePedal = 0.0f;
    return true;
}

// BlendBikeToPosTrack

void BlendBikeToPosTrack::Reset() {
    m_nUpdates = 0;
    m_vecTarget = CVector(0.0f, 0.0f, 0.0f);
    m_fHeadingChange = 0.0f;
}

// The bike is moved between Remove and Add, so the world never holds it while its position
// changes. Speeds are cleared first so that no old motion carries on from the new place.
void BlendBikeToPosTrack::Place(CBike& bike, const CVector& at, float heading) {
    bike.m_desiredSpeed = 0.0f;
    biketracks::ClearIntention(RidePed(m_pContext));
    RideStill(bike);
    CWorld::Remove(&bike);
    bike.SetPosition(at);
    bike.SetHeading(heading);
    CWorld::Add(&bike);
}

bool BlendBikeToPosTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nCount = 0;
    CBike* bike = RideBike(context);
    if (bike == nullptr) return true;
    m_vecStart = bike->GetPosition();
    m_pBike = bike;
    // With 0 updates the whole move and turn happen here. A negative count neither places the bike
    // nor blends it.
    if (m_nUpdates == 0) Place(*bike, m_vecTarget, bike->GetHeading() + m_fHeadingChange);
    return true;
}

// With 4 updates the bike stands at 0.25, 0.5, 0.75 and 1 of the way, the fifth update makes it
// movable again, and later ones do nothing.
bool BlendBikeToPosTrack::Update(float) {
    CBike* bike = RideHeld(m_pBike);
    if (m_nUpdates <= 0 || bike == nullptr) return true;
    if (m_nCount > m_nUpdates) return true;
    ++m_nCount;
    if (m_nCount > m_nUpdates) {
        bike->SetIsStatic(false);
        return true;
    }
    bike->SetIsStatic(true);
    const float share = static_cast<float>(m_nCount) / static_cast<float>(m_nUpdates);
    // The last step lands on the target exactly, whatever the rounding.
    const CVector at = m_nCount == m_nUpdates ? m_vecTarget : m_vecStart + (m_vecTarget - m_vecStart) * share;
    // Each step turns from the present heading by an equal part, so a change of 1.2 over 4 updates
    // adds 0.3 each time.
    Place(*bike, at, bike->GetHeading() + m_fHeadingChange / static_cast<float>(m_nUpdates));
    return true;
}

// Frees a bike whose blend was cut short, which would otherwise stay static.
bool BlendBikeToPosTrack::End() {
    if (CBike* bike = RideHeld(m_pBike)) bike->SetIsStatic(false);
    return true;
}

// FreezeBikeTrack

bool FreezeBikeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CBike* bike = RideBike(context);
    if (bike == nullptr) return true;
    // Held so that End frees this same bike even if the ped has left it by then.
    m_pBike = bike;
    bike->SetIsStatic(true);
    return true;
}

bool FreezeBikeTrack::Update(float) {
    CBike* bike = RideHeld(m_pBike);
    if (bike == nullptr) return true;
    // Repeated every update because the rider or another track may have asked for speed again.
    bike->m_desiredSpeed = 0.0f;
    biketracks::ClearIntention(RidePed(m_pContext));
    RideStill(*bike);
    return true;
}

bool FreezeBikeTrack::End() {
    if (CBike* bike = RideHeld(m_pBike)) bike->SetIsStatic(false);
    return true;
}

// PickUpBikeTrack

void PickUpBikeTrack::Reset() { m_nUnused = 0; }

bool PickUpBikeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CBike* bike = biketracks::AsBike(biketracks::ObjectiveVehicle(RidePed(context)));
    // A padlocked bike is left as it lies, though Update still waits on its tilt.
    if (bike == nullptr || (bike->m_bikeFlags & CBike::kPadlocked) != 0) return true;
    bike->m_bikeFlags |= CBike::kMounting;
    bike->SetStatus(VEHSTATUS_PICKED_UP);
    bike->SetIsStatic(false);
    return true;
}

// True keeps the track going while the vehicle leans too far; it ends once upright or when the
// remembered vehicle is gone.
bool PickUpBikeTrack::Update(float) {
    const CVehicle* vehicle = biketracks::ObjectiveVehicle(RidePed(m_pContext));
    if (vehicle == nullptr) return false;
    return vehicle->GetUpVector().z <= kRideUprightZ;
}

// Clears the mounting flag even when the node ends before the bike is upright, so it does not
// outlive the pick-up.
bool PickUpBikeTrack::End() {
    if (CBike* bike = biketracks::AsBike(biketracks::ObjectiveVehicle(RidePed(m_pContext)))) {
        bike->m_bikeFlags &= static_cast<uint8_t>(~CBike::kMounting);
    }
    return true;
}

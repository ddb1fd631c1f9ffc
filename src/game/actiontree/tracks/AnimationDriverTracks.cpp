/*
 * Computes a node's parameter from live game state: how far a ped still has to turn, a struggle
 * meter, a vehicle's steering angle, or the value handed to a grapple partner. Begin keeps the
 * context, and Update looks the ped up through it again each time, so a ped that has gone is
 * noticed there. Results leave through WriteParameter. The struggle meter also reads its last
 * value back with ReadParameter, so the parameter itself is part of its state; the rotation track
 * reads it once, to choose where its animation starts.
 */
#include "game/actiontree/tracks/AnimationDriverTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/ParametricTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Only the fields filled from stored data are listed. m_pContext and m_bStarted are run-time
// state, so Begin has to set them.
const StoredField kRotationFields[] = {
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_bSnap, 24, S32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_bSetAtBegin, 28, S32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_Layer, 32, S32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_fParamLow, 36, F32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_fParamHigh, 40, F32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_fTimeLow, 44, F32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_fTimeHigh, 48, F32),
    AT_STORED_FIELD(AnimationDriverRotationTrack, m_fRateScale, 52, F32),
};
const StoredField kDriverStruggleFields[] = {
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fEndA, 24, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fEndB, 28, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_bUseStartValue, 32, S32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fStartValue, 36, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_Input, 40, S32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fGain, 44, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fIdleChange, 48, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fMinSpeed, 52, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fMaxSpeed, 56, F32),
    AT_STORED_FIELD(AnimationDriverStruggleTrack, m_fLowFloor, 60, F32),
};
const StoredField kSteerFields[] = {
    AT_STORED_FIELD(AnimationDriverSteerTrack, m_fParamLow, 24, F32),
    AT_STORED_FIELD(AnimationDriverSteerTrack, m_fParamHigh, 28, F32),
    AT_STORED_FIELD(AnimationDriverSteerTrack, m_fAngleLow, 32, F32),
    AT_STORED_FIELD(AnimationDriverSteerTrack, m_fAngleHigh, 36, F32),
};
// C++ has no zero-length arrays, so one blank entry stands here; the layout passes a count of 0
// and the entry is not used.
const StoredField kTargetSyncDriverFields[1] = {};

constexpr float kDriverPi = 3.14159265f;
constexpr float kDriverTwoPi = 2.0f * kDriverPi;
// Stick rotation counts beyond this angular speed (radians per second).
constexpr float kMinRotationSpeed = kDriverPi / 4.0f;
// The stick must be pushed this far out (squared) for its angle to count.
constexpr float kRotationStickReach = 0.81f;


// Drops the height and scales to length 1, so that slopes do not affect the heading. A vector with
// no horizontal part is returned as zero, which avoids a division by zero.
CVector Flat(CVector v) {
    v.z = 0.0f;
    const float m = v.Magnitude();
    return m > 0.0f ? CVector(v.x / m, v.y / m, 0.0f) : v;
}

}  // namespace

AT_TRACK_LAYOUT(AnimationDriverRotationTrack, kRotationFields);
AT_TRACK_LAYOUT(AnimationDriverStruggleTrack, kDriverStruggleFields);
AT_TRACK_LAYOUT(AnimationDriverSteerTrack, kSteerFields);
const StoredLayout AnimationDriverTargetSyncTrack::s_StoredLayout{&Track::s_StoredLayout, kTargetSyncDriverFields, 0,
                                                                  AnimationDriverTargetSyncTrack::kStoredSize};
ActionTreeName AnimationDriverRotationTrack::m_MembersClassName("AnimationDriverRotationTrack");
ActionTreeName AnimationDriverStruggleTrack::m_MembersClassName("AnimationDriverStruggleTrack");
ActionTreeName AnimationDriverSteerTrack::m_MembersClassName("AnimationDriverSteerTrack");
ActionTreeName AnimationDriverTargetSyncTrack::m_MembersClassName("AnimationDriverTargetSyncTrack");

// AnimationDriverRotationTrack

void AnimationDriverRotationTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bSnap = 0;
    m_bSetAtBegin = 1;
    m_Layer = 0;
    m_fParamLow = 0.0f;
    m_fParamHigh = 1.0f;
    m_fTimeLow = 0.0f;
    m_fTimeHigh = -1.0f;
    m_fRateScale = 1.0f;
}

// With m_bSetAtBegin the parameter is put at its low end, and the first Update starts the
// animation from there. Without it, the value already in the context decides the start.
bool AnimationDriverRotationTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bStarted = 0;
    if (m_bSetAtBegin != 0) WriteParameter(context, m_fParamLow);
    return true;
}

bool AnimationDriverRotationTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    AM_RenObj* object = ped != nullptr ? ped->m_pAnimInstance : nullptr;
    if (object == nullptr || object->m_pModel == nullptr) return false;
    AM_AnimTrack* track = object->GetAnimTrack(static_cast<unsigned>(std::clamp(m_Layer, 0, AM_RenObj::kLayers)));
    if (track == nullptr) return false;
    const AM_Animation* animation = track->GetCurAnimation(0);
    const float length = track->GetAnimLength(0);
    // Done once, in the first Update that finds a playing layer rather than in Begin. The
    // parameter is mapped back to a time: with parameters 0 to 1 over times 0 to 2, a parameter of
    // 0.5 starts at 1.0.
    if (m_bStarted == 0) {
        m_bStarted = 1;
        const float start = GetInterpolated(ReadParameter(m_pContext), m_fParamLow, m_fParamHigh, m_fTimeLow, m_fTimeHigh);
        RV_AnimationManager::gAnimationManager.SetAnimTime(object, track, 0, start, 0, 0);
    }
    // The stat is a percentage: 150 with a scale of 1 plays at 1.5 times the speed.
    const float rate = m_fRateScale * (static_cast<float>(ped->GetStat(20)) / 100.0f);
    const float t0 = track->GetAnimTime(0);
    float t = t0 + dt * rate;
    float alpha = CGeneral::GetRadAngleBetween2PI(Flat(ped->GetForwardVector()), Flat(ped->GetMotionIntentionDirection()), false);
    // Folds the angle into -pi to pi so that its sign tells the shorter way round: 270 degrees
    // becomes -90.
    if (alpha > kDriverPi) alpha -= kDriverTwoPi;
    const float alphaDeg = alpha * 180.0f / kDriverPi;
    float first = 0.0f, last = 0.0f, current = 0.0f;
    const float tt = animation != nullptr ? animation->GetTimeAtAngle(alphaDeg, t0, m_fTimeHigh, current, first, last) : -1.0f;
    if (tt < 0.0f) {
        // Turned past what the animation turns: step back the way it came.
        if (first == 0.0f && last == 360.0f) first = 360.0f;
        // Signed turn since the first angle. Stepping back is right only when the turn made and
        // the turn still asked for have the same sign; otherwise the time goes on forwards.
        const float turned = current - first;
        if ((turned < 0.0f && alpha < 0.0f) || (turned > 0.0f && alpha >= 0.0f)) t = t0 - dt * rate;
    } else if (tt < t) {
        // The target time comes before the next step, so stop on it, but go back by one step at
        // most. With t0 0.50 and a step of 0.03, a target of 0.51 gives 0.51 and a target of 0.20
        // gives 0.47.
        t = std::max(tt, t0 - dt * rate);
    }
    if (m_bSnap != 0) t = tt;
    const float high = m_fTimeHigh < 0.0f ? length : m_fTimeHigh;
    // Maps the time to the parameter range: time 0.5 of 0 to 2 becomes 0.25 of 0 to 1.
    WriteParameter(m_pContext, GetInterpolated(t, m_fTimeLow, high, m_fParamLow, m_fParamHigh));
    return true;
}

// AnimationDriverStruggleTrack

void AnimationDriverStruggleTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fEndA = 0.0f;
    m_fEndB = 1.0f;
    m_bUseStartValue = 0;
    m_fStartValue = 0.0f;
    m_Input = 3;
    m_fGain = 0.2f;
    m_fIdleChange = -0.05f;
    m_fMinSpeed = -0.8f;
    m_fMaxSpeed = 1.0f;
    m_fLowFloor = -0.1f;
}

// Sets the starting value and clears all rotation state, so nothing carries over from an earlier
// run. The two ends may come in either order; they are sorted because the clamp in Update needs
// low before high.
bool AnimationDriverStruggleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    WriteParameter(context, m_bUseStartValue != 0 ? m_fStartValue : m_fEndA);
    m_fLow = std::min(m_fEndA, m_fEndB);
    m_fHigh = std::max(m_fEndA, m_fEndB);
    m_fSpeed = 0.0f;
    m_bRotating = 0;
    m_fAngle = m_fPrevAngle = m_fAngularVelocity = 0.0f;
    m_fTimeRotating = m_fRevolutions = m_fAccumulatedAngle = 0.0f;
    return true;
}

// Follows the stick's angle from one update to the next and derives its angular speed. Without a
// ped, or with the stick less than 0.9 out, the angle and speed are dropped and the next push
// counts as a new start.
void AnimationDriverStruggleTrack::TrackRotation(float x, float y, float dt, bool havePed) {
    m_fPrevAngle = m_fAngle;
    if (!havePed || !(x * x + y * y > kRotationStickReach)) {
        m_fAngle = m_fAngularVelocity = m_fTimeRotating = 0.0f;
        m_bRotating = 0;
        return;
    }
    m_fAngle = std::atan2(x, y);
    // A new push has no earlier angle, so the current one is used for both. The first update then
    // gives a speed of 0 instead of a jump from angle 0.
    if (m_bRotating == 0) {
        m_fPrevAngle = m_fAngle;
        m_fTimeRotating = m_fRevolutions = m_fAccumulatedAngle = 0.0f;
    }
    const float delta = CGeneral::LimitRadianAngle(m_fAngle - m_fPrevAngle);
    const float previous = m_fAngularVelocity;
    m_fAngularVelocity = dt > 0.0f ? delta / dt : 0.0f;
    if (m_fAngularVelocity == 0.0f || (previous < 0.0f) != (m_fAngularVelocity < 0.0f) ) {
        // Turning back (or stopping) starts the count again.
        m_fTimeRotating = m_fRevolutions = m_fAccumulatedAngle = 0.0f;
    } else {
        m_fTimeRotating += dt;
        m_fAccumulatedAngle += std::fabs(delta);
        m_fRevolutions = m_fAccumulatedAngle / kDriverTwoPi;
    }
    m_bRotating = 1;
}

// Returns what this update adds to the meter's speed: a gain while the chosen input is active,
// m_fIdleChange otherwise. m_Input selects the source, and kShake must be tested first because it
// also lies below kRotateFirst.
float AnimationDriverStruggleTrack::InputChange(CPed* ped, float dt) {
    if (m_Input == kShake) {
        const float shake = Platform_GetUserInputState(UserInput::INPUT_SHAKE_REMOTE, 0);
        return shake > 0.0f ? m_fGain * shake * cfShakeStruggleAdjust : m_fIdleChange;
    }
    if (m_Input < kRotateFirst) {
        const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
        const ActionIntention::ActionRequestState* state =
            intention != nullptr ? intention->GetActionRequestState(static_cast<ActionIntention::ActionRequest>(m_Input))
                                 : nullptr;
        return state != nullptr && (state->m_Flags & ActionIntention::kRequestedNow) != 0 ? m_fGain : m_fIdleChange;
    }
    // The four rotation inputs run from 45 to 48: the first two read the left stick, the last two
    // the other one. Even steps from kRotateFirst need a negative angular speed, odd steps a
    // positive one.
    if (m_Input < kDraw) {
        const bool left = m_Input <= kRotateFirst + 1;
        const float x = Platform_GetUserInputState(left ? UserInput::INPUT_STICK_X : UserInput::INPUT_STICK2_X, 0);
        const float y = Platform_GetUserInputState(left ? UserInput::INPUT_STICK_Y : UserInput::INPUT_STICK2_Y, 0);
        TrackRotation(x, y, dt, ped != nullptr);
        const bool clockwise = (m_Input - kRotateFirst) % 2 == 0;
        const float w = m_fAngularVelocity;
        // The gain starts at 0 at the minimum speed and stops growing at pi radians per second,
        // where it is 0.75 of m_fGain: 0.15 for a gain of 0.2.
        if (m_bRotating != 0 && (clockwise ? w <= -kMinRotationSpeed : w >= kMinRotationSpeed))
            return (std::min(std::fabs(w), kDriverPi) - kMinRotationSpeed) / kDriverPi * m_fGain;
        return m_fIdleChange;
    }
    return HUDTaggingMeter::Get()->GetDrawDelta() * m_fGain;
}

bool AnimationDriverStruggleTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // The change is added once per update and is not scaled by dt. With the defaults one press
    // lifts the speed from 0 to 0.2, and four idle updates bring it back to 0. The inner max keeps
    // the clamp's bounds in order if the data swaps them.
    m_fSpeed = std::clamp(m_fSpeed + InputChange(ped, dt), m_fMinSpeed, std::max(m_fMinSpeed, m_fMaxSpeed));
    float value = std::clamp(ReadParameter(m_pContext) + m_fSpeed * dt, m_fLow, m_fHigh);
    // For drawing, the progress sets the value directly and replaces the one integrated from the
    // speed.
    if (m_Input >= kDraw) value = m_fLow + (m_fHigh - m_fLow) * HUDTaggingMeter::Get()->GetDrawProgress();
    // At the bottom the sinking speed is limited so that the meter answers quickly. With the
    // defaults, one press from -0.1 gives 0.1 and the value rises; from -0.8 it would take five
    // presses.
    if (value <= m_fLow && m_fSpeed < m_fLowFloor) m_fSpeed = m_fLowFloor;
    WriteParameter(m_pContext, value);
    // The track may run in a context other than the ped's own, so the value is written to both.
    if (ped != nullptr && ped->GetContext() != m_pContext) WriteParameter(ped->GetContext(), value);
    return true;
}

// AnimationDriverSteerTrack

void AnimationDriverSteerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fParamLow = 0.0f;
    m_fParamHigh = 1.0f;
    m_fAngleLow = 0.0f;
    m_fAngleHigh = kDriverPi;
}

bool AnimationDriverSteerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Without a ped or vehicle nothing is written and the parameter keeps its last value. With the
// defaults, an angle of pi/2 gives 0.5.
bool AnimationDriverSteerTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CVehicle* vehicle = ped != nullptr ? static_cast<CVehicle*>(ped->m_pMyVehicle) : nullptr;
    if (vehicle != nullptr)
        WriteParameter(m_pContext,
                       GetInterpolated(vehicle->m_steerAngle, m_fAngleLow, m_fAngleHigh, m_fParamLow, m_fParamHigh));
    return true;
}

// AnimationDriverTargetSyncTrack

bool AnimationDriverTargetSyncTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return Update(0.0f);
}

// Copies one way, from this context to the partner's. The partner is looked up each time, so a
// missing or changed one is handled, and its absence does not end the track.
bool AnimationDriverTargetSyncTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPed* partner = ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    if (partner != nullptr) WriteParameter(partner->GetContext(), ReadParameter(m_pContext));
    return true;
}

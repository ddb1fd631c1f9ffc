/*
 * Turns what a ped intends (a throttle and direction vectors) into heading and movement. Begin
 * gives the context a motion track holding a copy of this one and resets the steering state;
 * Update then takes either the on-foot path, which turns the ped and writes a speed for the
 * animation cycle, or the skateboard path. There the stick becomes a lean, the lean a board
 * heading, and two ground contacts push and turn the ped through ProcessDynamics. The smoothed
 * steer, smoothed speed and board heading carry over from one update to the next. End restores the
 * ped's flags and gives up the motion track.
 */
#include "game/actiontree/tracks/LocomotionTrack.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "formats/SurfaceTables.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/world/SurfaceTable.h"

namespace {

// Members filled from stored data, by byte offset. Run-time state such as m_bCurveValid or
// m_vecBoardHeading is not among them; Begin sets it up.
const StoredField kLocomotionFields[] = {
    AT_STORED_FIELD(LocomotionTrack, m_fUpperValue, 24, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fLowerValue, 28, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fLowerThreshold, 32, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fUpperThreshold, 36, F32),
    AT_STORED_FIELD(LocomotionTrack, m_bSteering, 40, S32),
    AT_STORED_FIELD(LocomotionTrack, m_fMaxTurnRate, 44, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fTurnAccel, 48, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fWallTurnRate, 52, F32),
    AT_STORED_FIELD(LocomotionTrack, m_bFaceTarget, 56, S32),
    AT_STORED_FIELD(LocomotionTrack, m_bUseSecondVector, 60, S32),
    AT_STORED_FIELD(LocomotionTrack, m_bReverse, 64, S32),
    AT_STORED_FIELD(LocomotionTrack, m_fReverseAngle, 68, F32),
    AT_STORED_FIELD(LocomotionTrack, m_Layer, 72, S32),
    AT_STORED_FIELD(LocomotionTrack, m_fBlendIn, 76, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fBlendOut, 80, F32),
    AT_STORED_FIELD(LocomotionTrack, m_Mode, 84, S32),
    AT_STORED_FIELD(LocomotionTrack, m_bStanceFollowsTravel, 88, S32),
    AT_STORED_FIELD(LocomotionTrack, m_fPushForce, 92, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fBrakeForce, 96, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fGrip, 100, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fFrictionCircle, 104, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fLateralGrip, 108, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fMass, 112, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fInertia, 116, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fTurnDamping, 120, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fLeanScale, 124, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fReferenceSpeed, 128, F32),
    AT_STORED_FIELD(LocomotionTrack, m_fMinThrottle, 132, F32),
};

constexpr float kLocoPi = 3.1415927f;
// Inside this angle of the rail's heading the board is left to roll.
constexpr float kRailDeadAngle = 0.15708f;

// Zero counts as positive, so the result is never 0.
float LocoSign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The pad whose controls a player rides by.
int LocoPadOf(const CPed* ped) { return ped != nullptr && ped == g_Controller1Ped ? 1 : 0; }

// A unit vector along v; (1, 0, 0) for a zero vector.
CVector LocoUnit(CVector v) {
    if (v.MagnitudeSqr() == 0.0f) return {1.0f, 0.0f, 0.0f};
    v.Normalize();
    return v;
}

// v in the ped's frame (x right, y forward, z up).
CVector LocoToLocal(const CPed& ped, const CVector& v) {
    return {DotProduct(v, ped.GetRightVector()), DotProduct(v, ped.GetForwardVector()),
            DotProduct(v, ped.GetUpVector())};
}

// Undoes LocoToLocal as long as the ped's three axes are of unit length and square to each other.
CVector LocoToWorld(const CPed& ped, const CVector& v) {
    return ped.GetRightVector() * v.x + ped.GetForwardVector() * v.y + ped.GetUpVector() * v.z;
}

}  // namespace

AT_TRACK_LAYOUT(LocomotionTrack, kLocomotionFields);
ActionTreeName LocomotionTrack::m_MembersClassName("LocomotionTrack");

CVector LocomotionFlatNormalised(CVector v) {
    // Divided out here: the vector's own Normalize leaves very short
    // vectors as they are, and a small drift must still give a direction.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negation so that a length that is not a number also gives the zero vector.
    // Callers test for that zero to tell that there is no direction.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, 0.0f};
}

// Returns the heading of forward turned towards desired by at most maxTurnRate * dt. A wish 0.5 to
// the left with a limit of 0.3 turns 0.3 now and the remaining 0.2 next time. The result can pass
// pi, so callers that store it wrap it first.
float calcAbsolute2DOrientation(CVector forward, CVector desired, float dt, float maxTurnRate, float turnAccel,
                                float& turnSpeed) {
    const float h = CGeneral::GetRadianAngleBetweenPoints(forward.x, forward.y, 0.0f, 0.0f);
    CVector perpendicular(forward.y, -forward.x, 0.0f);
    // With no direction on either side the heading stays, and turnSpeed is left as it was.
    if (desired.MagnitudeSqr() == 0.0f || perpendicular.MagnitudeSqr() == 0.0f) return h;
    perpendicular.Normalize();
    const float c = DotProduct(desired, forward);
    const float s = DotProduct(desired, perpendicular);
    float angle = std::fabs(c - 1.0f) < 0.00001f ? 0.0f : std::acos(std::clamp(c, -1.0f, 1.0f));
    // perpendicular points to the right of forward. A wish on that side lowers the heading, one on
    // the left raises it.
    const float sigma = s > 0.0f ? -1.0f : 1.0f;
    turnSpeed = std::clamp(turnSpeed + sigma * turnAccel * dt, -maxTurnRate, maxTurnRate);
    const float step = sigma * maxTurnRate * dt;
    angle = angle > std::fabs(step) ? step : sigma * angle;
    const float delta = CGeneral::GetRadianAngleBetweenPoints(desired.x, desired.y, 0.0f, 0.0f) - h;
    // The angle from acos is right for unit vectors, but the jump track passes a velocity as
    // forward. Capping by the difference of the two headings stops the turn from overshooting
    // then.
    if (std::fabs(angle) > std::fabs(delta)) angle = delta;
    return h + angle;
}

// Copies member by member, so a field added to the class has to be added here too, or copies start
// with its default.
LocomotionTrack::LocomotionTrack(const LocomotionTrack& other) : Track(other), AM_MotionLocomotion(other) {
    m_fUpperValue = other.m_fUpperValue;
    m_fLowerValue = other.m_fLowerValue;
    m_fLowerThreshold = other.m_fLowerThreshold;
    m_fUpperThreshold = other.m_fUpperThreshold;
    m_bSteering = other.m_bSteering;
    m_fMaxTurnRate = other.m_fMaxTurnRate;
    m_fTurnAccel = other.m_fTurnAccel;
    m_fWallTurnRate = other.m_fWallTurnRate;
    m_bFaceTarget = other.m_bFaceTarget;
    m_bUseSecondVector = other.m_bUseSecondVector;
    m_bReverse = other.m_bReverse;
    m_fReverseAngle = other.m_fReverseAngle;
    m_Layer = other.m_Layer;
    m_fBlendIn = other.m_fBlendIn;
    m_fBlendOut = other.m_fBlendOut;
    m_Mode = other.m_Mode;
    m_bStanceFollowsTravel = other.m_bStanceFollowsTravel;
    m_fPushForce = other.m_fPushForce;
    m_fBrakeForce = other.m_fBrakeForce;
    m_fGrip = other.m_fGrip;
    m_fFrictionCircle = other.m_fFrictionCircle;
    m_fLateralGrip = other.m_fLateralGrip;
    m_fMass = other.m_fMass;
    m_fInertia = other.m_fInertia;
    m_fTurnDamping = other.m_fTurnDamping;
    m_fLeanScale = other.m_fLeanScale;
    m_fReferenceSpeed = other.m_fReferenceSpeed;
    m_fMinThrottle = other.m_fMinThrottle;
    m_bCurveValid = other.m_bCurveValid;
    m_fTurnSpeed = other.m_fTurnSpeed;
    m_fSmoothedSteer = other.m_fSmoothedSteer;
    m_fSmoothedForwardSpeed = other.m_fSmoothedForwardSpeed;
    m_vecBoardHeading = other.m_vecBoardHeading;
    m_bSteeringInverted = other.m_bSteeringInverted;
    // The copy belongs to a motion track, not to a node's track list or a
    // context.
    m_pNext = nullptr;
    m_pContext = nullptr;
}

void LocomotionTrack::Reset() {
    m_bKeepNodeAlive = 0;
    // Minus one marks the speed curve as not set: Begin then finds it invalid, and SpeedValue and
    // CalcThrottle return -1.
    m_fUpperValue = m_fLowerValue = m_fLowerThreshold = m_fUpperThreshold = -1.0f;
    m_bSteering = 1;
    m_fMaxTurnRate = 6.2831855f;
    m_fTurnAccel = kLocoPi;
    m_fWallTurnRate = 6.2831855f;
    m_bFaceTarget = m_bUseSecondVector = m_bReverse = 0;
    m_fReverseAngle = 0.0f;
    m_Layer = 0;
    // Negative blend times stand for the defaults: s_LocomotionAnimationBlend on the way in, 0.5
    // on the way out.
    m_fBlendIn = m_fBlendOut = -1.0f;
    m_Mode = m_bStanceFollowsTravel = 0;
    m_fPushForce = m_fBrakeForce = m_fGrip = 100.0f;
    m_fFrictionCircle = 0.9f;
    m_fLateralGrip = m_fMass = m_fInertia = 1.0f;
    m_fTurnDamping = 0.7f;
    m_fLeanScale = 0.5f;
    m_fReferenceSpeed = 0.1f;
    m_fMinThrottle = 0.0f;
}

CPed* LocomotionTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

// The inverse of SpeedValue. With values 1 to 5 over thresholds 0.2 to 1, a value of 3 gives 0.6,
// and SpeedValue(0.6) gives 3 again. The division is reached just when value lies strictly between
// the two ends, so equal ends do not divide by zero.
float LocomotionTrack::CalcThrottle(float value) const {
    if (!m_bCurveValid) return -1.0f;
    if (value >= m_fUpperValue) return m_fUpperThreshold;
    if (value > m_fLowerValue)
        return m_fLowerThreshold +
               (m_fUpperThreshold - m_fLowerThreshold) * (value - m_fLowerValue) / (m_fUpperValue - m_fLowerValue);
    return m_fLowerThreshold;
}

float LocomotionTrack::SpeedValue(float stick) const {
    if (!m_bCurveValid) return -1.0f;
    if (stick >= m_fUpperThreshold) return m_fUpperValue;
    // A valid curve may have equal thresholds; the test above then takes
    // every stick that reaches past the lower one.
    if (stick - m_fLowerThreshold > 0.0f)
        return m_fLowerValue +
               (m_fUpperValue - m_fLowerValue) * (stick - m_fLowerThreshold) / (m_fUpperThreshold - m_fLowerThreshold);
    return m_fLowerValue;
}

bool LocomotionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Needed before CloneLocomotion below, as the copy takes this result with it. The upper
    // threshold must be above zero; the other three may be zero.
    m_bCurveValid = m_fUpperThreshold > 0.0f && m_fLowerThreshold >= 0.0f && m_fUpperValue >= 0.0f &&
                    m_fLowerValue >= 0.0f;
    CPed* ped = OwnerPed();
    if (ped == nullptr) return true;
    // The ped is driven by a locomotion track now (its power slides count).
    ped->m_pActiveLocomotionTrack = this;

    // A motion track this context made but never played is given back
    // before the next one takes its place.
    if (context->m_pMotionTrack != nullptr && !context->m_bMotionTrackHanded) context->m_pMotionTrack->Free();
    context->m_pMotionTrack = nullptr;
    context->m_bMotionTrackHanded = false;
    if (AM_MotionTrack* motion = AM_MotionTrack::Create()) {
        motion->SetOwner(ped);
        // The motion track gets its own copy, so later changes to this track's state do not reach
        // it.
        motion->SetLocomotion(CloneLocomotion());
        motion->SetSpeedBands(true);
        motion->SetBlendInTime(m_fBlendIn >= 0.0f ? m_fBlendIn : s_LocomotionAnimationBlend);
        context->m_pMotionTrack = motion;
    }

    m_fTurnSpeed = 0.0f;
    m_fSmoothedSteer = 0.0f;
    ped->m_nPowerSlideState = 0;
    // Starting from the real speed spares the smoothing a climb from zero.
    m_fSmoothedForwardSpeed = DotProduct(ped->m_vecMoveSpeed, ped->GetForwardVector());
    // In the ped's frame: y is 1 when the board rolls forwards and -1 in switch stance.
    m_vecBoardHeading = CVector(0.0f, ped->m_bSwitchStance ? -1.0f : 1.0f, 0.0f);
    m_bSteeringInverted = false;

    if (m_Mode == 1) {
        ped->m_PedFlags.Set(kPedFlagRootMotionVelocity, false);
        ped->m_PedFlags.Set(kPedFlagSkateLocomotion, true);
        // A track whose start and end differ takes one update at once. The skateboard path reads
        // the time step itself, so the dt passed here plays no part.
        if (std::fabs(m_fTimeStart - m_fTimeEnd) > 0.001f) Update(CTimer::ms_fTimeStep);
    } else {
        // A skateboard track leaves the slide strength alone, so one node can carry on the slide
        // of another; on foot it ends.
        ped->m_fPowerSlide = 0.0f;
    }
    return true;
}

bool LocomotionTrack::Update(float dt) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return true;
    // In mode 0 a reverse track leaves here, neither turning the ped nor writing the cycle info.
    if (m_Mode == 0 && m_bReverse) {
        m_bSteeringInverted = false;
        return true;
    }
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return true;

    float speed = intention->m_fThrottle;
    CVector desired = m_bUseSecondVector ? intention->m_IntentionVectors[1] : intention->m_IntentionVectors[0];
    // Kept apart from desired so that a ped can face its target while it walks another way.
    CVector move = intention->m_IntentionVectors[0];
    if (m_bFaceTarget) {
        // Towards the target; a player without one, holding C while the
        // camera takes the pointer, faces the way the camera looks.
        if (CEntity* target = ped->GetTarget()) {
            desired = target->GetPosition() - ped->GetPosition();
            speed = 0.3f;
        } else if (ped->IsPlayer() && Platform_GetUserInputState(UserInput::INPUT_C, 0) != 0.0f &&
                   g_CameraManager.m_ControlScheme == 1) {
            desired = g_CameraManager.GetForward();
            speed = 0.3f;
        }
    }
    // Flattening also drops the height difference to a target and makes both unit vectors, as the
    // angle sums later on need.
    move = LocomotionFlatNormalised(move);
    desired = LocomotionFlatNormalised(desired);
    if (m_Mode == 1)
        UpdateSkateboard(ped, speed, move);
    else
        UpdateOnFoot(ped, dt, speed, desired, move);
    return true;
}

// Picks the direction and turn rate, turns the ped, then hands speed and direction to the
// animation cycle. That last part also happens with steering off.
void LocomotionTrack::UpdateOnFoot(CPed* ped, float dt, float speed, CVector desired, CVector move) {
    if (m_bSteering) {
        CVector forward = ped->GetForwardVector();
        forward.Normalize();
        float rate = m_fMaxTurnRate;
        const float accel = m_fTurnAccel;

        // A crouching player held at a wall who pushes into it is steered along it instead. The
        // wall and corner counters act as divisors: a corner count of 2 gives k = 0.5 and passes
        // the 0.4 test, while 3 gives 0.33 and the wish is left alone.
        if (ped->IsPlayer() && ped->m_PedFlags.Get(kPedFlagCrouching) && CPed::gPlayerLockedOntoWall != 0) {
            const bool corner = CPed::gPlayerInCorner != 0;
            const float k = corner ? 1.0f / static_cast<float>(CPed::gPlayerInCorner)
                                   : 1.0f / static_cast<float>(CPed::gPlayerLockedOntoWall);
            if ((!corner || k > 0.4f) && DotProduct(CPed::gPlayerWallHistoryNormal, desired) < 0.0f) {
                // The cross product with up runs along the wall; it is flipped to whichever way
                // lies nearer the wish.
                CVector along = CrossProduct(CPed::gPlayerWallHistoryNormal, CVector(0.0f, 0.0f, 1.0f));
                if (DotProduct(along, desired) <= 0.0f) along = -along;
                desired = along;
                if (corner) {
                    // A sixteenth of the wall rate, about 0.39 by default, and less still for a
                    // ped at a standstill.
                    rate = 0.0625f * m_fWallTurnRate;
                    if (ped->m_vecMoveSpeed.x == 0.0f && ped->m_vecMoveSpeed.y == 0.0f) rate *= k;
                } else {
                    rate = k * m_fWallTurnRate;
                }
                // Written back so that later readers of the intention also see the direction along
                // the wall.
                ped->GetActionIntention()->m_IntentionVectors[0] = desired;
                move = desired;
            }
        }

        bool reversing = false;
        // A wish within m_fReverseAngle of straight behind lets the ped back up. Its back is
        // turned towards the wish, and the half turn added afterwards gives the heading of its
        // front.
        if (m_bReverse && std::acos(std::clamp(DotProduct(desired, -forward), -1.0f, 1.0f)) <= m_fReverseAngle) {
            forward = -forward;
            reversing = true;
        }
        float heading = calcAbsolute2DOrientation(forward, desired, dt, rate, accel, m_fTurnSpeed);
        if (reversing) heading += kLocoPi;
        heading = CGeneral::LimitRadianAngle(heading);
        ped->SetHeading(heading, false);
        ped->SetCurrentHeading(heading);
    }
    if (AnimationCycleInfo* info = m_pContext->m_pCycleInfo) {
        info->m_fCycleValue4 = SpeedValue(speed);
        info->m_Direction = move;
    }
}

// The order matters: steer, lean, board heading, power slide, contact forces, rail, and then the
// turn is applied. Each stage reads what the one before left in the members or on the ped.
void LocomotionTrack::UpdateSkateboard(CPed* ped, float speed, CVector move) {
    const float step = CTimer::ms_fTimeStep;
    m_fLean = 0.0f;
    if (m_bSteering) {
        CVector local = LocoToLocal(*ped, move);
        if (move.MagnitudeSqr() != 0.0f) local = LocomotionFlatNormalised(local);
        float x = local.x;
        // Dead zone on the sideways part times the throttle: 0.1 at throttle 0.3 is 0.03 and
        // counts as no steering.
        if (std::fabs(local.x * speed) < 0.035f) {
            x = 0.0f;
        } else if (ped->IsPlayer()) {
            // The player leans by the stick itself; pulling back sharpens
            // the carve far more than pushing forward.
            if (g_UserInputManager.IsInputEnabled()) {
                const int pad = LocoPadOf(ped);
                x = -Platform_GetUserInputState(UserInput::INPUT_STICK_X, pad);
                const float y = Platform_GetUserInputState(UserInput::INPUT_STICK_Y, pad);
                const float k = y > 0.0f ? 0.6f : 6.5f;
                // The extra carve fades as the wished direction lines up with the board, and is
                // gone when it points straight ahead or behind.
                x += LocoSign(x) * std::fabs(k * y * (1.0f - std::fabs(local.y)));
            }
            // An exponent above 1 softens small input: 0.5 becomes about 0.27. The sum above may
            // exceed 1 and is clamped further down.
            x = LocoSign(x) * std::pow(std::fabs(x), 1.91f);
        }

        const float v = DotProduct(ped->m_vecMoveSpeed, ped->GetForwardVector());
        m_bSteeringInverted = ped->IsPlayer() && m_bReverse && ped->m_bSwitchStance;
        if (m_bSteeringInverted) x = -x;

        // In this mode m_fMaxTurnRate is a blend weight from 0 to 1. The default from Reset clamps
        // to 1, which takes the new steer at once.
        x = m_fSmoothedSteer + (x - m_fSmoothedSteer) * std::pow(std::clamp(m_fMaxTurnRate, 0.0f, 1.0f), step);
        // asin below needs this range.
        x = std::clamp(x, -1.0f, 1.0f);
        m_fSmoothedSteer = x;
        // Full steer with the default scale leans about 0.79 radians, negative for positive x.
        m_fLean = -std::asin(x) * m_fLeanScale;
        const float u = m_fSmoothedForwardSpeed + (v - m_fSmoothedForwardSpeed) * std::pow(0.3f, step);

        const float reference = m_fReferenceSpeed;
        float g = 1.0f;
        if (!(ped->m_nPowerSlideState != 0 && ped->m_fPowerSlide > 0.0f)) {
            // Steering weakens at low speed: 70 percent of the reference speed gives g = 0.7, and
            // less than half gives 0.5. Switch stance squares it, so 0.7 becomes 0.49. A running
            // power slide keeps the full 1.
            g = reference != 0.0f ? std::clamp(std::fabs(u / reference), 0.5f, 1.0f) : 1.0f;
            if (ped->m_bSwitchStance) g *= g;
        }
        // The cosine completes a unit vector: a side part of 0.6 gives 0.8 ahead.
        CVector h(x * g, std::cos(std::asin(std::min(1.0f, std::fabs(x * g)))), 0.0f);
        // Rolling backwards turns the wanted heading aft, held between -1 and -0.1. For u /
        // reference of -0.5 and g of 0.5 the sum is -1.3, which is held at -1.
        if (u < s_fReverseDirectionThreshold && reference != 0.0f)
            h.y = std::max(-1.0f, std::min(-0.1f, u / reference - 1.6f * g));
        // Almost still and without steer, the heading gets a slight side part. At u = 0, a
        // reference of 0.1 and g of 0.5, a y of 1 becomes 0.975 and x about 0.006.
        if (std::fabs(h.x) < 0.001f && std::fabs(u) < 0.25f * reference) {
            h.y *= 1.0f - (0.25f * reference - std::fabs(u));
            h.x = 0.5f * (1.0f - std::fabs(h.y)) * g;
        }
        h.Normalize();
        // How far the stored heading moves towards the new one in an update. A faster board
        // follows more closely; during a power slide it follows least.
        float wx = 0.4f, wy = 0.2f;
        if (ped->m_fPowerSlide > 0.0f) {
            wx = 0.35f;
            wy = 0.1f;
        } else if (std::fabs(u) > 0.45f * reference) {
            wx = 0.75f;
            wy = 0.6f;
        } else if (std::fabs(u) > 0.15f * reference) {
            wx = 0.6f;
            wy = 0.48f;
        }
        const CVector old = m_vecBoardHeading;
        h = CVector(old.x + (h.x - old.x) * wx, old.y + (h.y - old.y) * wy, 0.0f);
        h.Normalize();
        // Unless the stance may follow travel, a heading that would change between fore and aft is
        // refused and the old one stays.
        if (!m_bStanceFollowsTravel && (h.y < 0.0f) != (old.y < 0.0f)) h = old;
        m_vecBoardHeading = h;
        // Across a slope the tilt under the board bends its heading, this
        // update only: the stored heading does not keep it.
        if (ped->m_bOnRiddenObject && ped->m_pRiddenObject != nullptr && ped->m_pRiddenObject->IsActive()) {
            float tilt = s_fSlopeLeanMult * DotProduct(ped->m_pRiddenObject->GetTransform().up, ped->GetRightVector());
            if (ped->m_bSwitchStance) tilt *= 0.4f;
            h.x += tilt;
            h.Normalize();
        }
        // Replaces the wish with the heading the board takes. The original direction was already
        // passed in as move.
        ped->GetActionIntention()->m_IntentionVectors[0] = LocoToWorld(*ped, h);
        m_fSmoothedForwardSpeed = u;

        // Comes before the contacts, because ProcessDynamics reads the slide strength set here.
        if (ped->IsPlayer() && m_fBrakeForce > 0.00001f && ped->m_PedFlags.Get(kPedFlagSkateboarding))
            UpdatePowerSlide(ped);

        if (ped->m_PedFlags.Get(kPedFlagOnGround)) {
            CVector board = ped->GetForwardVector();
            const CVector n = ped->m_vecGroundNormal;
            // Takes out just under half of the part along the ground normal, so the push direction
            // follows a slope partly.
            const CVector along = LocoUnit(board - n * (0.45f * DotProduct(board, n)));
            CVector right = ped->GetRightVector();
            if (m_bSteeringInverted) right = -right;
            const float theta0 = m_bSteeringInverted ? -m_fLean : m_fLean;
            // The rear contact is turned the opposite way by half the angle: 0.4 in front gives
            // -0.2 behind, so both ends help the board round the curve.
            const float thetas[2] = {theta0, -0.5f * theta0};
            // Contact points relative to the ped: 4.5 ahead and 1 behind, both 0.5 below. The
            // longer front arm gives that contact more say in the turn.
            const CVector contacts[2] = {CVector(board.x * 4.5f, board.y * 4.5f, -0.5f),
                                         CVector(-board.x, -board.y, -0.5f)};
            for (int i = 0; i < 2; ++i) {
                const float c = std::cos(thetas[i]), s = std::sin(thetas[i]);
                ProcessDynamics(along * c - right * s, along * s + right * c, contacts[i], i);
            }
            // The contacts may also tip the ped; keeping z alone leaves it turning about the
            // vertical. Almost at rest even that is cleared.
            ped->m_vecTurnSpeed.x = ped->m_vecTurnSpeed.y = 0.0f;
            if (ped->m_vecMoveSpeed.MagnitudeSqr() < 0.00005f) ped->m_vecTurnSpeed.z = 0.0f;
        }
        // After the clearing above and before ApplyTurnSpeed, so the rail's push counts in this
        // update.
        if (ped->m_bRailFollow) FollowRail(ped);
        ped->CPhysical::ApplyTurnSpeed();
        // The turned axes are squared up before the heading is read from them.
        ped->MatrixReorthogonalize();
        ped->SetCurrentHeading(ped->GetHeading());
        if (m_bStanceFollowsTravel) {
            // Between -0.005 and 0.005 the stance stays, which keeps it from flickering when the
            // board lies crosswise.
            if (m_vecBoardHeading.y > 0.005f) ped->m_bSwitchStance = false;
            if (m_vecBoardHeading.y < -0.005f) ped->m_bSwitchStance = true;
        }
    }

    // Raised to the time step so that the loss per game step stays the same: 0.7 over two steps
    // leaves 0.49.
    ped->m_vecTurnSpeed = ped->m_vecTurnSpeed * std::pow(m_fTurnDamping, step);
    // Soft ground slows the board; stairs a little.
    using namespace formats;
    switch (ped->m_nSurfaceTypeStandingOn) {
        case kSurface_GRASS:
        case kSurface_PUDDLE:
        case kSurface_DIRT:
        case kSurface_GRAVEL:
        case kSurface_MUD:
        case kSurface_SAND:
        case kSurface_SHALLOW_WATER: ped->m_vecMoveSpeed = ped->m_vecMoveSpeed * std::pow(0.95f, step); break;
        case kSurface_CEMENT_STAIRS:
        case kSurface_WOOD_STAIRS:
        case kSurface_LINO_STAIRS:
        case kSurface_METAL_STAIRS:
        case kSurface_CARPET_STAIRS: ped->m_vecMoveSpeed = ped->m_vecMoveSpeed * std::pow(0.99f, step); break;
        default: break;
    }
    // On the board the cycle follows the real ground speed and not the stick curve: 0.1 gives a
    // value of 5. The length has to be read before Normalize.
    CVector w = ped->m_vecMoveSpeed * 50.0f;
    w.z = 0.0f;
    if (AnimationCycleInfo* info = m_pContext->m_pCycleInfo) {
        info->m_fCycleValue4 = w.Magnitude();
        w.Normalize();
        info->m_Direction = w;
    }
}

// Runs the slide's strength from 1 down to 0, losing 0.09 per game step, so a held slide lasts
// about eleven steps. While it runs, it twists the ped by a turn force.
void LocomotionTrack::UpdatePowerSlide(CPed* ped) {
    const float step = CTimer::ms_fTimeStep;
    // Read before the state is overwritten: a request held since the last update does not start a
    // new slide.
    const bool wasRequested = ped->m_nPowerSlideState != 0;
    ped->m_fPowerSlide -= 0.09f * step;
    const bool braking = g_UserInputManager.IsInputEnabled() &&
                         Platform_GetUserInputState(UserInput::INPUT_UP, LocoPadOf(ped)) > 0.0f;
    const bool requested =
        braking && ped->m_PedFlags.Get(kPedFlagOnGround) && std::fabs(m_fLean) > 0.8f * m_fLeanScale;
    ped->m_nPowerSlideState = requested ? 1 : 0;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (ped->m_fPowerSlide <= 0.0f) {
        // A slide starts on a fresh request at speed, and not again within
        // a quarter second of the last; it pushes from the next update on.
        ped->m_fPowerSlide = 0.0f;
        const CVector& v = ped->m_vecMoveSpeed;
        // The squared speed of 0.018 is a ground speed of about 0.134.
        if (requested && !wasRequested && v.x * v.x + v.y * v.y > 0.018f &&
            now - ped->m_nPowerSlideStartTime > kPowerSlideRestartMs) {
            ped->m_fPowerSlide = 1.0f;
            ped->m_nPowerSlideStartTime = now;
        }
        return;
    }
    // Renewed while the slide runs, so the wait before the next one counts from its end and not
    // from its start.
    ped->m_nPowerSlideStartTime = now;
    // Letting go of the brake, leaving the ground or straightening up ends the slide at once.
    if (!requested) {
        ped->m_fPowerSlide = 0.0f;
        return;
    }
    CVector along = ped->GetForwardVector();
    if (m_bSteeringInverted) along = -along;
    const CVector travel = LocoUnit(ped->m_vecMoveSpeed);
    const float speedSq = ped->m_vecMoveSpeed.MagnitudeSqr();
    // The twist grows with lean, remaining strength and speed, the speed factor stopping at 1.2.
    // The last product weakens it as the board travels sideways and turns it round when it rolls
    // backwards.
    const CVector arm = ped->GetRightVector() * (-m_fLean * ped->m_fPowerSlide * m_fInertia * 0.015f) *
                        std::min(1.2f, 0.5f + speedSq / 0.05f) * std::pow(1.9f, step) *
                        DotProduct(travel, along);
    ped->ApplyTurnForce(-along, arm);
}

// Nudges the ped's turn speed until the board lies along the rail; the caller applies it.
void LocomotionTrack::FollowRail(CPed* ped) {
    const CEntity* rail = ped->m_pRailFollowEntity.Get();
    if (rail == nullptr) return;
    const CVector railForward = rail->GetForwardVector();
    const float c = DotProduct(railForward, ped->GetForwardVector());
    const CVector flatMove(ped->m_vecMoveSpeed.x, ped->m_vecMoveSpeed.y, 0.0f);
    // The push grows with the speed along the rail, and as q0 is squared below, more than in
    // proportion.
    const float q0 = s_fDirectionChangeBase + s_fDirectionChangeVelF * std::fabs(DotProduct(flatMove, railForward));
    float railHeading = rail->GetHeading();
    // A board in switch stance is brought round to the opposite heading.
    if (ped->m_bSwitchStance) railHeading += kLocoPi;
    // Wrapped so that the sign tells the shorter way round.
    const float delta = CGeneral::LimitRadianAngle(railHeading - ped->GetHeading());
    // A positive turn speed about z raises the heading: each push is
    // towards the rail's direction.
    const float push = q0 * q0 * (1.0f - c * c) * 0.1f * CTimer::ms_fTimeStep;
    if (delta < -kRailDeadAngle)
        ped->m_vecTurnSpeed.z -= push;
    else if (delta > kRailDeadAngle)
        ped->m_vecTurnSpeed.z += push;
}

// Finds the force along and across the roll direction at one contact, limits it by the ground's
// grip, then applies it as a push on the whole ped and a turn about its centre. x is the part
// along rollAxis, y the part along sideAxis.
void LocomotionTrack::ProcessDynamics(CVector rollAxis, CVector sideAxis, CVector contactOffset, int contactIndex) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return;
    const float step = CTimer::ms_fTimeStep;
    CVector velocity = ped->GetSpeed(contactOffset);
    // With almost no speed at the contact, the ped's own speed stands in.
    if (velocity.MagnitudeSqr() < 0.00001f) velocity = ped->m_vecMoveSpeed;

    float grip = 0.004f * CSurfaceTable::GetAdhesiveLimit(ped->m_GroundColPoint);
    // On a rail in winter the board keeps its grip: the wet ground does not
    // reach it.
    if (!(GameTime().CurrentSeason() == kSeasonWinter && ped->m_bRailFollow))
        grip *= std::pow(CSurfaceTable::GetWetMultiplier(ped->m_nSurfaceTypeStandingOn), 5.0f);
    grip *= m_fGrip;

    float throttle = 0.0f;
    float brake = 0.0f;
    if (ped->IsPlayer()) {
        const int pad = LocoPadOf(ped);
        const bool input = g_UserInputManager.IsInputEnabled();
        // A negative push force needs no button: the throttle is full and the push comes out
        // negative, against the roll axis.
        if (m_fPushForce < -0.00001f) {
            throttle = 1.0f;
        } else {
            if (m_fPushForce > 0.000001f && input) throttle = Platform_GetUserInputState(UserInput::INPUT_A, pad);
            if (m_fBrakeForce > 0.000001f && input) brake = Platform_GetUserInputState(UserInput::INPUT_UP, pad);
        }
    } else {
        const ActionIntention* wanted = ped->GetActionIntention();
        const float intention = wanted != nullptr ? wanted->m_fThrottle : 0.0f;
        throttle = std::min(intention, 1.0f);
        // Other peds brake fully as soon as they stop wanting to move.
        brake = intention < 0.001f ? 1.0f : 0.0f;
    }
    // The minimum is applied last; above 0.1 it keeps the board pushing whenever it is not
    // braking.
    throttle = std::max(m_fMinThrottle, std::min(1.0f, throttle));
    const float push = m_fPushForce * throttle * step;
    const float brakeForce = m_fBrakeForce * brake * step;
    const bool braking = brake > 0.1f;
    const bool pushing = throttle > 0.1f && !braking;

    const float r = DotProduct(velocity, rollAxis);
    grip *= step;
    const float sideDot = DotProduct(velocity, sideAxis);
    // Each call tries to take away half the sideways speed at its contact.
    float y = sideDot != 0.0f ? -0.5f * sideDot : 0.0f;
    float x = 0.0f;
    if (pushing) {
        // No push beyond the reference speed, though faster rolling is not slowed in this case.
        x = r > m_fReferenceSpeed ? 0.0f : push;
        y = std::clamp(y, -grip, grip);
    } else if (r != 0.0f) {
        x = -0.5f * r;
        // Without the brake the roll loses at most 0.000025, so the board coasts. A brake stronger
        // than the grip is not clamped here; the grip limit below cuts it instead.
        const float limit = braking ? std::max(0.000025f, brakeForce) : 0.000025f;
        if (limit <= grip) x = std::clamp(x, -limit, limit);
    }

    float f = m_fLateralGrip;
    // A braked slide at full strength leaves 0.4 of the sideways hold, letting the board drift
    // across its heading.
    if (braking && ped->m_fPowerSlide > 0.0f) f *= 1.0f - 0.6f * ped->m_fPowerSlide;
    const float lengthSq = x * x + y * y;
    // Together the two parts may not exceed the grip. With x 0.03, y 0.04 and grip 0.02, the
    // length 0.05 is cut by 0.36 to 0.018, which is 0.9 of the grip.
    if (lengthSq > grip * grip) {
        const float scale = m_fFrictionCircle * grip / std::sqrt(lengthSq);
        x *= scale;
        y *= scale;
        if (f < 1.0f) y *= f;
    } else if (f < 1.0f) {
        f *= m_fFrictionCircle;
        // Within the grip, a reduced sideways hold shrinks y alone and leaves push or brake as it
        // is.
        if (lengthSq > grip * grip * f * f) y *= f * grip / std::sqrt(lengthSq);
    }
    if (x == 0.0f && y == 0.0f) return;

    const CVector forward = ped->GetForwardVector();
    const CVector right = ped->GetRightVector();
    // Side force at a steered contact points partly along the board. Outside a slide that part,
    // times 1.08, is taken out of the push, so carving does not slow the board through it; the
    // turn below still uses the whole force.
    const float e = ped->m_fPowerSlide < 0.01f ? DotProduct(forward, sideAxis) : 0.0f;
    const CVector moveForce = rollAxis * x + sideAxis * y - forward * (y * 1.08f * e);
    const CVector contactForce = rollAxis * x + sideAxis * y;
    const CVector contactUnit = LocoUnit(contactForce);
    const float mass = m_fMass != 0.0f ? m_fMass : 1.0f;
    const float inertia = m_fInertia != 0.0f ? m_fInertia : 1.0f;
    const float arm = CrossProduct(contactOffset, contactUnit).MagnitudeSqr();
    // Effective mass at the contact: the longer the arm, the more a force turns and the less it
    // shifts. A side force at the front of a level board has an arm of 20.5, so with mass and
    // inertia 1, k is about 0.047.
    const float k = 1.0f / (1.0f / mass + arm / inertia);
    ped->ApplyMoveForce(LocoUnit(moveForce) * (moveForce.Magnitude() * m_fMass));

    const CVector f2 = contactUnit * (contactForce.Magnitude() * k);
    const float a = DotProduct(f2, right);
    const float bP = DotProduct(contactOffset, right);
    const float cP = DotProduct(contactOffset, forward);
    // The force without its sideways part, which tips or pitches the ped. The rear contact skips
    // it while braking.
    if (!(contactIndex == 1 && braking)) ped->ApplyTurnForce(f2 - right * a, contactOffset - right * bP);
    // The sideways part turns the board about the vertical. cP is positive for the front contact
    // and negative for the rear, so equal side forces there turn it opposite ways.
    ped->ApplyTurnForce(LocomotionFlatNormalised(sideAxis) * a, rollAxis * cP);
}

bool LocomotionTrack::End() {
    CPed* ped = OwnerPed();
    if (ped == nullptr || m_pContext == nullptr) return true;
    // Another track may have begun on the ped already; its claim must stay.
    if (ped->m_pActiveLocomotionTrack == this) ped->m_pActiveLocomotionTrack = nullptr;
    ped->m_PedFlags.Set(kPedFlagRootMotionVelocity, true);
    ped->m_PedFlags.Set(kPedFlagSkateLocomotion, false);
    if (!m_bSteering && s_EnableResetMotionIntentionDirection) ped->ResetMotionIntentionDirection();
    // A motion track that was never handed over is still this context's to free. One that was is
    // blended out here if it sits on layer 1 or above; on layer 0 it is left playing.
    if (AM_MotionTrack* motion = m_pContext->m_pMotionTrack) {
        if (!m_pContext->m_bMotionTrackHanded)
            motion->Free();
        else if (m_Layer >= 1)
            RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(ped->m_pAnimInstance, motion,
                                                                             m_fBlendOut >= 0.0f ? m_fBlendOut : 0.5f);
    }
    // Cleared in each case, so that the next Begin does not free the same motion track again.
    m_pContext->m_pMotionTrack = nullptr;
    return true;
}

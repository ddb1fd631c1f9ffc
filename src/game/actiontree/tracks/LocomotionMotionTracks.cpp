/*
 * Each track here keeps the context in Begin and looks the ped up from it again whenever it is
 * needed. Results leave by two ways: the context's cycle info and parametric value, or the ped's
 * own speeds, flags and heading. The slide adds to the anim-driven velocity, while liquid and jump
 * change the move speed along with it so that the two agree. The jump is the one track with a real
 * order of calls: Begin works out the launch, the first Update applies it, later ones steer the
 * flight, and End puts the ped's flags back.
 */
#include "game/actiontree/tracks/LocomotionMotionTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/LocomotionTrack.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"

namespace {

// These tables list the members read from stored data, with the offsets noted in the header.
// Run-time members such as m_pContext are absent, so Begin has to set them.
const StoredField kRetardFields[] = {
    AT_STORED_FIELD(LocomotionRetardTrack, m_fFactor, 24, F32),
    AT_STORED_FIELD(LocomotionRetardTrack, m_bScaleCycleSpeed, 28, S32),
    AT_STORED_FIELD(LocomotionRetardTrack, m_bScaleIntentionSpeed, 32, S32),
};
const StoredField kLiquidFields[] = {
    AT_STORED_FIELD(LocomotionLiquidTrack, m_fMaxDepth, 24, F32),
    AT_STORED_FIELD(LocomotionLiquidTrack, m_fUnused, 28, F32),
    AT_STORED_FIELD(LocomotionLiquidTrack, m_fDepthScale, 32, F32),
    AT_STORED_FIELD(LocomotionLiquidTrack, m_fDamping, 36, F32),
};
const StoredField kCycleFields[] = {
    AT_STORED_FIELD(LocomotionCycleTrack, m_fCycleTime, 24, F32),
};
const StoredField kSlideFields[] = {
    AT_STORED_FIELD(LocomotionSlideTrack, m_fSlideSpeed, 24, F32),
    AT_STORED_FIELD(LocomotionSlideTrack, m_fMaxSlideSpeed, 28, F32),
};
const StoredField kJumpFields[] = {
    AT_STORED_FIELD(LocomotionJumpTrack, m_fHeight, 24, F32),
    AT_STORED_FIELD(LocomotionJumpTrack, m_fDistance, 28, F32),
    AT_STORED_FIELD(LocomotionJumpTrack, m_fAirSpeedTarget, 32, F32),
    AT_STORED_FIELD(LocomotionJumpTrack, m_fAirControl, 36, F32),
    AT_STORED_FIELD(LocomotionJumpTrack, m_fAirTurnRate, 40, F32),
    AT_STORED_FIELD(LocomotionJumpTrack, m_bPhysics, 44, S32),
};


// Leaves z out, so the lift or fall of a jump does not count as speed along the ground.
float Dot2(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y; }

}  // namespace

AT_TRACK_LAYOUT(LocomotionRetardTrack, kRetardFields);
AT_TRACK_LAYOUT(LocomotionLiquidTrack, kLiquidFields);
AT_TRACK_LAYOUT(LocomotionCycleTrack, kCycleFields);
AT_TRACK_LAYOUT(LocomotionSlideTrack, kSlideFields);
AT_TRACK_LAYOUT(LocomotionJumpTrack, kJumpFields);
// Written out by hand because the track stores no fields of its own, and C++ has no empty array to
// build a table from.
const StoredLayout AllowSwitchGoofyFootTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName LocomotionRetardTrack::m_MembersClassName("LocomotionRetardTrack");
ActionTreeName LocomotionLiquidTrack::m_MembersClassName("LocomotionLiquidTrack");
ActionTreeName LocomotionCycleTrack::m_MembersClassName("LocomotionCycleTrack");
ActionTreeName LocomotionSlideTrack::m_MembersClassName("LocomotionSlideTrack");
ActionTreeName LocomotionJumpTrack::m_MembersClassName("LocomotionJumpTrack");
ActionTreeName AllowSwitchGoofyFootTrack::m_MembersClassName("AllowSwitchGoofyFootTrack");

// LocomotionRetardTrack

void LocomotionRetardTrack::Reset() {
    m_fFactor = 0.5f;
    m_bScaleCycleSpeed = 1;
    m_bScaleIntentionSpeed = 0;
}

bool LocomotionRetardTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Both factors multiply in place. LocomotionTrack writes m_fCycleValue4 afresh in its own Update,
// so this track has to run after it in a frame for the damping to last. With the default factor a
// cycle value of 4 becomes 2.
bool LocomotionRetardTrack::Update(float) {
    if (m_bScaleCycleSpeed && m_pContext != nullptr && m_pContext->m_pCycleInfo != nullptr)
        m_pContext->m_pCycleInfo->m_fCycleValue4 *= m_fFactor;
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (m_bScaleIntentionSpeed && ped != nullptr && ped->GetActionIntention() != nullptr)
        ped->GetActionIntention()->m_fThrottle *= m_fFactor;
    return true;
}

// LocomotionLiquidTrack

void LocomotionLiquidTrack::Reset() {
    m_fMaxDepth = 1.4f;
    m_fUnused = 1.0f;
    m_fDepthScale = 1.2f;
    m_fDamping = 0.0f;
}

bool LocomotionLiquidTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// The result flips sign at the surface: plus gravity from depth 0 down, minus gravity just above.
// With the default scale, 0.6 above the surface gives -1.5 times gravity; from 1.4 upwards it
// stays at about -2.17 times. Damping applies above the surface alone, since the submerged case
// returns first.
float LocomotionLiquidTrack::Acceleration(float gravity, float depth, float verticalSpeed) const {
    // Below the surface the liquid lifts the ped by its weight; above it the
    // pull down grows with the height, up to the maximum depth's worth.
    if (depth >= 0.0f) return gravity;
    const float z = std::max(depth, -m_fMaxDepth);
    // A stored scale of 0 would divide by zero.
    const float scale = m_fDepthScale != 0.0f ? m_fDepthScale : 1.0f;
    return -gravity * (1.0f - z / scale) - m_fDamping * verticalSpeed;
}

bool LocomotionLiquidTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    // Clears bit 0 and leaves the other bits as they are.
    ped->m_nGravityFlags = static_cast<uint8_t>(ped->m_nGravityFlags & ~1u);
    // Positive while the ped's position is under the surface, which is the sign Acceleration
    // expects.
    const float depth = ped->m_fLiquidSurfaceHeight - ped->GetPosition().z;
    const float a = Acceleration(ped->m_fGravityFactor, depth, ped->m_vecMoveSpeed.z) * CTimer::ms_fTimeStep;
    ped->m_vecAnimDrivenVelocity.z += a;
    ped->m_vecMoveSpeed.z += a;
    return true;
}

// LocomotionCycleTrack

void LocomotionCycleTrack::Reset() { m_fCycleTime = 0.0f; }

// The request is written once per Begin; Update does not repeat it.
bool LocomotionCycleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (context != nullptr && context->m_pCycleInfo != nullptr) context->m_pCycleInfo->m_CycleValues[0] = m_fCycleTime;
    return true;
}

// LocomotionSlideTrack

void LocomotionSlideTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSlideSpeed = 8.0f;
    m_fMaxSlideSpeed = 20.0f;
}

bool LocomotionSlideTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool LocomotionSlideTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    const CVector n = ped->m_vecGroundNormal;
    // The lower bound also protects the division by n.z below. The upper one, 0.98, is a slope of
    // about 11.5 degrees.
    if (n.z <= 0.0001f || n.z >= 0.98f) return false;

    // The z part makes the vector square to the normal, so it lies in the slope and points
    // downhill. For a unit normal its length is the tangent of the slope: (0.6, 0, 0.8) gives
    // (0.6, 0, -0.45), length 0.75, and with the default speed v is 6. The length must be taken
    // before Normalize.
    CVector down(n.x, n.y, -(n.x * n.x + n.y * n.y) / n.z);
    const float length = down.Magnitude();
    down.Normalize();
    float v = length * m_fSlideSpeed;

    const bool steep = ped->m_nSteepEdge != 0;
    // On a steep edge the ped is turned to face downhill, by at most 6.31 * dt in one update. The
    // turn speed handed back in scratch is not kept.
    if (steep) {
        float scratch = 0.0f;
        float h = calcAbsolute2DOrientation(LocomotionFlatNormalised(ped->GetForwardVector()), LocomotionFlatNormalised(down), dt, 6.31f, 1.0f,
                                            scratch);
        h = CGeneral::LimitRadianAngle(h);
        ped->SetHeading(h, false);
        ped->SetCurrentHeading(h);
    }
    const float step = CTimer::ms_fTimeStep;
    // Caps the speed, then turns it from a rate over dt into one per game step: 6 with dt 0.04 and
    // a step of 2 becomes 0.12. A step of zero gives no slide.
    v = step != 0.0f ? std::min(v, m_fMaxSlideSpeed) * dt / step : 0.0f;

    const CEntity* under = ped->m_pStandingOnEntity.Get();
    const float ramp = under != nullptr && under->GetType() == ENTITY_TYPE_VEHICLE ? 0.3f : (steep ? 0.9f : 0.075f);
    // A ped that moves by itself slides by the time gathered so far, up to the ramp; one standing
    // still gets the full ramp and gathers more time. With a ramp of 0.075 and 0.05 gathered, a
    // walking ped has k = 0.05.
    float k = std::min(ped->m_fSlideTime, ramp);
    if (ped->IsPlayer() && CPed::gPlayerInCorner != 0 && CPed::gNumPlayerLateralShifts > 1) {
        // In a corner the slide is made stronger: ramp and k both 0.075 give 0.3, and the result
        // stops at 3.
        k = std::min(3.0f, ramp + 3.0f * k);
    } else if (ped->m_vecAnimDrivenVelocity.MagnitudeSqr() == 0.0f && ped->m_vecRootTranslation.MagnitudeSqr() == 0.0f) {
        k = ramp;
        ped->m_fSlideTime += dt;
    }
    ped->m_vecAnimDrivenVelocity += down * (v * k);
    return true;
}

// LocomotionJumpTrack

void LocomotionJumpTrack::Reset() {
    m_fHeight = 1.0f;
    m_fDistance = 2.0f;
    m_fAirSpeedTarget = 0.0f;
    m_fAirControl = 0.0f;
    m_fAirTurnRate = 0.0f;
    m_bPhysics = 0;
}

// Works out a ballistic jump. t0 is the time to rise to m_fHeight, the flight lasts twice that,
// and g * t0 is the lift. With gravity 0.02, height 1 and distance 2, t0 is 10 steps, the flight
// 20, the lift 0.2 and the ground speed 0.1 per step. The ped gets this velocity in the first
// Update.
bool LocomotionJumpTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    ped->m_PedFlags.Set(kPedFlagRootMotionVelocity, false);
    ped->m_PedFlags.Set(kPedFlagSkateLocomotion, m_bPhysics != 0);
    ped->m_vecAnimDrivenVelocity = ped->m_vecMoveSpeed;
    const float g = ped->m_fGravityFactor;
    // Update writes this value back after each step, so the gravity the flight time was worked out
    // from stays in force.
    m_fSavedGravity = g;
    // No lift or no gravity: a jump of no flight, which divides nothing.
    const float t0 = g > 0.0f && m_fHeight > 0.0f ? std::sqrt(2.0f * m_fHeight / g) : 0.0f;
    m_fFlightTime = 2.0f * t0;
    m_fElapsed = 0.0f;
    m_fAirSpeedPerStep = 0.0f;
    if (m_bPhysics) {
        // A physics jump keeps the speed the ped has and adds the lift to it; the other kind
        // replaces the speed with the one that covers m_fDistance.
        m_vecJumpVelocity = ped->m_vecMoveSpeed;
        m_vecJumpVelocity.z += g * t0;
    } else {
        const CVector& moving = ped->m_vecMoveSpeed;
        // A ped that hardly moves along the ground jumps the way it faces.
        CVector direction = std::fabs(moving.x) > 0.0001f || std::fabs(moving.y) > 0.0001f ? moving
                                                                                           : ped->GetForwardVector();
        direction = LocomotionFlatNormalised(direction);
        const float perStep = m_fFlightTime > 0.0f ? 1.0f / m_fFlightTime : 0.0f;
        m_fAirSpeedPerStep = m_fAirSpeedTarget * perStep;
        m_vecJumpVelocity = direction * (m_fDistance * perStep);
        m_vecJumpVelocity.z = g * t0;
    }
    m_bFirstUpdateDone = false;
    if (context->m_pParametricValue != nullptr) *context->m_pParametricValue = 0.0f;
    return true;
}

bool LocomotionJumpTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    if (!m_bFirstUpdateDone) {
        ped->m_vecAnimDrivenVelocity = m_vecJumpVelocity;
        ped->m_vecMoveSpeed = m_vecJumpVelocity;
        // The lift is given once. UpdateFlight then writes x and y alone, leaving the vertical
        // speed to gravity.
        m_vecJumpVelocity.z = 0.0f;
        m_bFirstUpdateDone = true;
    } else {
        // Counted in game steps, like m_fFlightTime. The launching update adds nothing, so
        // progress starts at 0 and is held at 1 if the flight runs long.
        m_fElapsed += CTimer::ms_fTimeStep;
        if (m_pContext->m_pParametricValue != nullptr)
            *m_pContext->m_pParametricValue = m_fFlightTime > 0.0f ? std::min(1.0f, m_fElapsed / m_fFlightTime) : 0.0f;
    }
    if (m_bPhysics)
        UpdatePhysicsFlight(ped);
    else
        UpdateFlight(ped, dt);
    ped->m_fGravityFactor = m_fSavedGravity;
    return true;
}

// Steers by how well the wish agrees with the flight. For unit directions c is 1 at full throttle
// straight ahead, 0.5 without input and 0 when pulling back. Below 0.75 the speed decays,
// otherwise it may grow towards m_fAirSpeedPerStep. Without input, air control 2 and dt 0.1 keep
// exp(-0.1), about 90 percent.
void LocomotionJumpTrack::UpdateFlight(CPed* ped, float dt) {
    const ActionIntention* intention = ped->GetActionIntention();
    const float s = std::min(intention != nullptr ? intention->m_fThrottle : 0.0f, 1.0f);
    const CVector d = intention != nullptr ? intention->m_IntentionVectors[0] : CVector(0.0f, 0.0f, 0.0f);
    // A reference into the ped: it must be read before the writes at the end change x and y.
    const CVector& animated = ped->m_vecAnimDrivenVelocity;
    const float a = s * Dot2(animated, d);
    const float speed = std::sqrt(Dot2(m_vecJumpVelocity, m_vecJumpVelocity));
    CVector unit = LocomotionFlatNormalised(m_vecJumpVelocity);
    const float c = 0.5f * (1.0f + s * Dot2(unit, d));
    float kept = speed;
    if (c < 0.75f) {
        kept = speed * std::exp(-dt * (1.0f - std::max(c, 0.0f)) * m_fAirControl);
        m_vecJumpVelocity.x = unit.x * kept;
        m_vecJumpVelocity.y = unit.y * kept;
    } else if (m_fAirSpeedPerStep != 0.0f && m_fAirSpeedPerStep > speed) {
        const float grown = speed + (m_fAirSpeedPerStep - speed) * (1.0f - std::exp(-dt * m_fAirControl));
        // A jump straight up has no direction to grow along.
        if (unit.MagnitudeSqr() == 0.0f) unit = LocomotionFlatNormalised(ped->GetForwardVector());
        m_vecJumpVelocity.x = unit.x * grown;
        m_vecJumpVelocity.y = unit.y * grown;
    }
    CVector out = m_vecJumpVelocity;
    if (m_fAirTurnRate >= 0.0001f && a > 0.0f) {
        float scratch = 0.0f;
        const float h = calcAbsolute2DOrientation(animated, d, dt, m_fAirTurnRate, 1.0f, scratch);
        // Heading 0 points along +y and grows to the left, hence (-sin, cos).
        out = CVector(-std::sin(h) * kept, std::cos(h) * kept, 0.0f);
    }
    ped->m_vecAnimDrivenVelocity.x = out.x;
    ped->m_vecAnimDrivenVelocity.y = out.y;
    ped->m_vecMoveSpeed.x = out.x;
    ped->m_vecMoveSpeed.y = out.y;
}

void LocomotionJumpTrack::UpdatePhysicsFlight(CPed* ped) {
    const float step = CTimer::ms_fTimeStep;
    const ActionIntention* intention = ped->GetActionIntention();
    const float speed = intention != nullptr ? intention->m_fThrottle : 0.0f;
    const CVector move = LocomotionFlatNormalised(intention != nullptr ? intention->m_IntentionVectors[0] : CVector());
    const CVector right = ped->GetRightVector();
    const CVector forward = ped->GetForwardVector();
    CVector local(DotProduct(move, right), DotProduct(move, forward), 0.0f);
    // A tilted ped loses part of the direction to its up axis; this restores unit length.
    if (move.MagnitudeSqr() != 0.0f) local.Normalize();
    float x = std::fabs(local.x * speed) < 0.03f ? 0.0f : local.x;
    // The sign is taken out first, since pow of a negative base with a fractional exponent is not
    // a number. The curve softens small input: 0.5 becomes about 0.27.
    x = x < 0.0f ? -std::pow(-x, 1.9f) : std::pow(x, 1.9f);
    x = std::clamp(x, -1.0f, 1.0f);
    const float lean = -std::asin(x) * 0.9f;
    // Spin grows with speed and reaches its limit of 1.2 at a squared speed of 0.025.
    const float spin = std::min(1.2f, 0.7f + ped->m_vecMoveSpeed.MagnitudeSqr() / 0.05f) * step;
    ped->ApplyTurnForce(-forward, right * (-lean * m_fAirTurnRate) * spin);
    // The turn force may tip the ped; keeping z alone leaves it turning about the vertical.
    ped->m_vecTurnSpeed.x = ped->m_vecTurnSpeed.y = 0.0f;
    if (ped->m_vecMoveSpeed.MagnitudeSqr() < 0.00005f) ped->m_vecTurnSpeed.z = 0.0f;
    ped->CPhysical::ApplyTurnSpeed();
    // Turning the matrix in small steps lets its axes drift, so they are squared up before the
    // heading is read from it.
    ped->MatrixReorthogonalize();
    ped->SetCurrentHeading(ped->GetHeading());
    ped->m_vecTurnSpeed = ped->m_vecTurnSpeed * std::pow(0.93f, step);
}

// Undoes the flags Begin set, whichever kind of jump it was.
bool LocomotionJumpTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    ped->m_PedFlags.Set(kPedFlagRootMotionVelocity, true);
    ped->m_PedFlags.Set(kPedFlagSkateLocomotion, false);
    return true;
}

// AllowSwitchGoofyFootTrack

bool AllowSwitchGoofyFootTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    // Speed along the facing, negative when rolling backwards. A speed that passes neither test
    // leaves the stance alone, so it does not flicker near standstill.
    const float v = DotProduct(ped->m_vecMoveSpeed, ped->GetForwardVector());
    if (ped->m_bSwitchStance && v > 0.005f)
        ped->m_bSwitchStance = false;
    else if (!ped->m_bSwitchStance && v < LocomotionTrack::s_fReverseDirectionThreshold)
        ped->m_bSwitchStance = true;
    return true;
}

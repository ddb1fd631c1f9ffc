// How a ped moves: its animation's root motion becomes its velocity, its
// own gravity and the liquid rule move it up and down, steep ground starts a
// short slide, and foot IK sets the feet on uneven ground.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/General.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

// The z of a unit ground normal is the cosine of the slope, so a smaller z means steeper ground.
// This limit is 45 degrees, about 0.707; the edge limit below is 20 degrees, about 0.940.
const float CPed::s_SurfaceSlipGrade = std::cos(0.785398f);
const float CPed::s_SurfaceEdgeGrade = std::cos(0.349066f);

namespace {

constexpr float kSlideTimeCap = 3.0f;
// The liquid rule: deeper than this the ped is held just below it; between
// it and the lift depth the ped floats up.
constexpr float kLiquidHoldDepth = -1.45f;
// Just above the hold depth, so a ped put here falls in the lift band on the next step and starts
// to rise, instead of being held again.
constexpr float kLiquidHeldAt = -1.44f;
constexpr float kLiquidLiftDepth = -1.25f;
constexpr float kCurbProbeHeight = 1.0f;
constexpr float kCurbHeightTolerance = 0.25f;
constexpr int kCurbProbeFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS;

// The exact comparison works because ApplyMoveSpeed writes exactly this identity after using up a
// rotation.
bool IsRootRotationNull(const CQuaternion& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f; }

float HeadingOfForward(const CVector& forward) {
    return CGeneral::GetRadianAngleBetweenPoints(forward.x, forward.y, 0.0f, 0.0f);
}

// The slide locomotion track, made once from the track registry with its
// class defaults; it keeps nothing but its context between steps. Null
// while the registry holds no such track.
Track* PedSlideTrack() {
    // The unique_ptr owns the track for the rest of the program. If the registry makes something
    // that is not a Track, the cast gives null, the object is deleted and the next call tries
    // again.
    static std::unique_ptr<Track> slide;
    if (slide == nullptr) {
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName("LocomotionSlide"));
        slide.reset(dynamic_cast<Track*>(made));
        if (slide == nullptr) delete made;
    }
    return slide.get();
}

}  // namespace

// Works out the velocity the animation asks for, without moving the ped. A zero step returns
// early, since the translation is divided by it. Without the root motion flag the present speed is
// passed through.
void CPed::CalculateNewVelocity() {
    const float step = CTimer::ms_fTimeStep;
    if (!(step > 0.0f)) {
        m_vecNewVelocity = CVector(0.0f, 0.0f, 0.0f);
        return;
    }
    if (!m_PedFlags.Get(kPedFlagRootMotionVelocity)) {
        m_vecNewVelocity = m_vecMoveSpeed;
        return;
    }
    const float c = std::cos(m_fCurrentHeading), s = std::sin(m_fCurrentHeading);
    const CVector& t = m_vecRootTranslation;
    // Turns the translation from the ped's frame to the world's and divides by the step. With a
    // heading of 90 degrees, a translation of (0, 0.1, 0) and a step of 2, the result is about
    // (-0.05, 0, 0) before the tracks' share is added.
    m_vecNewVelocity = CVector(t.x * c - t.y * s, t.x * s + t.y * c, t.z) / step + m_vecAnimDrivenVelocity;
    // The tracks' share is for one frame.
    m_vecAnimDrivenVelocity = CVector(0.0f, 0.0f, 0.0f);
}

// Moves the ped for the frame. Skate locomotion leaves the move to CPhysical and returns.
// Otherwise gravity and sliding act first, then root motion places the ped by one of two branches,
// depending on whether the animation also rotates the root, and finally the height is set by
// gravity or the liquid rule.
void CPed::ApplyMoveSpeed() {
    CalculateNewVelocity();
    if (IsPedInControl()) SetHeading(m_fCurrentHeading);

    if (m_PedFlags.Get(kPedFlagSkateLocomotion)) {
        CPhysical::ApplyMoveSpeed();
        if (m_PedFlags.Get(kPedFlagPhysicsRootRotation) && !IsRootRotationNull(m_qRootRotation)) {
            // CPhysical has already moved the ped, so only the rotation is applied, with a zero
            // translation. Both root values are then cleared so the same motion is not applied
            // twice, and the heading is read back from the turned body.
            ApplyMotionDelta(m_qRootRotation, CVector(0.0f, 0.0f, 0.0f));
            m_vecRootTranslation = CVector(0.0f, 0.0f, 0.0f);
            m_qRootRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
            m_fCurrentHeading = HeadingOfForward(GetForwardVector());
        }
        return;
    }

    // Must come before the height is integrated below: it saves the old vertical speed in
    // m_fPrevVerticalSpeed and sets the new one.
    ApplyGravity();
    const float step = CTimer::ms_fTimeStep;
    if (m_pMyVehicle == nullptr && !m_PedFlags.Get(kPedFlagSkateboarding)) {
        DoSliding(static_cast<float>(GetStat(20)) / 100.0f * (step / 50.0f));
    }
    // Tested after gravity and sliding, so whatever speed they added is dropped too.
    if ((m_nPhysicsFlagsB & kPfbFrozen) != 0) {
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        return;
    }

    const bool rootVelocity = m_PedFlags.Get(kPedFlagRootMotionVelocity);
    const bool gravity = (m_nPhysicsFlagsA & kPfaGravity) != 0;
    CVector pos = GetPosition();
    if (IsRootRotationNull(m_qRootRotation)) {
        // While m_bGrappleRCV is set, root motion here changes neither the heading nor the
        // horizontal position.
        if (!m_bGrappleRCV) {
            SetHeading(m_fCurrentHeading);
            if (rootVelocity) {
                m_vecMoveSpeed.x = m_vecNewVelocity.x;
                m_vecMoveSpeed.y = m_vecNewVelocity.y;
                pos.x += m_vecMoveSpeed.x * step;
                pos.y += m_vecMoveSpeed.y * step;
            }
        }
        // With gravity on, height belongs to the integration further down; the animation drives z
        // only when gravity is off.
        if (!gravity && rootVelocity) {
            m_vecMoveSpeed.z = m_vecNewVelocity.z;
            pos.z += m_vecMoveSpeed.z * step;
        }
        SetPosition(pos);
    } else {
        const CVector start = m_vecPreviousPosition;
        ApplyMotionDelta(m_qRootRotation, m_vecRootTranslation);
        m_vecRootTranslation = CVector(0.0f, 0.0f, 0.0f);
        m_qRootRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
        pos = GetPosition();
        m_vecNewVelocity = pos - start;
        m_vecMoveSpeed.x = m_vecNewVelocity.x;
        m_vecMoveSpeed.y = m_vecNewVelocity.y;
        m_fCurrentHeading = HeadingOfForward(GetForwardVector());
    }

    if (gravity) {
        // Uses the mean of the old and new speeds. Falling from rest to -0.2 over a step of 1
        // lowers the ped by 0.1.
        pos.z += step * 0.5f * (m_fPrevVerticalSpeed + m_vecMoveSpeed.z);
    } else if (IsInLiquid()) {
        // Negative below the surface. With the surface at 0, a ped at -1.6 is set to -1.44, one at
        // -1.3 is accelerated upwards, and one at -1.0 is left alone.
        const float depth = pos.z - m_fLiquidSurfaceHeight;
        if (depth < kLiquidHoldDepth) {
            pos.z = m_fLiquidSurfaceHeight + kLiquidHeldAt;
        } else if (depth < kLiquidLiftDepth) {
            m_fPrevVerticalSpeed = m_vecMoveSpeed.z;
            m_vecMoveSpeed.z += m_fGravityFactor * step;
            pos.z += step * 0.5f * (m_fPrevVerticalSpeed + m_vecMoveSpeed.z);
        }
    }
    SetPosition(pos);
}

// Both low bits of m_nGravityFlags must be set. ProcessControl clears one of them to freeze a ped
// over missing ground, which stops gravity here.
void CPed::ApplyGravity() {
    if ((m_nPhysicsFlagsA & kPfaGravity) == 0 || (m_nGravityFlags & 3) != 3) return;
    if (m_PedFlags.Get(kPedFlagSkateLocomotion)) {
        CPhysical::ApplyGravity();
        return;
    }
    m_fPrevVerticalSpeed = m_vecMoveSpeed.z;
    m_vecMoveSpeed.z -= m_fGravityFactor * CTimer::ms_fTimeStep;
}

// Keeps m_fSlideTime between 0 and kSlideTimeCap, and runs one step of the slide track while it is
// above zero. dt is already scaled by the ped's stat 20.
void CPed::DoSliding(float dt) {
    if (m_PedFlags.Get(kPedFlagNoSliding)) {
        m_fSlideTime = 0.0f;
        return;
    }
    // A player at a flat edge gets the stricter limit: a 30 degree slope, with a normal z of about
    // 0.866, is too steep there but passes the 45 degree limit used otherwise.
    const float limit = IsPlayer() && m_nFlatEdge ? s_SurfaceEdgeGrade : s_SurfaceSlipGrade;
    if (m_pStandingOnEntity != nullptr && m_GroundColPoint.m_normal.z < limit && !IsInLiquid()) {
        bool blocked = false;
        if (m_nFlatEdge || m_nSteepEdge) {
            // A player stepping off a flat edge on purpose is not held back.
            const bool leaving =
                IsPlayer() && !gPlayerLockedOntoWall && m_nFlatEdge && m_fActionTreeFrameValue >= 0.1f;
            if (!leaving) {
                CVector forward = GetForwardVector();
                forward.Normalize();
                TestForCurb(GetPosition(), forward * 0.5f, blocked);
            }
        }
        // On steep ground that is not blocked the slide ends at once; the gradual fade belongs to
        // the other branch.
        m_fSlideTime = blocked ? std::min(m_fSlideTime + dt, kSlideTimeCap) : 0.0f;
    } else {
        // The longer the slide was, the faster it fades.
        m_fSlideTime = std::max(0.0f, m_fSlideTime - dt * (1.0f + m_fSlideTime / kSlideTimeCap));
    }
    if (m_fSlideTime > 0.0f) {
        // One step of the slide locomotion on the ped's own context.
        MARROWFEN_TRACE("CPed::SlideStep", m_nModelIndex);
        Track* slide = PedSlideTrack();
        ActionContext* context = GetContext();
        if (slide != nullptr && context != nullptr) {
            slide->Begin(context);
            slide->Update(dt);
            slide->End();
        }
    }
}

// Probes ahead, left and right of pos and assumes blocked until the ground proves otherwise. An
// offset of (0.5, 0) gives ends at (0.5, 0), (0, 0.5) and (0, -0.5). One probe that finds nothing,
// or ground more than 0.25 above or below pos, returns with blocked still true.
void TestForCurb(CVector pos, CVector offset, bool& blocked) {
    blocked = true;
    const CVector start(pos.x, pos.y, pos.z + kCurbProbeHeight);
    const float endZ = pos.z + offset.z - kCurbProbeHeight;
    const CVector ends[3] = {
        CVector(pos.x + offset.x, pos.y + offset.y, endZ),
        CVector(pos.x - offset.y, pos.y + offset.x, endZ),
        CVector(pos.x + offset.y, pos.y - offset.x, endZ),
    };
    bool walkable = false;
    for (const CVector& end : ends) {
        CColPoint point;
        CEntity* hit = nullptr;
        if (!CWorld::ProcessLineOfSight(start, end, point, hit, kCurbProbeFlags)) return;
        if (std::fabs(point.m_point.z - pos.z) > kCurbHeightTolerance) return;
        // One flat enough hit among the three will do, but the loop goes on because the remaining
        // probes must still pass the height test.
        if (point.m_normal.z > CPed::s_SurfaceSlipGrade) walkable = true;
    }
    if (walkable) blocked = false;
}

// Runs for both legs each time, since without the foot IK flag an effector enabled earlier must be
// switched off. The chain is solved here only when the constraint has just left its effector
// enabled.
void CPed::IKAdjustFeet() {
    const bool footIk = m_PedFlags.Get(kPedFlagFootIk);
    for (int leg = 0; leg < 2; ++leg) {
        AM_IKEffector* effector = m_apLegEffectors[leg];
        if (effector == nullptr) continue;
        if (!footIk) {
            effector->SetEnabled(false, 0.0f);
            continue;
        }
        // Both feet start from the one ground contact under the ped, taken as a plane reaching
        // beneath each foot. Each leg gets its own copy.
        m_aLegColPoints[leg] = m_GroundColPoint;
        IKEffectorCollisionConstraint(this, &m_aLegColPoints[leg], effector);
        if ((effector->m_nFlags & AM_IKEffector::kEnabled) != 0 && m_pAnimInstance != nullptr) {
            m_pAnimInstance->ProcessIKChain(effector, 0.0f);
        }
    }
}

// Negative when q lies behind the plane through p, as long as n points upwards. On level ground,
// with n as (0, 0, 1), it is simply q.z - p.z.
float VertialDistanceAboveHalfSpace(CVector n, CVector p, CVector q) { return DotProduct(q - p, n) * n.z; }

// Decides whether a foot is below the contact plane and, if so, raises the target by that amount.
// Null arguments, a missing chain or a missing joint leave the effector unchanged.
void IKEffectorCollisionConstraint(CPed* ped, CColPoint* contact, AM_IKEffector* effector) {
    if (ped == nullptr || contact == nullptr || effector == nullptr || effector->m_pChain == nullptr ||
        ped->m_pAnimInstance == nullptr) {
        return;
    }
    const int endJoint = static_cast<int>(effector->m_pChain->m_nEndJoint) + 1;
    const CMatrix* joint = ped->m_pAnimInstance->GetJointMatrix(endJoint);
    if (joint == nullptr) return;
    // The sole, not the ankle joint, must stay above the ground.
    CVector foot = joint->pos;
    foot.z -= CPed::s_FootCollFudgeDepth;
    float h = VertialDistanceAboveHalfSpace(contact->m_normal, contact->m_point, foot);
    // A contact too far from the foot says nothing about the ground under it, so h becomes 0 and
    // the effector is disabled.
    if ((contact->m_point - foot).Magnitude() > CPed::footContactThreshold) h = 0.0f;
    if (h < 0.0f) {
        effector->SetEnabled(true, 0.0f);
        // The target is given for the joint, not the sole: with h at -0.04 the joint is asked to
        // rise by 0.04.
        effector->SetTargetPos(joint->pos + CVector(0.0f, 0.0f, -h), 0.0f);
    } else {
        effector->SetEnabled(false, 0.0f);
    }
}

// Casts a vertical line from up above the joint to down below it, against buildings only. False
// means no joint or no hit, so contact is to be read only after true.
bool GetGroundCollisionConstraint(AM_RenObj& object, unsigned int joint, CColPoint& contact, float up, float down) {
    const CMatrix* m = object.GetJointMatrix(static_cast<int>(joint));
    if (m == nullptr) return false;
    CEntity* hit = nullptr;
    return CWorld::ProcessVerticalLine(m->pos + CVector(0.0f, 0.0f, up), m->pos.z - down, contact, hit,
                                       CWorld::QUERY_BUILDINGS, nullptr);
}

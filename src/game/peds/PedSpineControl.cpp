/*
 * Once per frame Update picks one source for the look and turns it into a desired yaw and pitch in
 * degrees, measured from where the body points. These are scaled by the fade, corrected for the
 * ped's own turning and eased into the current angles, which carry over from frame to frame.
 * UpdateJoints then walks up the spine, each joint taking part of what is left and adding its turn
 * to a matrix that moves the joints after it. The accumulated matrix angles are static, so a pass
 * must finish for one ped before another begins.
 */
#include "game/peds/PedSpineControl.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/peds/Ped.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"

namespace {

constexpr float kSpineDegToRad = 0.017453292f;
constexpr float kSpineRadToDeg = 57.29578f;

// Yaw 0 points along +y and grows towards -x: (-1, 0, 0) gives atan2(1, 0), a quarter turn.
// LookDirection and GenerateMatrix keep the same convention, so a change here has to be made in
// them as well.
float SpineYawOf(const CVector& v) { return std::atan2(-v.x, v.y); }
float SpinePitchOf(const CVector& v) { return std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)); }

// A record's defaults, for when no tuning is loaded.
template <typename B>
const B& SpineDefaults() {
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // returned reference.
    static const B defaults = [] {
        B b;
        b.Reset();
        return b;
    }();
    return defaults;
}

}  // namespace

PedSpineControl::PedSpineControl(CPed* ped) : m_pPed(ped) {
    // Without this the first update would take the whole starting heading for a turn made since
    // the last frame.
    if (ped != nullptr) m_fPreviousHeading = ped->GetHeading();
}

void PedSpineControl::SetButes(const ActionTreeName& name) {
    // Cleared before the lookup, so that an empty name returns with no weights of its own and
    // Weights() falls back to the shared ones.
    m_pWeights = nullptr;
    if (name.GetValue() == 0) return;
    ActionTreeName path[1] = {ActionTreeName("SpineControl")};
    m_pWeights = static_cast<const SpineControlWeightButes*>(
        GlobalButes::Find(ActionTreeNamePath(1, path), name, SpineControlWeightButes::m_MembersClassName));
}

const GlobalSpineControlButes& PedSpineControl::GlobalButes() {
    if (GlobalSpineControlButes::s_pGlobalSpineControlButes != nullptr) {
        return *GlobalSpineControlButes::s_pGlobalSpineControlButes;
    }
    return SpineDefaults<GlobalSpineControlButes>();
}

// Looks first at the ped's own weights, then at the loaded shared record, then at the built-in
// defaults, so callers get a usable record even before tuning is loaded.
const SpineControlWeightButes& PedSpineControl::Weights() const {
    if (m_pWeights != nullptr) return *m_pWeights;
    if (SpineControlWeightButes::s_pSpineControlWeightButes != nullptr) {
        return *SpineControlWeightButes::s_pSpineControlWeightButes;
    }
    return SpineDefaults<SpineControlWeightButes>();
}

// The slot is a position in ms_aSpineJoints, not a joint number: slot 2 stands for joint 12. A
// slot outside 0 to 3 gets the limits of the fifth joint.
PedSpineControl::JointLimits PedSpineControl::LimitsOf(int slot) {
    const GlobalSpineControlButes& g = GlobalButes();
    switch (slot) {
    case 0: return {g.m_fSpine1YawMin, g.m_fSpine1YawMax, g.m_fSpine1PitchMin, g.m_fSpine1PitchMax};
    case 1: return {g.m_fSpine2YawMin, g.m_fSpine2YawMax, g.m_fSpine2PitchMin, g.m_fSpine2PitchMax};
    case 2: return {g.m_fSpine3YawMin, g.m_fSpine3YawMax, g.m_fSpine3PitchMin, g.m_fSpine3PitchMax};
    case 3: return {g.m_fSpine4YawMin, g.m_fSpine4YawMax, g.m_fSpine4PitchMin, g.m_fSpine4PitchMax};
    default: return {g.m_fSpine5YawMin, g.m_fSpine5YawMax, g.m_fSpine5PitchMin, g.m_fSpine5PitchMax};
    }
}

float PedSpineControl::CameraFade(float distance) {
    const GlobalSpineControlButes& g = GlobalButes();
    const float start = g.m_fFadeStartDistance, end = g.m_fFadeEndDistance;
    if (distance <= start) return 1.0f;
    // With a start of 10 and an end of 30, a distance of 15 gives (30 - 15) / 20 = 0.75. When the
    // end is not beyond the start the fade becomes a plain step, which also keeps the division
    // below from a zero or negative span.
    if (distance >= end || end <= start) return 0.0f;
    return (end - distance) / (end - start);
}

// Adds the current angles to the yaw and pitch of the ped's forward vector and rebuilds a unit
// vector from the sums, the reverse of SpineYawOf and SpinePitchOf. With no ped the answer is +y.
CVector PedSpineControl::LookDirection() const {
    if (m_pPed == nullptr) return CVector(0.0f, 1.0f, 0.0f);
    const CVector forward = m_pPed->GetForwardVector();
    const float yaw = SpineYawOf(forward) + m_fYaw * kSpineDegToRad;
    const float pitch = SpinePitchOf(forward) + m_fPitch * kSpineDegToRad;
    return CVector(-std::sin(yaw) * std::cos(pitch), std::cos(yaw) * std::cos(pitch), std::sin(pitch));
}

void PedSpineControl::SetTarget(CEntity* target) {
    if (target != nullptr) {
        m_pTarget = target;
        m_nFlags |= kFlagTargetSet;
    } else {
        // The flag has to go first, because AcquireTarget returns at once while it is set.
        m_nFlags &= static_cast<uint8_t>(~kFlagTargetSet);
        AcquireTarget();
    }
}

// Prefers the ped's own target and takes the grapple target only when there is none. Finding
// nothing clears the old target.
void PedSpineControl::AcquireTarget() {
    if ((m_nFlags & kFlagTargetSet) != 0 || m_pPed == nullptr) return;
    CEntity* candidate = m_pPed->GetTarget();
    if (candidate == nullptr) candidate = m_pPed->m_pGrappleTarget.Get();
    // A candidate that fails the view test is dropped outright; the grapple target is not tried in
    // its place.
    if (candidate != nullptr && (m_nFlags & kFlagViewCone) != 0 && !EvaluateTarget(candidate)) candidate = nullptr;
    m_pTarget = candidate;
}

// Tests in the horizontal plane only. Anything within the near radius passes whatever its
// direction; farther out the entity must be closer than the maximum distance and inside a view
// wedge whose two sides are pushed outwards by the near radius.
bool PedSpineControl::EvaluateTarget(const CEntity* e) const {
    if (e == nullptr || m_pPed == nullptr) return false;
    const GlobalSpineControlButes& g = GlobalButes();
    const CVector& pos = m_pPed->GetPosition();
    const CVector d = e->GetPosition() - pos;
    const float flat = std::sqrt(d.x * d.x + d.y * d.y);
    const float nearRadius = g.m_fNearRadius;
    if (flat < nearRadius) return true;
    if (flat >= g.m_fMaxTargetDistance) return false;
    const float h = m_pPed->GetHeading();
    const float a = CGeneral::AngleDiff(h, SpineYawOf(d));
    const float half = g.m_fFieldOfView * 0.5f * kSpineDegToRad;
    // How far each side of the wedge falls short of a right angle. A field of view of 120 degrees
    // gives a half of 60 and a gap of 30, so targets within 30 degrees of straight behind are
    // refused. The pushed-out sides meet behind the ped, and without this test the area up to that
    // point would count as seen.
    const float gap = 1.5707964f - half;
    if (gap > 0.0f) {
        const float behind = CGeneral::LimitRadianAngle(a + 3.1415927f);
        if (behind > -gap && behind < gap) return false;
    }
    // True on the inner side of a line that touches the near circle, with its normal pointing away
    // from the view.
    auto inside = [&](float normalHeading) {
        const CVector n(-std::sin(normalHeading), std::cos(normalHeading), 0.0f);
        const CVector point = pos + n * nearRadius;
        return DotProduct(e->GetPosition() - point, n) < 0.0f;
    };
    const bool first = inside(h + half + 1.5707964f);
    const bool second = inside(h - half - 1.5707964f);
    // Below 180 degrees the view is what both sides have in common; from 180 upwards it is what
    // either side admits, since requiring both would cut a wide view down.
    return gap > 0.0f ? (first && second) : (first || second);
}

void PedSpineControl::SetDesiredFromDirection(const CVector& f, const CVector& d) {
    m_fDesiredYaw = CGeneral::AngleDiff(SpineYawOf(f), SpineYawOf(d)) * kSpineRadToDeg;
    m_fDesiredPitch = CGeneral::AngleDiff(SpinePitchOf(f), SpinePitchOf(d)) * kSpineRadToDeg;
}

void PedSpineControl::GetVarsFromCamera(const CVector& f) {
    m_fDesiredYaw = 0.0f;
    // Only the pitch follows the camera; the yaw was set to 0 above, so the spine does not turn
    // sideways in this mode.
    m_fDesiredPitch = CGeneral::AngleDiff(SpinePitchOf(f), SpinePitchOf(CameraService().Forward())) * kSpineRadToDeg;
}

namespace {
// The world position of the joint the look starts from, or the ped's own position when there is no
// animation or no such joint. The ped must not be null.
CVector SpineLookFrom(const CPed* ped, int joint) {
    if (ped->m_pAnimInstance != nullptr) {
        if (const CMatrix* m = ped->m_pAnimInstance->GetJointMatrix(joint)) return m->pos;
    }
    return ped->GetPosition();
}
}  // namespace

void PedSpineControl::GetVarsFromPosition(const CVector& f) {
    SetDesiredFromDirection(f, m_vTargetPos - SpineLookFrom(m_pPed, Weights().m_nLookFromJoint));
}

void PedSpineControl::GetVarsFromTarget(const CVector& f) {
    if (m_pTarget == nullptr) return;
    CVector at = m_pTarget->GetPosition();
    // Joint 0 means the entity as a whole. Dogs are aimed at by their position too, as are peds
    // without an animation instance.
    if (m_nTargetJoint != 0 && m_pTarget->GetType() == ENTITY_TYPE_PED) {
        const auto* ped = static_cast<const CPed*>(m_pTarget.Get());
        if (ped->m_pAnimInstance != nullptr && !ped->IsDog()) {
            if (const CMatrix* m = ped->m_pAnimInstance->GetJointMatrix(m_nTargetJoint)) at = m->pos;
        }
    }
    SetDesiredFromDirection(f, at - SpineLookFrom(m_pPed, Weights().m_nLookFromJoint));
}

void PedSpineControl::GetVarsFromFacingIntention() {
    const CVector dir = m_pPed->GetMotionIntentionDirection();
    m_fDesiredPitch = 0.0f;
    // A zero direction would otherwise read as yaw 0, that is world +y, and turn the ped towards
    // it.
    if (dir.x == 0.0f && dir.y == 0.0f) {
        m_fDesiredYaw = 0.0f;
        return;
    }
    m_fDesiredYaw = CGeneral::AngleDiff(SpineYawOf(m_pPed->GetForwardVector()), SpineYawOf(dir)) * kSpineRadToDeg;
}

void PedSpineControl::AccountForHeadingChange() {
    const float heading = m_pPed->GetHeading();
    const float c = CGeneral::AngleDiff(m_fPreviousHeading, heading) * kSpineRadToDeg;
    // How far the look still has to go (desired less current, as the other
    // angle differences are taken): a turn its way carries the look along,
    // a turn past it does not twist the spine further.
    const float e = m_fDesiredYaw - m_fYaw;
    // With a yaw of -20, a desired yaw of 0 and a turn of 5, the yaw becomes -15. The step is
    // capped by the size of the yaw itself, so a turn of 30 would bring it to 0 and not past it.
    if (c != 0.0f && (c > 0.0f) == (e > 0.0f)) {
        m_fYaw += (c > 0.0f ? 1.0f : -1.0f) * std::min(std::fabs(c), std::fabs(m_fYaw));
    }
    m_fPreviousHeading = heading;
}

void PedSpineControl::Update(CPed* ped) {
    m_pPed = ped;
    ms_pCurrentPed = ped;
    // Adding the ped's id spreads the target checks of different peds over different frames.
    const uint32_t frame = CTimer::m_FrameCounter + ped->m_nUniqueId;
    // A target found automatically under the view cone is checked again every 4 frames instead of
    // 8, so it is let go sooner once it leaves the view.
    const bool quick = m_pTarget != nullptr && (m_nFlags & kFlagViewCone) != 0 && (m_nFlags & kFlagTargetSet) == 0;
    if (frame % (quick ? 4u : static_cast<uint32_t>(kCheckInterval)) == 0) AcquireTarget();

    const ICameraService& camera = CameraService();
    const bool followCamera = ped->IsPlayer() && (m_nFlags & kFlagFollowCamera) != 0 &&
                              (camera.IsOffsetCameraActive() || camera.Mode() == kCameraModeFirstPerson);
    // The zero vector stands for no position, so the world origin itself cannot be looked at.
    const bool hasPosition = m_vTargetPos.x != 0.0f || m_vTargetPos.y != 0.0f || m_vTargetPos.z != 0.0f;
    const bool active = m_nEnabled > 0 && (m_pTarget != nullptr || followCamera ||
                                           (m_nFlags & kFlagFacingIntention) != 0 || hasPosition);
    AM_RenObj* object = ped->m_pAnimInstance;
    if (active) {
        CVector f = ped->GetForwardVector();
        if (object != nullptr) {
            // Measuring from the animated body joint makes the desired angles the turn still
            // missing after the animation has posed the ped.
            if (const CMatrix* body = object->GetJointMatrix(kBodyJoint)) f = body->forward;
        }
        // The order of preference is position, camera, target, facing intention. The first branch
        // needs no further flag test, as active with nothing else to look at implies the facing
        // flag.
        if (!followCamera && m_pTarget == nullptr && !hasPosition) GetVarsFromFacingIntention();
        else if (!hasPosition && !followCamera) GetVarsFromTarget(f);
        else if (hasPosition) GetVarsFromPosition(f);
        else GetVarsFromCamera(f);
    } else {
        // The easing below still runs, so the spine swings back to the animation instead of
        // snapping.
        m_fDesiredYaw = m_fDesiredPitch = 0.0f;
    }

    const SpineControlWeightButes& w = Weights();
    const float fade = CameraFade((camera.Position() - ped->GetPosition()).Magnitude()) * m_fStrength;
    m_bLookActive = active;
    m_fLookWeight = fade;
    const float yawRate = fade * w.m_fMaxYawRate, pitchRate = fade * w.m_fMaxPitchRate;
    m_fDesiredYaw *= fade;
    m_fDesiredPitch *= fade;
    // Runs on inactive frames too, which keeps the previous heading current. It compares against
    // the desired yaw, so it has to come after that is set and before the easing.
    AccountForHeadingChange();
    // The bounds are sorted because std::clamp requires the lower one first. Pitch is bounded
    // later, by the limits of each joint.
    m_fDesiredYaw = std::clamp(m_fDesiredYaw, std::min(w.m_fMinYaw, w.m_fMaxYaw), std::max(w.m_fMinYaw, w.m_fMaxYaw));
    CGeneral::AccelerateValueToTarget(m_fYaw, m_fYawSpeed, m_fDesiredYaw, yawRate, 0.01f);
    CGeneral::AccelerateValueToTarget(m_fPitch, m_fPitchSpeed, m_fDesiredPitch, pitchRate, 0.01f);
    // Scaling the eased angles as well brings them to 0 at once when the fade is 0, so a ped
    // beyond the fade end skips the joint work below.
    m_fYaw *= fade;
    m_fPitch *= fade;

    // When neither angle exceeds one degree the animated pose is left as it is.
    if (object == nullptr || (std::fabs(m_fYaw) <= 1.0f && std::fabs(m_fPitch) <= 1.0f)) return;
    CMatrix* joints = object->EditJointMatrix(0);
    if (joints == nullptr) return;
    UpdateJoints(joints, object->m_aParents, object->GetNumJoints());
    object->SetAllDirty();
}

// Turns a joint in world space by putting the matrix in front, optionally with all that hangs from
// it. Joint numbers out of range are ignored.
void PedSpineControl::ApplyToJoint(JointPass& pass, int joint, const CMatrix& m, bool withChildren) {
    if (joint < 0 || joint >= pass.count) return;
    pass.joints[joint] = m * pass.joints[joint];
    if (!withChildren || pass.parents == nullptr) return;
    // The children follow (parents come before their children); the arm
    // chains are placed on their own.
    constexpr int kMaxSubtree = 64;
    const int count = std::min(pass.count, kMaxSubtree);
    bool under[kMaxSubtree] = {};
    under[joint] = true;
    for (int k = joint + 1; k < count; ++k) {
        const int p = pass.parents[k];
        // Parents below the starting joint, including negative ones for a root, cannot belong to
        // its subtree, and rejecting them first keeps the array index valid.
        if (p < joint || p >= k || !under[p]) continue;
        // Leaving the first arm joint unmarked leaves out the rest of that arm, since its children
        // then have no marked parent.
        if (k == ms_aArmJoints[0][0] || k == ms_aArmJoints[1][0]) continue;
        under[k] = true;
        pass.joints[k] = m * pass.joints[k];
    }
}

void PedSpineControl::GenerateMatrix(CMatrix& r, const JointPass& pass, const CVector& p, float yaw, float pitch) {
    // The pitch about the horizontal pitch axis (Rodrigues), then the yaw
    // about the vertical, both about p: built directly, as every joint of
    // every ped takes one each frame.
    const float ps = std::sin(pitch * kSpineDegToRad), pc = std::cos(pitch * kSpineDegToRad);
    const float ys = std::sin(yaw * kSpineDegToRad), yc = std::cos(yaw * kSpineDegToRad);
    const CVector& a = pass.pitchAxis;
    const float t = 1.0f - pc;
    auto tilt = [&](float x, float y, float z) {
        // The unit vector (x, y, z) turned by the pitch, then by the yaw.
        const float d = (a.x * x + a.y * y + a.z * z) * t;
        const float cx = a.y * z - a.z * y, cy = a.z * x - a.x * z, cz = a.x * y - a.y * x;
        const float tx = x * pc + cx * ps + a.x * d;
        const float ty = y * pc + cy * ps + a.y * d;
        const float tz = z * pc + cz * ps + a.z * d;
        return CVector(tx * yc - ty * ys, tx * ys + ty * yc, tz);
    };
    r.SetUnity();
    r.right = tilt(1.0f, 0.0f, 0.0f);
    r.forward = tilt(0.0f, 1.0f, 0.0f);
    r.up = tilt(0.0f, 0.0f, 1.0f);
    // Chosen so that p maps to itself: r turns p to r * p, and this offset brings it back.
    r.pos = p - Multiply3x3(r, p);
}

// Gives one joint its part of the remaining yaw and pitch and takes what it really turned off the
// remainder, so whatever a limit refuses passes to later joints. Without limits, as for the arms,
// the part is applied in full.
void PedSpineControl::UpdateJoint(JointPass& pass, CMatrix& m, int joint, const JointLimits* limits, float share,
                                  float& remainingYaw, float& remainingPitch, bool last) const {
    if (joint < 0 || joint >= pass.count) return;
    const CMatrix& jm = pass.joints[joint];
    const CVector f = jm.forward;
    // The joint's forward vector in the axes of the joint before it. The angles derived from it
    // are the bend the animation already has, so the limits bound the final bend and not just the
    // added turn.
    const float a = DotProduct(f, pass.ref[2]), b = DotProduct(f, pass.ref[0]), c = DotProduct(f, pass.ref[1]);
    const float y0 = -std::atan2(a, b) * kSpineRadToDeg;
    const float p0 = -std::atan2(c, std::sqrt(a * a + b * b)) * kSpineRadToDeg;
    float wantYaw = y0 + remainingYaw * share;
    float wantPitch = p0 + remainingPitch * share;
    if (limits != nullptr) {
        wantYaw = std::clamp(wantYaw, limits->yawMin, limits->yawMax);
        // Pitch has the opposite sign in this frame, so the bounds are negated and swapped: limits
        // of -10 and 30 become -30 and 10.
        wantPitch = std::clamp(wantPitch, -limits->pitchMax, -limits->pitchMin);
    }
    // The pitch shrinks as the joint points away from the reference forward, down to nothing at a
    // right angle or beyond.
    const float dPitch = (wantPitch - p0) * (limits == nullptr ? 1.0f : std::max(b, 0.0f));
    float dYaw = wantYaw - y0;
    if (limits != nullptr) {
        const float p = SpinePitchOf(f) + ms_fMatrixPitch;
        const float cosine = std::cos(p + dPitch * kSpineDegToRad);
        // The steeper the joint ends up, the less it yaws: at 60 degrees half of the yaw is left,
        // and past the vertical none.
        dYaw = cosine >= 0.0f ? dYaw * cosine : 0.0f;
    }
    remainingYaw -= dYaw;
    remainingPitch -= dPitch;
    ms_fMatrixYaw += dYaw * kSpineDegToRad;
    ms_fMatrixPitch += dPitch * kSpineDegToRad;
    // Stored before the joint is turned, because the next joint is still in its animated pose and
    // must be compared with an animated one.
    pass.ref[0] = jm.forward;
    pass.ref[1] = jm.right;
    pass.ref[2] = jm.up * -1.0f;
    CMatrix r;
    GenerateMatrix(r, pass, jm.pos, dYaw, dPitch);
    // The new turn is about the joint's animated position and acts first; the turns of the joints
    // below then carry the result along.
    m = m * r;
    ApplyToJoint(pass, joint, m, last);
}

// Lets both arms follow the spine's turn, then takes part of it back at two joints of each chain
// so that the hands swing less.
void PedSpineControl::CounterRotateArms(JointPass& pass, const CMatrix& m, float dYaw, float dPitch) const {
    const SpineControlWeightButes& w = Weights();
    const float shares[2] = {w.m_fArmJoint1Share, w.m_fArmJoint2Share};
    for (const auto& chain : ms_aArmJoints) {
        // A fresh copy for each arm, so that what one arm takes back does not reach the other or
        // the spine.
        CMatrix arm = m;
        ApplyToJoint(pass, chain[0], arm, false);
        float yaw = -dYaw, pitch = -dPitch;
        UpdateJoint(pass, arm, chain[1], nullptr, shares[0], yaw, pitch, false);
        ApplyToJoint(pass, chain[3], arm, true);
        UpdateJoint(pass, arm, chain[2], nullptr, shares[1], yaw, pitch, false);
    }
}

void PedSpineControl::UpdateJoints(CMatrix* joints, const int8_t* parents, int count) {
    // All five spine joints must exist, which means at least 15 joints. Arm joints are checked one
    // by one where they are used.
    if (joints == nullptr || count <= ms_aSpineJoints[kNumSpineJoints - 1]) return;
    const SpineControlWeightButes& w = Weights();
    float shares[kNumSpineJoints] = {w.m_fSpine1Share, w.m_fSpine2Share, w.m_fSpine3Share, w.m_fSpine4Share,
                                     w.m_fSpine5Share};
    float left = 0.0f;
    for (float s : shares) left += s;
    int first = -1, lastUsed = -1;
    for (int i = 0; i < kNumSpineJoints; ++i) {
        if (shares[i] == 0.0f) continue;
        const float part = shares[i];
        // Turns each weight into a fraction of what is still left: five equal weights become 1/5,
        // 1/4, 1/3, 1/2 and 1, so the last joint used takes all the rest.
        shares[i] = left > 0.0f ? part / left : 0.0f;
        left -= part;
        if (first < 0) first = i;
        lastUsed = i;
    }
    if (first < 0) return;

    JointPass pass{joints, parents, count, CVector(0.0f, 0.0f, 1.0f), CVector(), {}};
    CVector right = joints[kBodyJoint].right;
    right.z = 0.0f;
    // A body lying so that its right vector is vertical has no horizontal part to normalise, so
    // world x stands in.
    if (right.x == 0.0f && right.y == 0.0f) right = CVector(1.0f, 0.0f, 0.0f);
    right.Normalize();
    pass.pitchAxis = right;
    pass.ref[0] = joints[kReferenceJoint].forward;
    pass.ref[1] = joints[kReferenceJoint].right;
    pass.ref[2] = joints[kReferenceJoint].up * -1.0f;
    ms_fMatrixYaw = ms_fMatrixPitch = 0.0f;
    CMatrix m;
    m.SetUnity();
    float yaw = m_fYaw, pitch = m_fPitch;
    for (int i = first; i <= lastUsed; ++i) {
        if (shares[i] != 0.0f) {
            const JointLimits limits = LimitsOf(i);
            UpdateJoint(pass, m, ms_aSpineJoints[i], &limits, shares[i], yaw, pitch, i == lastUsed);
        } else {
            // A joint without a share keeps its place on the one below.
            ApplyToJoint(pass, ms_aSpineJoints[i], m, false);
        }
        // The arms are placed right after the third spine joint, with the turn gathered so far;
        // the turns of the two joints above do not reach them.
        if (i == 2) {
            if ((m_nFlags & kFlagCounterRotateArms) != 0) {
                // The arm pass overwrites the reference axes and the accumulated angles, and the
                // fourth spine joint has to go on from the third.
                JointPass saved = pass;
                const float savedYaw = ms_fMatrixYaw, savedPitch = ms_fMatrixPitch;
                CounterRotateArms(pass, m, m_fYaw - yaw, m_fPitch - pitch);
                pass.ref[0] = saved.ref[0];
                pass.ref[1] = saved.ref[1];
                pass.ref[2] = saved.ref[2];
                ms_fMatrixYaw = savedYaw;
                ms_fMatrixPitch = savedPitch;
            } else {
                ApplyToJoint(pass, ms_aArmJoints[0][0], m, true);
                ApplyToJoint(pass, ms_aArmJoints[1][0], m, true);
            }
        }
    }
    if (lastUsed != kNumSpineJoints - 1) ApplyToJoint(pass, ms_aSpineJoints[lastUsed + 1], m, true);
    // Takes off what the joints could not use: 40 degrees asked with 12 left over becomes 28. The
    // next frame then eases from the pose really reached.
    m_fYaw -= yaw;
    m_fPitch -= pitch;
}

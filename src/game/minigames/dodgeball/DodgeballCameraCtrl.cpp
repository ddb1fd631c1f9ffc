/*
 * Computes the view of the dodgeball match and hands it to the camera manager. On each update the
 * tracked points give a focus, a wedge fitted around those points gives a camera place, and limits
 * across, along and above the court correct it. A damped spring then moves the stored position and
 * target towards that result, so the stored values and their velocities carry the motion from one
 * update to the next. Reset or Switch should set them before the first Update, since the spring
 * starts from whatever they hold.
 */
#include "game/minigames/dodgeball/DodgeballCameraCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/Plane.h"
#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/dodgeball/DodgeballMatchRules.h"
#include "game/minigames/dodgeball/DodgeballTuning.h"
#include "game/tuning/GameButes.h"

namespace {

constexpr float kPi = 3.1415927f;
// How far beyond the outer corners, in world x and y, a tracked point may still pull the focus.
constexpr float kFocusReachX = 4.0f, kFocusReachY = 10.0f;
constexpr float kLookFrom = 30.0f;
constexpr float kAlongShare = 0.33f;
constexpr float kMaxRise = 6.0f;
constexpr float kFollowWithoutTarget = 1.3f;

// The cosine and sine of an angle that changes only when the tuning or the
// field of view does: kept for the last angle asked.
struct CosSinOf {
    // The starting values already fit each other (cosine 1 and sine 0 for angle 0), so a first
    // request for 0 needs no calculation.
    float angle = 0.0f, c = 1.0f, s = 0.0f;
    void Of(float a, float& outC, float& outS) {
        if (a != angle) {
            angle = a;
            c = std::cos(a);
            s = std::sin(a);
        }
        outC = c;
        outS = s;
    }
};
CosSinOf gPitchCosSin;
CosSinOf gHalfFovCosSin;

}  // namespace

const DodgeballCamButes& CDodgeballCameraCtrl::Butes() {
    if (DodgeballCamButes::s_pDodgeballCamButes != nullptr) return *DodgeballCamButes::s_pDodgeballCamButes;
    // Built once, on the first call without loaded tuning, and kept, so the returned reference
    // stays valid.
    static DodgeballCamButes fallback = [] {
        DodgeballCamButes b;
        b.Reset();
        return b;
    }();
    SayDodgeballRecordMissing(DodgeballRecord::Camera);
    return fallback;
}

void CDodgeballCameraCtrl::Reset() {
    CalcDesiredPositions(m_vPos, m_vTarget);
    m_vPosVelocity = m_vTargetVelocity = CVector(0.0f, 0.0f, 0.0f);
    m_nTrackMask = 0xFFFFFFFFu;
}

void CDodgeballCameraCtrl::Switch() {
    // Takes position and velocities from the running camera. The target is put 2 units ahead along
    // its forward axis, which keeps the view direction unchanged.
    m_vPos = g_CameraManager.m_vecPosition;
    m_vTarget = m_vPos + g_CameraManager.m_cameraMatrix.forward * 2.0f;
    m_vPosVelocity = g_CameraManager.m_vecVelocity;
    m_vTargetVelocity = g_CameraManager.m_vecLookAtVelocity;
}

void CDodgeballCameraCtrl::Update() {
    // Seeded with the current values: without an arena they come back unchanged, the spring has
    // nothing to pull on, and the remaining velocity is damped away.
    CVector pos = m_vPos, target = m_vTarget;
    CalcDesiredPositions(pos, target);
    CalcActualPositions(pos, target);
    const DodgeballCamButes& b = Butes();
    g_CameraManager.SetTransform(m_vPos, m_vTarget);
    g_CameraManager.SetVelocity(m_vPosVelocity);
    g_CameraManager.m_vecLookAtVelocity = m_vTargetVelocity;
    g_CameraManager.m_fNearClip = b.m_fNearClip;
    g_CameraManager.SetFOV(b.m_fFov);
}

int CDodgeballCameraCtrl::GetCameraTrackPos(CVector* out, int capacity) const {
    return dodgeball_rules::CameraTrackPoints(m_nTrackMask, out, std::min(capacity, kMaxTracked));
}

void CDodgeballCameraCtrl::CalcDesiredPositions(CVector& pos, CVector& target) const {
    DodgeballCamArena arena;
    if (!dodgeball_rules::CameraArena(arena)) return;
    CVector points[kTrackSlots];
    const int n = GetCameraTrackPos(points, kTrackSlots);
    CalcDesiredPositionsFor(arena, points, n, pos, target);
}

void CDodgeballCameraCtrl::CalcDesiredPositionsFor(const DodgeballCamArena& arena, const CVector* points, int n,
                                                   CVector& pos, CVector& target) {
    const DodgeballCamButes& b = Butes();
    const CVector& c = arena.centre;
    const CVector& B = arena.widthAxis;
    const CVector& A = arena.lengthAxis;
    CVector focus = c;
    if (n > 0) {
        // Points far off the court (a ball in the trees) pull the focus only
        // so far; the clamps are in world axes.
        float maxX = -100000.0f, minX = 100000.0f, maxY = -100000.0f, minY = 100000.0f;
        // Builds a box around the limited points and aims at its middle, so a crowd at one end
        // weighs no more than a single player there. With outerNearCorner.x at 10, points at x 2
        // and 30 count as 2 and 14 and give a focus x of 8. The height stays that of the centre.
        for (int i = 0; i < n; ++i) {
            maxX = std::max(maxX, std::min(points[i].x, arena.outerNearCorner.x + kFocusReachX));
            minX = std::min(minX, std::max(points[i].x, arena.outerFarCorner.x - kFocusReachX));
            maxY = std::max(maxY, std::min(points[i].y, arena.outerNearCorner.y + kFocusReachY));
            minY = std::min(minY, std::max(points[i].y, arena.outerFarCorner.y - kFocusReachY));
        }
        focus.x = 0.5f * (maxX + minX);
        focus.y = 0.5f * (maxY + minY);
    }
    CVector d = focus - (c - B * kLookFrom);
    d.Normalize();
    const float pitch = b.m_fPitch * kPi / 180.0f;
    float cp = 1.0f, sp = 0.0f;
    gPitchCosSin.Of(pitch, cp, sp);
    // Leans the reversed view direction upwards by the pitch: at 30 degrees, about 0.87 back and
    // 0.5 up for a level direction.
    CVector back = d * -cp + CVector(0.0f, 0.0f, sp);
    back.Normalize();
    const float side = DotProduct(focus - c, B);
    if (side < 0.0f) back.x = -back.x;

    pos = focus;
    CalcCamContainingPos(pos, back, points, n);

    float across = std::clamp(DotProduct(pos - focus, -B), b.m_fMinDistance, b.m_fMaxDistance);
    // Limits the distance from the court centre as well as from the focus. With a maximum of 12, a
    // focus 3 towards the camera and 11 across, the excess is 2 and across becomes 9. This cut
    // comes after the clamp, so it may go below the minimum distance.
    const float excess = across + DotProduct(focus - c, -B) - b.m_fMaxDistance;
    if (excess > 0.0f) across -= excess;
    const float reach = kAlongShare * b.m_fMaxDistance;
    const float along = std::clamp(DotProduct(pos - focus, A), -reach, reach);
    // Only the rise found by the fit is capped at 6; the tuned camera height is added on top
    // afterwards.
    const float height = std::min(pos.z - c.z, kMaxRise);
    pos = focus + A * along - B * across + CVector(0.0f, 0.0f, height);
    pos.z += b.m_fCamHeight;
    target = focus;
    target.z += b.m_fTargetHeight;
}

void CDodgeballCameraCtrl::CalcCamContainingPos(CVector& pos, const CVector& back, const CVector* points, int n) {
    const DodgeballCamButes& b = Butes();
    const float half = g_CameraManager.GetFOV() * kPi / 180.0f * 0.5f;
    CVector s = CrossProduct(back, CVector(0.0f, 0.0f, 1.0f));
    s.Normalize();
    float ca = 1.0f, sa = 0.0f;
    gHalfFovCosSin.Of(half, ca, sa);
    // Both side planes pass through pos with normals pointing into the wedge, and the middle plane
    // holds the view axis, so the three meet in the wedge's tip.
    CPlane left(pos, s * ca - back * sa);
    CPlane right(pos, s * -ca - back * sa);
    CPlane middle(pos, CrossProduct(s, back));
    for (int i = 0; i < n; ++i) {
        for (CPlane* plane : {&left, &right}) {
            const float inside = DotProduct(points[i], plane->normal) - plane->d;
            // Planes are only ever pushed outwards, so later points cannot undo earlier ones. A
            // point at -1 with a margin of 2 lowers d by 3 and then lies exactly 2 inside.
            if (inside < b.m_fViewMargin) plane->d -= b.m_fViewMargin - inside;
        }
    }
    CVector out;
    // If the planes have no common point, pos keeps the value the caller passed in.
    if (middle.GetIntersection(left, right, out)) pos = out;
}

void CDodgeballCameraCtrl::CalcActualPositions(const CVector& desiredPos, const CVector& desiredTarget) {
    const DodgeballCamButes& b = Butes();
    const float dt = CTimer::ms_fTimeStep / 50.0f;
    const float k = dodgeball_rules::PlayerHasTarget() ? 1.0f : kFollowWithoutTarget;
    // The pull is added before the damping, and the damped velocity moves the camera. Position and
    // target share spring and damping, so they settle alike.
    m_vPosVelocity += (desiredPos - m_vPos) * (dt * k * b.m_fSpring);
    m_vTargetVelocity += (desiredTarget - m_vTarget) * (dt * k * b.m_fSpring);
    m_vPosVelocity *= b.m_fDamping;
    m_vTargetVelocity *= b.m_fDamping;
    m_vPos += m_vPosVelocity;
    m_vTarget += m_vTargetVelocity;
}

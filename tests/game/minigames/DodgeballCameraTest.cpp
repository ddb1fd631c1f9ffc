// The arena camera's place: backed off until every tracked point is inside
// the view, and on the far side of the court from the centre's points.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/dodgeball/DodgeballCameraCtrl.h"
#include "game/tuning/GameButes.h"

namespace {

// Checks the camera's placement sums on a made-up court, then one step of the movement that
// follows them. The static functions are fed points directly and their results are measured
// against the view's side planes, which SideDistances works out separately, or against the court's
// axes. Limits are read from the camera's own tuning record, so the tests follow its values.
constexpr float kPi = 3.1415927f;

// The centre is away from the origin, so a position worked out without adding the centre would be
// noticed.
DodgeballCamArena Court() {
    DodgeballCamArena a;
    a.centre = CVector(10.0f, 20.0f, 1.0f);
    a.widthAxis = CVector(1.0f, 0.0f, 0.0f);
    a.lengthAxis = CVector(0.0f, 1.0f, 0.0f);
    a.outerNearCorner = CVector(16.0f, 30.0f, 1.0f);
    a.outerFarCorner = CVector(4.0f, 10.0f, 1.0f);
    return a;
}

// How far inside each side plane of the wedge from pos opening along -back.
void SideDistances(const CVector& pos, const CVector& back, const CVector& p, float& left, float& right) {
    // The field of view is in degrees and spans both sides, so each side plane is turned by half
    // of it, in radians.
    const float half = g_CameraManager.GetFOV() * kPi / 180.0f * 0.5f;
    // For back = (-1, 0, 0) this gives (0, 1, 0), the horizontal direction across the view.
    CVector s = CrossProduct(back, CVector(0.0f, 0.0f, 1.0f));
    s.Normalize();
    // Both normals have length 1 and point into the view, so the dot products below are distances,
    // negative for a point outside.
    const CVector m = s * std::cos(half) - back * std::sin(half);
    const CVector m2 = s * -std::cos(half) - back * std::sin(half);
    left = DotProduct(p - pos, m);
    right = DotProduct(p - pos, m2);
}

TEST(DodgeballCamera, TheContainingPositionKeepsEveryPointAMarginInsideTheView) {
    const CVector back(-1.0f, 0.0f, 0.0f);
    const CVector points[] = {{10, 12, 1}, {10, 28, 1}, {14, 20, 1}, {6, 18, 1}};
    CVector pos(10.0f, 20.0f, 1.0f);
    // pos is both input and result: it starts at the centre and is moved along back.
    CDodgeballCameraCtrl::CalcCamContainingPos(pos, back, points, 4);
    const float margin = CDodgeballCameraCtrl::Butes().m_fViewMargin;
    float tightest = 1e9f;
    for (const CVector& p : points) {
        float l = 0.0f, r = 0.0f;
        SideDistances(pos, back, p, l, r);
        EXPECT_GE(l, margin - 1e-3f);
        EXPECT_GE(r, margin - 1e-3f);
        tightest = std::min({tightest, l, r});
    }
    // Backing off further would increase every distance, so a smallest distance equal to the
    // margin shows that the camera stopped as soon as it could.
    EXPECT_NEAR(tightest, margin, 1e-3f) << "backed off no further than the widest point needs";
    EXPECT_LT(pos.x, 6.0f) << "behind the points, along the back direction";
}

TEST(DodgeballCamera, WithOnlyTheCentreOrNothingTrackedTheCameraSitsAcrossTheCourtFromIt) {
    const DodgeballCamButes& b = CDodgeballCameraCtrl::Butes();
    const DodgeballCamArena court = Court();
    const CVector centreOnly[] = {court.centre};
    // The count, not the array, says how many points are tracked; none must give the same view as
    // the centre alone.
    for (int n : {0, 1}) {
        CVector pos, target;
        CDodgeballCameraCtrl::CalcDesiredPositionsFor(court, centreOnly, n, pos, target);
        EXPECT_FLOAT_EQ(target.x, court.centre.x);
        EXPECT_FLOAT_EQ(target.y, court.centre.y);
        EXPECT_FLOAT_EQ(target.z, court.centre.z + b.m_fTargetHeight);
        const float across = DotProduct(pos - court.centre, -court.widthAxis);
        EXPECT_GE(across, b.m_fMinDistance - 1e-4f) << n;
        EXPECT_LE(across, b.m_fMaxDistance + 1e-4f) << n;
        EXPECT_LE(pos.z - court.centre.z, 6.0f + b.m_fCamHeight + 1e-4f) << n;
    }
}

TEST(DodgeballCamera, PointsWiderThanTheViewCapTheDistance) {
    const DodgeballCamButes& b = CDodgeballCameraCtrl::Butes();
    const DodgeballCamArena court = Court();
    // The points lie 60 to either side of the centre along the court, too wide a spread to fit
    // from the greatest distance.
    const CVector wide[] = {{10, -40, 1}, {10, 80, 1}};
    CVector pos, target;
    CDodgeballCameraCtrl::CalcDesiredPositionsFor(court, wide, 2, pos, target);
    EXPECT_NEAR(DotProduct(pos - court.centre, -court.widthAxis), b.m_fMaxDistance, 1e-3f);
    // The along offset stays within a third of the greatest distance.
    EXPECT_LE(std::fabs(DotProduct(pos - target, court.lengthAxis)), 0.33f * b.m_fMaxDistance + 1e-3f);
}

TEST(DodgeballCamera, TheFollowIsADampedSpringThatPullsHarderWithoutATarget) {
    CDodgeballCameraCtrl camera;
    // The time step is a global, so it is put back right after the call, before any check.
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 50.0f;  // one second
    camera.CalcActualPositions(CVector(1.0f, 0.0f, 0.0f), CVector(0.0f, 2.0f, 0.0f));
    CTimer::ms_fTimeStep = step;
    const DodgeballCamButes& b = CDodgeballCameraCtrl::Butes();
    // No player, so no target: 1.3 times the spring, then the damping.
    EXPECT_NEAR(camera.m_vPosVelocity.x, 1.3f * b.m_fSpring * b.m_fDamping, 1e-5f);
    // The position moves by the new, damped velocity over one second, so both numbers are equal;
    // the velocity from before the step would have left it at 0.
    EXPECT_NEAR(camera.m_vPos.x, camera.m_vPosVelocity.x, 1e-6f);
    // The look-at point follows with the same spring; it has 2 to go instead of 1, so it moves
    // twice as far.
    EXPECT_NEAR(camera.m_vTarget.y, 2.0f * 1.3f * b.m_fSpring * b.m_fDamping, 1e-5f);
}

}  // namespace

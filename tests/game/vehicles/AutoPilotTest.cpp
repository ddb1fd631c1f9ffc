#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/core/AiPaths.h"
#include "game/core/Navigation.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/Curves.h"
#include "game/vehicles/VehiclePath.h"
#include "game/world/ColStore.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

using testvehicle::TestVehicle;

// Authored routes by index, as the AI's path manager would lend them.
class RouteTable final : public IAiPaths {
public:
    std::vector<std::vector<CVector>> routes;
    int RoutePointCount(int route) override {
        return route >= 0 && route < static_cast<int>(routes.size()) ? static_cast<int>(routes[route].size()) : 0;
    }
    CVector RoutePointPosition(int route, int point) override {
        const std::vector<CVector>& r = routes.at(static_cast<size_t>(route));
        return r.at(static_cast<size_t>(std::min<int>(point, static_cast<int>(r.size()) - 1)));
    }
};

// The heading whose forward vector is +x.
constexpr float kRailsFaceEast = -1.5707963f;

void SetRailsClock(uint32_t previous, uint32_t now) {
    CTimer::m_snPreviousTimeInMilliseconds = previous;
    CTimer::m_snTimeInMilliseconds = now;
}

class AutoPilotRails : public ::testing::Test {
protected:
    void SetUp() override {
        kart_ = testvehicle::StartKartWorld();
        ASSERT_NE(kart_, nullptr) << "the sample handling table";
        // A straight road east, then a square corner north.
        routes_.routes = {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}}, {{5, 5, 0}}};
        SetAiPaths(&routes_);
        CTimer::ms_fTimeStep = 1.0f;
        SetRailsClock(1000, 1000);
    }
    void TearDown() override {
        SetAiPaths(nullptr);
        for (CVehicle* v : vehicles_) delete v;
        CModelInfo::Initialise();
    }
    TestVehicle* Make() {
        auto* v = new TestVehicle("kart", CREATOR_SCRIPT);
        vehicles_.push_back(v);
        return v;
    }
    RouteTable routes_;
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kart_;
};

TEST_F(AutoPilotRails, ModifySpeedKeepsThePlaceOnTheCurve) {
    CAutoPilot pilot;
    EXPECT_EQ(pilot.m_fCurveProgress, 0.0f);
    EXPECT_EQ(pilot.m_nTempActionEndTime, 0u);
    EXPECT_EQ(pilot.m_fFollowDistance, 0.0f);
    pilot.m_fSpeed = 10.0f;
    pilot.FollowRoute(0, true, false);
    // The first curve, 10 units at 10 units a second.
    ASSERT_EQ(pilot.m_nMission, CARMISSION_FOLLOW_ROUTE);
    EXPECT_EQ(pilot.m_nRoutePoint, 1);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, 1000u);
    EXPECT_EQ(pilot.m_nTimeToSpendOnCurve, 1000u);

    // Halfway, half the speed: twice the time, the same place.
    SetRailsClock(1500, 1520);
    pilot.ModifySpeed(5.0f);
    EXPECT_EQ(pilot.m_nTimeToSpendOnCurve, 2000u);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, 500u);
    EXPECT_FLOAT_EQ(pilot.CurveProgressAt(1500), 0.5f);

    // Stopped, the progress is kept and the curve untimed; a new speed
    // times it again from there.
    SetRailsClock(1700, 1720);
    pilot.ModifySpeed(0.0f);
    EXPECT_EQ(pilot.m_fSpeed, 0.0f);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve);
    EXPECT_EQ(pilot.m_nTimeToSpendOnCurve, CAutoPilot::kNoCurve);
    EXPECT_FLOAT_EQ(pilot.m_fCurveProgress, 0.6f);
    SetRailsClock(3000, 3020);
    pilot.ModifySpeed(8.0f);
    EXPECT_EQ(pilot.m_nTimeToSpendOnCurve, 1250u);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, 2250u);
    EXPECT_FLOAT_EQ(pilot.CurveProgressAt(3000), 0.6f);

    // So early in the game that the curve would have begun before the
    // clock: it waits untimed, its progress kept.
    pilot.ModifySpeed(0.0f);
    SetRailsClock(100, 120);
    pilot.ModifySpeed(8.0f);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve);
    EXPECT_FLOAT_EQ(pilot.m_fCurveProgress, 0.6f);
}

TEST_F(AutoPilotRails, RoutePointsAndDirections) {
    CAutoPilot pilot;
    pilot.m_nRoute = 0;
    struct Case {
        int point;
        CVector position, last, dir, lastDir;
    } cases[] = {
        // At point 0 the last direction is the first leg's.
        {0, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}},
        {2, {20, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 0, 0}},
        // At the last point the direction is the last leg's.
        {3, {20, 10, 0}, {20, 0, 0}, {0, 10, 0}, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        pilot.m_nRoutePoint = c.point;
        float dx = 0, dy = 0, ldx = 0, ldy = 0;
        pilot.GetRouteDirections(dx, dy);
        pilot.GetRouteLastDirections(ldx, ldy);
        EXPECT_EQ(pilot.GetRouteNodePosition().x, c.position.x) << c.point;
        EXPECT_EQ(pilot.GetRouteNodePosition().y, c.position.y) << c.point;
        if (c.point > 0) {
            EXPECT_EQ(pilot.GetRouteLastNodePosition().x, c.last.x) << c.point;
            EXPECT_EQ(pilot.GetRouteLastNodePosition().y, c.last.y) << c.point;
        }
        EXPECT_EQ(dx, c.dir.x) << c.point;
        EXPECT_EQ(dy, c.dir.y) << c.point;
        EXPECT_EQ(ldx, c.lastDir.x) << c.point;
        EXPECT_EQ(ldy, c.lastDir.y) << c.point;
    }
    pilot.m_nRoutePoint = 2;
    EXPECT_TRUE(pilot.IncRouteNode());
    EXPECT_FALSE(pilot.IncRouteNode()) << "past the last point";

    // A route that does not exist: origin, nothing written, no step.
    pilot.m_nRoute = 7;
    pilot.m_nRoutePoint = 0;
    float dx = 3.0f, dy = 4.0f;
    pilot.GetRouteDirections(dx, dy);
    pilot.GetRouteLastDirections(dx, dy);
    EXPECT_EQ(dx, 3.0f);
    EXPECT_EQ(dy, 4.0f);
    EXPECT_EQ(pilot.GetRouteNodePosition().Magnitude(), 0.0f);
    EXPECT_FALSE(pilot.IncRouteNode());
    // On rails, a missing route and a route of one point stop the vehicle;
    // steered with physics the mission stands.
    for (int route : {7, 1}) {
        pilot.FollowRoute(route, true, true);
        EXPECT_EQ(pilot.m_nMission, CARMISSION_STOPPED) << route;
    }
    pilot.FollowRoute(1, false, true);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_FOLLOW_ROUTE_LOOPED);
}

TEST_F(AutoPilotRails, MissionsAndDrivingModesOutsideTheirRangesAreRefused) {
    CAutoPilot pilot;
    for (int mission : {0, 7, 28}) EXPECT_TRUE(pilot.SetMission(mission)) << mission;
    EXPECT_EQ(pilot.m_nMission, 28);
    for (int mission : {-1, 29, 200}) EXPECT_FALSE(pilot.SetMission(mission)) << mission;
    EXPECT_EQ(pilot.m_nMission, 28);
    for (int mode : {0, 5}) EXPECT_TRUE(pilot.SetDrivingMode(mode)) << mode;
    for (int mode : {-1, 6}) EXPECT_FALSE(pilot.SetDrivingMode(mode)) << mode;
    EXPECT_EQ(pilot.m_nDrivingMode, 5);
}

TEST_F(AutoPilotRails, CurvePointAndVelocity) {
    const CVector east(1, 0, 0), north(0, 1, 0);
    struct Case {
        CVector a, b, dirA, dirB;
        float t;
        int ms;
        CVector point, velocity;
    } cases[] = {
        // Straight, 10 units in a second: 10 t along, 5 units a second.
        {{0, 0, 0}, {10, 0, 0}, east, east, 0.0f, 1000, {0, 0, 0}, {5, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, east, east, 0.3f, 1000, {3, 0, 0}, {5, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, east, east, 1.0f, 1000, {10, 0, 0}, {5, 0, 0}},
        // A square corner: its ends exactly, halfway pulled into the bend.
        {{0, 0, 0}, {10, 10, 0}, east, north, 0.0f, 2000, {0, 0, 0}, {7.0710678f / 2, 0, 0}},
        {{0, 0, 0}, {10, 10, 0}, east, north, 1.0f, 2000, {10, 10, 0}, {0, 7.0710678f / 2, 0}},
        {{0, 0, 0}, {10, 10, 0}, east, north, 0.5f, 2000, {6.7677670f, 3.2322330f, 0}, {1.7677670f, 1.7677670f, 0}},
        // A curve of no duration has no velocity.
        {{0, 0, 0}, {10, 0, 0}, east, east, 0.5f, 0, {5, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CVector point, velocity;
        CCurves::CalcCurvePoint(&c.a, &c.b, &c.dirA, &c.dirB, c.t, c.ms, &point, &velocity);
        EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.t;
        EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.t;
        EXPECT_EQ(point.z, 0.0f);
        EXPECT_NEAR(velocity.x, c.velocity.x, 1e-4f) << c.t << " " << c.ms;
        EXPECT_NEAR(velocity.y, c.velocity.y, 1e-4f) << c.t << " " << c.ms;
    }
    // Nearly parallel directions add the sideways offset; a bend does not.
    const CVector a(0, 0, 0), b(10, 3, 0);
    EXPECT_NEAR(CCurves::CalcSpeedScaleFactor(&a, &b, 1, 0, 1, 0), std::sqrt(109.0f) + 3.0f, 1e-4f);
    EXPECT_NEAR(CCurves::CalcSpeedScaleFactor(&a, &b, 1, 0, 0, 1), std::sqrt(109.0f), 1e-4f);
    // The curve's time, held in the clock's range.
    EXPECT_EQ(CCurves::CurveTime(10.0f, 25.0f), 2500u);
    EXPECT_EQ(CCurves::CurveTime(0.0f, 25.0f), 0xFFFFFFFEu);
    EXPECT_EQ(CCurves::CurveTime(1e-6f, 1e6f), 0xFFFFFFFEu);
}

TEST_F(AutoPilotRails, RouteOnRailsPlacesTheVehicleOnItsCurve) {
    TestVehicle* v = Make();
    v->PlaceOnGround(0, 0, 0, kRailsFaceEast);
    v->m_autoPilot.m_nCruiseSpeed = 10;
    v->FollowRoute(0, true, false);
    ASSERT_EQ(v->GetStatus(), VEHSTATUS_ON_RAILS);
    ASSERT_EQ(v->m_autoPilot.m_fSpeed, 10.0f);
    const float lift = v->GetHeightAboveRoad();

    // A third of the way along the first leg: the front on the curve, the
    // body 1.5 behind it, facing east, the curve's speed per time step.
    SetRailsClock(1300, 1300);
    CCarCtrl::UpdateCarOnPath(v);
    const CVector pos = v->GetPosition();
    EXPECT_NEAR(pos.x, 1.5f, 1e-3f);
    EXPECT_NEAR(pos.y, 0.0f, 1e-3f);
    EXPECT_NEAR(pos.z, lift, 1e-3f) << "no ground: the last heights";
    EXPECT_NEAR(v->GetForwardVector().x, 1.0f, 1e-3f);
    EXPECT_NEAR(v->m_vecMoveSpeed.x, 10.0f / 2.0f / 30.0f, 1e-4f);
    EXPECT_EQ(v->m_brakePedal, 0.0f);

    // The next legs follow as each curve ends; past the last the vehicle
    // stops.
    SetRailsClock(2100, 2100);
    CCarCtrl::UpdateCarOnPath(v);
    EXPECT_EQ(v->m_autoPilot.m_nRoutePoint, 2);
    EXPECT_EQ(v->m_autoPilot.m_nTimeEnteredCurve, 2000u);
    for (uint32_t t = 2100; t < 6000 && v->m_autoPilot.m_nMission != CARMISSION_STOPPED; t += 100) {
        SetRailsClock(t, t + 100);
        CCarCtrl::UpdateCarOnPath(v);
    }
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_STOPPED);
    SetRailsClock(6000, 6020);
    CCarCtrl::UpdateCarOnPath(v);
    EXPECT_EQ(v->m_vecMoveSpeed.Magnitude(), 0.0f);
    EXPECT_EQ(v->m_brakePedal, 0.5f);
    EXPECT_TRUE(v->m_vehicleFlags & CVehicle::kFlagHandbrake);
    EXPECT_EQ(v->m_autoPilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve);

    // Looped, the route starts again at its first leg.
    SetRailsClock(7000, 7000);
    v->m_autoPilot.m_fSpeed = 10.0f;
    v->m_autoPilot.FollowRoute(0, true, true);
    v->m_autoPilot.m_nRoutePoint = 3;
    SetRailsClock(9000, 9000);
    CCarCtrl::UpdateCarOnPath(v);
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_FOLLOW_ROUTE_LOOPED);
    EXPECT_EQ(v->m_autoPilot.m_nRoutePoint, 1);
    EXPECT_EQ(v->m_autoPilot.m_nTimeEnteredCurve, 9000u);
}

TEST_F(AutoPilotRails, WaitingOnRailsEndsWhenTheTrafficAllowsAndHoldsItsPlace) {
    TestVehicle* v = Make();
    v->PlaceOnGround(0, 0, 0, kRailsFaceEast);
    CAutoPilot& pilot = v->m_autoPilot;
    pilot.m_nCruiseSpeed = 10;
    v->FollowRoute(0, true, false);
    pilot.m_nDrivingMode = DRIVINGMODE_AVOID_CARS;  // the traffic allows the cruise speed
    pilot.m_nTempAction = TEMPACT_WAIT;
    pilot.m_nTempActionEndTime = 1200;
    // Braking at 3 a step, the curve speed falls to 0 and the vehicle holds
    // still with its place on the curve kept.
    for (uint32_t t = 1000; t <= 1080; t += 20) {
        SetRailsClock(t, t + 20);
        CCarCtrl::UpdateCarOnPath(v);
    }
    EXPECT_EQ(pilot.m_fSpeed, 0.0f);
    EXPECT_EQ(pilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve);
    EXPECT_GT(pilot.m_fCurveProgress, 0.0f);
    EXPECT_EQ(v->m_vecMoveSpeed.Magnitude(), 0.0f);
    EXPECT_EQ(pilot.m_nTempAction, TEMPACT_WAIT);
    // Past its end with no speed allowed the wait goes on a second more.
    pilot.m_nCruiseSpeed = 0;
    SetRailsClock(1300, 1320);
    CCarCtrl::UpdateCarOnPath(v);
    EXPECT_EQ(pilot.m_nTempAction, TEMPACT_WAIT);
    EXPECT_EQ(pilot.m_nTempActionEndTime, 2320u);
    // Allowed again, the wait ends and the stuck timers restart.
    pilot.m_nCruiseSpeed = 10;
    SetRailsClock(2400, 2420);
    CCarCtrl::UpdateCarOnPath(v);
    EXPECT_EQ(pilot.m_nTempAction, TEMPACT_NONE);
    EXPECT_EQ(pilot.m_nTimeLastMoved, 2420u);
    EXPECT_EQ(pilot.m_nTimeOfLastReasonToStop, 2420u);
}

TEST_F(AutoPilotRails, DraggedToAPointTheVehicleLeansBetweenItsWheelsHeights) {
    TestVehicle* v = Make();
    v->PlaceOnGround(0, 0, 0, kRailsFaceEast);
    // No ground anywhere: each wheel keeps its last height.
    v->m_frontGroundZ = 2.0f;
    v->m_rearGroundZ = 1.0f;
    CVector front(4.0f, 0.0f, 0.0f);
    CEntity* hit = nullptr;
    CCarCtrl::DragCarToPoint(v, &front, hit);
    EXPECT_EQ(hit, nullptr);
    const CVector pos = v->GetPosition();
    // The rear lies 3 behind the front on the line to the old rear point.
    EXPECT_NEAR(pos.x, 2.5f, 1e-3f);
    EXPECT_NEAR(pos.y, 0.0f, 1e-3f);
    EXPECT_NEAR(pos.z, 1.5f + v->GetHeightAboveRoad(), 1e-3f);
    const CVector forward = v->GetForwardVector();
    EXPECT_NEAR(forward.z, std::sin(std::atan(1.0f / 3.0f)), 1e-3f);
    EXPECT_NEAR(forward.x, std::cos(std::atan(1.0f / 3.0f)), 1e-3f);
    EXPECT_NEAR(v->GetUpVector().z, std::cos(std::atan(1.0f / 3.0f)), 1e-3f);
    EXPECT_EQ(v->m_frontGroundZ, 2.0f);
    EXPECT_EQ(v->m_rearGroundZ, 1.0f);
}

TEST_F(AutoPilotRails, HoldingMissionsStopTheVehicleOnRails) {
    TestVehicle* v = Make();
    v->PlaceOnGround(0, 0, 0, kRailsFaceEast);
    v->m_autoPilot.m_nCruiseSpeed = 10;
    v->FollowRoute(0, true, false);
    v->m_vecMoveSpeed = CVector(0.2f, 0, 0);
    for (int mission : {CARMISSION_STOPPED, CARMISSION_HOLD_10, CARMISSION_HOLD}) {
        v->m_autoPilot.m_nMission = static_cast<int8_t>(mission);
        v->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagHandbrake);
        CCarCtrl::UpdateCarOnRails(v);
        EXPECT_EQ(v->m_vecMoveSpeed.Magnitude(), 0.0f) << mission;
        EXPECT_EQ(v->m_brakePedal, 0.5f) << mission;
        EXPECT_TRUE(v->m_vehicleFlags & CVehicle::kFlagHandbrake) << mission;
        EXPECT_EQ(v->m_autoPilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve) << mission;
    }
}

// The walkable mesh's planner, as far as a bike's path asks it: a path
// from anywhere starts at one point.
class MeshStart final : public INavigation {
public:
    bool found = false;
    CVector first;
    bool FirstMeshPathPoint(const CVector&, const CVector&, CVector& point) override {
        point = first;
        return found;
    }
};

TEST_F(AutoPilotRails, ABikesPathRidesTheRoadWhileItLeadsOnThenGoesStraight) {
    // A road east along y = 0, a node every 20 units.
    ASSERT_TRUE(path_fixture::Load(path_fixture::Grids(
        path_fixture::Graph({{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {60, 0, 0}, {80, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}))));
    MeshStart mesh;
    SetNavigation(&mesh);
    TestVehicle* v = Make();
    v->PlaceOnGround(-5, 0, 0, kRailsFaceEast);
    struct Case {
        CVector target;
        bool meshFound;
        bool useRoad;
        CVector intermediate;
    } cases[] = {
        // Far past the road's end: along the road first.
        {{150, 0, 0}, false, true, {150, 0, 0}},
        // The mesh path from the road's last node starts the way off it.
        {{150, 40, 0}, true, true, {85, 5, 0}},
        // Its nearest node is the first the road leads to: straight there.
        {{25, 3, 0}, false, false, {25, 3, 0}},
        // Nearest another node, but within 30 of the first node the road
        // leads to: straight there.
        {{55, 12, 0}, false, false, {55, 12, 0}},
    };
    for (const Case& c : cases) {
        CVehiclePath path;
        mesh.found = c.meshFound;
        mesh.first = CVector(85, 5, 0);
        path.SetTargetPos(c.target);
        EXPECT_FALSE(path.m_bValid);
        CVector next;
        path.GetNextPoint(v, next);
        EXPECT_TRUE(path.m_bValid);
        EXPECT_EQ(path.m_bUseRoad, c.useRoad) << c.target.x << "," << c.target.y;
        EXPECT_EQ(v->m_autoPilot.m_vecTargetCoors.x, c.intermediate.x) << c.target.x;
        EXPECT_EQ(v->m_autoPilot.m_vecTargetCoors.y, c.intermediate.y) << c.target.x;
        EXPECT_TRUE(path.GetNeedsToUseWalkableMesh()) << "the road not reached yet";
        if (c.useRoad) {
            ASSERT_NE(v->m_autoPilot.GetNewNode(), nullptr);
            EXPECT_NEAR(next.x, v->m_autoPilot.GetNewNode()->GetCoors().x, 0.01f) << "the node ahead, beside it";
            EXPECT_GT(next.x, v->GetPosition().x);
            EXPECT_NE(next.y, 0.0f);
        } else {
            EXPECT_EQ(next.x, c.target.x);
            EXPECT_EQ(next.y, c.target.y);
        }
        // The same target keeps the plan.
        path.SetTargetPos(c.target);
        EXPECT_TRUE(path.m_bValid);
    }
    SetNavigation(nullptr);
    path_fixture::Empty();
}

}  // namespace

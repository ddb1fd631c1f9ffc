// The traffic's control of an AI vehicle, read back from its controls and
// its autopilot: joining the road graph, steering with physics, slowing for
// the cars and peds ahead and weaving through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/peds/Ped.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

using path_fixture::Graph;
using path_fixture::Grids;
using path_fixture::Lanes;

constexpr float kNorth = 0.0f;
constexpr float kSouth = 3.14159265f;

// Records what the traffic tells the peds.
class PedLog : public ITrafficPeds {
public:
    void ApproachingCar(CEntity* ped, CVehicle*) override { warned.push_back(ped); }
    void SetEvasiveDive(CEntity* ped, CVehicle*) override { dived.push_back(ped); }
    std::vector<CEntity*> warned, dived;
};

class TrafficControl : public ::testing::Test {
protected:
    void SetUp() override {
        kart_ = testvehicle::StartKartWorld();
        ASSERT_NE(kart_, nullptr) << "the sample handling table";
        path_fixture::Empty();
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snPreviousTimeInMilliseconds = 9980;
        CTimer::m_snTimeInMilliseconds = 10000;
        SetTrafficPeds(&log_);
    }
    void TearDown() override {
        SetTrafficPeds(nullptr);
        for (CPed* p : peds_) {
            CWorld::Remove(p);
            delete p;
        }
        for (CVehicle* v : vehicles_) {
            CWorld::Remove(v);
            delete v;
        }
        path_fixture::Empty();
        CModelInfo::Initialise();
    }
    // An AI vehicle standing at the point, in the world's sectors.
    testvehicle::TestVehicle* Make(CVector at, float heading = kNorth, int mission = CARMISSION_STOPPED) {
        auto* v = new testvehicle::TestVehicle("kart", CREATOR_SCRIPT);
        v->PlaceOnGround(at.x, at.y, at.z, heading);
        v->SetStatus(VEHSTATUS_PHYSICS);
        v->m_autoPilot.m_nMission = static_cast<int8_t>(mission);
        CWorld::Add(v);
        vehicles_.push_back(v);
        return v;
    }
    CPed* PedAt(CVector at) {
        CPed* p = new CPed;
        p->SetPosition(at);
        CWorld::Add(p);
        peds_.push_back(p);
        return p;
    }
    // A north-south road of three nodes 20 apart; the first link one-way
    // (northwards only) when asked.
    static void Road(bool oneWayStart = false) {
        ASSERT_TRUE(path_fixture::Load(Grids(Graph({CVector(0, 0, 0), CVector(0, 20, 0), CVector(0, 40, 0)},
                                                   {{0, 1}, {1, 2}},
                                                   {oneWayStart ? Lanes{0, 1} : Lanes{1, 1}, Lanes{1, 1}}))));
    }
    static void Steer(CVehicle* v) { CCarCtrl::SteerAICarWithPhysics(v); }
    static bool Handbrake(const CVehicle* v) { return (v->m_vehicleFlags & CVehicle::kFlagHandbrake) != 0; }

    PedLog log_;
    std::vector<CVehicle*> vehicles_;
    std::vector<CPed*> peds_;
    std::unique_ptr<coltest::Model> kart_;
};

TEST_F(TrafficControl, JoiningTheRoadTakesTheNearestSegmentInItsAllowedDirection) {
    // Node 1 is the nearest node from both places.
    struct Case {
        bool oneWay;
        float y, heading;
        int oldNode, newNode;
        bool turned;
    } cases[] = {
        {false, 18, kNorth, 0, 1, false},  // drives on towards the nearest node
        {false, 21, kSouth, 1, 0, true},   // faces the far end: set to drive away from the nearest node
        {true, 21, kSouth, 0, 1, false},   // one-way: the allowed direction whatever it faces
    };
    for (const Case& c : cases) {
        Road(c.oneWay);
        CVehicle* v = Make(CVector(0, c.y, 0), c.heading);
        bool turned = !c.turned;
        CCarCtrl::JoinCarWithRoadSystem(v, &turned);
        const CAutoPilot& pilot = v->m_autoPilot;
        EXPECT_EQ(pilot.m_nOldNode, c.oldNode) << c.oneWay << " " << c.heading;
        EXPECT_EQ(pilot.m_nNewNode, c.newNode) << c.oneWay << " " << c.heading;
        EXPECT_EQ(turned, c.turned);
        EXPECT_EQ(pilot.m_nNewLink, 0);
        EXPECT_EQ(pilot.m_nNewDirection, c.oldNode < c.newNode ? -1 : 1);
    }
}

TEST_F(TrafficControl, WithoutARoadNoNodeIsJoinedAndTheGoToDrivesStraight) {
    CVehicle* v = Make(CVector(200, 18, 0));
    v->m_autoPilot.m_nOldNode = v->m_autoPilot.m_nNewNode = 5;
    bool turned = true;
    CCarCtrl::JoinCarWithRoadSystem(v, &turned);
    EXPECT_FALSE(turned);
    EXPECT_EQ(v->m_autoPilot.m_nOldNode, 0);
    EXPECT_EQ(v->m_autoPilot.m_nNewNode, 0);
    // No path: failure, the target kept for the direct drive.
    EXPECT_TRUE(CCarCtrl::JoinCarWithRoadSystemGotoCoors(v, CVector(0, 60, 0), false));
    EXPECT_FLOAT_EQ(v->m_autoPilot.m_vecTargetCoors.y, 60.0f);
    EXPECT_EQ(v->m_autoPilot.m_nNewNode, 0);
    EXPECT_EQ(v->m_autoPilot.m_nPathNodeCount, 0);

    // A road of five nodes (the searches start and end at nodes with two
    // links): the path from the node nearest the vehicle onwards.
    ASSERT_TRUE(path_fixture::Load(Grids(Graph(
        {CVector(0, 0, 0), CVector(0, 20, 0), CVector(0, 40, 0), CVector(0, 60, 0), CVector(0, 80, 0)},
        {{0, 1}, {1, 2}, {2, 3}, {3, 4}}))));
    CVehicle* w = Make(CVector(0, 15, 0));
    EXPECT_FALSE(CCarCtrl::JoinCarWithRoadSystemGotoCoors(w, CVector(0, 70, 0), false));
    EXPECT_EQ(w->m_autoPilot.m_nOldNode, 1);
    EXPECT_EQ(w->m_autoPilot.m_nNewNode, 2);
    EXPECT_EQ(w->m_autoPilot.m_nPathNodeCount, 1);  // node 3 still to go
    // A target the path cannot bring it nearer to: straight there.
    EXPECT_TRUE(CCarCtrl::JoinCarWithRoadSystemGotoCoors(w, CVector(0, 19, 0), false));
}

TEST_F(TrafficControl, TheRandomPickerTurnsBackAtADeadEndAndTimesItsCurve) {
    Road();
    CVehicle* v = Make(CVector(0, 30, 0));
    CAutoPilot& pilot = v->m_autoPilot;
    pilot.m_nOldNode = 1;
    pilot.m_nNewNode = 2;
    CCarCtrl::FindLinksToGoWithTheseNodes(v);
    pilot.m_fSpeed = 0.0f;
    CCarCtrl::PickNextNodeRandomly(v);
    EXPECT_EQ(pilot.m_nNewNode, 1);  // node 2 has no way on
    EXPECT_EQ(pilot.m_nOldNode, 2);
    EXPECT_EQ(pilot.m_nTimeToSpendOnCurve, 10u);  // a standing curve
    EXPECT_EQ(pilot.m_nNewLane, 0);
}

TEST_F(TrafficControl, TemporaryActionsOverrideTheMission) {
    struct Case {
        int action;
        float steer, gas, brake;
        bool handbrake;
    } cases[] = {
        {TEMPACT_WAIT, 0, 0, 0.2f, false},         {TEMPACT_HANDBRAKE_STOP, 0, 0, 0, true},
        {TEMPACT_TURN_LEFT, 1, 1, 0, false},       {TEMPACT_TURN_RIGHT, -1, 1, 0, false},
        {TEMPACT_EMERGENCY_STOP, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        CVehicle* v = Make(CVector(0, 0, 0), kNorth, CARMISSION_CRUISE);
        v->m_autoPilot.m_nTempAction = static_cast<int8_t>(c.action);
        v->m_autoPilot.m_nTempActionEndTime = 10100;
        Steer(v);
        EXPECT_FLOAT_EQ(v->m_steerAngle, c.steer) << c.action;
        EXPECT_FLOAT_EQ(v->m_gasPedal, c.gas) << c.action;
        EXPECT_FLOAT_EQ(v->m_brakePedal, c.brake) << c.action;
        EXPECT_EQ(Handbrake(v), c.handbrake) << c.action;
        EXPECT_EQ(v->m_autoPilot.m_nTempAction, c.action);  // not over yet
    }
    // Reversing while still rolling forward brakes first; the action ends
    // once its time has passed.
    CVehicle* v = Make(CVector(0, 0, 0), kNorth, CARMISSION_STOPPED);
    v->m_autoPilot.m_nTempAction = TEMPACT_REVERSE;
    v->m_autoPilot.m_nTempActionEndTime = 9000;
    v->m_vecMoveSpeed = v->GetForwardVector() * 0.1f;
    Steer(v);
    EXPECT_FLOAT_EQ(v->m_gasPedal, 0.0f);
    EXPECT_FLOAT_EQ(v->m_brakePedal, 0.5f);
    EXPECT_EQ(v->m_autoPilot.m_nTempAction, TEMPACT_NONE);
}

TEST_F(TrafficControl, MissionsWithoutSteeringHoldOrLeaveTheControlsNeutral) {
    CVehicle* held = Make(CVector(0, 0, 0), kNorth, CARMISSION_HOLD);
    CVehicle* none = Make(CVector(10, 0, 0), kNorth, CARMISSION_NONE_7);
    none->m_gasPedal = 0.7f;
    none->SetSteerAngle(0.3f);
    Steer(held);
    Steer(none);
    EXPECT_FLOAT_EQ(held->m_brakePedal, 0.5f);
    EXPECT_TRUE(Handbrake(held));
    EXPECT_FLOAT_EQ(none->m_gasPedal, 0.0f);
    EXPECT_FLOAT_EQ(none->m_steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(none->m_brakePedal, 0.0f);
    EXPECT_FALSE(Handbrake(none));
}

TEST_F(TrafficControl, HeadingForAPointSteersAtItAndTurnsHardBehind) {
    CVehicle* v = Make(CVector(0, 0, 0), kNorth, CARMISSION_GOTO_COORDS_DIRECT);
    v->m_autoPilot.m_nCruiseSpeed = 20;
    v->m_autoPilot.m_vecTargetCoors = CVector(0, 50, 0);
    Steer(v);
    EXPECT_NEAR(v->m_steerAngle, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v->m_gasPedal, 1.0f);  // 20 wanted from standing: diff / 10 capped
    EXPECT_FALSE(Handbrake(v));
    // Behind it (a little to the west, so the turn is left) at speed.
    v->m_autoPilot.m_vecTargetCoors = CVector(-1, -50, 0);
    v->m_vecMoveSpeed = v->GetForwardVector() * 0.4f;
    Steer(v);
    EXPECT_FLOAT_EQ(v->m_steerAngle, 0.5f);
    EXPECT_TRUE(Handbrake(v));
}

TEST_F(TrafficControl, TrafficLimitsTheSpeedByDrivingMode) {
    // A car on the next lane ahead, driving at exactly the wanted velocity:
    // no collision course, but it still holds the vehicle to 0.615 of its
    // cruise speed; modes 2 and 3 never scan.
    const float apart = 0.8f / 1.3f;  // the factor of a car on no collision course
    struct Case {
        int mode;
        float limit;
        bool scanned;
    } cases[] = {
        {DRIVINGMODE_STOP_FOR_CARS, apart * 20, true},
        {DRIVINGMODE_SLOW_DOWN_FOR_CARS, 0.5f * (apart + 1.0f) * 20, true},
        {DRIVINGMODE_AVOID_CARS, 20, false},
        {DRIVINGMODE_PLOUGH_THROUGH, 20, false},
    };
    float x = 100;
    for (const Case& c : cases) {
        x += 100;  // each pair on its own
        CVehicle* v = Make(CVector(x, 100, 0));
        CVehicle* ahead = Make(CVector(x + 3, 108, 0));
        v->m_autoPilot.m_nCruiseSpeed = 20;
        v->m_autoPilot.m_nDrivingMode = static_cast<int8_t>(c.mode);
        ahead->m_vecMoveSpeed = CVector(0, 20.0f / 30.0f, 0);
        EXPECT_NEAR(CCarCtrl::FindMaximumSpeedForThisCarInTraffic(v), c.limit, 1e-3f) << c.mode;
        EXPECT_EQ((v->m_vehicleFlags & CVehicle::kFlagRoadScanned) != 0, c.scanned) << c.mode;
    }
}

TEST_F(TrafficControl, AStandingCarDeadAheadStopsTheVehicle) {
    CVehicle* v = Make(CVector(100, 100, 0));
    Make(CVector(100, 104, 0));
    v->m_autoPilot.m_nCruiseSpeed = 20;
    EXPECT_FLOAT_EQ(CCarCtrl::FindMaximumSpeedForThisCarInTraffic(v), 0.0f);
    EXPECT_TRUE(v->m_autoPilot.m_bSlowedForCar);
}

TEST_F(TrafficControl, APedInTheRoadIsWarnedDivesAndStopsTheCar) {
    CVehicle* v = Make(CVector(100, 100, 0));
    v->m_autoPilot.m_nCruiseSpeed = 20;
    v->m_vecMoveSpeed = CVector(0, 0.3f, 0);  // fast enough that peds dive
    CPed* inRoad = PedAt(CVector(100, 102.5f, 0));
    CPed* behind = PedAt(CVector(100, 96, 0));
    inRoad->SetHeading(kSouth);  // facing the car
    EXPECT_FLOAT_EQ(CCarCtrl::FindMaximumSpeedForThisCarInTraffic(v), 0.0f);
    ASSERT_EQ(log_.warned.size(), 1u);
    EXPECT_EQ(log_.warned[0], inRoad);
    // The driverless vehicle reacts as a player's would: the ped dives.
    ASSERT_EQ(log_.dived.size(), 1u);
    EXPECT_EQ(log_.dived[0], inRoad);
    EXPECT_TRUE(v->m_autoPilot.m_bSlowedForPed);
    EXPECT_EQ(v->m_autoPilot.m_nTempAction, TEMPACT_WAIT);
    EXPECT_EQ(v->m_autoPilot.m_nTempActionEndTime, 13000u);
    (void)behind;

    // The end-of-frame scan warns too, but leaves the slowed flag as it was.
    log_.warned.clear();
    v->m_autoPilot.m_bSlowedForPed = false;
    CCarCtrl::ScanForPedDanger(v);
    EXPECT_EQ(log_.warned.size(), 1u);
    EXPECT_FALSE(v->m_autoPilot.m_bSlowedForPed);
}

TEST_F(TrafficControl, WeavingWithNothingInTheWayKeepsTheAim) {
    CVehicle* v = Make(CVector(100, 100, 0));
    EXPECT_FLOAT_EQ(CCarCtrl::FindAngleToWeaveThroughTraffic(v, nullptr, 1.0f, 1.5f), 1.0f);
    // A ped right at the vehicle's position has no direction: skipped.
    PedAt(CVector(100, 100, 0));
    EXPECT_FLOAT_EQ(CCarCtrl::FindAngleToWeaveThroughTraffic(v, nullptr, 1.0f, 1.5f), 1.0f);
}

TEST_F(TrafficControl, WeavingPastAPedTakesTheEdgeNearerTheHeading) {
    CVehicle* v = Make(CVector(100, 100, 0));
    PedAt(CVector(100, 105, 0));  // straight ahead
    const float aim = 3.14159265f / 2;
    const float angle = CCarCtrl::FindAngleToWeaveThroughTraffic(v, nullptr, aim, aim);
    const float h = 0.5f * (0.8f + 2.4f * 0.7f) / 5.0f;
    // Both edges equally far from the aim: the high (left) one.
    EXPECT_NEAR(angle, aim + h, 1e-4f);
}

TEST_F(TrafficControl, BoxedInOnEverySideTheWeaveEndsInBoundedPasses) {
    CVehicle* v = Make(CVector(100, 100, 0));
    for (int i = 0; i < 12; ++i) {
        const float a = i * 3.14159265f / 6;
        PedAt(CVector(100 + 3 * std::cos(a), 100 + 3 * std::sin(a), 0));
    }
    const uint16_t before = CWorld::ms_nCurrentScanCode;
    const float angle = CCarCtrl::FindAngleToWeaveThroughTraffic(v, nullptr, 0.3f, 0.1f);
    const int passes = static_cast<uint16_t>(CWorld::ms_nCurrentScanCode - before);
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, CCarCtrl::kMaxWeavePasses);
    EXPECT_TRUE(std::isfinite(angle));
    EXPECT_NEAR(angle, 0.2f, 1e-5f);  // no free edge: halfway between aim and heading
}

}  // namespace

// Holding on and getting in: warps into cars and onto bikes, the seat a ped
// is held to, a car's towing springs, and the grapple hook's probe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"
#include "game/peds/PedUtil.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/TempColModels.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::BoxModel;

constexpr int kWarpKid = 9651, kWarpCar = 9652, kWarpLedge = 9653, kWarpNarrowCar = 9654;

// A ped that counts its movement steps and the time step each one saw.
class StepCountingPed : public CPed {
public:
    void ApplyMoveSpeed() override {
        steps.push_back(CTimer::ms_fTimeStep);
        CPed::ApplyMoveSpeed();
    }
    // Kept outside the object: the ped pool's slots are a ped's size.
    static inline std::vector<float> steps;
};

class HelpRecorder : public NoHudService {
public:
    void SetNewHelpMessage(const char* key) override { keys.emplace_back(key); }
    std::vector<std::string> keys;
};

class PedWarps : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        CTempColModels::Initialise();
        AddModel(kWarpKid, MODELINFO_PED, BoxModel({-0.3f, -0.3f, 0.0f}, {0.3f, 0.3f, 1.8f}));
        // A car 2 wide, 4 long and 1.4 high, its rear face at y = -2.
        AddModel(kWarpCar, MODELINFO_SIMPLE, BoxModel({-1.0f, -2.0f, 0.0f}, {1.0f, 2.0f, 1.4f}));
        // Narrow enough that a grip on its side lies within reach across.
        AddModel(kWarpNarrowCar, MODELINFO_SIMPLE, BoxModel({-0.7f, -2.0f, 0.0f}, {0.7f, 2.0f, 1.4f}));
        AddModel(kWarpLedge, MODELINFO_SIMPLE, BoxModel({-2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 1.0f}));
        SetHudService(&hud_);
    }
    void TearDown() override {
        SetHudService(nullptr);
        PhysicalWorld::TearDown();
    }
    CPed* Kid(const CVector& at) {
        CPed* ped = Place<CPed>(kWarpKid, at);
        ped->m_fMass = 50.0f;
        ped->m_fTurnMass = 100.0f;
        return ped;
    }
    CVehicle* Vehicle(int kind, int vehicleClass, const CVector& at = {10, 20, 0}) {
        CVehicle* v = Place<CAutomobile>(kWarpCar, at);
        v->m_vehicleType = static_cast<VehicleType>(kind);
        testvehicles::SetVehicleClass(*v, vehicleClass);
        return v;
    }
    HelpRecorder hud_;
};

TEST_F(PedWarps, IntoCarsOnlyWhereASeatIsFree) {
    struct Case {
        const char* name;
        bool driver;
        bool driverTaken, seat1Taken;
        int kind;
        int seat;  // expected; -1: the warp does nothing
        bool noPassengerSeat = false;
    };
    const Case cases[] = {
        {"driver, empty car", true, false, false, 0, 0},
        {"driver, seat 0 taken", true, true, false, 0, -1},
        {"passenger, room", false, true, false, 0, 1},
        {"passenger, full two-seat car", false, true, true, 0, -1},
        {"passenger, a car without the seat beside the driver", false, true, false, 0, -1, true},
        {"neither car nor bike", true, false, false, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVehicle* car = Vehicle(c.kind, 0);
        if (c.noPassengerSeat) car->m_seatList.m_seats[1].Purge();
        EXPECT_EQ(car->GetMaxPassengers(), c.noPassengerSeat ? 0 : 1);
        CPed* other = Kid({0, 0, 0});
        if (c.driverTaken) car->m_seatList.SetDriver(other);
        if (c.seat1Taken) car->m_seatList.SetOccupant(1, other);
        CPed* ped = Kid({0, 5, 0});
        ped->WarpPedIntoCar(car, c.driver);
        if (c.seat < 0) {
            EXPECT_EQ(ped->m_pMyVehicle, nullptr);
            EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagRidingVehicle));
            EXPECT_EQ(ped->m_nSeatIndex, -1);
            continue;
        }
        EXPECT_EQ(ped->m_pMyVehicle, car);
        EXPECT_EQ(car->m_seatList.GetOccupant(c.seat), ped);
        EXPECT_EQ(ped->m_nSeatIndex, c.seat);
        EXPECT_TRUE(ped->m_bInVehicle);
        EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagRidingVehicle));
        EXPECT_TRUE(car->m_bEntered);
        EXPECT_EQ(ped->m_pLastVehicle.Get(), car);
        EXPECT_EQ(ped->GetStatus(), 0);
    }
}

TEST_F(PedWarps, OutOfACarFreesTheSeatAndAHiddenCarShowsItsRiderAgain) {
    for (const int cls : {0, 10}) {
        SCOPED_TRACE(cls);
        CVehicle* car = Vehicle(0, cls);
        CPed* ped = Kid({0, 0, 0});
        ped->WarpPedIntoCar(car, true);
        EXPECT_EQ(ped->GetFlag(EF_VISIBLE), cls != 10);
        EXPECT_EQ(ped->GetFlag(EF_NOT_DRAWN), cls == 10);
        ped->WarpPedOutOfCar();
        EXPECT_TRUE(ped->GetFlag(EF_VISIBLE));
        EXPECT_FALSE(ped->GetFlag(EF_NOT_DRAWN));
        EXPECT_EQ(car->m_seatList.GetOccupant(0), nullptr);
        EXPECT_FALSE(car->m_bEntered);
        EXPECT_EQ(ped->m_pMyVehicle, nullptr);
        EXPECT_EQ(ped->m_nSeatIndex, -1);
        EXPECT_EQ(ped->GetStatus(), 1);
    }
}

TEST_F(PedWarps, OntoBikesTheRiderTakesTheBikeAndItsClassRideNode) {
    struct Case {
        int cls;
        const char* node;
    };
    const Case cases[] = {
        {3, "/Global/Vehicles/Motorcycle/Vehicles_Ride"},
        {8, "/Global/Vehicles/Scooter/Vehicles_Ride"},
        {0, "/Global/Vehicles/Bikes/Vehicles_Ride"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        CVehicle* bike = Vehicle(1, c.cls, {4, 6, 0.5f});
        EXPECT_STREQ(CPed::RideNodeFor(bike), c.node);
        CPed* ped = Kid({0, 0, 0});
        // The car warp hands a bike over to the bike warp.
        trace::Enable(true);
        trace::Clear();
        ped->WarpPedIntoCar(bike, false);
        bool played = false;
        for (const std::string& call : trace::Take())
            played |= call.rfind("CPed::SetActionNode", 0) == 0 && call.find(c.node) != std::string::npos;
        trace::Enable(false);
        EXPECT_TRUE(played);
        EXPECT_EQ(ped->m_pMyVehicle, bike);
        EXPECT_EQ(bike->m_seatList.GetOccupant(0), ped);
        EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagRidingVehicle));
        EXPECT_EQ(ped->GetPosition(), CVector(4, 6, 0.5f));
    }
    EXPECT_STREQ(CPed::RideNodeFor(Vehicle(0, 3)), "/Global/Vehicles/Cars/Vehicles_CarRide");
}

TEST_F(PedWarps, WarpToVehicleSetsTheVehicleStatusByKind) {
    CVehicle* car = Vehicle(0, 0);
    CVehicle* bike = Vehicle(1, 0);
    CPed* driver = Kid({0, 0, 0});
    CPed* rider = Kid({1, 0, 0});
    CPedUtil::WarpPedToVehicle(driver, car);
    CPedUtil::WarpPedToVehicle(rider, bike);
    EXPECT_EQ(car->m_seatList.GetOccupant(0), driver);
    EXPECT_EQ(car->GetStatus(), 2);
    EXPECT_EQ(bike->m_seatList.GetOccupant(0), rider);
    EXPECT_EQ(bike->GetStatus(), 3);
    CPedUtil::WarpPedToVehicle(nullptr, car);
    CPedUtil::WarpPedToVehicle(driver, nullptr);
    EXPECT_EQ(car->m_seatList.GetOccupant(0), driver);
}

TEST_F(PedWarps, SeatPlacementFollowsTheTurnedCar) {
    CVehicle* car = Vehicle(0, 0, {10, 20, 1});
    car->SetHeading(static_cast<float>(M_PI / 2));  // forward is -x
    car->m_seatList.GetSeat(1)->m_seatPos = CVector(0.5f, -0.4f, 0.3f);
    CPed* ped = Kid({0, 0, 0});
    ped->m_vecMoveSpeed = CVector(1, 2, 3);
    ped->WarpPedIntoCar(car, false);
    // (0.5, -0.4) turned a quarter left is (0.4, 0.5).
    EXPECT_NEAR(ped->GetPosition().x, 10.4f, 1e-4f);
    EXPECT_NEAR(ped->GetPosition().y, 20.5f, 1e-4f);
    EXPECT_NEAR(ped->GetPosition().z, 1.3f, 1e-4f);
    EXPECT_NEAR(ped->GetHeading(), car->GetHeading(), 1e-4f);
    EXPECT_EQ(ped->m_vecMoveSpeed, CVector());
    EXPECT_EQ(ped->m_vecPushTarget, ped->GetPosition());

    // The car drives on; each frame's placement keeps the ped in his seat.
    car->SetPosition(CVector(0, 0, 1));
    ped->SetPedPositionInCar();
    EXPECT_NEAR(ped->GetPosition().x, 0.4f, 1e-4f);
    EXPECT_NEAR(ped->GetPosition().y, 0.5f, 1e-4f);

    // A bike holds its rider on the seat, but not while he is being put on.
    auto* bike = new CBike(kWarpCar, CREATOR_AMBIENT);
    testvehicles::SetVehicleClass(*bike, 2);
    bike->m_seatList.InitSeatList(bike);
    bike->SetPosition(CVector(30, 30, 0));
    CPed* rider = Kid({0, 0, 0});
    rider->WarpPedOnBike(bike);
    rider->SetPosition(CVector(31, 30, 0));
    rider->SetPedPositionInCar();
    EXPECT_EQ(rider->GetPosition(), CVector(30, 30, 0));
    bike->m_bikeFlags |= CBike::kMounting;
    rider->SetPosition(CVector(31, 30, 0));
    rider->SetPedPositionInCar();
    EXPECT_EQ(rider->GetPosition(), CVector(31, 30, 0));
    bike->m_seatList.RemoveDriver();
    delete bike;
}

TEST_F(PedWarps, AnchorSpringPullsOnlyWhenStretchedAndCapsTheTimeStep) {
    struct Case {
        float ratio, step;
        bool onlyStretched;
        float speed;  // gained along the direction
    };
    // speed = (ratio - 1) * 2 * 0.008 * stiffness * min(step, 3) * scale.
    const Case cases[] = {
        {0.5f, 1.0f, true, 0.0f},         // slack: nothing
        {1.5f, 1.0f, true, 0.04f},        // 0.5 * 0.016 * 10 * 1 * 0.5
        {0.5f, 1.0f, false, -0.04f},      // pushes back when compressed
        {1.5f, 5.0f, true, 0.12f},        // the step counts at most 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        CPed* ped = Kid({0, 0, 0});
        CTimer::ms_fTimeStep = c.step;
        CVector dir(1, 0, 0), point(0, 0, 0);
        ped->ApplySpringForceForAnchor(10.0f, dir, point, c.ratio, 0.5f, c.onlyStretched);
        EXPECT_NEAR(ped->m_vecMoveSpeed.x, c.speed, 1e-5f);
        EXPECT_EQ(ped->m_vecMoveSpeed.y, 0.0f);
    }
    CTimer::ms_fTimeStep = 1.0f;
}

TEST_F(PedWarps, TowingRunsInSlicesAndSettlesBehindTheAnchor) {
    CVehicle* car = Vehicle(0, 0, {0, 0, 0});
    car->m_vecMoveSpeed = CVector(0, 0.3f, 0);
    StepCountingPed* ped = Place<StepCountingPed>(kWarpKid, {0, -5, 0});
    ped->m_fMass = 50.0f;
    ped->m_fTurnMass = 100.0f;
    ped->m_PedFlags.Set(kPedFlagSkateLocomotion, true);
    ped->m_PedFlags.Set(kPedFlagAnchoredToVehicle, true);
    ped->m_pAnchorVehicle = car;
    ped->m_vecAnchorOffset = CVector(0, -2.0f, 0.5f);
    struct Case {
        float step;
        size_t slices;
        float startBehind;  // below the anchor's 0.38 .. 0.42 band or past it
    };
    for (const Case c : {Case{1.0f, 5, 3.0f}, Case{1.1f, 6, 0.0f}, Case{0.1f, 1, 1.5f}}) {
        SCOPED_TRACE(c.step);
        ped->SetPosition(CVector(0, -2.0f - c.startBehind, 0.2f));
        ped->m_vecMoveSpeed = CVector(0, 0.3f, 0);
        ped->steps.clear();
        CTimer::ms_fTimeStep = c.step;
        ped->ApplyAnchorToVehicleForces();
        ASSERT_EQ(ped->steps.size(), c.slices);
        for (const float s : ped->steps) EXPECT_NEAR(s, std::fmin(c.step, 0.2f), 1e-6f);
        EXPECT_EQ(CTimer::ms_fTimeStep, c.step);
        // The distance behind the grip point lands in its band.
        const float behind = -2.0f - ped->GetPosition().y;
        EXPECT_GE(behind, 0.38f - 1e-4f);
        EXPECT_LE(behind, 0.42f + 1e-4f);
        EXPECT_GE(ped->m_vecAnchorOffset.x, -0.45f);
        EXPECT_LE(ped->m_vecAnchorOffset.x, 0.05f);
    }
    CTimer::ms_fTimeStep = 1.0f;
    CMatrix m;
    CVector offset;
    ASSERT_TRUE(ped->GetAnchorVehicle(&m, &offset));
    EXPECT_EQ(offset, ped->m_vecAnchorOffset);
    EXPECT_FALSE(ped->IsAnchorVehicleUnderfoot());
}

TEST_F(PedWarps, AnchorTakesACarFromBehindNotFromTheSide) {
    struct Case {
        const char* name;
        CVector pedAt;
        float heading;
        bool grabbed;
        bool facingAway = false;  // flag 93: holds on from behind
    };
    // The car stands at the origin facing +y; its rear face is at y = -2.
    // The narrow car stands at x = 20, its left side at x = 19.3.
    const Case cases[] = {
        {"from behind", {0.2f, -3.0f, 0.0f}, 0.0f, true},
        {"from the side", {18.2f, 0.0f, 0.0f}, static_cast<float>(-M_PI / 2), false},
        {"behind, too far across", {0.95f, -3.0f, 0.0f}, 0.0f, false},
        {"nothing ahead", {0.0f, -3.0f, 0.0f}, static_cast<float>(M_PI), false},
        {"facing away, holding on from behind", {0.2f, -3.0f, 0.0f}, static_cast<float>(M_PI), true, true},
    };
    CVehicle* car = Vehicle(0, 0, {0, 0, 0});
    CVehicle* narrow = Place<CAutomobile>(kWarpNarrowCar, {20, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud_.keys.clear();
        CPed* ped = Kid(c.pedAt);
        ped->m_PedFlags.Set(kPedFlagHoldsOnFromBehind, c.facingAway);
        ped->m_pAnchorVehicle = narrow;
        ped->SetHeading(c.heading);
        // A failure clears a stale anchor.
        EXPECT_EQ(ped->AttemptAnchorToVehicle(), c.grabbed);
        EXPECT_EQ(ped->m_pAnchorVehicle == car, c.grabbed);
        EXPECT_EQ(hud_.keys.size(), c.grabbed ? 1u : 0u);
        if (!c.grabbed) continue;
        EXPECT_EQ(hud_.keys[0], "USE_SKITCH");
        EXPECT_NEAR(ped->m_vecAnchorOffset.x, 0.75f * 0.2f, 0.02f);
        EXPECT_NEAR(ped->m_vecAnchorOffset.y, -2.0f + 0.02f, 0.05f);
    }
    // A bike cannot be held on to.
    car->m_vehicleType = VEHICLE_TYPE_BIKE;
    CPed* ped = Kid({0.2f, -3.0f, 0.0f});
    EXPECT_FALSE(ped->AttemptAnchorToVehicle());
}

TEST_F(PedWarps, GrappleHookFindsTheLedgeAheadAndCastsOnceAFrame) {
    Place<CBuilding>(kWarpLedge, {0, 3.0f, 0});  // its near face at y = 1, top at z = 1
    CPed* ped = Kid({0, 0.0f, 0});
    ped->SetHeading(0.0f);
    // Nothing 0.45 ahead: the probe ends half a unit below the feet.
    const CMatrix first = ped->GetGrappleHookFree(true, true, false, false);
    EXPECT_NEAR(first.pos.y, 0.45f, 1e-4f);
    EXPECT_NEAR(first.pos.z, -0.5f, 1e-4f);
    EXPECT_EQ(first.up, CVector(0, 0, 1));
    EXPECT_NEAR(first.forward.y, 1.0f, 1e-5f);
    EXPECT_NEAR(first.right.x, 1.0f, 1e-5f);

    // Stepped up to the ledge: the second call of the frame does not cast.
    ped->SetPosition(CVector(0, 0.8f, 0));
    EXPECT_EQ(ped->GetGrappleHookFree(true, true, false, false).pos, first.pos);
    ped->m_bGrappleCastDone = false;  // the next frame's ped update
    const CMatrix& onLedge = ped->GetGrappleHookFree(true, true, false, false);
    EXPECT_NEAR(onLedge.pos.z, 1.0f, 0.3f);
    EXPECT_NEAR(onLedge.up.z, 1.0f, 1e-4f);
    // The ledge's face, found from the ped's axis, turns the hook to face it.
    EXPECT_NEAR(onLedge.forward.y, 1.0f, 1e-4f);
    EXPECT_FALSE(CWorld::bIgnoreAnimProps);

    // Without buildings to test the probe finds nothing.
    ped->m_bGrappleCastDone = false;
    EXPECT_NEAR(ped->GetGrappleHookFree(false, true, true, true).pos.z, -0.5f, 1e-4f);
    EXPECT_FALSE(CWorld::bIgnoreNonClimbableAnimProps);

    ped->AnchorGrappleHook(true, true, false, false);
    EXPECT_EQ(ped->GetGrappleHookAnchor().pos, ped->m_GrappleHookFree.pos);
}

}  // namespace

// The AI's vehicle tracks: the road flee's node switching, what each does
// once the ped it follows or flees is gone, halting, and the seat a ped
// walks to.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/VehicleAITracks.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "support/PathGraphs.h"
#include "support/StandIns.h"

namespace {

// Pools first: a ped's intention is its action-tree companion's.
struct VehicleAIPoolsFirst {
    VehicleAIPoolsFirst() { CPools::Initialise(); }
};

// A ped on a walkable floor, with its context; vehicles made here go with it.
struct VehicleAIRig : VehicleAIPoolsFirst {
    VehicleAIRig() {
        standins::SetPathsFound(true);
        context.m_Ped = &ped;
        // Off the floor's grid lines, where the path search finds its way.
        ped.SetPosition(CVector(0.7f, -0.6f, 0.0f));
        ped.SetHeading(0.0f);  // faces +y
    }
    ~VehicleAIRig() {
        ped.m_ObjectiveQueue.ClearObjectives();
        standins::SetPathsFound(false);
    }
    CAutomobile* Car(const CVector& at, VehicleType type = VEHICLE_TYPE_CAR) {
        auto* car = new CAutomobile;
        cars.emplace_back(car);
        car->SetPosition(at);
        car->SetHeading(0.0f);
        car->m_vehicleType = type;
        return car;
    }
    void Ride(CAutomobile* car) {
        ped.m_pMyVehicle = car;
        ped.m_bInVehicle = true;
    }
    const ActionIntention& Intention() const { return *ped.GetActionIntention(); }

    CPed ped;
    CPed other;
    ActionContext context;
    std::vector<std::unique_ptr<CAutomobile>> cars;
};

// Riding, the next road node is taken three times as far out as on foot.
TEST(FleeOnRoadOnBikeTrack, MovesOnToTheFurthestNodeWithinTheArrivalRadiusTripledWhenRiding) {
    using namespace path_fixture;
    ASSERT_TRUE(Load(Grids(Graph({CVector(0, 0, 0), CVector(30, 0, 0), CVector(60, 0, 0)}, {{0, 1}, {1, 2}}))));
    struct Case {
        bool riding;
        float off;  // how far short of the middle node the ped is
        float expectedX;
    } cases[] = {{false, 0.2f, 60.0f}, {false, 0.6f, 30.0f}, {true, 0.6f, 60.0f}, {true, 1.2f, 30.0f}};
    for (const Case& c : cases) {
        VehicleAIRig rig;
        rig.other.SetPosition(CVector(10.0f, 0.0f, 0.0f));
        rig.ped.GetPedMemory()->SetFocusPed(&rig.other);
        rig.ped.SetPosition(CVector(30.0f - c.off, 0.0f, 0.0f));
        if (c.riding) rig.Ride(rig.Car(rig.ped.GetPosition()));
        FleeOnRoadOnBikeTrack flee;
        flee.Reset();
        flee.Begin(&rig.context);
        ASSERT_NE(flee.m_pCurrentNode, nullptr);
        CPathFind& paths = CPathFind::getInstance();
        int first = 0, end = 0;
        paths.InitFirstAndLastNodeId(first, end, 0);
        flee.m_pPreviousNode = paths.GetPathNode(first);
        flee.m_pCurrentNode = paths.GetPathNode(first + 1);
        flee.Update(0.02f);
        EXPECT_FLOAT_EQ(flee.m_pCurrentNode->GetCoors().x, c.expectedX) << c.riding << " " << c.off;
        rig.ped.m_pMyVehicle = nullptr;
    }
}

// Each track that reads a followed or fled ped ends once that ped is gone;
// following the focus falls back on the follow objective's ped first, and
// the follow objective gives way to idling when that is gone too.
TEST(VehicleAITracks, ALostFocusEndsTheTrackOrFallsBackOnTheObjective) {
    {
        VehicleAIRig rig;
        FleeOnRoadOnBikeTrack flee;
        flee.Reset();
        flee.Begin(&rig.context);
        EXPECT_FALSE(flee.Update(0.02f)) << "nobody to flee";
        StealBikeTrack steal;
        steal.Reset();
        steal.Begin(&rig.context);
        EXPECT_FALSE(steal.Update(0.02f)) << "nobody to rob";
    }
    {
        VehicleAIRig rig;
        rig.ped.m_ObjectiveQueue.SetDefaultObjective(new FollowFocusObjective(&rig.ped, nullptr));
        FollowFocusOnBikeTrack ride;
        ride.Reset();
        ride.Begin(&rig.context);
        EXPECT_FALSE(ride.Update(0.02f));
        EXPECT_EQ(rig.ped.m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveIdle);
    }
    VehicleAIRig rig;
    auto leader = std::make_unique<CPed>();
    leader->SetPosition(CVector(7.5f, 0.5f, 0.0f));
    rig.ped.m_ObjectiveQueue.SetDefaultObjective(new FollowFocusObjective(&rig.ped, leader.get()));
    FollowFocusTrack follow;
    follow.Reset();
    follow.Begin(&rig.context);
    ASSERT_TRUE(follow.Update(0.02f)) << "the objective's ped is followed";
    EXPECT_GT(rig.Intention().m_fThrottle, 0.0f);
    EXPECT_GT(rig.Intention().m_IntentionVectors[0].x, 0.9f) << "towards the leader";
    leader.reset();
    EXPECT_FALSE(follow.Update(0.02f));
    EXPECT_EQ(rig.ped.m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveIdle);
    // Without a focus, any other objective ends it at once.
    EXPECT_FALSE(follow.Update(0.02f));
}

TEST(FollowFocusTrack, StandsFacingTheFocusWithinTheDistancePlusTheStandingExtra) {
    VehicleAIRig rig;
    rig.other.SetPosition(CVector(3.2f, -0.6f, 0.0f));
    rig.ped.GetPedMemory()->SetFocusPed(&rig.other);
    FollowFocusTrack follow;
    follow.Reset();
    follow.Begin(&rig.context);
    rig.ped.GetActionIntention()->m_fThrottle = 0.0f;  // standing: 2 + 1 m
    ASSERT_TRUE(follow.Update(0.02f));
    EXPECT_EQ(rig.Intention().m_fThrottle, 0.0f);
    EXPECT_NEAR(rig.Intention().m_IntentionVectors[1].x, 1.0f, 1e-5f);
    rig.ped.GetActionIntention()->m_fThrottle = 0.5f;  // walking: 2 m only
    ASSERT_TRUE(follow.Update(0.02f));
    EXPECT_GT(rig.Intention().m_fThrottle, 0.0f);
}

// A bike brakes until its squared speed is under 0.005, then the track ends
// and takes a waiting exit objective with it; a car is handed the hold
// mission.
TEST(HaltVehicleTrack, BrakesUntilNearlyStillThenEndsWithTheExitObjective) {
    VehicleAIRig rig;
    CAutomobile* bike = rig.Car(CVector(0, 0, 0), VEHICLE_TYPE_BIKE);
    rig.Ride(bike);
    bike->m_gasPedal = 0.8f;
    rig.ped.m_ObjectiveQueue.JumpQueue(new ExitVehicleObjective(&rig.ped));
    HaltVehicleTrack halt;
    halt.Reset();
    halt.Begin(&rig.context);
    rig.ped.GetActionIntention()->m_fThrottle = 1.0f;
    for (const float speed : {1.0f, 0.1f, 0.071f}) {
        bike->m_vecMoveSpeed = CVector(speed, 0.0f, 0.0f);
        EXPECT_TRUE(halt.Update(0.02f)) << speed;
        EXPECT_EQ(bike->m_gasPedal, 0.0f);
        EXPECT_EQ(bike->m_brakePedal, 1.0f);
        EXPECT_EQ(rig.Intention().m_fThrottle, 0.0f);
    }
    EXPECT_EQ(rig.ped.m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveExitVehicle);
    bike->m_vecMoveSpeed = CVector(0.07f, 0.0f, 0.0f);
    EXPECT_FALSE(halt.Update(0.02f));
    EXPECT_EQ(rig.ped.m_ObjectiveQueue.GetNumObjectives(), 0u);

    CAutomobile* car = rig.Car(CVector(0, 0, 0));
    rig.Ride(car);
    car->m_vecMoveSpeed = CVector(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(halt.Update(0.02f));
    EXPECT_EQ(car->m_autoPilot.m_nMission, CARMISSION_HOLD);
    rig.ped.m_pMyVehicle = nullptr;
    EXPECT_FALSE(halt.Update(0.02f)) << "no vehicle";
}

// A car some eight metres ahead: with its driver's seat free the ped makes for the
// seat's entry point on the car's left; with all four seats taken, for the
// car's centre.
TEST(MoveToVehicleTrack, MakesForTheFirstFreeSeatsEntryElseTheCentreOfAFullCar) {
    VehicleAIRig rig;
    CAutomobile* car = rig.Car(CVector(0.5f, 7.5f, 0.0f));
    for (SEAT s = 0; s < VehicleSeatList::kNumSeats; ++s) {
        car->m_seatList.m_seats[s].Init(VehicleSeatList::kDoorNodeLeftFront, DOOR_FRONT_LEFT);
        car->m_seatList.m_seats[s].m_entryPos = CVector(s % 2 == 0 ? -4.0f : 4.0f, 0.0f, 0.0f);
    }
    rig.ped.m_ObjectiveQueue.JumpQueue(new EnterVehicleObjective(&rig.ped, car));
    MoveToVehicleTrack walk;
    walk.Reset();
    walk.Begin(&rig.context);
    ASSERT_TRUE(walk.Update(0.02f));
    EXPECT_LT(rig.Intention().m_IntentionVectors[0].x, -0.3f) << "to the driver's side";

    CPed riders[VehicleSeatList::kNumSeats];
    for (SEAT s = 0; s < VehicleSeatList::kNumSeats; ++s) car->m_seatList.SetOccupant(s, &riders[s]);
    ASSERT_TRUE(walk.Update(0.02f));
    EXPECT_NEAR(rig.Intention().m_IntentionVectors[0].x, -0.025f, 0.03f) << "straight at the full car";
    rig.ped.m_ObjectiveQueue.ClearObjectives();
    for (SEAT s = 0; s < VehicleSeatList::kNumSeats; ++s) car->m_seatList.ClearOccupant(s, &riders[s]);
    EXPECT_FALSE(walk.Update(0.02f)) << "no vehicle to enter";
}

}  // namespace

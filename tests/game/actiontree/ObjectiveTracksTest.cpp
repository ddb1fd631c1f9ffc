// The objective tracks: those that queue objectives, those that clear them,
// and those that carry out the head objective each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/FleeGreetTracks.h"
#include "game/actiontree/tracks/ObjectiveTracks.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/Automobile.h"
#include "game/world/HitRecord.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"

namespace {

// Pools first: a ped's intention is its action-tree companion's.
struct ObjectivePoolsFirst {
    // A base is constructed before the members of the derived rig, so the pools exist when its
    // peds are built.
    ObjectivePoolsFirst() { CPools::Initialise(); }
};

// A ped on a walkable floor facing +y, with its context and a controller
// whose node time the tests set.
struct ObjectiveRig : ObjectivePoolsFirst {
    // Fixes the clock at 50000 so that tests can state end times exactly, and lets path searches
    // succeed. Both are global, so the destructor undoes them.
    ObjectiveRig() {
        standins::SetPathsFound(true);
        savedTime = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 50000;
        context.m_Ped = &ped;
        context.m_pController = &controller;
        ped.SetPosition(CVector(0.7f, -0.6f, 0.0f));
        ped.SetHeading(0.0f);
        other.SetPosition(CVector(3.0f, 0.0f, 0.0f));
    }
    // This body runs while all members still exist, so objectives are released before the peds and
    // cars they refer to.
    ~ObjectiveRig() {
        ped.m_ObjectiveQueue.ClearObjectives();
        other.m_ObjectiveQueue.ClearObjectives();
        ped.m_PedTarget.SetTarget(nullptr);
        // Members are destroyed in reverse order, the controller before the context, so the
        // context must drop its pointer first.
        context.m_pController = nullptr;
        CTimer::m_snTimeInMilliseconds = savedTime;
        standins::SetPathsFound(false);
    }
    // The rig owns the car; the returned pointer is valid only as long as the rig.
    CAutomobile* Car(const CVector& at, VehicleType type = VEHICLE_TYPE_CAR) {
        auto* car = new CAutomobile;
        cars.emplace_back(car);
        car->SetPosition(at);
        car->SetHeading(0.0f);
        car->m_vehicleType = type;
        return car;
    }
    Objective* Head() const { return ped.m_ObjectiveQueue.GetCurrentObjective(); }
    uint32_t Count() const { return ped.m_ObjectiveQueue.GetNumObjectives(); }
    const ActionIntention& Intention() const { return *ped.GetActionIntention(); }
    // Runs one whole start and returns what Update answers; Begin's result is dropped. Tests that
    // need their own field values or Begin's result call the steps themselves.
    template <class T>
    bool Run(T& track) {
        track.Reset();
        track.Begin(&context);
        return track.Update(0.02f);
    }

    // The declaration order matters: the peds are built first and destroyed last, after the cars,
    // the controller and the context that point to them.
    CPed ped;
    CPed other;
    ActionContext context;
    ActionController controller;
    std::vector<std::unique_ptr<CAutomobile>> cars;
    uint32_t savedTime = 0;
};

// Creates each track by name through the registry and checks its type and keep-alive default.
// ClearCurrentObjective is the one row that does not keep its node alive.
TEST(ObjectiveTracks, EveryShortNameBuildsItsClassWithItsDefaults) {
    EnsureRegistries();
    struct Row {
        const char* name;
        // The type id comes from the class's own getter at run time, so the table holds no id
        // numbers that could go stale.
        int16_t id;
        int keepAlive;
    };
    const Row rows[] = {
        {"MoveObjective", MoveObjectiveTrack::GetMoveObjectiveTrack(), 1},
        {"FaceObjective", FaceObjectiveTrack::GetFaceObjectiveTrack(), 1},
        {"AttackObjective", AttackObjectiveTrack::GetAttackObjectiveTrack(), 1},
        {"AttackVehicleObjective", AttackVehicleObjectiveTrack::GetAttackVehicleObjectiveTrack(), 1},
        {"AttackPropObjective", AttackPropObjectiveTrack::GetAttackPropObjectiveTrack(), 1},
        {"FleeObjective", FleeObjectiveTrack::GetFleeObjectiveTrack(), 1},
        {"ClearObjectives", ClearObjectivesTrack::GetClearObjectivesTrack(), 1},
        {"ClearCurrentObjective", ClearCurrentObjectiveTrack::GetClearCurrentObjectiveTrack(), 0},
        {"SlingerObjective", SlingerObjectiveTrack::GetSlingerObjectiveTrack(), 1},
        {"ReceiveBallObjective", ReceiveBallObjectiveTrack::GetReceiveBallObjectiveTrack(), 1},
        {"PassBallObjective", PassBallObjectiveTrack::GetPassBallObjectiveTrack(), 1},
        {"PlayCatchObjective", PlayCatchObjectiveTrack::GetPlayCatchObjectiveTrack(), 1},
        {"AttackVehicle", AttackVehicleTrack::GetAttackVehicleTrack(), 1},
        {"AttackProp", AttackPropTrack::GetAttackPropTrack(), 1},
        {"PassBall", PassBallTrack::GetPassBallTrack(), 1},
        {"Flee", FleeTrack::GetFleeTrack(), 1},
        {"Greet", GreetTrack::GetGreetTrack(), 1},
        {"Teacher", TeacherTrack::GetTeacherTrack(), 1},
        {"RefreshPlayerPhysicalState", RefreshPlayerPhysicalStateTrack::GetRefreshPlayerPhysicalStateTrack(), 1},
        {"ResetPlayerPhysicalState", ResetPlayerPhysicalStateTrack::GetResetPlayerPhysicalStateTrack(), 1},
        {"DecreasePlayerPhysicalState", DecrPlayerPhysicalStateTrack::GetDecrPlayerPhysicalStateTrack(), 1},
        {"IncreasePlayerPhysicalState", IncrPlayerPhysicalStateTrack::GetIncrPlayerPhysicalStateTrack(), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(row.name)));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->IsType(row.id));
        EXPECT_EQ(static_cast<Track*>(made.get())->m_bKeepNodeAlive, row.keepAlive);
    }
    // Spot checks of further defaults. The tracks are read as created, before any Reset or loaded
    // data could set the fields.
    std::unique_ptr<TrackOrCondition> attack(Track::m_TrackRegistry.Create(ActionTreeName("AttackObjective")));
    EXPECT_EQ(static_cast<AttackObjectiveTrack*>(attack.get())->m_bRuleByOwnerKind, 1);
    std::unique_ptr<TrackOrCondition> flee(Track::m_TrackRegistry.Create(ActionTreeName("Flee")));
    EXPECT_EQ(static_cast<FleeTrack*>(flee.get())->m_fFleeRange, 30.0f);
    EXPECT_EQ(static_cast<FleeTrack*>(flee.get())->m_bRaiseStimulus, 1);
}

// The track looks at the head objective on each Update, so an objective queued after Begin is
// picked up without starting again.
TEST(ObjectiveTracks, MoveWalksToTheHeadObjectiveAndDropsItWhenItCannotGoOn) {
    ObjectiveRig rig;
    MoveObjectiveTrack track;
    EXPECT_FALSE(rig.Run(track)) << "no movement objective at the head";

    rig.ped.m_ObjectiveQueue.AddObjective(
        new MoveToPosObjective(&rig.ped, CVector(10.7f, -0.6f, 0.0f), 1.0f, 0.3f, false, false));
    EXPECT_TRUE(track.Update(0.02f));
    // The point lies 10 units away straight along +x, from 0.7 to 10.7 at the same y, so the move
    // direction must be almost entirely x.
    EXPECT_GT(rig.Intention().m_IntentionVectors[0].x, 0.9f);
    EXPECT_GT(rig.Intention().m_fThrottle, 0.0f);
    EXPECT_EQ(rig.Count(), 1u);

    // Standing on the point the walk is over: the objective goes.
    rig.ped.SetPosition(CVector(10.7f, -0.6f, 0.0f));
    EXPECT_FALSE(track.Update(0.02f));
    EXPECT_EQ(rig.Count(), 0u);
}

// Running and moving are separate answers here: for a point off the mesh Update stays true while
// throttle and direction are zero, and the objective waits in the queue.
TEST(ObjectiveTracks, ABikeRiderStopsShortOfAPointOffTheMeshButKeepsTheObjective) {
    ObjectiveRig rig;
    CAutomobile* bike = rig.Car(rig.ped.GetPosition(), VEHICLE_TYPE_BIKE);
    // The rider is put on the bike by hand; both the vehicle pointer and the flag are set.
    rig.ped.m_pMyVehicle = bike;
    rig.ped.m_bInVehicle = true;
    // The floor ends at 40: the point lies beyond it.
    rig.ped.m_ObjectiveQueue.AddObjective(
        new MoveToPosObjective(&rig.ped, CVector(60.0f, 0.0f, 0.0f), 1.0f, 0.3f, false, false));
    MoveObjectiveTrack track;
    EXPECT_TRUE(rig.Run(track));
    EXPECT_EQ(rig.Intention().m_fThrottle, 0.0f);
    EXPECT_EQ(rig.Intention().m_IntentionVectors[0].Magnitude(), 0.0f);
    EXPECT_EQ(rig.Count(), 1u);

    // On the mesh it rides; within the arrival radius (3 without a script's)
    // it stops and the objective goes.
    rig.ped.m_ObjectiveQueue.ClearObjectives();
    rig.ped.m_ObjectiveQueue.AddObjective(
        new MoveToPosObjective(&rig.ped, CVector(20.0f, 0.0f, 0.0f), 1.0f, 0.3f, false, false));
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_GT(rig.Intention().m_fThrottle, 0.0f);
    // From 18.5 to 20 leaves 1.5 units, inside the radius of 3. Only the ped is moved, while the
    // bike stays where it was.
    rig.ped.SetPosition(CVector(18.5f, 0.0f, 0.0f));
    EXPECT_FALSE(track.Update(0.02f));
    EXPECT_EQ(rig.Count(), 0u);
}

// The cone's half angle lies between 0.80 and 0.90 radians, about 46 to 52 degrees. When the track
// ends its objective leaves the queue; while it runs, the objective stays.
TEST(ObjectiveTracks, FacingEndsInsideTheConeUnlessAnEntityIsToBeKeptInView) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* what;
        float heading;         // of a heading objective; radians, 0 facing +y
        bool entity;           // face the other ped instead
        // Read only by the entity cases; heading objectives are built with a fixed false.
        bool removeWhenFacing;
        bool running;
    };
    const Case cases[] = {
        {"straight ahead", 0.0f, false, false, false},
        {"just inside the cone", 0.80f, false, false, false},
        {"just outside the cone", 0.90f, false, false, true},
        {"behind", kPi, false, false, true},
        {"an entity kept in view", 0.0f, true, false, true},
        {"an entity, ending once faced", 0.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that no queue or intention carries over from the case
        // before.
        ObjectiveRig rig;
        Objective* objective = nullptr;
        if (c.entity) {
            // The other ped straight ahead.
            rig.other.SetPosition(CVector(0.7f, 5.0f, 0.0f));
            objective = new FaceEntityObjective(&rig.ped, &rig.other, c.removeWhenFacing);
        } else {
            objective = new FaceHeadingObjective(&rig.ped, c.heading, false);
        }
        rig.ped.m_ObjectiveQueue.AddObjective(objective);
        FaceObjectiveTrack track;
        EXPECT_EQ(rig.Run(track), c.running);
        EXPECT_EQ(rig.Count(), c.running ? 1u : 0u);
        EXPECT_EQ(rig.Intention().m_fThrottle, 0.0f);
        const CVector facing = rig.Intention().m_IntentionVectors[1];
        // The facing direction is written at unit length on this update even when the track ends
        // at once.
        EXPECT_NEAR(facing.Magnitude(), 1.0f, 1e-4f);
    }
}

// With the rule taken by owner kind, an ambient student gets 0, while a script's ped or a prefect
// gets 1. With it off, the same script's ped gets 3.
TEST(ObjectiveTracks, AnAttackTakesTheRuleByTheOwnersKindAndItsPlaceInTheQueue) {
    struct Case {
        const char* what;
        int ownerType;
        uint8_t createdBy;
        // append goes into the track and also tells where to look for the new objective.
        int ruleByKind, append;
        int rule;
    };
    const Case cases[] = {
        {"ambient, by kind", PedTypeEnum::NERD, 1, 1, 0, 0},
        {"script's, by kind", PedTypeEnum::NERD, CPed::kCreatedByScript, 1, 0, 1},
        {"authority, by kind", PedTypeEnum::PREFECT, 1, 1, 1, 1},
        {"fixed rule", PedTypeEnum::NERD, CPed::kCreatedByScript, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectiveRig rig;
        rig.ped.m_nPedType = c.ownerType;
        rig.ped.m_nCreatedBy = c.createdBy;
        // An objective already in the queue makes the place visible: the attack lands at index 0
        // in front of it, or at index 1 when appended.
        rig.ped.m_ObjectiveQueue.AddObjective(new IdleObjective(&rig.ped));
        rig.ped.m_PedMemory.SetEvaluatedPed(&rig.other);
        AttackObjectiveTrack track;
        // The fields are set between Reset and Begin, which is why Run is not used here.
        track.Reset();
        track.m_bRuleByOwnerKind = c.ruleByKind;
        track.m_bAppend = c.append;
        track.m_nPedFlag60 = 1;
        track.Begin(&rig.context);
        // False is the normal answer: the track queues its objective and is done, so the result
        // does not tell whether anything was queued.
        EXPECT_FALSE(track.Update(0.02f));
        ASSERT_EQ(rig.Count(), 2u);
        auto* attack = ObjectiveCast<AttackPedObjective>(rig.ped.m_ObjectiveQueue.GetObjective(c.append ? 1 : 0));
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->GetTarget(), &rig.other);
        EXPECT_EQ(attack->m_eTargetRule, c.rule);
        // m_nPedFlag60 is passed on to the owner's flag 60.
        EXPECT_TRUE(rig.ped.m_PedFlags.Get(60));
    }

    // A ped that ignores attacks, or has no one to attack, queues nothing.
    ObjectiveRig rig;
    AttackObjectiveTrack track;
    // No ped has been evaluated yet, so there is no one to attack.
    EXPECT_FALSE(rig.Run(track));
    rig.ped.m_PedMemory.SetEvaluatedPed(&rig.other);
    rig.ped.m_PedFlags.Set(kPedFlagIgnoreAttacks, true);
    EXPECT_FALSE(rig.Run(track));
    EXPECT_EQ(rig.Count(), 0u);
}

// This track does its work in Begin, and no Update is needed. The order of choice is the hitter in
// the hit record, then the ped's target; the evaluated entity replaces both when it is asked for.
TEST(ObjectiveTracks, AFleeObjectiveFleesTheHitterElseTheTargetOrTheEvaluatedEntity) {
    ObjectiveRig rig;
    CPed hitter;
    HitRecord hit;
    rig.context.m_pHitRecord = &hit;
    rig.ped.m_PedTarget.SetTarget(&rig.other);
    // Without something already queued, jumping the queue and being appended would look the same.
    rig.ped.m_ObjectiveQueue.AddObjective(new IdleObjective(&rig.ped));

    FleeObjectiveTrack track;
    track.Reset();
    EXPECT_TRUE(track.Begin(&rig.context));
    auto* flee = ObjectiveCast<FleeObjective>(rig.Head());
    ASSERT_NE(flee, nullptr) << "jumps the queue";
    EXPECT_EQ(flee->GetThreat(), &rig.other) << "no hitter: the target";

    hit.m_Hitter = &hitter;
    track.m_bAppend = 1;
    track.Begin(&rig.context);
    // The index of the last entry, since an appended objective must be behind all others.
    flee = ObjectiveCast<FleeObjective>(rig.ped.m_ObjectiveQueue.GetObjective(rig.Count() - 1));
    ASSERT_NE(flee, nullptr) << "appended";
    EXPECT_EQ(flee->GetThreat(), &hitter);

    // Asked for the evaluated entity, none means no flight.
    const uint32_t before = rig.Count();
    // The hitter and the target are both still set, so an unchanged count shows that neither
    // serves as a fallback.
    track.m_bFromEvaluatedEntity = 1;
    track.Begin(&rig.context);
    EXPECT_EQ(rig.Count(), before);
    // The hit record is a local declared after the rig and is destroyed first, so the context must
    // not keep pointing to it.
    rig.context.m_pHitRecord = nullptr;
}

// Queues a move, an idle and a move, so that matching objectives stand both at the head and behind
// another kind.
TEST(ObjectiveTracks, ClearingTakesTheKindAskedForOrEverything) {
    ObjectiveRig rig;
    ObjectiveQueue& queue = rig.ped.m_ObjectiveQueue;
    queue.AddObjective(new MoveToPosObjective(&rig.ped, CVector(5, 0, 0), 1.0f, 0.3f, false, false));
    queue.AddObjective(new IdleObjective(&rig.ped));
    queue.AddObjective(new MoveToPosObjective(&rig.ped, CVector(9, 0, 0), 1.0f, 0.3f, false, false));

    ClearCurrentObjectiveTrack byDefault;
    // Both moves go, not just the one at the head, and the idle objective between them is left.
    EXPECT_FALSE(rig.Run(byDefault));
    EXPECT_TRUE(byDefault.End());
    ASSERT_EQ(rig.Count(), 1u) << "the default kind is a move to a point";
    EXPECT_EQ(rig.Head()->GetKind(), kObjectiveIdle);

    ClearObjectivesTrack all;
    all.Reset();
    // The queue is emptied in Begin; the Update that follows only ends the track.
    all.Begin(&rig.context);
    EXPECT_EQ(rig.Count(), 0u);
    EXPECT_FALSE(all.Update(0.02f));
}

// Starting the track again renews the slinger objective at the head instead of queueing another.
// The end time is the clock plus the parameter: 50000 + 2000 = 52000, later 51000 + 5000 = 56000.
TEST(ObjectiveTracks, ASlingerObjectiveIsUpdatedInPlace) {
    ObjectiveRig rig;
    SlingerObjectiveTrack track;
    track.Reset();
    track.m_nParameter = 2000;
    track.Begin(&rig.context);
    ASSERT_EQ(rig.Count(), 1u);
    auto* slinger = ObjectiveCast<SlingerObjective>(rig.Head());
    ASSERT_NE(slinger, nullptr);
    EXPECT_EQ(slinger->m_nEndTime, 52000u);

    CTimer::m_snTimeInMilliseconds = 51000;
    track.m_nParameter = 5000;
    track.Begin(&rig.context);
    EXPECT_EQ(rig.Count(), 1u) << "not a second one";
    // The same object, so pointers to it held elsewhere stay good.
    EXPECT_EQ(rig.Head(), slinger);
    EXPECT_EQ(slinger->m_nEndTime, 56000u);
    // A parameter of -1 stands for no time limit and is not added to the clock.
    track.m_nParameter = -1;
    track.Begin(&rig.context);
    EXPECT_FALSE(slinger->IsTimedOut());
    EXPECT_EQ(slinger->m_nEndTime, TimedObjective::kNoTimeOut);
}

// Follows a catch game through three throws: one while the game has time left, one after its time
// is up, and one for a pass objective.
TEST(ObjectiveTracks, BallGamesNeedATargetPedAndPassingReleasesToThePartner) {
    ObjectiveRig rig;
    PassBallObjectiveTrack pass;
    pass.Reset();
    EXPECT_FALSE(pass.Begin(&rig.context)) << "no target";
    EXPECT_EQ(rig.Count(), 0u);

    rig.ped.m_PedTarget.SetTarget(&rig.other);
    PlayCatchObjectiveTrack game;
    game.Reset();
    // The game starts at 50000 and so runs out at 53000.
    game.m_nParameter = 3000;
    EXPECT_TRUE(game.Begin(&rig.context));
    auto* catchGame = ObjectiveCast<PlayCatchObjective>(rig.Head());
    ASSERT_NE(catchGame, nullptr);
    EXPECT_EQ(catchGame->m_pPartner.Get(), &rig.other);

    // The pass charges the weapon request, waits its time, then releases.
    PassBallTrack throwing;
    throwing.Reset();
    EXPECT_TRUE(throwing.Begin(&rig.context));
    EXPECT_TRUE(rig.Intention().GetActionRequestState(ActionIntention::WEAPON)->m_Flags & ActionIntention::kHeld);
    // After 400 ms the throw is still held and after 500 ms it is released, so the wait ends
    // somewhere after 400 and no later than 500.
    CTimer::m_snTimeInMilliseconds += 400;
    EXPECT_TRUE(throwing.Update(0.02f));
    CTimer::m_snTimeInMilliseconds += 100;
    EXPECT_FALSE(throwing.Update(0.02f));
    EXPECT_TRUE(rig.Intention().GetActionRequestState(ActionIntention::WEAPON)->m_Flags &
                ActionIntention::kReleasedNow);
    // The release also records whom the ball is thrown to, taken from the partner.
    EXPECT_EQ(rig.ped.m_pThrowTargetPed.Get(), &rig.other);
    EXPECT_EQ(rig.Count(), 1u) << "a game that has not timed out goes on";

    // A game past its time goes with the throw; a pass always does.
    CTimer::m_snTimeInMilliseconds += 3000;
    // The clock now reads 53500, past the game's end at 53000, so the release at 54000 removes the
    // game as well.
    throwing.Begin(&rig.context);
    CTimer::m_snTimeInMilliseconds += 500;
    throwing.Update(0.02f);
    EXPECT_EQ(rig.Count(), 0u);
    // The ped's target is still set, so the pass is accepted this time. Its objective goes with
    // the next release without having to time out.
    EXPECT_TRUE(pass.Begin(&rig.context));
    throwing.Begin(&rig.context);
    CTimer::m_snTimeInMilliseconds += 500;
    throwing.Update(0.02f);
    EXPECT_EQ(rig.Count(), 0u);
    EXPECT_EQ(rig.ped.m_pThrowTargetPed.Get(), &rig.other);
}

// With a maximum of 0 the limit is twice the minimum, 2 * 10 = 20, so 19.9 runs on and 20.1 ends.
// With a maximum given, the attack runs at 0.5, before its minimum of 1, and has ended at 3.5,
// past its maximum of 3.
TEST(ObjectiveTracks, AVehicleAttackEndsPastItsTimeLimit) {
    struct Case {
        const char* what;
        float minimum, maximum, nodeTime;
        bool running;
    };
    const Case cases[] = {
        {"defaults, before twice the minimum", 10.0f, 0.0f, 19.9f, true},
        {"defaults, past twice the minimum", 10.0f, 0.0f, 20.1f, false},
        {"a range, before its minimum", 1.0f, 3.0f, 0.5f, true},
        {"a range, past its maximum", 1.0f, 3.0f, 3.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectiveRig rig;
        // Only 1.6 units from the ped, so distance does not end the attack and the time limit
        // alone decides.
        CAutomobile* car = rig.Car(CVector(0.7f, 1.0f, 0.0f));
        rig.ped.m_ObjectiveQueue.AddObjective(new AttackVehicleObjective(&rig.ped, car));
        AttackVehicleTrack track;
        track.Reset();
        track.m_fMinTime = c.minimum;
        track.m_fMaxTime = c.maximum;
        track.Begin(&rig.context);
        // The track reads the time from the context's controller, so setting it by hand stands in
        // for a node that has played that long.
        rig.controller.m_fNodeTime = c.nodeTime;
        EXPECT_EQ(track.Update(0.02f), c.running);
        if (c.running) {
            // While it runs, the attack makes the car the ped's target and stores it as the
            // remembered vehicle.
            EXPECT_EQ(rig.ped.GetTarget(), car);
            EXPECT_EQ(rig.ped.m_PedMemory.m_pRememberedVehicle.Get(), car);
        }
    }

    // Without a vehicle objective, or too far from the vehicle, it ends.
    ObjectiveRig rig;
    AttackVehicleTrack track;
    EXPECT_FALSE(rig.Run(track));
    // The car is over 29 units away, which ends the attack at once even though its objective is at
    // the head.
    rig.ped.m_ObjectiveQueue.AddObjective(new AttackVehicleObjective(&rig.ped, rig.Car(CVector(30.0f, 0.0f, 0.0f))));
    EXPECT_FALSE(track.Update(0.02f));
}

// A prop that can be broken.
class BreakableThing : public CEntity {
public:
    // The one difference from the plain entity in the next test, so this answer alone decides
    // between the two.
    bool IsDamageable() const override { return true; }
};

// Removes one obstacle at a time: no prop, a prop that cannot be broken, an owner not on the mesh.
// The queueing happens in Update, so repeated updates are enough after the first start.
TEST(ObjectiveTracks, APropAttackIsQueuedOnlyForABreakablePropThatCanBeReached) {
    ObjectiveRig rig;
    CEntity sturdy;
    sturdy.SetPosition(CVector(5.7f, -0.6f, 0.0f));
    BreakableThing prop;
    prop.SetPosition(CVector(5.7f, -0.6f, 0.0f));
    AttackPropObjectiveTrack track;
    EXPECT_FALSE(rig.Run(track)) << "no target prop";
    rig.ped.m_pTargetProp = &sturdy;
    track.Update(0.02f);
    EXPECT_EQ(rig.Count(), 0u) << "not breakable";

    rig.ped.m_pTargetProp = &prop;
    track.Update(0.02f);
    EXPECT_EQ(rig.Count(), 0u) << "the owner is not yet placed on the mesh";
    // Places the owner on the mesh; until then no way to the prop can be found, and nothing is
    // queued.
    ASSERT_TRUE(rig.ped.m_PathFollower.FindPositionNode());
    track.Update(0.02f);
    auto* objective = ObjectiveCast<BreakPropObjective>(rig.Head());
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetProp(), &prop);
    EXPECT_EQ(objective->m_eTargetRule, 3);
    EXPECT_FALSE(objective->m_bOutOfAmmo);

    // A ranged attack asks no way there and ends with the ammunition.
    rig.ped.m_ObjectiveQueue.ClearObjectives();
    rig.ped.m_pTargetProp = &prop;
    track.m_bRanged = 1;
    CPed stranded;
    // The floor ends at 40, so this ped at 70 has no way to the prop and the objective can only
    // come from the ranged case.
    stranded.SetPosition(CVector(70.0f, 0.0f, 0.0f));
    ActionContext strandedContext;
    strandedContext.m_Ped = &stranded;
    stranded.m_pTargetProp = &prop;
    // Beginning with another context turns the same track to the other ped.
    track.Begin(&strandedContext);
    track.Update(0.02f);
    objective = ObjectiveCast<BreakPropObjective>(stranded.m_ObjectiveQueue.GetCurrentObjective());
    ASSERT_NE(objective, nullptr);
    EXPECT_TRUE(objective->m_bOutOfAmmo);
    // The rig clears only its own two peds, so this queue is emptied by hand. The prop is a local
    // as well, and both peds let go of it below.
    stranded.m_ObjectiveQueue.ClearObjectives();
    rig.ped.m_pTargetProp = nullptr;
    stranded.m_pTargetProp = nullptr;
}

TEST(ObjectiveTracks, APropAttackClosesOnTheHeadObjectivesProp) {
    ObjectiveRig rig;
    BreakableThing prop;
    prop.SetPosition(CVector(10.7f, -0.6f, 0.0f));
    AttackPropTrack track;
    // Set beforehand so that the check below shows the track clearing it, which happens even when
    // there is nothing to attack.
    rig.ped.m_PedFlags.Set(11, true);
    EXPECT_FALSE(rig.Run(track)) << "no break-prop objective";
    EXPECT_FALSE(rig.ped.m_PedFlags.Get(11)) << "no strafing";

    rig.ped.m_ObjectiveQueue.AddObjective(new BreakPropObjective(&rig.ped, &prop, 3, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(track.Update(0.02f));
    // The prop is taken from the objective: the ped had no target prop before this update and now
    // has it both as prop and as target.
    EXPECT_EQ(rig.ped.m_pTargetProp.Get(), &prop);
    EXPECT_EQ(rig.ped.GetTarget(), &prop);
    EXPECT_GT(rig.Intention().m_IntentionVectors[0].x, 0.9f);
    EXPECT_TRUE(track.End());
    // The prop is destroyed before the rig, so the objective that refers to it must go now.
    rig.ped.m_ObjectiveQueue.ClearObjectives();
    rig.ped.m_pTargetProp = nullptr;
}

// The vehicle comes from the ped's memory, not from its current target.
TEST(ObjectiveTracks, AVehicleObjectiveNeedsTheRememberedVehicle) {
    ObjectiveRig rig;
    AttackVehicleObjectiveTrack track;
    EXPECT_FALSE(rig.Run(track));
    EXPECT_EQ(rig.Count(), 0u);
    CAutomobile* car = rig.Car(CVector(5.0f, 0.0f, 0.0f));
    rig.ped.m_PedMemory.m_pRememberedVehicle = car;
    // False again although the objective was queued, as the track is finished after one update;
    // only the queue shows whether it worked.
    EXPECT_FALSE(track.Update(0.02f));
    auto* attack = ObjectiveCast<AttackVehicleObjective>(rig.Head());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->m_pVehicle.Get(), car);
}

}  // namespace

// The assignment conditions: tethers and guards, tandem partners, docks,
// points of interest and groups, objectives and paths.
#include <gtest/gtest.h>

#include "AIConditionFixture.h"
#include "base/Random.h"
#include "game/actiontree/conditions/AIConditions.h"
#include "game/ai/POI.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/areas/DATManager.h"
#include "game/ai/PedGroup.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "support/PlacedPoints.h"
#include "support/StandIns.h"

namespace aiconditions {
namespace {

// Adds to the ped world only a tear-down step. The tests call Match with a registered name, which
// builds a new condition with default fields for each call, so nothing carries over from one call
// to the next except what the condition wrote to the ped.
class AIConditions : public PedWorld {
protected:
    void TearDown() override {
        // The path switch is shared by all tests and outlives the fixture. Resetting it here, and
        // not in the test that sets it, also covers a test that stops early on a failed ASSERT.
        standins::SetPathsFound(false);
        PedWorld::TearDown();
    }
};

TEST_F(AIConditions, TetherAndGuardRadius) {
    EXPECT_FALSE(Match("IsTethered"));
    EXPECT_TRUE(Match("IsInsideTether")) << "no tether holds everywhere";
    me->m_PedTether.SetTetherToCoords({0, 0, 0}, 5.0f);
    EXPECT_TRUE(Match("IsTethered"));
    EXPECT_TRUE(Match("IsInsideTether"));
    // The tether reaches 5 m from the origin, so 10 m along x is outside it. The ped goes back to
    // the origin afterwards because the guard distances below are measured from there.
    me->SetPosition({10, 0, 0});
    EXPECT_FALSE(Match("IsInsideTether"));
    me->SetPosition({0, 0, 0});

    // The 30 m of height is there to be ignored: in three dimensions the peds are about 30.8 m
    // apart, yet the match below passes on the 7 m along x.
    CPed* guarded = PedAt({7, 0, 30});
    EXPECT_FALSE(Match("IsGuarding"));
    EXPECT_FALSE(Match("InGuardRadius"));
    me->m_pGuardedPed = guarded;
    EXPECT_TRUE(Match("IsGuarding"));
    EXPECT_TRUE(Match("InGuardRadius")) << "7 m on the ground plane, on the default radius";
    // The pair 7 and 7.1 brackets the default radius and shows that its edge counts as inside.
    guarded->SetPosition({7.1f, 0, 0});
    EXPECT_FALSE(Match("InGuardRadius"));
}

// The link is stored on both peds: m_pHelping on the helper and m_pHelper on the leader. Matching
// has a side effect here, so the number of calls matters: after the leader's side is broken, one
// call still answers true while it clears the helper's side, and only the next one answers false.
TEST_F(AIConditions, AStaleTandemLeaderIsClearedAfterOneMoreYes) {
    CPed* leader = PedAt({2, 0, 0});
    me->m_PedCombat.m_pHelping = leader;
    leader->m_PedCombat.m_pHelper = me;
    EXPECT_TRUE(Match("IsTandemHelper"));
    EXPECT_EQ(me->m_PedCombat.m_pHelping.Get(), leader);
    leader->m_PedCombat.m_pHelper = nullptr;
    EXPECT_TRUE(Match("IsTandemHelper")) << "the call that clears the leader";
    EXPECT_EQ(me->m_PedCombat.m_pHelping.Get(), nullptr);
    EXPECT_FALSE(Match("IsTandemHelper"));
}

// Four candidates stand at 4, 1, 1.5 and 2 m, and each of the three nearer ones fails exactly one
// requirement. The farthest is therefore chosen only if the target, the attack objective and the
// ped type are all checked before the distance decides.
TEST_F(AIConditions, TheNearestFellowAttackerOfTheSameTargetBecomesTheTandemHelper) {
    CPed* victim = PedAt({0, 10, 0}, kJock);
    CPed* far = PedAt({4, 0, 0});
    CPed* nearButIdle = PedAt({1, 0, 0});
    CPed* otherTarget = PedAt({1.5f, 0, 0});
    CPed* stranger = PedAt({2, 0, 0}, kCop);
    me->m_PedTarget.SetTarget(victim);
    // The idle ped gets the same target here but no objective below, so sharing a target is not
    // enough to become a helper.
    for (CPed* p : {far, nearButIdle, stranger}) p->m_PedTarget.SetTarget(victim);
    otherTarget->m_PedTarget.SetTarget(far);
    for (CPed* p : {far, stranger}) ASSERT_TRUE(p->m_ObjectiveQueue.AddObjective(new AttackPedObjective(p, victim, 0)));
    ASSERT_TRUE(otherTarget->m_ObjectiveQueue.AddObjective(new AttackPedObjective(otherTarget, far, 0)));
    // The search goes through this hand-set list, so a candidate has to be entered here as well as
    // placed in the world.
    SetNearby(me, {far, nearButIdle, otherTarget, stranger});

    EXPECT_TRUE(Match("FindTandemHelper"));
    EXPECT_EQ(me->m_PedCombat.m_pHelper.Get(), far) << "the nearer ones are idle, aim elsewhere or another faction";
    EXPECT_EQ(far->m_PedCombat.m_pHelping.Get(), me);
    EXPECT_TRUE(Match("FindTandemHelper")) << "a living helper holds";
    far->m_fHealth = 0.0f;
    far->m_bIsDead = true;
    // The dead ped is put in as the held helper again, so the call has to reject it there and then
    // reject it once more as a candidate.
    me->m_PedCombat.m_pHelper = far;
    EXPECT_FALSE(Match("FindTandemHelper")) << "the only candidate is dead";
}

TEST_F(AIConditions, DockLocationsByChanceAndByDistance) {
    const auto disc = placed_points::Load({{"ShopBack", {0, 6, 0}}});
    CDockManager::ReInitialise();
    EXPECT_FALSE(Match("NearbyDockLocation")) << "no docker";
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    CDockLocation* dock = docker->AddDockLocation(placed_points::PointListIndex("ShopBack"), -1);
    ASSERT_NE(dock, nullptr);
    docker->SetOverrideActive(true);
    // The draw is the next random state * 100 / 2^31: from state 1000000
    // it is 82, from state 1 it is 0.
    const int32_t savedSeed = base::sRandomSeed;
    struct Case {
        int32_t state;
        int chance;
        bool taken;
    };
    // A draw equal to the chance is taken. State 1000000 steps to 16807 * 1000000 mod 2147483647 =
    // 1774614471, and that * 100 / 2^31 is 82.6, cut to 82: chance 81 fails and 82 passes. By the
    // same rule a draw of 0 passes a chance of 0. The last case has to be a taken one, since the
    // checks after the loop start from the dock it leaves held.
    const Case cases[] = {{1000000, 0, false}, {1000000, 81, false}, {1000000, 82, true}, {1, 0, true}};
    for (const Case& c : cases) {
        // A dock left over from the case before would be kept without a draw, so it is dropped to
        // force a new pick.
        me->m_pDockLocation = nullptr;
        docker->m_nChanceToDock = static_cast<int8_t>(c.chance);
        // The manager's and the docker's picks (one of one) take a draw
        // each: wind the state back two steps (1407677000 undoes 16807).
        int64_t before = c.state;
        // Both factors are below 2^31, so the product fits in 64 bits; 32-bit arithmetic would
        // overflow.
        for (int i = 0; i < 2; ++i) before = before * 1407677000 % 2147483647;
        base::sRandomSeed = static_cast<int32_t>(before);
        EXPECT_EQ(Match("NearbyDockLocation"), c.taken) << c.state << " " << c.chance;
        EXPECT_EQ(me->m_pDockLocation, c.taken ? dock : nullptr);
    }
    // A held dock is kept without a draw while its docker works and would
    // still send the ped there; else it is let go (and none is found anew).
    ASSERT_EQ(me->m_pDockLocation, dock);
    const int32_t heldSeed = base::sRandomSeed;
    EXPECT_TRUE(Match("NearbyDockLocation")) << "a ped with a dock keeps it";
    EXPECT_EQ(base::sRandomSeed, heldSeed) << "kept without a draw";
    // This puts the ped 34 m from the dock, which lies at y = 6.
    me->SetPosition({0, 40, 0});
    EXPECT_FALSE(Match("NearbyDockLocation")) << "out of the docker's range";
    EXPECT_EQ(me->m_pDockLocation, nullptr);
    me->SetPosition({0, 0, 0});
    // The failed match above let the dock go, so it is handed back before each further reason for
    // losing it is tried.
    me->m_pDockLocation = dock;
    docker->SetOverrideActive(false);
    EXPECT_FALSE(Match("NearbyDockLocation")) << "its docker no longer works";
    EXPECT_EQ(me->m_pDockLocation, nullptr);
    // The docker is made to work again first, so that only its removal can explain the next
    // failure.
    docker->SetOverrideActive(true);
    me->m_pDockLocation = dock;
    CDockManager::ClearDockers();
    EXPECT_FALSE(Match("NearbyDockLocation")) << "its docker is gone";
    EXPECT_EQ(me->m_pDockLocation, nullptr);
    base::sRandomSeed = savedSeed;

    // The first docker and its dock went with ClearDockers, so both pointers are fetched again.
    // This docker gets no override, so the flee match below does not lean on one.
    docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    dock = docker->AddDockLocation(placed_points::PointListIndex("ShopBack"), -1);
    ASSERT_NE(dock, nullptr);
    auto flee = Make<ConditionNearbyFleeDockLocation>("NearbyFleeDockLocation");
    ASSERT_TRUE(flee);
    // The dock is exactly 6 m from the ped, so a radius of 6.0 just misses it and 6.5 takes it.
    flee->m_fRadius = 6.0f;
    EXPECT_FALSE(flee->Match(&context)) << "the distance must be below the radius";
    EXPECT_EQ(me->m_pDockLocation, nullptr);
    flee->m_fRadius = 6.5f;
    EXPECT_TRUE(flee->Match(&context)) << "at any time of day";
    EXPECT_EQ(me->m_pDockLocation, dock);
    CDockManager::Shutdown();
    DATManager::Shutdown();
}

TEST_F(AIConditions, PointsOfInterestByKindAndGroups) {
    CStaticPOI poi;
    EXPECT_FALSE(Match("HavePOI"));
    EXPECT_TRUE(Match("POIClearOfPeds")) << "no point of interest";
    struct Case {
        int type;
        bool spectator, hangingOut, scripted;
    };
    // Types 3 and 15 both count as scripted. Type 16 is none of the three kinds, but it is the one
    // HavePOIOfType asks for by default.
    const Case cases[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true},
                          {15, false, false, true}, {16, false, false, false}};
    me->SetPOI(&poi);
    for (const Case& c : cases) {
        // The ped keeps pointing at the same object, which is rewritten in place for each row, so
        // SetPOI on the ped is needed only once.
        standins::SetPOI(poi, c.type, {0, 10, 0});
        EXPECT_TRUE(Match("HavePOI"));
        EXPECT_EQ(Match("IsSpectator"), c.spectator) << c.type;
        EXPECT_EQ(Match("IsHangingOut"), c.hangingOut) << c.type;
        EXPECT_EQ(Match("IsScriptedAmbient"), c.scripted) << c.type;
        EXPECT_EQ(Match("HavePOIOfType"), c.type == 16) << c.type;
    }
    EXPECT_FALSE(Match("AcquirePOI")) << "no static point is kept yet";
    EXPECT_FALSE(Match("HaveDynamicPOI"));

    // A ped further than the distance passes without a world query; a ped
    // between the two blocks the way.
    EXPECT_TRUE(Match("POIClearOfPeds"));
    // The point moves from 10 m to 1.5 m, near enough for the way to be examined, and nobody
    // stands in between yet.
    standins::SetPOI(poi, 2, {0, 1.5f, 0});
    EXPECT_TRUE(Match("POIClearOfPeds"));
    // The ped's sphere has a radius of 0.4 m, so even centred 0.3 m up it reaches below the height
    // of the ped and the point.
    CPed* blocker = PedAt({0, 1.0f, 0.3f});
    EXPECT_FALSE(Match("POIClearOfPeds"));
    blocker->SetPosition({5, 5, 0});

    me->ClearPOI();
    CPedGroup group;
    EXPECT_FALSE(Match("SizeOfGroup")) << "no group counts 0";
    // The group has no members yet: holding a group is enough for HavePOI, while SizeOfGroup needs
    // a member entered in it.
    me->m_pPedGroup = &group;
    EXPECT_TRUE(Match("HavePOI")) << "a group counts as a point of interest";
    group.m_apMembers[0] = me;
    EXPECT_TRUE(Match("SizeOfGroup"));
    // The group is a local that ends with this test, while the ped lives on until tear-down, so
    // the ped must let go of it here.
    me->m_pPedGroup = nullptr;
}

TEST_F(AIConditions, ObjectivesNameTheirTargetAndPathsNeedAGoal) {
    CPed* victim = PedAt({0, 5, 0}, kJock);
    auto kind = Make<ConditionObjective>("Objective");
    auto queued = Make<ConditionObjectiveOfType>("ObjectiveOfType");
    ASSERT_TRUE(kind && queued);
    // An attack objective answers to kind 7; the change to 8 further down shows that another
    // number is refused.
    kind->m_nKind = 7;
    queued->m_nKind = 7;
    EXPECT_FALSE(kind->Match(&context));
    EXPECT_FALSE(queued->Match(&context));
    ASSERT_TRUE(me->m_ObjectiveQueue.AddObjective(new AttackPedObjective(me, victim, 0)));
    EXPECT_TRUE(queued->Match(&context));
    EXPECT_TRUE(kind->Match(&context));
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), victim);
    kind->m_nKind = 8;
    EXPECT_FALSE(kind->Match(&context));
    EXPECT_FALSE(Match("PathValid")) << "an attack is no path";

    // A dive pending: the vehicle steering left (negative) asks for dive
    // type 1, which the stored zero wants.
    auto dive = Make<ConditionNeedsToDive>("NeedsToDive");
    ASSERT_TRUE(dive);
    EXPECT_FALSE(dive->Match(&context)) << "no dive pending";
    auto* car = new CAutomobile();
    car->SetPosition({3, 0, 0});
    car->m_steerAngle = -0.3f;
    me->m_pDiveVehicle = car;
    EXPECT_FALSE(dive->Match(&context)) << "no timer";
    // A dive needs both the vehicle and a state other than zero; the vehicle alone was refused
    // above.
    me->m_nDiveState = 2;
    EXPECT_TRUE(dive->Match(&context));
    // The field is inverted: 0 wants dive type 1 and 1 wants type 0. Steering of -0.3 gives type
    // 1, so it matches 0 and fails 1; steering of 0.3 then matches 1.
    dive->m_bDiveTypeZero = 1;
    EXPECT_FALSE(dive->Match(&context));
    car->m_steerAngle = 0.3f;
    EXPECT_TRUE(dive->Match(&context));
    // The ped outlives the car, so its pointer is cleared before the car is deleted.
    me->m_pDiveVehicle = nullptr;
    me->m_nDiveState = 0;
    delete car;

    // The objective matches above left the victim as the evaluated ped, which is the goal used
    // here, so it has to be cleared to test the case without one.
    me->m_PedMemory.SetEvaluatedPed(nullptr);
    standins::SetPathsFound(true);
    EXPECT_FALSE(Match("CanPathToEntity")) << "no goal";
    me->m_PedMemory.SetEvaluatedPed(victim);
    EXPECT_TRUE(Match("CanPathToEntity"));
    standins::SetPathsFound(false);
    EXPECT_FALSE(Match("CanPathToEntity"));
}

// The ped's kind decides which field tells of completion: m_nScenarioObjFlag counts for a scenario
// ped, m_nScenarioObjWord for any other. The flag is set first on an ordinary ped to show that it
// is ignored there.
TEST_F(AIConditions, ScenarioAndMissionPeds) {
    EXPECT_FALSE(Match("HasCompletedScenarioObj"));
    me->m_nScenarioObjFlag = 1;
    EXPECT_FALSE(Match("HasCompletedScenarioObj"));
    me->m_bScenarioPed = true;
    EXPECT_TRUE(Match("IsScenarioPed"));
    EXPECT_TRUE(Match("HasCompletedScenarioObj"));
    me->m_bScenarioPed = false;
    me->m_nScenarioObjWord = 1;
    EXPECT_TRUE(Match("HasCompletedScenarioObj"));
    EXPECT_FALSE(Match("IsMissionSpecific"));
    me->m_nCreatedBy = 2;
    EXPECT_TRUE(Match("IsMissionSpecific"));
}

}  // namespace
}  // namespace aiconditions

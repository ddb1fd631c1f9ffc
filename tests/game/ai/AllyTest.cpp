// Ally chains: recruiting and dismissing, an ambient ally leaving after the
// master hits it twice in a short while or leaves it waiting too long, the
// formation places beside the master, and the jumps a follower repeats.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/PedAlly.h"
#include "game/peds/PedEnums.h"
#include "game/world/TempColModels.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleCollision.h"

namespace {

// Written to m_nCreatedBy. The tests below use 1 for the ambient peds they compare with scripted
// ones.
constexpr uint8_t kScripted = 2;
// Eight cells of 10 centred on x = 5 reach from -35 to 45, the edge the off-mesh tests rely on. At
// z = -1 the floor lies 1 below peds placed at z = 0.
const CVector kFloorAt(5.0f, 5.0f, -1.0f);

// Adds a walkable floor and two kinds of ped to the objective world. Kids share one ped type,
// which makes them friendly with each other, and the player's type is what the attitude checks
// against PLAYER1 look up.
class Allies : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        floor_ = navtest::MakeWalkable(formats::GroundPatch("allyfloor", 8, 10.0f, true), kFloorAt);
    }
    // Undoes SetUp in reverse: the floor goes while the world it was placed in is still up.
    void TearDown() override {
        floor_.reset();
        ObjectiveWorld::TearDown();
    }
    // Heading 0 faces +y, so his right-hand side is +x. The formation tests compute their expected
    // places from that.
    CPed* Player(const CVector& at = CVector()) {
        CPed* player = Ped(at);
        player->m_nPedType = PedTypeEnum::PLAYER1;
        player->SetHeading(0.0f);
        return player;
    }
    CPed* Kid(const CVector& at = CVector()) {
        CPed* kid = Ped(at);
        kid->m_nPedType = PedTypeEnum::NERD;
        return kid;
    }
    // Peds stand 1 above the walkable floor, its corners off the origin.
    std::unique_ptr<navtest::WalkableMesh> floor_;
};

// Builds player -> a, then b -> c, then has the player take b. The result must be player -> b -> c
// with a let go, and the later checks all read that chain.
TEST_F(Allies, RecruitingReplacesTheFollowerAndKeepsTheRecruitsOwnChain) {
    CPed* player = Player();
    CPed* a = Kid();
    CPed* b = Kid();
    CPed* c = Kid();
    // Forced, since nothing here has made the kid adore the player. Recruiting itself then sets
    // the tether, the attitude and the endless sprint checked below.
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(a, true));
    EXPECT_TRUE(a->m_PedAlly.IsAllyOfPlayer());
    EXPECT_EQ(a->m_PedTether.m_Tether.GetTetherEntity(), player);
    EXPECT_FLOAT_EQ(a->m_PedTether.m_Tether.m_fRadius, 4.0f);
    EXPECT_EQ(a->GetAttitudeTo(player), AttitudeEnum::Adore);
    EXPECT_TRUE(a->m_PedFlags.Get(kPedFlagInfiniteSprint));
    // b gets his own follower before he is recruited, so there is a chain to carry over.
    ASSERT_TRUE(b->m_PedAlly.RecruitAlly(c, true));

    // A leader has one direct follower, so taking b drops a, along with a's tether.
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(b, true));
    EXPECT_FALSE(a->m_PedAlly.IsAllyFollower());
    EXPECT_FALSE(a->m_PedTether.IsTethered());
    EXPECT_EQ(player->m_PedAlly.m_pAllyFollower.Get(), b);
    EXPECT_EQ(b->m_PedAlly.m_pAllyFollower.Get(), c);
    // The master leader is the top of the chain, not the next ped up: c follows b, yet the answer
    // is the player.
    EXPECT_EQ(c->m_PedAlly.GetAllyMasterLeader(), player);
    EXPECT_TRUE(c->m_PedAlly.IsAllyOfPlayer());
    // Being an ally of the player means following him somewhere up the chain, and the player
    // himself follows nobody.
    EXPECT_FALSE(player->m_PedAlly.IsAllyOfPlayer());
    EXPECT_TRUE(player->m_PedAlly.IsMyAllyFollower(c));
    // c is in the list too: a ped counts as its own ally.
    for (CPed* p : {player, b, c}) EXPECT_TRUE(c->m_PedAlly.IsAlly(p));
    EXPECT_FALSE(c->m_PedAlly.IsAlly(a));
    // The ped at the top has no master, so the answer is null rather than himself.
    EXPECT_EQ(player->m_PedAlly.GetAllyMasterLeader(), nullptr);
    // Already down the chain: nothing changes.
    EXPECT_TRUE(player->m_PedAlly.RecruitAlly(c, true));
    EXPECT_EQ(player->m_PedAlly.m_pAllyFollower.Get(), b);
    // A chain never loops back on itself.
    EXPECT_FALSE(c->m_PedAlly.RecruitAlly(player, true));
    EXPECT_FALSE(c->m_PedAlly.IsAllyLeader());

    // Only the direct follower is dismissed, and with it its own chain.
    EXPECT_FALSE(player->m_PedAlly.DismissAlly(c));
    EXPECT_EQ(b->m_PedAlly.m_pAllyFollower.Get(), c);
    EXPECT_TRUE(player->m_PedAlly.DismissAlly(b));
    // Dismissing b also breaks the link from b to c, so neither is left leading, following or
    // tethered.
    for (CPed* p : {b, c}) {
        EXPECT_FALSE(p->m_PedAlly.IsAllyFollower());
        EXPECT_FALSE(p->m_PedAlly.IsAllyLeader());
        EXPECT_FALSE(p->m_PedTether.IsTethered());
    }
    EXPECT_FALSE(player->m_PedAlly.IsAllyLeader());
}

TEST_F(Allies, OnlyAnAmbientPedThatAdoresTheLeaderAgreesUnlessForced) {
    CPed* player = Player();
    struct Case {
        const char* what;
        int pedType;
        uint8_t createdBy;
        // adores sets the attitude toward PLAYER1, forced is passed as the second argument, and
        // agrees is the answer expected from the query, from the recruiting and from the follower
        // state afterwards.
        bool adores, forced, agrees;
    } cases[] = {
        {"an ambient kid who adores him", PedTypeEnum::NERD, 1, true, false, true},
        {"an ambient kid who does not", PedTypeEnum::NERD, 1, false, false, false},
        {"a prefect", PedTypeEnum::PREFECT, 1, true, false, false},
        {"a scripted kid", PedTypeEnum::NERD, kScripted, true, false, false},
        {"a scripted kid, forced", PedTypeEnum::NERD, kScripted, false, true, true},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_nPedType = c.pedType;
        ped->m_nCreatedBy = c.createdBy;
        // The adores column means something only if the ped has an attitude set to hold it.
        ASSERT_NE(ped->m_pAttitudeSet, nullptr);
        // The attitude is written in both cases, so no row depends on what a new ped feels by
        // default.
        ped->SetAttitudeTo(PedTypeEnum::PLAYER1, c.adores ? AttitudeEnum::Adore : AttitudeEnum::Dispassionate);
        EXPECT_EQ(player->m_PedAlly.CanRecruitAlly(ped, c.forced), c.agrees) << c.what;
        EXPECT_EQ(player->m_PedAlly.RecruitAlly(ped, c.forced), c.agrees) << c.what;
        EXPECT_EQ(ped->m_PedAlly.IsAllyFollower(), c.agrees) << c.what;
        // Each row must start with a player who leads nobody, or a follower from the row before
        // would still be there.
        player->m_PedAlly.DismissAllAllies();
    }
    // Force overrides attitude and origin, but not a null ped.
    EXPECT_FALSE(player->m_PedAlly.CanRecruitAlly(nullptr, true));
}

// Morale goes from content to mistreated to leaving. The second hit counts only inside a window:
// 2000 ms after the first it does, 400 ms is too soon and 12000 ms too late.
TEST_F(Allies, AnAmbientAllyHitTwiceByItsMasterWithinTenSecondsLeaves) {
    struct Case {
        const char* what;
        uint32_t gapMs;
        uint8_t createdBy;
        bool leaves;
    } cases[] = {
        {"two seconds apart", 2000, 1, true},
        {"0.4 seconds apart", 400, 1, false},
        {"twelve seconds apart", 12000, 1, false},
        {"a scripted ally, two seconds apart", 2000, kScripted, false},
    };
    // New peds for each row, because morale and the time of the last hit stay with the ally.
    for (const Case& c : cases) {
        CPed* player = Player();
        CPed* ally = Kid();
        ally->m_nCreatedBy = c.createdBy;
        ally->m_PedFlags.Set(kPedFlagMissionCritical, true);
        ally->m_MissionCriticalCallback = scripts_.Make();
        // The recorder is shared by the rows. Without this, the call made in the first row would
        // still be counted in the second, which expects none.
        scripts_.calls_.clear();
        ASSERT_TRUE(player->m_PedAlly.RecruitAlly(ally, true));
        // Also winds the clock back after the previous row, so the first hit lands at 5000 and the
        // second at 5000 + gapMs.
        CTimer::m_snTimeInMilliseconds = 5000;
        // Someone else's hit means nothing to the ally's morale.
        ally->m_PedAlly.OnAllyDamage(Kid());
        EXPECT_EQ(ally->m_PedAlly.m_nAllyMorale, PedAlly::kContent) << c.what;
        ally->m_PedAlly.OnAllyDamage(player);
        EXPECT_EQ(ally->m_PedAlly.m_nAllyMorale, PedAlly::kMistreated) << c.what;
        EXPECT_TRUE(ally->m_PedAlly.IsAllyFollower()) << c.what;
        CTimer::m_snTimeInMilliseconds += c.gapMs;
        ally->m_PedAlly.OnAllyDamage(player);
        EXPECT_EQ(ally->m_PedAlly.IsAllyFollower(), !c.leaves) << c.what;
        EXPECT_EQ(player->m_PedAlly.IsAllyLeader(), !c.leaves) << c.what;
        // An ally that stays is still mistreated, even after the hit twelve seconds later: a late
        // hit does not restore morale.
        EXPECT_EQ(ally->m_PedAlly.m_nAllyMorale, c.leaves ? PedAlly::kLeaving : PedAlly::kMistreated) << c.what;
        // A leaving mission ally tells its script, with its id.
        ASSERT_EQ(scripts_.calls_.size(), c.leaves ? 1u : 0u) << c.what;
        if (c.leaves) {
            EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{static_cast<int>(ally->GetUniqueId())});
        }
    }
}

// At 3000 ms the clock itself is less than ten seconds old. A last-hit time of zero, if taken for
// a real hit, would be three seconds back and inside the window, so the ally would leave at once.
TEST_F(Allies, AFirstHitEarlyInTheGameDoesNotCountAsASecond) {
    CPed* player = Player();
    CPed* ally = Kid();
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(ally, true));
    CTimer::m_snTimeInMilliseconds = 3000;
    ally->m_PedAlly.OnAllyDamage(player);
    EXPECT_TRUE(ally->m_PedAlly.IsAllyFollower());
}

TEST_F(Allies, FollowersFriendlyWithTheAttackerOfTheirLeaderLoseHeart) {
    CPed* leader = Kid();
    CPed* follower = Kid();
    CPed* attacker = Kid();  // the same kind: the follower is friendly with him
    ASSERT_TRUE(leader->m_PedAlly.RecruitAlly(follower, true));
    CTimer::m_snTimeInMilliseconds = 5000;
    // The call is made on the leader who was attacked, but the morale that drops is his
    // follower's.
    leader->m_PedAlly.UpdateAllyMorale(attacker);
    EXPECT_EQ(follower->m_PedAlly.m_nAllyMorale, PedAlly::kMistreated);
    EXPECT_TRUE(follower->m_PedAlly.IsAllyFollower());
    // The same 2000 ms gap that makes a second direct hit count, so the second attack sends the
    // follower away.
    CTimer::m_snTimeInMilliseconds += 2000;
    leader->m_PedAlly.UpdateAllyMorale(attacker);
    EXPECT_EQ(follower->m_PedAlly.m_nAllyMorale, PedAlly::kLeaving);
    EXPECT_FALSE(follower->m_PedAlly.IsAllyFollower());
    EXPECT_FALSE(leader->m_PedAlly.IsAllyLeader());
}

// Runs once for an ambient ally and once for a scripted one. Both wait, but only the ambient one
// runs out of patience.
TEST_F(Allies, AnAllyWaitsWhileThePlayerHidesAndAnAmbientOneGivesUpAfterThirtySeconds) {
    for (const uint8_t createdBy : {uint8_t{1}, kScripted}) {
        CPed* player = Player();
        CPed* ally = Kid(CVector(2.0f, 0.0f, 0.0f));
        ally->m_nCreatedBy = createdBy;
        ASSERT_TRUE(player->m_PedAlly.RecruitAlly(ally, true));
        // Resets the clock for the second pass too. Waiting then begins at 1000, which the limit
        // below is measured from.
        CTimer::m_snTimeInMilliseconds = 1000;
        ally->m_PedAlly.Update();
        EXPECT_EQ(ally->m_PedAlly.m_nAllyState, PedAlly::kFollowing);
        EXPECT_EQ(ally->m_PedTether.m_Tether.GetTetherEntity(), player);

        player->m_bInStealthProp = true;
        ally->m_PedAlly.Update();
        EXPECT_EQ(ally->m_PedAlly.m_nAllyState, PedAlly::kWaiting);
        // The tether changes from the player to a fixed point with a radius of 20, so the ally
        // stays around that spot instead of tracking the hidden player.
        EXPECT_EQ(ally->m_PedTether.m_Tether.m_nType, Tether::kCoords);
        EXPECT_FLOAT_EQ(ally->m_PedTether.m_Tether.m_fRadius, 20.0f);
        // The limit is exclusive: at 31000 exactly thirty seconds have passed and the ally still
        // follows, and one millisecond more makes the ambient one leave.
        CTimer::m_snTimeInMilliseconds += 30000;
        ally->m_PedAlly.Update();
        EXPECT_TRUE(ally->m_PedAlly.IsAllyFollower()) << int{createdBy};
        CTimer::m_snTimeInMilliseconds += 1;
        ally->m_PedAlly.Update();
        EXPECT_EQ(ally->m_PedAlly.IsAllyFollower(), createdBy == kScripted) << int{createdBy};

        // The player comes back: the one still waiting follows again.
        player->m_bInStealthProp = false;
        // Set by hand to show that going back from waiting to following also restores morale. The
        // ambient ally has already left, so only the scripted one is checked.
        ally->m_PedAlly.m_nAllyMorale = PedAlly::kMistreated;
        ally->m_PedAlly.Update();
        if (createdBy == kScripted) {
            EXPECT_EQ(ally->m_PedAlly.m_nAllyState, PedAlly::kFollowing);
            EXPECT_EQ(ally->m_PedAlly.m_nAllyMorale, PedAlly::kContent);
            // Following again, the next frame ties it to the player.
            ally->m_PedAlly.Update();
            EXPECT_EQ(ally->m_PedTether.m_Tether.GetTetherEntity(), player);
        }
    }
}

TEST_F(Allies, AnAllyFightsUntetheredAndAnAllyThatNoLongerAgreesIsLetGo) {
    CPed* player = Player();
    CPed* ally = Kid(CVector(2.0f, 0.0f, 0.0f));
    // Needed because this recruiting is not forced: the ally has to agree by himself.
    ally->SetAttitudeTo(PedTypeEnum::PLAYER1, AttitudeEnum::Adore);
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(ally, false));
    // An attack objective in the queue is what makes Update treat the ally as fighting, and its
    // tether is dropped so that it can go after its target.
    ally->m_ObjectiveQueue.AddObjective(new objective_test::Probe(ally, kObjectiveAttackPed));
    ally->m_PedAlly.Update();
    EXPECT_EQ(ally->m_PedAlly.m_nAllyState, PedAlly::kFighting);
    EXPECT_FALSE(ally->m_PedTether.IsTethered());
    // With the queue empty, a single Update brings back both the following state and the tether to
    // the player.
    ally->m_ObjectiveQueue.ClearObjectives();
    ally->m_PedAlly.Update();
    EXPECT_EQ(ally->m_PedAlly.m_nAllyState, PedAlly::kFollowing);
    EXPECT_EQ(ally->m_PedTether.m_Tether.GetTetherEntity(), player);

    // Recruited without force, it leaves once it stops adoring him.
    player->m_PedAlly.Update();
    EXPECT_TRUE(player->m_PedAlly.IsAllyLeader());
    ally->SetAttitudeTo(PedTypeEnum::PLAYER1, AttitudeEnum::Dig);
    player->m_PedAlly.Update();
    EXPECT_FALSE(player->m_PedAlly.IsAllyLeader());
    EXPECT_FALSE(ally->m_PedAlly.IsAllyFollower());
}

TEST_F(Allies, AFollowerKeepsItsSideAndTheFollowersFollowerTakesTheOther) {
    CPed* player = Player();
    CPed* right = Kid(CVector(2.0f, -1.0f, 0.0f));
    CPed* second = Kid(CVector(1.0f, -2.0f, 0.0f));
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(right, true));
    ASSERT_TRUE(right->m_PedAlly.RecruitAlly(second, true));
    // Sideways distance of a place from the master: 1 plus the radius of a ped's sphere.
    const float wing = 1.0f + CTempColModels::ms_PedSphereRadius;

    CVector place;
    ASSERT_TRUE(right->m_PedAlly.GetAllyFormationPos(place));
    EXPECT_NEAR(place.x, wing, 1e-4f);  // on the right-hand side of a player facing +y
    EXPECT_NEAR(place.y, 0.0f, 1e-4f);
    // The second follower also stands at positive x, but his leader holds that side, so he is
    // given the left. His place is measured from the player, not from the ped he follows.
    ASSERT_TRUE(second->m_PedAlly.GetAllyFormationPos(place));
    EXPECT_NEAR(place.x, -wing, 1e-4f);
    EXPECT_NEAR(place.y, 0.0f, 1e-4f);

    // Turned round, the player's right-hand side is -x: the follower there
    // keeps it.
    player->SetHeading(3.1415927f);
    // Heading pi faces -y, so x = -2 is now on the player's right, where this follower stays.
    right->SetPosition(CVector(-2.0f, 1.0f, 0.0f));
    ASSERT_TRUE(right->m_PedAlly.GetAllyFormationPos(place));
    EXPECT_NEAR(place.x, -wing, 1e-4f);
    // Left behind outside its tether, the second one's place moves ahead.
    second->SetPosition(CVector(0.0f, 30.0f, 0.0f));
    ASSERT_TRUE(second->m_PedAlly.GetAllyFormationPos(place));
    EXPECT_NEAR(place.x, wing, 1e-4f);
    EXPECT_NEAR(place.y, -1.0f, 1e-4f);

    // No place without a master or while holding hands.
    CPed* loner = Kid();
    EXPECT_FALSE(loner->m_PedAlly.GetAllyFormationPos(place));
    right->m_PedFlags.Set(kPedFlagHoldingHands, true);
    EXPECT_FALSE(right->m_PedAlly.GetAllyFormationPos(place));
}

TEST_F(Allies, AFormationPlaceOffTheWalkableMeshGivesTheMastersOwn) {
    // The floor ends at x = 45: the right-hand place of a player at 44 is
    // beyond it.
    CPed* player = Player(CVector(44.0f, 0.0f, 0.0f));
    // The ally stands on the floor at 44.5, so only the place at 44 + wing, past 45, is off the
    // mesh.
    CPed* ally = Kid(CVector(44.5f, -1.0f, 0.0f));
    ASSERT_TRUE(player->m_PedAlly.RecruitAlly(ally, true));
    CVector place;
    ASSERT_TRUE(ally->m_PedAlly.GetAllyFormationPos(place));
    // The fallback is the master's exact position, not the nearest point on the floor's edge.
    EXPECT_FLOAT_EQ(place.x, 44.0f);
    EXPECT_FLOAT_EQ(place.y, 0.0f);
    // Off the mesh itself, the ped gets the master's place too.
    player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    ally->SetPosition(CVector(80.0f, 0.0f, 0.0f));
    ASSERT_TRUE(ally->m_PedAlly.GetAllyFormationPos(place));
    EXPECT_FLOAT_EQ(place.x, 0.0f);
}

// A jump is redundant when the height change is small and the way can be walked. Half a metre up
// still passes, 1 m does not, and the level jump fails because its end at x = 47 is past the
// floor's edge at 45.
TEST_F(Allies, ALeadersJumpIsRepeatedOnlyWhereWalkingWillNotDo) {
    struct Case {
        const char* what;
        CVector from, to;
        bool redundant;
    } cases[] = {
        {"down a 0.3 m step", CVector(0, 0, 1.0f), CVector(0, 3, 0.7f), true},
        {"up exactly 0.5 m", CVector(0, 0, 0.0f), CVector(0, 3, 0.5f), true},
        {"onto a wall 1 m high", CVector(0, 0, 0.0f), CVector(0, 3, 1.0f), false},
        {"level, but off the walkable floor", CVector(44, 0, 0.0f), CVector(47, 0, 0.0f), false},
    };
    for (const Case& c : cases) EXPECT_EQ(PedFollow::IsJumpRedundant(c.from, c.to), c.redundant) << c.what;

    // Landing need not be exact: 0.3 short of the end and 0.2 above it is complete, while at y = 1
    // there are still 2 to go.
    EXPECT_TRUE(PedFollow::IsJumpCompleted(CVector(0, 2.7f, 1.2f), CVector(0, 0, 0), CVector(0, 3, 1.0f)));
    EXPECT_FALSE(PedFollow::IsJumpCompleted(CVector(0, 1.0f, 0.0f), CVector(0, 0, 0), CVector(0, 3, 1.0f)));

    CPed* jumper = Kid();
    CPed* inTheWay = Kid(CVector(0.3f, 1.5f, 0.0f));
    // Put into the jumper's memory by hand, so that he knows of the ped standing in his way.
    jumper->m_PedMemory.m_apKnownPeds[0] = inTheWay;
    EXPECT_TRUE(PedFollow::IsJumpBlocked(jumper, CVector(0, 0, 0), CVector(0, 3, 0)));
    // Halfway along the jump in both cases. 0.3 to the side of the line blocks it, 0.8 leaves room
    // to pass.
    inTheWay->SetPosition(CVector(0.8f, 1.5f, 0.0f));
    EXPECT_FALSE(PedFollow::IsJumpBlocked(jumper, CVector(0, 0, 0), CVector(0, 3, 0)));
}

}  // namespace

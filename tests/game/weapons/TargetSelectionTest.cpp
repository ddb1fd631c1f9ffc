/*
 * Moves the clock step by step and watches which ped the targeting system holds, in what state and
 * with what accuracy. An update refreshes the candidate list, the scores and the current target,
 * each only when its own interval has passed, so the size of a time step decides what a test sees
 * change. The lock button, deaths and the held ped come from the fixture's double and count from
 * the next update or selection.
 */
#include <gtest/gtest.h>

#include "game/weapons/TargetingFixture.h"

namespace {

using targeting_test::Targeting;

TEST_F(Targeting, HoldingTheLockTakesTheBestTargetAndTheAccuracyGrows) {
    // This ped is about 5 away and 6 degrees off the aim, the other about 12.4 away and 14 degrees
    // off, so it wins on both distance and angle.
    CPed* near = Ped({0.5f, 5, 0});
    Ped({-3, 12, 0});
    peds_.lock = true;
    Frame();
    EXPECT_EQ(aim_->GetTarget(), near);
    EXPECT_EQ(aim_->GetState(), TARGETING_ACTIVE);

    // The frame that took the lock already counted 20 ms, so 49 more make 1000 of 2000 ms.
    for (int i = 0; i < 49; ++i) Frame();
    EXPECT_FLOAT_EQ(aim_->GetAccuracyPercentage(), 0.5f) << "50 steps of 20 ms of 2000";
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(aim_->GetAccuracyPercentage(), 1.0f) << "full, and no more";

    peds_.lock = false;
    Frame();
    EXPECT_EQ(aim_->GetTarget(), nullptr) << "letting go ends the lock";
    EXPECT_EQ(aim_->GetState(), TARGETING_IDLE);

    // No frame follows this change: the percentage is worked out from the tuning at the moment it
    // is asked for, even with no target.
    m_tuning.m_fFullAccuracyLockTime = 0.0f;
    EXPECT_FLOAT_EQ(aim_->GetAccuracyPercentage(), 1.0f) << "a full time of 0 or less is full at once";
}

TEST_F(Targeting, HoldingTheLockWithNoCandidateStaysIdleUntilOneScores) {
    peds_.lock = true;
    Frame();
    EXPECT_EQ(aim_->GetState(), TARGETING_IDLE);
    CPed* late = Ped({0, 6, 0});
    // The first frame built an empty list, and the next rebuild is due after 500 ms. A shorter
    // step would not find the newcomer.
    Frame(500);
    EXPECT_EQ(aim_->GetTarget(), late);
    EXPECT_EQ(aim_->GetState(), TARGETING_ACTIVE);
}

TEST_F(Targeting, TheStickSwitchesAtMostOncePerPauseAndTheAccuracyRestarts) {
    CPed* ahead = Ped({0, 6, 0});
    CPed* right = Ped({4, 9, 0});
    peds_.lock = true;
    Frame();
    ASSERT_EQ(aim_->GetTarget(), ahead);
    // This brings the accuracy to about 0.21, so that the restart at 0.01 can be told from mere
    // growth.
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_GT(aim_->GetAccuracyPercentage(), 0.0f);

    // Stands in for Frame because the stick's direction has to be set before the update that reads
    // it.
    auto push = [&](const CVector& dir, uint32_t ms) {
        CTimer::m_snTimeInMilliseconds += ms;
        aim_->SetTargetDirOverride(dir, true);
        aim_->Update(false);
    };
    push(CVector(1, 0, 0), 20);
    EXPECT_EQ(aim_->GetTarget(), right);
    EXPECT_FLOAT_EQ(aim_->GetAccuracyPercentage(), 0.01f) << "the accuracy starts again: one step of the new lock";
    push(CVector(-1, 0, 0), 100);
    EXPECT_EQ(aim_->GetTarget(), right) << "within the pause after a switch";
    // 100 + 233 ms is exactly the pause of 333, so the limit itself already allows a switch.
    push(CVector(-1, 0, 0), 233);
    EXPECT_EQ(aim_->GetTarget(), ahead) << "333 ms after the switch";
    // The pause is over after 400 ms, so only the small push can be why nothing switches.
    push(CVector(0, 0.05f, 0), 400);
    EXPECT_EQ(aim_->GetTarget(), ahead) << "a stick barely pushed is no override";
}

TEST_F(Targeting, PressingTheLockAgainSoonAfterReleasingSkipsTheReleasedTarget) {
    CPed* first = Ped({0, 5, 0});
    CPed* second = Ped({2, 9, 0});
    peds_.lock = true;
    Frame();
    ASSERT_EQ(aim_->GetTarget(), first);
    peds_.lock = false;
    Frame();
    peds_.lock = true;
    // By score the first ped would win again, as it did above. Only the memory of its release lets
    // the second through.
    Frame(100);
    EXPECT_EQ(aim_->GetTarget(), second) << "within 333 ms the released one is passed over";

    peds_.lock = false;
    Frame();
    // With the frame after it, 420 ms pass between this release and the next press, more than the
    // 333 ms of memory.
    Frame(400);
    peds_.lock = true;
    Frame();
    EXPECT_EQ(aim_->GetTarget(), first) << "remembered no longer";
}

TEST_F(Targeting, ALockedTargetIsLostAndTakenBackOrEndsTheLockByDying) {
    CPed* runner = Ped({0, 5, 0});
    peds_.lock = true;
    Frame();
    ASSERT_EQ(aim_->GetTarget(), runner);

    runner->SetPosition(CVector(0, 40, 0));
    // At 40 he is past the reach of 20, but he drops out only when the list is rebuilt, hence the
    // 500 ms step.
    Frame(500);
    EXPECT_EQ(aim_->GetState(), TARGETING_LOST);
    EXPECT_EQ(aim_->GetTarget(), nullptr);
    runner->SetPosition(CVector(0, 7, 0));
    Frame(500);
    EXPECT_EQ(aim_->GetTarget(), runner) << "back in the list under the lock";
    EXPECT_EQ(aim_->GetState(), TARGETING_ACTIVE);

    peds_.dead.insert(runner);
    // Death needs no list rebuild: one 20 ms frame ends the lock, and the state goes to idle, not
    // lost, though the button is still held.
    Frame();
    EXPECT_EQ(aim_->GetTarget(), nullptr);
    EXPECT_EQ(aim_->GetState(), TARGETING_IDLE);
}

TEST_F(Targeting, TheListScoresAndCurrentTargetRefreshAtTheirIntervals) {
    CPed* first = Ped({0, 5, 0});
    Frame();
    ASSERT_NE(Entry(first), nullptr);
    const float before = Entry(first)->m_score;
    EXPECT_NE(before, TargetingSystem::kNoneScore);

    CPed* newcomer = Ped({1, 6, 0});
    first->SetPosition(CVector(0, 8, 0));
    // Time since the first refresh runs 150, 210, 510 ms: first nothing is due, then the scores,
    // then the list.
    Frame(150);
    EXPECT_EQ(Entry(newcomer), nullptr) << "the list waits 500 ms";
    EXPECT_FLOAT_EQ(Entry(first)->m_score, before) << "the scores wait 200 ms";
    Frame(60);
    // Moving from 5 to 8 away costs about 3 points, and 2.5 leaves room for the small angle terms.
    EXPECT_LT(Entry(first)->m_score, before - 2.5f);
    Frame(300);
    EXPECT_NE(Entry(newcomer), nullptr);

    // A ped exactly at the reach (after the lift to its middle) is not listed.
    CPed* edge = Ped({0, 20, 0.2f});
    Frame(500);
    EXPECT_EQ(Entry(edge), nullptr);

    // Forced, all three refresh at once.
    CPed* forced = Ped({-1, 6, 0});
    // One millisecond is short of every interval, so whatever changes is due to the forced update.
    CTimer::m_snTimeInMilliseconds += 1;
    aim_->Update(true);
    ASSERT_NE(Entry(forced), nullptr);
    EXPECT_NE(Entry(forced)->m_score, TargetingSystem::kNoneScore);
}

TEST_F(Targeting, SightIsCachedAndRememberedBriefly) {
    constexpr int kWall = 680;
    AddModel(kWall, MODELINFO_SIMPLE, query_fixture::BoxModel({-3, -0.25f, -1}, {3, 0.25f, 4}));
    CPed* hider = Ped({0, 8, 0});
    Frame();
    ASSERT_TRUE(aim_->CanSee(hider, false));

    // The wall is 6 wide and stands halfway between player and hider, across the line of sight.
    CBuilding* wall = Place<CBuilding>(kWall, {0, 4, 0});
    Frame(250);
    EXPECT_TRUE(aim_->CanSee(hider, false)) << "not tested again within 500 ms";
    Frame(260);
    EXPECT_FALSE(aim_->CanSee(hider, false)) << "tested again: blocked, and seen too long ago";
    EXPECT_EQ(Entry(hider)->m_score, TargetingSystem::kNoneScore) << "an unseen candidate scores none";

    // Without collision the wall no longer blocks sight, though it stays in the world.
    wall->SetFlag(EF_USES_COLLISION, false);
    Frame(510);
    EXPECT_TRUE(aim_->CanSee(hider, false));
    EXPECT_FALSE(aim_->CanSee(player_, false)) << "not in the list";
}

TEST_F(Targeting, ASetTargetIsDroppedWhenMadeUntargetable) {
    CPed* chosen = Ped({0, 5, 0});
    aim_->SetTarget(chosen);
    EXPECT_EQ(aim_->GetState(), TARGETING_SET);
    // The button is not held here: a target set directly survives a frame without it.
    Frame();
    EXPECT_EQ(aim_->GetTarget(), chosen);
    chosen->SetFlag(TargetingSystem::kEfUntargetable, true);
    Frame();
    EXPECT_EQ(aim_->GetTarget(), nullptr);
    EXPECT_EQ(aim_->GetState(), TARGETING_IDLE);
}

TEST_F(Targeting, TheBestTargetIsKeptForTenMilliseconds) {
    CPed* first = Ped({0, 5, 0});
    CPed* second = Ped({0, 7, 0});
    Frame();
    EXPECT_EQ(aim_->GetBestTarget(), first);
    first->SetPosition(CVector(0, 15, 0));
    CTimer::m_snTimeInMilliseconds += 5;
    // The forced update has already rescored both, at about -15 and -7, so the old answer can only
    // come from the kept one.
    aim_->Update(true);
    EXPECT_EQ(aim_->GetBestTarget(), first) << "asked again within 10 ms, though the scores changed";
    Frame(6);
    EXPECT_EQ(aim_->GetBestTarget(), second);
}

TEST_F(Targeting, TheDirectTossTargetIsNeverTheHeldPed) {
    // At 2 away the held ped would beat the other on distance, so it has to be left out on
    // purpose.
    CPed* held = Ped({0, 2, 0});
    CPed* other = Ped({0, 6, 0});
    Frame();
    aim_->SelectBestDirTossTarget();
    EXPECT_EQ(aim_->GetDirTossTarget(), nullptr) << "holding no one, nothing is chosen";
    peds_.grapple = held;
    aim_->SelectBestDirTossTarget();
    EXPECT_EQ(aim_->GetDirTossTarget(), other);
    EXPECT_EQ(aim_->EvaluateTarget(held), TARGET_PED) << "the mark is taken off again";
}

}  // namespace

/*
 * Drives the table of request states behind an action intention. Setting a request raises its
 * flags and shifts its activation times, Update ages the latest time and lets momentary flags
 * lapse, and Clear idles the whole table. Each state stores two times: slot 0 is the age of the
 * latest activation, slot 1 the interval between the latest two. GetActivateTime(1) therefore adds
 * both slots, while tests that look at m_fActivateTime see the bare interval.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actiontree/ActionIntention.h"

namespace {

using AI = ActionIntention;
using State = AI::ActionRequestState;

// Returns the raw bits so tests can compare exact combinations. The request must lie inside the
// table, as the state pointer is null for any other.
int Flags(const AI& intention, AI::ActionRequest r) { return intention.GetActionRequestState(r)->m_Flags; }

TEST(ActionIntention, TheNameTablesFollowTheRequestValues) {
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::NONE], "NONE");
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::ACTION], "ACTION");
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::WEAPON], "WEAPON");
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::DGB_PASS], "DGB_PASS");
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::USER0], "USER0");
    EXPECT_STREQ(g_IntentionActionRequestNames[AI::SURPRISE], "SURPRISE");
    EXPECT_EQ(AI::SURPRISE, 53);
    EXPECT_STREQ(g_IntentionActionRequestActivationNames[State::CHARGE], "CHARGE");
    EXPECT_STREQ(g_ActionRequestButtonNames[21], "B");
    EXPECT_STREQ(g_ActionRequestButtonNames[29], "NUNCHUK_SHAKE");
    // The remote's buttons stand for pad buttons; the others for themselves.
    const int tested[][2] = {{0, 0},  {19, 19}, {20, 9},  {21, 7},  {22, 6}, {23, 8},
                             {24, 4}, {25, 5},  {26, 10}, {27, 11}, {28, 12}, {29, 13}, {30, -1}, {-1, -1}};
    // The numbers 20 to 29 are remapped one by one, for example 21, named "B", to 7. The numbers
    // 30 and -1 lie outside the range and give -1.
    for (const auto& t : tested) EXPECT_EQ(ActionRequestButtonTestedAs(t[0]), t[1]) << t[0];
}

TEST(ActionIntention, AFreshIntentionHasNeverBeenActivated) {
    AI intention;
    for (int r = 0; r < AI::REQUEST_COUNT; ++r) {
        const State* s = intention.GetActionRequestState(static_cast<AI::ActionRequest>(r));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_Flags, 0);
        // A fresh state already reads 0 here, so this time alone does not tell whether a request
        // was ever made; the flags and the older time do.
        EXPECT_EQ(s->GetActivateTime(0), 0.0f);
        EXPECT_EQ(s->GetActivateTime(1), AI::kNever);
        // Just two times are kept, so index 2 reads as never even after several activations. A
        // negative index reads 0.
        EXPECT_EQ(s->GetActivateTime(2), AI::kNever);
        EXPECT_EQ(s->GetActivateTime(-1), 0.0f);
    }
    // This is the largest finite float, so adding an ordinary age to it leaves it unchanged.
    EXPECT_EQ(AI::kNever, 3.4028235e38f);
    EXPECT_EQ(intention.m_DesiredWeapon, 0);
    EXPECT_EQ(intention.m_NodeRequest.m_Value, 0u);
    // The count itself is the first value outside the table.
    EXPECT_EQ(intention.GetActionRequestState(AI::REQUEST_COUNT), nullptr);
    EXPECT_EQ(intention.GetActionRequestState(static_cast<AI::ActionRequest>(-1)), nullptr);
}

TEST(ActionIntention, AOneShotLastsOneUpdate) {
    AI intention;
    intention.SetActionRequest(AI::JUMP, State::ONE_SHOT, 0.0f);
    EXPECT_TRUE(intention.IsActionRequested(AI::JUMP));
    EXPECT_FALSE(intention.IsActionRequested(AI::LOCK));
    intention.Update(0.1f);
    EXPECT_FALSE(intention.IsActionRequested(AI::JUMP));
    // The request has lapsed, but its age goes on growing with each update.
    EXPECT_FLOAT_EQ(intention.GetActionRequestState(AI::JUMP)->GetActivateTime(0), 0.1f);
    // NONE as activation counts as a one-shot.
    intention.SetActionRequest(AI::LOCK, State::NONE, 0.0f);
    EXPECT_EQ(Flags(intention, AI::LOCK), AI::kRequestedNow);
}

TEST(ActionIntention, FlagsThroughChargeHoldAndRelease) {
    AI intention;
    intention.SetActionRequest(AI::GRAPPLE, State::CHARGE, 0.0f);
    std::vector<int> history{Flags(intention, AI::GRAPPLE)};
    for (int i = 0; i < 3; ++i) {
        intention.Update(0.05f);
        history.push_back(Flags(intention, AI::GRAPPLE));
    }
    intention.SetActionRequest(AI::GRAPPLE, State::RELEASE, 0.0f);
    history.push_back(Flags(intention, AI::GRAPPLE));
    intention.Update(0.05f);
    history.push_back(Flags(intention, AI::GRAPPLE));
    // Read as bits: the charge sets 1 and 2, the first update drops 1 and leaves 2 while the
    // charge is held, the release leaves 8 alone, and the next update drops that as well.
    EXPECT_EQ(history, (std::vector<int>{3, 2, 2, 2, 8, 0}));
    // A charge is requested now only in its first update.
    intention.SetActionRequest(AI::GRAPPLE, State::CHARGE, 0.0f);
    EXPECT_TRUE(intention.IsActionRequested(AI::GRAPPLE));
    intention.Update(0.05f);
    EXPECT_FALSE(intention.IsActionRequested(AI::GRAPPLE));
}

TEST(ActionIntention, ActivationTimesKeepTheIntervalBetweenTheLatestTwo) {
    AI intention;
    State* s = intention.GetActionRequestState(AI::BLOCK);
    intention.SetActionRequest(AI::BLOCK, State::ONE_SHOT, 0.0f);
    // Three updates bring the age to 0.3. The second request moves that into slot 1 and restarts
    // slot 0 at 0, so after another 0.25 the older activation is 0.25 + 0.3 = 0.55 old.
    for (int i = 0; i < 3; ++i) intention.Update(0.1f);
    intention.SetActionRequest(AI::BLOCK, State::ONE_SHOT, 0.0f);
    intention.Update(0.25f);
    EXPECT_FLOAT_EQ(s->GetActivateTime(0), 0.25f);
    EXPECT_FLOAT_EQ(s->m_fActivateTime[1], 0.3f);  // not advanced by updates
    EXPECT_FLOAT_EQ(s->GetActivateTime(1), 0.55f);
    EXPECT_EQ(s->GetActivateTime(2), AI::kNever);

    // A request given a time counts as made that long ago.
    intention.SetActionRequest(AI::BLOCK, State::CHARGE, 0.5f);
    // The given 0.5 goes straight into slot 0. Slot 1 takes the age slot 0 had, 0.25, without
    // correcting it for the given time, and the former interval of 0.3 is lost.
    EXPECT_FLOAT_EQ(s->GetActivateTime(0), 0.5f);
    EXPECT_FLOAT_EQ(s->m_fActivateTime[1], 0.25f);
    // A release shifts the history too.
    intention.SetActionRequest(AI::BLOCK, State::RELEASE, 0.0f);
    EXPECT_EQ(s->GetActivateTime(0), 0.0f);
    EXPECT_FLOAT_EQ(s->m_fActivateTime[1], 0.5f);

    s->resetActivationTimeHistory();
    EXPECT_EQ(s->GetActivateTime(0), AI::kNever);
    // Both slots hold the largest float now, and their sum overflows to infinity, so an exact
    // comparison would not do.
    EXPECT_GE(s->GetActivateTime(1), AI::kNever);  // never, however summed
}

TEST(ActionIntention, ClearIdlesEveryRequestAndShiftsItsHistory) {
    AI intention;
    intention.SetActionRequest(AI::TURBO, State::CHARGE, 0.0f);
    // Gives the held request an age, so that the shift made by Clear can be seen in slot 1.
    intention.Update(0.4f);
    intention.SetActionRequest(AI::SURPRISE, State::ONE_SHOT, 0.0f);
    intention.SetActionNodeRequest(ActionTreeName("Stagger"));
    intention.Clear();
    EXPECT_EQ(Flags(intention, AI::TURBO), 0);
    EXPECT_EQ(Flags(intention, AI::SURPRISE), 0);
    EXPECT_EQ(intention.m_NodeRequest.m_Value, 0u);
    const State* turbo = intention.GetActionRequestState(AI::TURBO);
    // Clear shifts the times as a new activation would: the age of 0.4 moves to slot 1 and slot 0
    // restarts at 0, although nothing was requested.
    EXPECT_EQ(turbo->GetActivateTime(0), 0.0f);
    EXPECT_FLOAT_EQ(turbo->m_fActivateTime[1], 0.4f);
}

TEST(ActionIntention, ANodeRequestLastsUntilTheNextUpdate) {
    AI intention;
    intention.SetActionNodeRequest(ActionTreeName("Stagger"));
    EXPECT_EQ(intention.m_NodeRequest, ActionTreeName("Stagger"));
    // Even an update of no length drops the node request, so what counts is the call and not the
    // time.
    intention.Update(0.0f);
    EXPECT_EQ(intention.m_NodeRequest.m_Value, 0u);
}

TEST(ActionIntention, RequestsOutsideTheTableAreIgnored) {
    AI intention;
    // The time of 0.5 and the charge flags would show up in the table if this write strayed into
    // it, which is why every state is inspected below.
    intention.SetActionRequest(AI::REQUEST_COUNT, State::CHARGE, 0.5f);
    intention.SetActionRequest(static_cast<AI::ActionRequest>(-3), State::ONE_SHOT, 0.0f);
    EXPECT_FALSE(intention.IsActionRequested(AI::REQUEST_COUNT));
    for (int r = 0; r < AI::REQUEST_COUNT; ++r) {
        EXPECT_EQ(intention.m_RequestStates[r].m_Flags, 0) << r;
        EXPECT_EQ(intention.m_RequestStates[r].m_fActivateTime[0], 0.0f) << r;
        EXPECT_EQ(intention.m_RequestStates[r].m_fActivateTime[1], AI::kNever) << r;
    }
}

}  // namespace

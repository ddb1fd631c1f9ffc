// The social and ally conditions: who did what to the target, exchanges
// under way, overrides, values compared, and allies joining fights.
#include <gtest/gtest.h>

#include <string>

#include "AIConditionFixture.h"
#include "game/actiontree/conditions/SocialConditions.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/PedSocial.h"
#include "support/MissionTestSupport.h"
#include "support/StandIns.h"

namespace aiconditions {
namespace {

// Checks the conditions that read a ped's social and ally state by writing the fields they look at
// and then asking for their answer. Many are asked by name through the fixture's Match with the
// ped `me`; a test makes the condition itself when it needs other field values or the context of
// another ped. Such a local context has its ped set back to null before the test ends. Some
// conditions also change the ped when they match, and those effects are checked after the match.
// The mission manager is global, so the test that fills it empties it again.
class SocialConditions : public PedWorld {};

TEST_F(SocialConditions, WhoDismissedHarassedOrAssaultedTheTarget) {
    CPed* target = PedAt({0, 3, 0}, kJock);
    EXPECT_FALSE(Match("HaveIDismissedTargetPed")) << "no target";
    me->m_PedTarget.SetTarget(target);
    const char* const names[] = {"HaveIDismissedTargetPed", "HaveIHarassedTargetPed", "HaveIAssaultedTargetPed"};
    // In the same order as names, so that round i below sets the field that condition i reads.
    RefPtr<CPed>* fields[] = {&target->m_PedSocial.m_pDismissedBy, &target->m_PedSocial.m_pHarassedBy,
                              &target->m_PedSocial.m_pAssaultedBy};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Match(names[i]));
        *fields[i] = me;
        // The fields set in earlier rounds stay set, so after round i the conditions 0 to i match
        // and the later ones do not. After i = 1, for example, the first two match and
        // HaveIAssaultedTargetPed still fails, which shows that no condition reads a neighbour's
        // field.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Match(names[j]), j <= i) << names[j];
    }
}

// Three peds are used so that the one who asks, the one who talks and the one talked to can be
// told apart.
TEST_F(SocialConditions, BusyTargetsAndExchangesWithThePlayer) {
    CPed* player = PlayerAt({0, 3, 0});
    CPed* talker = PedAt({2, 3, 0});
    CPed* listener = PedAt({4, 3, 0});
    me->m_PedTarget.SetTarget(listener);

    CPedSocial& talk = talker->m_PedSocial;
    talk.m_nSocialAction = 4;
    talk.m_pSocialPartner = listener;
    listener->m_PedSocial.m_nSocialAction = 4;
    listener->m_PedSocial.m_pSocialPartner = talker;
    // The listener has an action, a partner and a reply state of its own, yet does not count as
    // busy. It is the state of the partner's exchange that decides, and the talker's is set only
    // afterwards.
    listener->m_PedSocial.m_nState = CPedSocial::kStateReply;
    EXPECT_FALSE(Match("IsTargetBusySocializing")) << "the partner's exchange has not started";
    talk.m_nState = CPedSocial::kStateInitiate;
    EXPECT_TRUE(Match("IsTargetBusySocializing"));

    // The player as target: busy while another ped's exchange with him runs.
    me->m_PedTarget.SetTarget(player);
    // The talker's exchange runs, but still with the listener, so it does not make the player
    // busy.
    EXPECT_FALSE(Match("IsTargetBusySocializing"));
    talk.m_pSocialPartner = player;
    EXPECT_TRUE(Match("IsTargetBusySocializing"));

    // The player asking whether anyone socialises with him ignores his own
    // action.
    ActionContext playerContext;
    playerContext.m_Ped = player;
    // Made directly rather than through Match because both m_nValue and the ped in the context
    // change below.
    auto socialising = Make<ConditionIsSocializing>("IsSocializing");
    ASSERT_TRUE(socialising);
    socialising->m_nValue = 1;
    // The player now has a running exchange of his own towards the listener, beside the talker's
    // exchange with him. The first match has two possible causes, which the next steps separate.
    player->m_PedSocial.m_nSocialAction = 2;
    player->m_PedSocial.m_pSocialPartner = listener;
    player->m_PedSocial.m_nState = CPedSocial::kStateInitiate;
    EXPECT_TRUE(socialising->Match(&playerContext));
    // With the talker idle only the player's own action is left. It tells the two values of
    // m_nValue apart: 1 finds nobody who socialises with him, 0 finds his own action.
    talk.m_nState = CPedSocial::kStateIdle;
    EXPECT_FALSE(socialising->Match(&playerContext)) << "his own action does not count";
    socialising->m_nValue = 0;
    EXPECT_TRUE(socialising->Match(&playerContext)) << "without the field, his own action counts";
    playerContext.m_Ped = nullptr;

    EXPECT_FALSE(Match("IsSocializingWithPlayer"));
    me->m_PedSocial.m_nSocialAction = 1;
    me->m_PedSocial.m_pSocialPartner = player;
    me->m_PedSocial.m_nState = CPedSocial::kStateAwaitReply;
    EXPECT_TRUE(Match("IsSocializingWithPlayer"));
    EXPECT_TRUE(Match("IsSocialStateWait"));
    EXPECT_FALSE(Match("IsSocialStateAct"));
    // The state stays kStateAwaitReply. Taking away the partner is enough to make the state
    // conditions fail.
    me->m_PedSocial.m_pSocialPartner = nullptr;
    EXPECT_FALSE(Match("IsSocialStateWait")) << "only while socialising";
}

TEST_F(SocialConditions, OverrideTablesHoldEveryActionNoneIncluded) {
    auto own = Make<ConditionUseSocialOverride>("UseSocialOverride");
    auto players = Make<ConditionPlayerUseSocialOverride>("PlayerUseSocialOverride");
    ASSERT_TRUE(own && players);
    EXPECT_FALSE(own->Match(&context));
    // The table has one entry for each action, indexed 0 to 25, and the condition's m_nValue picks
    // the entry.
    me->m_PedSocial.m_aSocialOverrides[25] = 1;
    EXPECT_TRUE(own->Match(&context)) << "action 25, the default";
    // Entry 0 is a valid index, and 2 is neither 0 nor 1, so this tells a comparison with 1 from a
    // plain test for non-zero.
    me->m_PedSocial.m_aSocialOverrides[0] = 2;
    own->m_nValue = 0;
    EXPECT_FALSE(own->Match(&context)) << "only the value 1 counts";
    // -1 and 26 lie just outside the indexes 0 to 25 and 1000 far beyond them. The answer has to
    // be no, without a read outside the table.
    for (int stray : {-1, 26, 1000}) {
        own->m_nValue = stray;
        EXPECT_FALSE(own->Match(&context)) << stray;
    }

    CPed* target = PedAt({0, 3, 0});
    // The player's overrides are read from the target, not from the player himself. Entry 23 is
    // the one looked up here, as m_nValue is left as it was made.
    target->m_PedSocial.m_aPlayerOverrides[23] = 1;
    me->m_PedTarget.SetTarget(target);
    EXPECT_FALSE(players->Match(&context)) << "not a player";
    CPed* player = PlayerAt({0, -3, 0});
    ActionContext playerContext;
    playerContext.m_Ped = player;
    player->m_PedTarget.SetTarget(target);
    EXPECT_TRUE(players->Match(&playerContext));
    playerContext.m_Ped = nullptr;
}

// The conditions are used with the values they are made with, so the numbers stored in the ped are
// chosen to hit or miss those.
TEST_F(SocialConditions, StoredValuesComparedWithThePedsState) {
    CPed* player = PlayerAt({0, 3, 0});
    CPedSocial& social = me->m_PedSocial;
    social.m_nSocialEmotion = 3;
    social.m_nHumiliationGroup = 4;
    me->m_PedAlly.m_nAllyState = 1;
    me->m_PedAlly.m_nAllyMorale = -2;
    EXPECT_TRUE(Match("SocialEmotionIs"));
    EXPECT_FALSE(Match("IsEmotionTowardsTarget")) << "no target";
    // The emotion of a running exchange with the player; its partner is
    // also the ped's target.
    social.m_nState = CPedSocial::kStateAwaitReply;
    social.m_pSocialPartner = player;
    EXPECT_TRUE(Match("IsEmotionTowardsPlayer"));
    me->m_PedTarget.SetTarget(player);
    EXPECT_TRUE(Match("IsEmotionTowardsTarget"));
    EXPECT_FALSE(Match("HumiliationGroupIs"));
    EXPECT_TRUE(Match("SocialAnimIs")) << "no action is 25";
    EXPECT_TRUE(Match("HasAllyState"));
    EXPECT_FALSE(Match("HasAllyMorale"));
    me->m_PedAlly.m_nAllyMorale = 0;
    EXPECT_TRUE(Match("HasAllyMorale"));

    // A male jock of ordinary size plays the tormentors' set.
    me->m_nPedType = kJock;
    EXPECT_TRUE(Match("SocialTypeGRISP"));
    EXPECT_FALSE(Match("SocialTypeFAT"));
    EXPECT_FALSE(Match("SocialTypeNERD"));
    social.m_nFlags2 = CPedSocial::kF2InitialAction;
    EXPECT_TRUE(Match("IsSocialInitialReaction"));

    auto since = Make<ConditionTimeOfLastSocialAction>("TimeOfLastSocialAction");
    ASSERT_TRUE(since);
    // The last action is put at 8000 and the message counts 2000 ms since, so the clock stands at
    // 10000. The bound is inclusive: asking for 2000 matches, asking for 2001 does not.
    social.m_nKeepAliveTime = 8000;
    since->m_nMilliseconds = 2000;
    EXPECT_TRUE(since->Match(&context)) << "2000 ms since, at least 2000";
    since->m_nMilliseconds = 2001;
    EXPECT_FALSE(since->Match(&context));

    EXPECT_FALSE(Match("SocialScriptCallback")) << "no script takes the callback yet";
    // Asked for its effect as well as its answer: ped flag 96 is expected to be set afterwards.
    EXPECT_TRUE(Match("SocialActionInterrupted")) << "an action that starts holds the ped";
    EXPECT_TRUE(me->m_PedFlags.Get(96));
}

TEST_F(SocialConditions, AlliesAndRecruiting) {
    CPed* leader = PedAt({0, 3, 0});
    CPed* other = PedAt({0, 6, 0});
    EXPECT_FALSE(Match("IsAllyFollower"));
    me->m_PedAlly.m_pAllyLeader = leader;
    // The link is stored at both ends, the leader in the follower and the follower in the leader,
    // so both are set to make a valid pair.
    leader->m_PedAlly.m_pAllyFollower = me;
    EXPECT_TRUE(Match("IsAllyFollower"));
    EXPECT_FALSE(Match("IsAllyLeader"));
    ActionContext leaderContext;
    leaderContext.m_Ped = leader;
    // The same pair seen from the leader's side: his follower as target is an ally, any other ped
    // is not.
    leader->m_PedTarget.SetTarget(me);
    auto ally = Make<Condition>("IsTargetAlly");
    ASSERT_TRUE(ally);
    EXPECT_TRUE(ally->Match(&leaderContext));
    leader->m_PedTarget.SetTarget(other);
    EXPECT_FALSE(ally->Match(&leaderContext));
    leaderContext.m_Ped = nullptr;
    me->m_PedTarget.SetTarget(other);
    EXPECT_FALSE(Match("CanRecruitTarget")) << "recruiting is not built yet";

    // A mission without allies forbids them to the player only.
    CPed* player = PlayerAt({0, -3, 0});
    auto acquire = Make<ConditionCanAcquireAlly>("CanAcquireAlly");
    ASSERT_TRUE(acquire);
    std::string error;
    // A tree with a single mission that forbids allies replaces what the manager held. `missions`
    // owns that tree.
    auto missions = missiontest::CompileTree(
        missiontest::MissionTreeText({{"Lonesome", "m_nType 0 m_bAlliesAllowed 0", ""}}), &error);
    ASSERT_TRUE(missions) << error;
    g_MissionMgr.Term();
    g_MissionMgr.InitFromTree(missions.get());
    g_MissionMgr.Reset();
    CMissionRunInst& run = g_MissionMgr.PrimInst();
    // The run is put into its running state by hand instead of starting the mission; the assertion
    // below confirms that the manager takes it for one that forbids allies.
    run.m_nMission = 0;
    run.m_nState = CMissionRunInst::kRunning;
    run.m_pActiveInst = &g_MissionMgr.ActiveInst(0);
    ASSERT_TRUE(g_MissionMgr.IsOnMissionThatDisallowsAllies());
    EXPECT_TRUE(acquire->Match(&context)) << "a non-player";
    // With 1 the question is about the player, although the ped in the context is still `me`. With
    // 0 it is about the ped in the context.
    acquire->m_nValue = 1;
    EXPECT_FALSE(acquire->Match(&context)) << "asked for the player";
    acquire->m_nValue = 0;
    ActionContext playerContext;
    playerContext.m_Ped = player;
    EXPECT_FALSE(acquire->Match(&playerContext));
    standins::ClearMissions();
    EXPECT_TRUE(acquire->Match(&playerContext));
    playerContext.m_Ped = nullptr;
    // The manager was filled from the tree `missions` owns, so it is ended while that tree still
    // exists.
    g_MissionMgr.Term();
}

TEST_F(SocialConditions, AnAllyJoinsItsLeadersFightOnOneFrameInFour) {
    CPed* leader = PedAt({0, 3, 0});
    CPed* enemy = PedAt({0, 6, 0}, kJock);
    me->m_PedAlly.m_pAllyLeader = leader;
    leader->m_PedAlly.m_pAllyFollower = me;
    // The fight is described from the enemy's side: he targets the leader and has an objective to
    // attack him. The ally has to find this out from the peds near him.
    enemy->m_PedTarget.SetTarget(leader);
    ASSERT_TRUE(enemy->m_ObjectiveQueue.AddObjective(new AttackPedObjective(enemy, leader, 0)));
    SetNearby(me, {leader, enemy});
    me->m_nRandomSeed = 0;

    int yes = 0;
    for (uint32_t frame = 0; frame < 8; ++frame) {
        CTimer::m_FrameCounter = frame;
        yes += Match("AllyIsInCombat") ? 1 : 0;
    }
    // The count is still 0 here, so the second loop can go on with the same variable and its total
    // is that of the second loop alone.
    EXPECT_EQ(yes, 0) << "without auto-engage";
    me->m_PedAlly.m_nAutoEngage = 1;
    for (uint32_t frame = 0; frame < 8; ++frame) {
        CTimer::m_FrameCounter = frame;
        yes += Match("AllyIsInCombat") ? 1 : 0;
    }
    // Eight consecutive frames hold two turns of a check made every fourth frame: 8 / 4 = 2.
    EXPECT_EQ(yes, 2);
    // Matching also makes the ally take the enemy as his target and as the ped he has evaluated,
    // which is how he joins the fight.
    EXPECT_EQ(me->GetTarget(), enemy);
    EXPECT_EQ(me->m_PedMemory.GetEvaluatedPed(), enemy);
}

}  // namespace
}  // namespace aiconditions

// The choice of a social action: the reaction tables and their draw range,
// requests and the ped once fled from, restraint, repeated humiliation,
// payment demands, the domineering personality and praise towards peds.
#include <gtest/gtest.h>

#include <set>

#include "game/ai/SocialRunSupport.h"

namespace {

using social_run::RunWorld;

// Checks which social action a ped settles on when SetMyAction runs. A test pairs two peds in a
// given state and emotion, writes the history, flags or request the rule depends on straight into
// m_PedSocial, calls SetMyAction and reads m_nSocialAction. The first two tests go below that, to
// the table lookup and the random column it is fed with. Where the answer is drawn at random, the
// draw is repeated a few hundred times and the set of actions seen is compared. The second
// argument of SetMyAction marks an answer to aggression.
class SocialChoice : public RunWorld {};

TEST_F(SocialChoice, ReactionTablesAnswerByEmotionAndColumn) {
    struct Case {
        CPedSocial::ReactionTable table;
        SocialEmotionEnum emotion;
        int column;
        SocialAnimEnum expected;
    };
    // Rows are emotions and columns run from 0 to 9. The last three cases step outside, with an
    // emotion one past the end, column 10 and emotion -1, and must give kSocialAnimNone instead of
    // reading beyond the table.
    const Case cases[] = {
        {CPedSocial::kReactionNormal, kEmotionHostile, 0, kSocialAngryShove},
        {CPedSocial::kReactionNormal, kEmotionMocking, 9, kSocialLaugh},
        {CPedSocial::kReactionNormal, kEmotionTerrified, 0, kSocialReactCower},
        {CPedSocial::kReactionNormal, kEmotionAdmiring, 4, kSocialPraise},
        {CPedSocial::kReactionToAggro, kEmotionHostile, 9, kSocialInsult1},
        {CPedSocial::kReactionToAggro, kEmotionAfraid, 7, kSocialStopHand},
        {CPedSocial::kReactionToDismissive, kEmotionFriendly, 5, kSocialDismissShrug},
        {CPedSocial::kReactionToDismissive, kEmotionTerrified, 8, kSocialStopHand},
        {CPedSocial::kReactionNormal, kEmotionAdmiring + 1, 0, kSocialAnimNone},
        {CPedSocial::kReactionNormal, kEmotionHostile, 10, kSocialAnimNone},
        {CPedSocial::kReactionToAggro, -1, 0, kSocialAnimNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPedSocial::ReactionAt(c.table, c.emotion, c.column), c.expected)
            << c.table << " " << c.emotion << " " << c.column;
}

TEST_F(SocialChoice, DrawsStayBetweenRestraintAndTheUpperBound) {
    // Equal bounds leave nothing to draw, and the lower one is returned.
    EXPECT_EQ(CPedSocial::DrawColumn(4, 4), 4);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int column = CPedSocial::DrawColumn(3, 7);
        ASSERT_GE(column, 3);
        ASSERT_LT(column, 7);
        seen.insert(column);
    }
    // The upper bound is exclusive, so 3 and 7 allow columns 3, 4, 5 and 6. With 400 draws,
    // missing one of the four by chance is practically impossible.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SocialChoice, ThePedOnceFledFromIsAlwaysFledWhateverTheEmotion) {
    CPed* me = Typed(PedTypeEnum::NERD);
    CPed* bully = Typed(PedTypeEnum::JOCK);
    for (SocialEmotionEnum e = kEmotionHostile; e <= kEmotionAdmiring; ++e) {
        Pair(me, bully, CPedSocial::kStateReply, e);
        me->m_PedSocial.m_pFleeFrom = bully;
        // Every second emotion is tried as an answer to aggression, so fleeing has to win over
        // both kinds of reaction.
        me->m_PedSocial.SetMyAction(false, e % 2 == 0, false);
        EXPECT_EQ(me->m_PedSocial.m_nSocialAction, kSocialFlee) << e;
    }
}

TEST_F(SocialChoice, RequestsComeFirstAndAnExtortionDemandsPayment) {
    CPed* player = Player();
    CPed* bully = Typed(PedTypeEnum::DROPOUT);
    Pair(bully, player, CPedSocial::kStateInitiate, kEmotionFriendly);
    bully->m_PedSocial.m_nRequestedAction = kSocialExtort;
    bully->m_PedSocial.SetMyAction(true, false, false);
    EXPECT_EQ(bully->m_PedSocial.m_nSocialAction, kSocialExtort);
    // Taking a request uses it up; left in place, it would be played again at the next choice.
    EXPECT_EQ(bully->m_PedSocial.m_nRequestedAction, kSocialAnimNone);
    // Choosing the extortion also opens the ped to payment: the flag marks the wait, and the gift
    // type lets the ped accept what is handed over.
    EXPECT_TRUE(bully->m_PedSocial.m_nFlags1 & CPedSocial::kF1AwaitingPayment);
    EXPECT_EQ(bully->GetAcceptableGiftType(), CPed::kFirstMissionRestrictedGift);
    EXPECT_TRUE(bully->WillAcceptGift());

    // Towards a ped, a request never replaces an extortion under way.
    CPed* other = Typed(PedTypeEnum::NERD);
    // The extortion from the first half is still the current action here. The wave loses against
    // it and is dropped, not saved for later, as the request is none afterwards.
    Pair(bully, other, CPedSocial::kStateReply, kEmotionHostile);
    bully->m_PedSocial.m_nRequestedAction = kSocialWave;
    bully->m_PedSocial.SetMyAction(false, false, false);
    EXPECT_EQ(bully->m_PedSocial.m_nSocialAction, kSocialExtort);
    EXPECT_EQ(bully->m_PedSocial.m_nRequestedAction, kSocialAnimNone);
}

TEST_F(SocialChoice, ARestrainedPedNeverDrawsTheHarshColumnsUnlessAnsweringAggression) {
    CPed* teacher = Typed(PedTypeEnum::TEACHER);
    CPed* kid = Typed(PedTypeEnum::JOCK);
    std::set<SocialAnimEnum> calm, answering;
    for (int i = 0; i < 300; ++i) {
        // Low columns are the harsh ones: column 0 of the hostile row is a shove. Restraint raises
        // the lower bound of the draw, which keeps the teacher away from them.
        Pair(teacher, kid, CPedSocial::kStateReply, kEmotionHostile);
        // Cleared before both choices, so that the action picked a moment ago has no say in the
        // next one.
        teacher->m_PedSocial.m_nLastAction = kSocialAnimNone;
        teacher->m_PedSocial.SetMyAction(false, false, false);
        calm.insert(teacher->m_PedSocial.m_nSocialAction);
        teacher->m_PedSocial.m_nLastAction = kSocialAnimNone;
        teacher->m_PedSocial.SetMyAction(false, true, false);
        answering.insert(teacher->m_PedSocial.m_nSocialAction);
    }
    // Restraint 2 + 4: the hostile row's columns 6 to 8 are all insults.
    EXPECT_EQ(calm, std::set<SocialAnimEnum>{kSocialInsult1});
    // Answering aggression: columns 2 to 5 of the aggro row, all shoves.
    EXPECT_EQ(answering, std::set<SocialAnimEnum>{kSocialAngryShove});
}

TEST_F(SocialChoice, RepeatedHumiliationByThePlayerNarrowsTheAnswerToTheHarshestColumn) {
    CPed* player = Player();
    CPed* nerd = Typed(PedTypeEnum::NERD);
    std::set<SocialAnimEnum> before, after;
    for (int i = 0; i < 200; ++i) {
        Pair(nerd, player, CPedSocial::kStateRespond, kEmotionMocking);
        nerd->m_PedSocial.m_aReceivedCounts[kSocialHumiliateAttack] = 0;
        nerd->m_PedSocial.SetMyAction(false, true, false);
        before.insert(nerd->m_PedSocial.m_nSocialAction);
        // Two humiliations and one insult on record are enough to narrow the draw. Everything else
        // is as in the choice just before, so the difference comes from these counts.
        nerd->m_PedSocial.m_aReceivedCounts[kSocialHumiliateAttack] = 2;
        nerd->m_PedSocial.m_aReceivedCounts[kSocialInsult1] = 1;
        nerd->m_PedSocial.SetMyAction(false, true, false);
        after.insert(nerd->m_PedSocial.m_nSocialAction);
    }
    // Without several different answers beforehand, a single one afterwards would show no
    // narrowing.
    EXPECT_GT(before.size(), 1u);
    EXPECT_EQ(after, std::set<SocialAnimEnum>{kSocialAngryShove});
}

TEST_F(SocialChoice, AShoveWhilePaymentIsAwaitedLosesTheTemperUntilTheFourthSkill) {
    CPed* player = Player();
    CPed* bully = Typed(PedTypeEnum::NERD);
    // 3 and 4 are the two sides of the threshold: up to the third skill the ped loses its temper,
    // from the fourth it accepts an apology.
    for (int skills : {0, 3, 4}) {
        Skills(skills);
        Pair(bully, player, CPedSocial::kStateRespond, kEmotionMocking);
        bully->m_PedSocial.m_nFlags1 |= CPedSocial::kF1AwaitingPayment;
        bully->m_PedSocial.m_nPartnerAction = kSocialAngryShove;
        bully->m_PedSocial.SetMyAction(false, true, false);
        EXPECT_EQ(bully->m_PedSocial.m_nSocialAction, skills >= 4 ? kSocialAcceptApology : kSocialLostTemper)
            << skills;
    }
}

TEST_F(SocialChoice, AHostileUnrestrainedPedFacesThePlayerAsTheDomineeringPersonality) {
    CPed* player = Player();
    CPed* jock = Typed(PedTypeEnum::JOCK);
    Pair(jock, player, CPedSocial::kStateRespond, kEmotionHostile);
    // With this flag set the hostile jock answers with a laugh, although the column 0 answer for
    // his mood is a shove.
    jock->m_PedSocial.m_nFlags1 |= CPedSocial::kF1EndedWell;
    jock->m_PedSocial.SetMyAction(false, false, false);
    EXPECT_TRUE(jock->m_PedSocial.m_nFlags3 & CPedSocial::kF3GrispMode);
    EXPECT_EQ(jock->m_PedSocial.m_nSocialAction, kSocialLaugh);

    // Answering a shove later in the exchange: the temper goes, and a demand
    // for money is withdrawn.
    jock->m_PedSocial.m_nFlags1 = CPedSocial::kF1AwaitingPayment;
    // Set by hand because no extortion was chosen in this test. Losing the temper has to undo both
    // halves of the demand, the flag and the gift type.
    jock->SetAcceptableGiftType(CPed::kFirstMissionRestrictedGift);
    jock->m_PedSocial.m_nPartnerAction = kSocialAngryShove;
    jock->m_PedSocial.SetMyAction(false, true, false);
    EXPECT_EQ(jock->m_PedSocial.m_nSocialAction, kSocialLostTemper);
    EXPECT_FALSE(jock->m_PedSocial.m_nFlags1 & CPedSocial::kF1AwaitingPayment);
    EXPECT_EQ(jock->GetAcceptableGiftType(), 0);

    // A restrained ped of the same mood keeps to the ordinary rules.
    CPed* teacher = Typed(PedTypeEnum::TEACHER);
    // Same state, emotion and player as for the jock, so the ped's type is what keeps the mode
    // off.
    Pair(teacher, player, CPedSocial::kStateRespond, kEmotionHostile);
    teacher->m_PedSocial.SetMyAction(false, false, false);
    EXPECT_FALSE(teacher->m_PedSocial.m_nFlags3 & CPedSocial::kF3GrispMode);
}

TEST_F(SocialChoice, PraiseIsOnlyEverPlayedTowardsThePlayer) {
    CPed* player = Player();
    CPed* kid = Typed(PedTypeEnum::PREPPY);
    CPed* friendKid = Typed(PedTypeEnum::PREPPY);
    CPed* towns = Typed(PedTypeEnum::TOWNPERSON);
    std::set<SocialAnimEnum> toPed, toPlayer, townsToPlayer;
    for (int i = 0; i < 200; ++i) {
        // The same kid is paired with a ped and then with the player in every round, so the
        // partner is what separates the two sets.
        Pair(kid, friendKid, CPedSocial::kStateReply, kEmotionAdmiring);
        kid->m_PedSocial.m_nLastAction = kSocialAnimNone;
        kid->m_PedSocial.SetMyAction(false, false, false);
        toPed.insert(kid->m_PedSocial.m_nSocialAction);
        Pair(kid, player, CPedSocial::kStateRespond, kEmotionAdmiring);
        kid->m_PedSocial.m_nLastAction = kSocialAnimNone;
        kid->m_PedSocial.SetMyAction(false, false, false);
        toPlayer.insert(kid->m_PedSocial.m_nSocialAction);
        Pair(towns, player, CPedSocial::kStateRespond, kEmotionAdmiring);
        towns->m_PedSocial.m_nLastAction = kSocialAnimNone;
        towns->m_PedSocial.SetMyAction(false, false, false);
        townsToPlayer.insert(towns->m_PedSocial.m_nSocialAction);
    }
    // The admiring row does hold praise, at column 4 for one, but towards a ped chit-chat is what
    // comes out.
    EXPECT_EQ(toPed, std::set<SocialAnimEnum>{kSocialChitChat});
    EXPECT_TRUE(toPlayer.count(kSocialPraise));
    // Facing the player is not enough by itself: a townsperson in the same mood never praises.
    EXPECT_EQ(townsToPlayer.count(kSocialPraise), 0u);
}

TEST_F(SocialChoice, AClosingGestureFollowsTheMood) {
    CPed* player = Player();
    struct Case {
        int type;
        SocialEmotionEnum emotion;
        bool aggressor;
        SocialAnimEnum expected;
    };
    // An antagonistic jock laughs where a townsperson shrugs. Fear ends in flight only if the
    // other was the aggressor, and otherwise in a wave; a friendly nerd waves even at an
    // aggressor.
    const Case cases[] = {
        {PedTypeEnum::JOCK, kEmotionAntagonistic, false, kSocialLaugh},
        {PedTypeEnum::TOWNPERSON, kEmotionAntagonistic, false, kSocialDismissShrug},
        {PedTypeEnum::TOWNPERSON, kEmotionAfraid, true, kSocialFlee},
        {PedTypeEnum::TOWNPERSON, kEmotionAfraid, false, kSocialWave},
        {PedTypeEnum::NERD, kEmotionFriendly, true, kSocialWave},
    };
    for (const Case& c : cases) {
        CPed* ped = Typed(c.type);
        CPed* other = Typed(PedTypeEnum::STUDENT);
        Pair(ped, other, CPedSocial::kStateReply, c.emotion);
        // Makes SetMyAction pick a parting gesture instead of drawing a reaction for the same
        // emotion.
        ped->m_PedSocial.m_nFlags2 |= CPedSocial::kF2ClosingAction;
        if (c.aggressor) ped->m_PedSocial.m_pHarassedBy = other;
        ped->m_PedSocial.SetMyAction(false, false, false);
        EXPECT_EQ(ped->m_PedSocial.m_nSocialAction, c.expected) << c.type << " " << c.emotion;
    }
    (void)player;
}

}  // namespace

// Opening and ending social exchanges: ShouldSocialize by state, two peds
// opening an exchange, the player's greeting answered, the fear exit, the
// money a demand takes, what StopSocializing clears and keeps; and the
// courtesy checks: kisses, their award, apologies and class skills.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "game/ai/SocialTestSupport.h"

namespace {

using social_test::kBigGirl;
using social_test::kBoy;
using social_test::kGirl;
using social_test::kSmallBoy;

// The fixture adds nothing to SocialWorld beyond a suite name. The peds, the player and the class
// progress these tests work on come from the base.
class SocialExchange : public social_test::SocialWorld {};

// Each row makes a fresh pair, so nothing carries over. The ped has been told to socialise in all
// five rows, which shows that the wish does not override a state that refuses.
TEST_F(SocialExchange, ShouldSocializeRefusesWhileWaitingOrReplyingAndRightAfterAnExchange) {
    const struct {
        int state;
        bool answer;
    } cases[] = {{CPedSocial::kStateInitiate, true},       {CPedSocial::kStateAwaitReply, true},
                 {CPedSocial::kStateReply, false},         {CPedSocial::kStateAwaitInitiation, false},
                 {CPedSocial::kStateAwaitResponse, false}};
    for (const auto& c : cases) {
        CPed* me = Someone(PedTypeEnum::JOCK);
        CPed* partner = Someone(PedTypeEnum::JOCK);
        me->m_PedSocial.SetWantsToSocializeWithPed(partner, true, kSocialAnimNone, false);
        // State and partner are written straight into the fields, on the asking ped only. The
        // partner's own record is left as it was made, so the rows differ in nothing but the
        // asker's state.
        me->m_PedSocial.m_nState = c.state;
        me->m_PedSocial.m_pSocialPartner = partner;
        EXPECT_EQ(me->m_PedSocial.ShouldSocialize(), c.answer) << c.state;
    }

    // Idle and not told to: nothing for 10 seconds after the last exchange.
    CPed* me = Someone(PedTypeEnum::JOCK);
    // Stamping the keep-alive time with the present moment means that no time at all has passed
    // since the last exchange. This ped has no wish yet, so the idle wait decides.
    me->m_PedSocial.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds;
    EXPECT_FALSE(me->m_PedSocial.ShouldSocialize());
    // The idle wait set above is still running, but a ped told to socialise is not held by it, as
    // the end of the next test shows. The refusal below is therefore about this flag.
    me->m_bIgnoreStimuli = true;
    me->m_PedSocial.SetWantsToSocializeWithPed(Someone(PedTypeEnum::JOCK), true, kSocialAnimNone, false);
    EXPECT_FALSE(me->m_PedSocial.ShouldSocialize()) << "a ped that ignores stimuli";
}

// Follows one exchange from the wish through the opening to the stop, reading the records of both
// peds. The clock is not moved, so everything checked after the opening was done by a single call.
TEST_F(SocialExchange, TwoPedsOpenAnExchangeAndEndIt) {
    CPed* a = Someone(PedTypeEnum::JOCK, kBoy, CVector(0.0f, 0.0f, 0.0f));
    CPed* b = Someone(PedTypeEnum::JOCK, kBoy, CVector(1.5f, 0.0f, 0.0f));
    CPedSocial& sa = a->m_PedSocial;
    CPedSocial& sb = b->m_PedSocial;
    sa.SetWantsToSocializeWithPed(b, true, kSocialAnimNone, false);
    ASSERT_TRUE(sa.GetWantsToSocialize());
    // ShouldSocialize is more than a question: when it answers true here it has already opened the
    // exchange. It moved both peds to their states, linked them as partners and chose an action
    // for each. The expectations that follow read what this call left behind.
    ASSERT_TRUE(sa.ShouldSocialize());

    EXPECT_EQ(sa.m_nState, CPedSocial::kStateInitiate);
    EXPECT_EQ(sb.m_nState, CPedSocial::kStateAwaitInitiation);
    EXPECT_EQ(sa.GetSocialPartner(), b);
    EXPECT_EQ(sb.GetSocialPartner(), a);
    // The two sides fall into different groups: the one that initiates counts as acting and the
    // one that awaits the initiation counts as waiting. Both are still at their initial action.
    EXPECT_TRUE(sa.IsSocialStateAct());
    EXPECT_TRUE(sb.IsSocialStateWait());
    EXPECT_TRUE(sb.IsSocialTarget());
    EXPECT_TRUE(sa.IsInitialAction());
    EXPECT_TRUE(sb.IsInitialAction());
    // The test does not fix which opening is chosen, it only needs a real one. The check after it
    // is an ASSERT because the value is used as an index into m_aReceivedCounts further down.
    const SocialAnimEnum opening = sa.GetSocialAnim();
    ASSERT_NE(opening, kSocialAnimNone);
    EXPECT_EQ(sb.GetSocialAnim(), kSocialAnimNone) << "a waiting ped plays nothing";
    // An action is booked on the ped that receives it. The opening of a raises the count of b from
    // 0 to 1 and is also remembered there as the partner's action.
    EXPECT_EQ(sb.m_aReceivedCounts[opening], 1);
    EXPECT_EQ(sb.m_nPartnerAction, opening);
    // The reply has to be read from m_nLastAction, since GetSocialAnim still gives none while b
    // waits. It is already counted on a, although b has not yet left its waiting state.
    ASSERT_NE(sb.m_nLastAction, kSocialAnimNone) << "the reply is chosen at once";
    EXPECT_EQ(sa.m_aReceivedCounts[sb.m_nLastAction], 1);
    EXPECT_EQ(sa.m_nSocialEmotion, kEmotionFriendly) << "a neutral exchange between two peds is friendly";

    // Asked again while initiating, the answer holds.
    EXPECT_TRUE(sa.ShouldSocialize());
    // Each side is stopped by its own call, and the loop then holds both records to the same idle
    // values.
    sa.StopSocializing();
    sb.StopSocializing();
    for (const CPedSocial* s : {&sa, &sb}) {
        EXPECT_EQ(s->m_nState, CPedSocial::kStateIdle);
        EXPECT_EQ(s->GetSocialPartner(), nullptr);
        EXPECT_FALSE(s->IsInitialAction());
        EXPECT_FALSE(s->GetWantsToSocialize());
        EXPECT_EQ(s->m_nSocialEmotion, kEmotionIndifferent);
    }
    // StopSocializing cleared the wish, so the ped is back under the idle wait. The clock still
    // stands where the exchange ended.
    EXPECT_FALSE(sa.ShouldSocialize()) << "the idle wait after an exchange";
    sa.SetWantsToSocializeWithPed(b, true, kSocialAnimNone, false);
    EXPECT_TRUE(sa.ShouldSocialize()) << "told to, it opens at once";
}

// The wish is set once and not renewed between the three questions. What changes is the target:
// first busy, then ignoring stimuli, then free.
TEST_F(SocialExchange, TheWantedTargetMustBeSeenAndFreeUnlessSightIsIgnored) {
    CPed* a = Someone(PedTypeEnum::JOCK, kBoy, CVector(0.0f, 0.0f, 0.0f));
    CPed* b = Someone(PedTypeEnum::JOCK, kBoy, CVector(0.0f, 50.0f, 0.0f));
    CPed* c = Someone(PedTypeEnum::JOCK, kBoy, CVector(0.0f, 51.0f, 0.0f));
    // Only b is made busy, by writing its state and its partner. Its partner c is not told, so the
    // refusal rests on the record of the wanted target.
    b->m_PedSocial.m_nState = CPedSocial::kStateAwaitReply;
    b->m_PedSocial.m_pSocialPartner = c;
    a->m_PedSocial.SetWantsToSocializeWithPed(b, true, kSocialAnimNone, false);
    EXPECT_FALSE(a->m_PedSocial.ShouldSocialize()) << "busy with another ped";
    // The first obstacle is taken away before the second is put up, so each refusal has a single
    // cause.
    b->m_PedSocial.m_nState = CPedSocial::kStateIdle;
    b->m_PedSocial.m_pSocialPartner = nullptr;
    b->m_bIgnoreStimuli = true;
    EXPECT_FALSE(a->m_PedSocial.ShouldSocialize()) << "the target ignores stimuli";
    b->m_bIgnoreStimuli = false;
    EXPECT_TRUE(a->m_PedSocial.ShouldSocialize());
}

TEST_F(SocialExchange, ThePlayersGreetingIsAnsweredByATownsperson) {
    CPed* player = Player(CVector(0.0f, 0.0f, 0.0f));
    CPed* towns = Someone(PedTypeEnum::TOWNPERSON, kBoy, CVector(1.0f, 0.0f, 0.0f));
    CPedSocial& social = towns->m_PedSocial;
    // What the player's greeting leaves on the ped it reaches.
    social.SetWantsToSocializeWithPed(player, false, kSocialAnimNone, false);
    // The opening uses this flag up: it is checked to be gone once ShouldSocialize has answered.
    // If it stayed, one greeting would go on marking the ped as addressed.
    social.m_nFlags1 |= CPedSocial::kF1AddressedByPlayer;
    social.m_nPartnerAction = kSocialGreeting;
    ASSERT_TRUE(social.ShouldSocialize()) << "addressed, it needs no sight of the player";
    EXPECT_EQ(social.m_nState, CPedSocial::kStateInitiate);
    EXPECT_EQ(social.GetSocialPartner(), player);
    // An exchange with the player is lopsided. A ped in this place would now be awaiting the
    // initiation, as in the test with two peds. The player stays idle, yet still has the answer
    // counted on him and is marked as being at his initial action.
    EXPECT_EQ(player->m_PedSocial.m_nState, CPedSocial::kStateIdle) << "the player keeps no exchange state";
    const SocialAnimEnum answer = social.GetSocialAnim();
    ASSERT_NE(answer, kSocialAnimNone);
    EXPECT_EQ(player->m_PedSocial.m_aReceivedCounts[answer], 1);
    EXPECT_TRUE(player->m_PedSocial.IsInitialAction());
    EXPECT_TRUE(social.IsInitialAction());
    EXPECT_FALSE(social.m_nFlags1 & CPedSocial::kF1AddressedByPlayer);
    // Either emotion is a valid outcome, so the test accepts both. What it does insist on is that
    // the true emotion agrees with the one shown.
    EXPECT_TRUE(social.m_nSocialEmotion == kEmotionIndifferent || social.m_nSocialEmotion == kEmotionFriendly);
    EXPECT_EQ(social.m_nTrueEmotion, social.m_nSocialEmotion);
}

// Two things are set up about the same ped: the emotion towards b is fear, and b is the one fled
// from. The wish to socialise with b is then met by an ending instead of an opening.
TEST_F(SocialExchange, AFearfulPedEndsANewExchangeWithThePedItFledFrom) {
    CPed* a = Someone(PedTypeEnum::NERD);
    CPed* b = Someone(PedTypeEnum::JOCK);
    CPedSocial& social = a->m_PedSocial;
    social.SetSocialEmotionTowardsPed(b, kEmotionAfraid, true, false);
    social.m_pFleeFrom = b;
    social.SetWantsToSocializeWithPed(b, true, kSocialAnimNone, false);
    // The answer is false, but the call still changes the record. It leaves the ped replying with
    // a closing action, so a caller must not take false to mean that nothing happened.
    EXPECT_FALSE(social.ShouldSocialize());
    EXPECT_EQ(social.m_nState, CPedSocial::kStateReply);
    EXPECT_TRUE(social.m_nFlags2 & CPedSocial::kF2ClosingAction);
    // The test set neither of these two memories. The fearful exit itself records b as the one who
    // harassed and the one who assaulted this ped.
    EXPECT_EQ(social.m_pHarassedBy.Get(), b);
    EXPECT_EQ(social.m_pAssaultedBy.Get(), b);
    EXPECT_EQ(social.m_nLastAction, social.m_nSocialAction);
}

// Runs the same ending twice with new peds, and only the player's last action differs. When he
// gave, 100 cents change hands: 500 becomes 400 for the player and 0 becomes 100 for the ped.
// Otherwise both sums stay as they were.
TEST_F(SocialExchange, AnEndingTakesTheDemandedMoneyOnlyWhenThePlayerGave) {
    for (bool gave : {true, false}) {
        CPed* player = Player();
        CPed* me = Someone(PedTypeEnum::DROPOUT);
        player->m_nMoneyCents = 500;
        CPedSocial& social = me->m_PedSocial;
        social.m_nState = CPedSocial::kStateAwaitReply;
        social.m_pSocialPartner = player;
        social.m_nFlags1 |= CPedSocial::kF1AwaitingPayment;
        // This field alone tells DoEnding whether the demand was met. The state, the partner and
        // the waiting flag are the same in both rounds.
        social.m_nPartnerAction = gave ? kSocialGive : kSocialInsult1;
        // The gift type starts at something other than 0, so that the reset to 0 after a payment
        // can be seen.
        me->SetAcceptableGiftType(22);
        social.DoEnding();
        EXPECT_EQ(social.m_nState, CPedSocial::kStateReply);
        EXPECT_EQ(me->m_nMoneyCents, gave ? 100u : 0u);
        EXPECT_EQ(player->m_nMoneyCents, gave ? 400u : 500u);
        // Paying counts as making amends, so the payer is remembered here. ReadyToBeKissed relies
        // on the same field further down to forgive an aggressor.
        EXPECT_EQ(social.m_pAmendsBy.Get(), gave ? player : nullptr);
        // An unmet demand stays open: the waiting flag and the gift type survive and no closing
        // action is marked. The state moves to kStateReply in both rounds, so it cannot be used to
        // tell them apart.
        EXPECT_EQ((social.m_nFlags1 & CPedSocial::kF1AwaitingPayment) != 0, !gave);
        EXPECT_EQ((social.m_nFlags2 & CPedSocial::kF2ClosingAction) != 0, gave);
        EXPECT_EQ(me->m_nAcceptableGiftType, gave ? 0 : 22);
    }
}

TEST_F(SocialExchange, StopSocializingClearsTheExchangeAndKeepsTheMemories) {
    // The locked emotion is dropped to -1 only when an apology is pending and the lock flag is not
    // set. With both flags, or with neither, kEmotionMocking is still there after the stop.
    const struct {
        uint8_t flags3;
        SocialEmotionEnum locked;
    } cases[] = {{CPedSocial::kF3ApologyPending | CPedSocial::kF3LockEmotion, kEmotionMocking},
                 {CPedSocial::kF3ApologyPending, -1},
                 {0, kEmotionMocking}};
    for (const auto& c : cases) {
        CPed* me = Someone(PedTypeEnum::JOCK);
        CPed* other = Someone(PedTypeEnum::JOCK);
        CPedSocial& social = me->m_PedSocial;
        social.m_nState = CPedSocial::kStateRespond;
        social.m_pSocialPartner = other;
        social.m_pHarassedBy = other;
        // Every bit is set beforehand, so the exact values compared afterwards show which bits
        // outlive the stop: one in the first set and two in the second.
        social.m_nFlags1 = 0xFF;
        social.m_nFlags2 = 0xFF;
        // Of these bits only kF3GrispMode is expected to remain. The apology and lock bits from
        // the row are cleared too, after they have decided what becomes of the locked emotion.
        social.m_nFlags3 = uint8_t(c.flags3 | CPedSocial::kF3GrispMode | CPedSocial::kF3ForceAggressiveReply |
                                   CPedSocial::kF3NewExchange);
        social.m_nLockedEmotion = kEmotionMocking;
        // From here on the fields get values unlike those they are reset to, so a reset that was
        // left out would be noticed.
        social.m_nProvocationCount = 3;
        social.m_nRequestedAction = kSocialExtort;
        social.m_nWaitTime = 5000;
        social.m_nHumiliationGroup = 2;
        me->m_PedFlags.Set(96, true);
        social.StopSocializing();

        EXPECT_EQ(social.m_nState, CPedSocial::kStateIdle);
        EXPECT_EQ(social.GetSocialPartner(), nullptr);
        EXPECT_EQ(social.m_nFlags1, CPedSocial::kF1EmotionTowardsTargetSet) << "a ped owed nothing stops waiting";
        EXPECT_EQ(social.m_nFlags2, CPedSocial::kF2NeverAggressiveToPlayer | CPedSocial::kF2CharmFloorZero);
        EXPECT_EQ(social.m_nFlags3, CPedSocial::kF3GrispMode);
        EXPECT_EQ(social.m_nLockedEmotion, c.locked) << int(c.flags3);
        EXPECT_EQ(social.m_nProvocationCount, 0);
        EXPECT_EQ(social.m_nRequestedAction, kSocialAnimNone);
        EXPECT_EQ(social.m_nWaitTime, CPedSocial::kDefaultWaitMs);
        EXPECT_EQ(social.m_nHumiliationGroup, -1);
        EXPECT_FALSE(me->m_PedFlags.Get(96));
        EXPECT_EQ(social.m_pHarassedBy.Get(), other) << "memories outlive the exchange";
    }
}

// All four peds are of type STUDENT, so the model is what decides. Of these models only kBoy can
// be won over by an apology.
TEST_F(SocialExchange, ApologiesForViolenceOnlyMendBoysOfSomeSize) {
    const struct {
        int model;
        bool possible;
    } cases[] = {{kBoy, true}, {kGirl, false}, {kBigGirl, false}, {kSmallBoy, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Someone(PedTypeEnum::STUDENT, c.model)->m_PedSocial.IsApologyPossibleForViolence(), c.possible)
            << c.model;
}

// Progress builds up through the test and is not cleared between the steps. With a maximum health
// of 120 the award goes 120, 150, 210 and 240, which is 1, 1.25, 1.75 and 2 times that maximum.
TEST_F(SocialExchange, AKissAwardGrowsWithTheArtClassesAndSkillsCountOnceReached) {
    CPed* girl = Someone(PedTypeEnum::STUDENT, kGirl);
    girl->m_fMaxHealth = 120.0f;
    EXPECT_FLOAT_EQ(girl->m_PedSocial.GetKissHealthAward(), 120.0f);
    progress_.Reach("C_Art_1");
    EXPECT_FLOAT_EQ(girl->m_PedSocial.GetKissHealthAward(), 150.0f);
    // This class adds 60, half of the maximum, while the steps before and after it add 30 each.
    progress_.Reach("C_Art_3");
    EXPECT_FLOAT_EQ(girl->m_PedSocial.GetKissHealthAward(), 210.0f);
    progress_.Reach("C_Art_4");
    EXPECT_FLOAT_EQ(girl->m_PedSocial.GetKissHealthAward(), 240.0f);
    girl->m_PedSocial.IncKissCount();
    EXPECT_EQ(girl->m_PedSocial.m_nKissCount, 1);

    // The skill checks are static and take no ped, since they ask about the progress of the
    // player. The answer changes as soon as the class is reached.
    EXPECT_FALSE(CPedSocial::IsPlayerEnglish2SkillUnlocked());
    progress_.Reach("C_English_2");
    EXPECT_TRUE(CPedSocial::IsPlayerEnglish2SkillUnlocked());
    EXPECT_FALSE(CPedSocial::IsPlayerEnglish1SkillUnlocked()) << "each skill its own class";
}

// Each row starts from a girl who is ready and changes one condition, named by the text. That text
// also steers the setup, so a renamed row must be renamed in the comparisons below as well.
TEST_F(SocialExchange, OnlyAPraisedFriendlyGirlOfTheRightSizeIsReadyToBeKissed) {
    CPed* player = Player();
    const struct {
        const char* what;
        bool answer;
    } cases[] = {{"ready", true},           {"a tall girl", false},     {"not praised", false},
                 {"indifferent", false},    {"assaulted", false},       {"no last art class", false},
                 {"forgiven aggressor", true}, {"unforgiven aggressor", false}};
    for (const auto& c : cases) {
        const std::string what = c.what;
        // The progress is shared by all rows. Without clearing it, the class reached by an earlier
        // row would still count in the row that is meant to lack it.
        progress_.reached_.clear();
        if (what != "no last art class") progress_.Reach("C_Art_5");
        CPed* girl = Someone(PedTypeEnum::STUDENT, what == "a tall girl" ? kBigGirl : kGirl);
        CPedSocial& social = girl->m_PedSocial;
        social.m_nState = CPedSocial::kStateAwaitReply;
        social.m_pSocialPartner = player;
        social.m_nSocialEmotion = what == "indifferent" ? kEmotionIndifferent : kEmotionAdmiring;
        if (what != "not praised") social.m_nFlags2 |= CPedSocial::kF2PraisedForArt;
        if (what == "assaulted") social.m_pAssaultedBy = player;
        // A grudge for harassment blocks the kiss unless amends by the same player are recorded as
        // well. The two aggressor rows differ in nothing but that second field.
        if (what == "forgiven aggressor" || what == "unforgiven aggressor") social.m_pHarassedBy = player;
        if (what == "forgiven aggressor") social.m_pAmendsBy = player;
        // A known time is set just before the question, so the stamp can be compared exactly. A
        // yes stores 4000 in m_nKissReadyTime and a no leaves the 0 of a new ped.
        CTimer::m_snTimeInMilliseconds = 4000;
        EXPECT_EQ(social.ReadyToBeKissed(), c.answer) << what;
        EXPECT_EQ(social.m_nKissReadyTime, c.answer ? 4000u : 0u) << what;
    }

    // A ped flagged for kisses needs only to be on good terms.
    CPed* flagged = Someone(PedTypeEnum::TOWNPERSON, kBoy);
    // With this flag the other conditions fall away: the ped is a boy and a townsperson, with no
    // partner set and no praise. A grudge against the player still turns the answer to false.
    flagged->m_PedFlags.Set(84, true);
    EXPECT_TRUE(flagged->m_PedSocial.ReadyToBeKissed());
    flagged->m_PedSocial.m_pHarassedBy = player;
    EXPECT_FALSE(flagged->m_PedSocial.ReadyToBeKissed());
}

}  // namespace

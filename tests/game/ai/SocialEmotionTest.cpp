// The emotion of the social part: the table and the model ranges, adults
// facing kids and the player, set and locked emotions, the class-skill
// floor, and the memory an exchange leaves.
#include <gtest/gtest.h>

#include "game/ai/SocialTestSupport.h"

namespace {

using social_test::kBoy;
using social_test::kFlat;
using social_test::kRanged;

class SocialEmotion : public social_test::SocialWorld {};

TEST_F(SocialEmotion, TheTableClampsItsScoresAndUnlistedModelsTakeTheFullRange) {
    const struct {
        int i, ch;
        SocialEmotionEnum emotion;
    } cells[] = {{0, 0, kEmotionIndifferent}, {-5, -5, kEmotionTerrified}, {5, 5, kEmotionAdmiring},
                 {9, -9, kEmotionHostile},    {0, 2, kEmotionFriendly},    {-2, -5, kEmotionAfraid},
                 {2, -2, kEmotionAntagonistic}};
    for (const auto& c : cells) EXPECT_EQ(CPedSocial::EmotionFor(c.i, c.ch), c.emotion) << c.i << "," << c.ch;

    const struct {
        int model, ilo, ihi, clo, chi;
    } ranges[] = {{2, -1, 4, -5, 1}, {40, -5, 5, -5, 5}, {251, 0, 0, 0, 0}, {261, 0, 0, 0, 0},
                  {262, -5, 5, -5, 5}, {5000, -5, 5, -5, 5}, {-1, -5, 5, -5, 5}};
    for (const auto& r : ranges) {
        int lo = 9, hi = 9;
        CPedSocial::ModelIntimidationRange(r.model, &lo, &hi);
        EXPECT_EQ(lo, r.ilo) << r.model;
        EXPECT_EQ(hi, r.ihi) << r.model;
        CPedSocial::ModelCharmRange(r.model, &lo, &hi);
        EXPECT_EQ(lo, r.clo) << r.model;
        EXPECT_EQ(hi, r.chi) << r.model;
    }
}

TEST_F(SocialEmotion, NoOtherPedIsIndifferentAndWritesNothing) {
    CPed* me = Someone(PedTypeEnum::JOCK);
    int i = 77, ch = 77;
    EXPECT_EQ(me->m_PedSocial.GetSocialEmotionTowardsPed(nullptr, true, &i, &ch), kEmotionIndifferent);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(ch, 77);
}

TEST_F(SocialEmotion, AdultsFacingKidsOrThePlayerStayNeutralOrFriendly) {
    const struct {
        int type;
        bool towardsPlayer;
        int charmRandom, charmToPlayer, ch;
        SocialEmotionEnum emotion;
    } cases[] = {
        {PedTypeEnum::COP, true, 0, 0, 0, kEmotionIndifferent},
        {PedTypeEnum::TEACHER, true, 0, 5, 3, kEmotionFriendly},
        {PedTypeEnum::TOWNPERSON, true, 3, 0, 3, kEmotionFriendly},
        {PedTypeEnum::TOWNPERSON, true, -2, 0, 0, kEmotionIndifferent},
        {PedTypeEnum::SHOPKEEP, true, 0, 2, 2, kEmotionFriendly},
        {PedTypeEnum::COP, false, 0, 0, 1, kEmotionIndifferent},
        {PedTypeEnum::COP, false, 2, 0, 3, kEmotionFriendly},
    };
    for (const auto& c : cases) {
        CPed* adult = Someone(c.type);
        CPed* other = c.towardsPlayer ? Player() : Someone(PedTypeEnum::NERD);
        adult->m_PedSocial.m_nCharmRandom = c.charmRandom;
        adult->m_PedSocial.m_nCharmToPlayer = c.charmToPlayer;
        int i = 9, ch = 9;
        EXPECT_EQ(adult->m_PedSocial.GetSocialEmotionTowardsPed(other, true, &i, &ch), c.emotion) << c.type;
        EXPECT_EQ(i, 0) << c.type;
        EXPECT_EQ(ch, c.ch) << c.type;
    }

    // An indifferent adult facing its aggressor turns antagonistic; the
    // scores it reports stay those of the table lookup.
    CPed* cop = Someone(PedTypeEnum::COP);
    CPed* player = Player();
    cop->m_PedSocial.m_pHarassedBy = player;
    int i = 9, ch = 9;
    EXPECT_EQ(cop->m_PedSocial.GetSocialEmotionTowardsPed(player, true, &i, &ch), kEmotionAntagonistic);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(ch, 0);
}

TEST_F(SocialEmotion, ModelRangesClampOnlyBetweenPedsOfDifferentTypes) {
    const struct {
        int model, otherType, i, ch;
        SocialEmotionEnum emotion;
    } cases[] = {
        {kFlat, PedTypeEnum::JOCK, 2, 2, kEmotionFriendly},      // same type: the 0..0 ranges are not applied
        {kFlat, PedTypeEnum::PREPPY, 0, 0, kEmotionIndifferent},  // different: clamped to 0..0
        {kBoy, PedTypeEnum::PREPPY, 2, 0, kEmotionMocking},       // a model without ranges
    };
    for (const auto& c : cases) {
        CPed* me = Someone(PedTypeEnum::JOCK, c.model);
        CPed* other = Someone(c.otherType);
        int i = 9, ch = 9;
        EXPECT_EQ(me->m_PedSocial.GetSocialEmotionTowardsPed(other, true, &i, &ch), c.emotion) << c.model;
        EXPECT_EQ(i, c.i) << c.model;
        EXPECT_EQ(ch, c.ch) << c.model;
    }
}

TEST_F(SocialEmotion, ASetEmotionMovesTheOffsetsToItsNearestCellAndCanBeLocked) {
    CPed* me = Someone(PedTypeEnum::JOCK);
    CPed* b = Someone(PedTypeEnum::JOCK);
    CPed* c = Someone(PedTypeEnum::JOCK);
    CPedSocial& social = me->m_PedSocial;
    ASSERT_EQ(social.GetSocialEmotionTowardsPed(b, true), kEmotionFriendly);  // scores (2, 2)

    // The nearest hostile cells to (2, 2) are (4, -1) and (5, 0); the
    // first found wins.
    social.SetSocialEmotionTowardsPed(b, kEmotionHostile, false, false);
    EXPECT_EQ(social.m_pWantedTarget.Get(), b);
    EXPECT_EQ(social.m_nIntimidationToTarget, 2);
    EXPECT_EQ(social.m_nCharmToTarget, -3);
    int i = 0, ch = 0;
    EXPECT_EQ(social.GetSocialEmotionTowardsPed(b, true, &i, &ch), kEmotionHostile);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(ch, -1);
    EXPECT_EQ(social.m_nLockedEmotion, -1);

    // The same emotion again never moves the offsets.
    social.SetSocialEmotionTowardsPed(b, kEmotionHostile, false, false);
    EXPECT_EQ(social.m_nIntimidationToTarget, 2);
    EXPECT_EQ(social.m_nCharmToTarget, -3);
    // Towards a new target that already feels so, they are only cleared.
    social.SetSocialEmotionTowardsPed(c, kEmotionFriendly, false, false);
    EXPECT_EQ(social.m_pWantedTarget.Get(), c);
    EXPECT_EQ(social.m_nIntimidationToTarget, 0);
    EXPECT_EQ(social.m_nCharmToTarget, 0);

    // Locked: answered as it is until a set without a lock.
    social.SetSocialEmotionTowardsPed(b, kEmotionHostile, true, false);
    EXPECT_EQ(social.m_nLockedEmotion, kEmotionHostile);
    social.m_nIntimidationToTarget = social.m_nCharmToTarget = 0;
    EXPECT_EQ(social.GetSocialEmotionTowardsPed(b), kEmotionHostile);
    EXPECT_EQ(social.GetSocialEmotionTowardsPed(b, true), kEmotionFriendly) << "a recompute reads the scores";
    social.SetSocialEmotionTowardsPed(b, kEmotionMocking, false, true);
    EXPECT_EQ(social.m_nLockedEmotion, kEmotionMocking) << "the lock is kept";
    social.SetSocialEmotionTowardsPed(b, kEmotionMocking, false, false);
    EXPECT_EQ(social.m_nLockedEmotion, -1);
}

TEST_F(SocialEmotion, TheFourthEnglishSkillLowersThePlayersIntimidationFloor) {
    CPed* me = Someone(PedTypeEnum::JOCK, kRanged);  // intimidation -1..4
    CPed* player = Player();
    me->m_PedSocial.m_nIntimidationToPlayer = -10;
    int i = 9, ch = 9;
    me->m_PedSocial.GetSocialEmotionTowardsPed(player, true, &i, &ch);
    EXPECT_EQ(i, -1) << "the model's floor";
    EXPECT_EQ(ch, 0);
    progress_.Reach("C_English_4");
    me->m_PedSocial.GetSocialEmotionTowardsPed(player, true, &i, &ch);
    EXPECT_EQ(i, -5);
}

TEST_F(SocialEmotion, AnExchangeEndedHostileStartsTheNextOneHostile) {
    CPed* me = Someone(PedTypeEnum::JOCK);
    CPed* player = Player();
    CPedSocial& social = me->m_PedSocial;
    ASSERT_EQ(social.GetSocialEmotionTowardsPed(player, true), kEmotionAntagonistic);  // scores (4, 0)
    social.m_nState = CPedSocial::kStateAwaitReply;
    social.m_pSocialPartner = player;
    social.m_pHarassedBy = player;  // the player's aggression: the exchange's own emotion counts
    social.m_nSocialEmotion = kEmotionHostile;
    social.StopSocializing();
    EXPECT_EQ(social.m_nCharmToPlayer, -1);
    EXPECT_EQ(social.m_nIntimidationToPlayer, 0);
    EXPECT_EQ(social.GetSocialEmotionTowardsPed(player, true), kEmotionHostile);

    // Towards a player who was no aggressor the true emotion is remembered.
    CPed* calm = Someone(PedTypeEnum::JOCK);
    calm->m_PedSocial.m_nState = CPedSocial::kStateAwaitReply;
    calm->m_PedSocial.m_pSocialPartner = player;
    calm->m_PedSocial.m_nSocialEmotion = kEmotionHostile;
    calm->m_PedSocial.m_nTrueEmotion = kEmotionAntagonistic;
    calm->m_PedSocial.StopSocializing();
    EXPECT_EQ(calm->m_PedSocial.m_nCharmToPlayer, 0);

    // Without a partner the received acts move the random factors by the
    // square root of their summed effects.
    CPed* alone = Someone(PedTypeEnum::JOCK);
    alone->m_PedSocial.m_aReceivedCounts[kSocialHumiliateAttack] = 7;  // 5 and -3 from the fifth time on
    alone->m_PedSocial.m_aReceivedCounts[kSocialInsultBird] = 1;       // 5 and 1
    alone->m_PedSocial.AdjustMoodMemory();
    EXPECT_EQ(alone->m_PedSocial.m_nIntimidationRandom, 3);
    EXPECT_EQ(alone->m_PedSocial.m_nCharmRandom, -1);
}

}  // namespace

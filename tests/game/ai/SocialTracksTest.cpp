// The tracks social nodes play, stepped as a node would step them: the
// wish and emotion tracks find their ped, the speech tracks hand the action
// to a script's callback or show one subtitle a frame, and the kiss award
// is paid out a little at a time.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/SocialSpeechEventTracks.h"
#include "game/actiontree/tracks/SocialTracks.h"
#include "game/hud/HUDText.h"
#include "game/peds/PedFlags.h"
#include "game/weapons/TargetingSystem.h"
#include "game/ai/SocialTestSupport.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"

namespace {

using social_test::kGirl;

// Runs each track by hand through Begin, Update and End. The subtitle text and the speech tracks'
// time stamps outlive a single test, so they are reset here.
class SocialTracks : public social_test::SocialWorld {
protected:
    static void SetUpTestSuite() {
        // The base suite goes first, then the registries, without which Make could not look a
        // track up by name.
        SocialWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        SocialWorld::SetUp();
        CutsceneSubtitleText().Clear();
        // The stamps are static and hold the time of the last subtitle sent by each class. One
        // left from another test could match this test's clock and silence its first line.
        PlayerSocialSpeechEventTrack::ms_TimeStamp = 0;
        AISocialSpeechEventTrack::ms_TimeStamp = 0;
    }
    void TearDown() override {
        CutsceneSubtitleText().Clear();
        SocialWorld::TearDown();
    }
    // A track of the class registered under the name, with its defaults.
    template <class T>
    static std::unique_ptr<T> Make(const char* shortName) {
        // Create gives back a bare pointer that the caller owns. If the cast fails the object is
        // deleted here and an empty pointer is returned, which is why the tests assert on the
        // result before using it. An unknown name that yields null takes the same path harmlessly.
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(shortName));
        T* typed = dynamic_cast<T*>(made);
        if (typed == nullptr) delete made;
        return std::unique_ptr<T>(typed);
    }
    // There is one context for the whole test and each call overwrites its ped, so a pointer
    // handed out earlier now names the latest ped as well.
    ActionContext* ContextOf(CPed* ped) {
        context_.m_Ped = ped;
        return &context_;
    }
    ActionContext context_;
};

TEST_F(SocialTracks, WishAndEmotionTracksActOnTheTargetOrTheBestTarget) {
    CPed* player = Player();
    CPed* me = Someone(PedTypeEnum::TOWNPERSON);
    CPed* other = Someone(PedTypeEnum::TOWNPERSON, social_test::kBoy, CVector(2, 0, 0));
    auto wish = Make<SetWantsToSocializeWithTargetTrack>("SetWantsToSocializeWithTarget");
    ASSERT_TRUE(wish);
    EXPECT_EQ(wish->m_nAction, kSocialAnimNone);
    EXPECT_TRUE(wish->Begin(ContextOf(me))) << "the node runs on without a target";
    EXPECT_FALSE(me->m_PedSocial.GetWantsToSocialize());

    // Without a target ped the targeting system's best target is taken.
    TargetingSystem targeting;
    targeting.SetTarget(other);
    // The targeting system lives on this test's stack while the ped belongs to the fixture, so the
    // pointer has to be cleared again before the test returns.
    me->m_pTargetingSystem = &targeting;
    wish->m_nAction = kSocialGreeting;
    EXPECT_TRUE(wish->Begin(ContextOf(me)));
    EXPECT_TRUE(me->m_PedSocial.GetWantsToSocialize());
    EXPECT_EQ(me->m_PedSocial.m_pWantedTarget.Get(), other);
    EXPECT_EQ(me->m_PedSocial.m_nRequestedAction, kSocialGreeting);
    EXPECT_FALSE(wish->Update(0.0f));
    me->m_pTargetingSystem = nullptr;

    auto towardsPlayer = Make<SetEmotionTowardsPlayerTrack>("SetEmotionTowardsPlayer");
    ASSERT_TRUE(towardsPlayer);
    EXPECT_EQ(towardsPlayer->m_nEmotion, kEmotionIndifferent);
    towardsPlayer->m_nEmotion = kEmotionAdmiring;
    // This track needs no target: the same ped that has just lost its targeting system still gets
    // the new emotion towards the player.
    EXPECT_TRUE(towardsPlayer->Begin(ContextOf(me)));
    EXPECT_EQ(me->m_PedSocial.m_nEmotionToPlayer, kEmotionAdmiring);
    EXPECT_EQ(me->m_PedSocial.m_nLockedEmotion, -1) << "the track never locks";
    (void)player;

    auto towardsTarget = Make<SetEmotionTowardsTargetTrack>("SetEmotionTowardsTarget");
    ASSERT_TRUE(towardsTarget);
    EXPECT_TRUE(towardsTarget->Begin(ContextOf(me))) << "the node runs on without a target";
}

TEST_F(SocialTracks, WaitTimeStopAndKissCount) {
    CPed* me = Someone(PedTypeEnum::TOWNPERSON);
    auto wait = Make<SetSocialWaitTimeTrack>("SetSocialWaitTime");
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->m_nWaitMs, 2000);
    EXPECT_TRUE(wait->Begin(ContextOf(me)));
    // The track's default of 2000 ms reaches the ped, so the check after the stop track shows a
    // real change back to the default wait.
    EXPECT_EQ(me->m_PedSocial.m_nWaitTime, 2000u);

    auto stop = Make<StopSocializingTrack>("StopSocializing");
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->Begin(ContextOf(me)));
    EXPECT_EQ(me->m_PedSocial.m_nWaitTime, CPedSocial::kDefaultWaitMs) << "stopping restores the wait";
    EXPECT_FALSE(stop->Update(0.0f));
    EXPECT_TRUE(stop->End());

    auto kiss = Make<IncKissCountTrack>("IncKissCount");
    ASSERT_TRUE(kiss);
    kiss->Begin(ContextOf(me));
    kiss->Begin(ContextOf(me));
    // The count goes up on Begin itself, so beginning one track twice counts two kisses without
    // any Update.
    EXPECT_EQ(me->m_PedSocial.m_nKissCount, 2);
    EXPECT_FALSE(kiss->Begin(nullptr)) << "no owner, nothing done";
}

TEST_F(SocialTracks, TheArmorBonusRisesToTheKissAwardFourAStep) {
    CPed* player = Player();
    player->m_fMaxHealth = 100.0f;
    player->m_fHealth = 90.0f;
    progress_.Reach("C_Art_1");
    auto bonus = Make<GiveArmorBonusTrack>("GiveArmorBonus");
    ASSERT_TRUE(bonus);
    // A value unlike the award, so that the next check can tell whether Begin replaced it.
    bonus->m_fHealthToReach = 500.0f;
    ASSERT_TRUE(bonus->Begin(ContextOf(player)));
    EXPECT_FLOAT_EQ(bonus->m_fHealthToReach, 125.0f) << "the stored value gives way to the award";
    int steps = 0;
    while (bonus->Update(0.033f)) ASSERT_LT(++steps, 20);
    EXPECT_EQ(steps, 8) << "90 to 122 in eight steps, then the last one stops at the award";
    EXPECT_FLOAT_EQ(player->m_fHealth, 125.0f);
    EXPECT_TRUE(bonus->Update(0.033f)) << "at the award it keeps running, doing nothing";
    EXPECT_FLOAT_EQ(player->m_fHealth, 125.0f);

    // A node that ends early pays the rest at once.
    player->m_fHealth = 50.0f;
    bonus->Begin(ContextOf(player));
    // One step takes 50 to 54. End then has to add the remaining 71 in one go.
    bonus->Update(0.033f);
    EXPECT_FLOAT_EQ(player->m_fHealth, 54.0f);
    EXPECT_TRUE(bonus->End());
    EXPECT_FLOAT_EQ(player->m_fHealth, 125.0f);
}

TEST_F(SocialTracks, ThePlayersSpeechGoesToAScriptCallbackWhenOneWaits) {
    CPed* player = Player();
    CPed* girl = Someone(PedTypeEnum::TOWNPERSON, kGirl, CVector(1, 0, 0));
    player->m_PedTarget.SetTarget(girl, 0, CVector());
    // The callback table starts at the first social action, so an action's slot is its number less
    // kHudSocialFirst.
    constexpr int kSocialGreet = 35, kGreetIndex = kSocialGreet - CPedSocial::kHudSocialFirst;
    // Putting a callback in the slot is only half of it: the flag in m_aPlayerCallbackSet, raised
    // further down, decides whether it is used.
    girl->m_PedSocial.m_aPlayerCallbacks[kGreetIndex] = scripts_.Make();
    auto speech = Make<PlayerSocialSpeechEventTrack>("PlayerSocialSpeechEvent");
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->m_nAction, PlayerSocialSpeechEventTrack::kHudSocial);
    speech->m_nAction = kSocialGreet;
    speech->m_SubtitleKey.SetString("GREET_LINE");

    // Registered but not switched on: the player speaks.
    speech->Begin(ContextOf(player));
    EXPECT_TRUE(scripts_.calls_.empty());
    EXPECT_TRUE(speech->Update(0.0f));
    EXPECT_EQ(CutsceneSubtitleText().GetString(0), "GREET_LINE");

    girl->m_PedSocial.m_aPlayerCallbackSet[kGreetIndex] = 1;
    auto taken = Make<PlayerSocialSpeechEventTrack>("PlayerSocialSpeechEvent");
    taken->m_nAction = kSocialGreet;
    taken->Begin(ContextOf(player));
    ASSERT_EQ(scripts_.calls_.size(), 1u);
    // The script receives one argument, the id of the ped spoken to and not that of the player.
    EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{static_cast<int>(girl->GetUniqueId())});
    EXPECT_EQ(player->m_PedSocial.GetSocialPartner(), girl);
    EXPECT_FALSE(taken->Update(0.0f)) << "a callback that took the action ends the track";
}

TEST_F(SocialTracks, OneSubtitleAFramePerClassAndOnlyTowardsThePlayer) {
    CPed* player = Player();
    CPed* me = Someone(PedTypeEnum::TOWNPERSON);
    auto first = Make<PlayerSocialSpeechEventTrack>("PlayerSocialSpeechEvent");
    auto second = Make<PlayerSocialSpeechEventTrack>("PlayerSocialSpeechEvent");
    first->m_SubtitleKey.SetString("FIRST");
    second->m_SubtitleKey.SetString("SECOND");
    first->Begin(ContextOf(player));
    second->Begin(ContextOf(player));
    // The clock is moved off zero because the stamps were reset to zero, and a subtitle is held
    // back when the stamp equals the current time.
    CTimer::m_snTimeInMilliseconds = 4000;
    EXPECT_TRUE(first->Update(0.0f));
    // The first track's line is wiped so that an empty text proves the second one wrote nothing.
    CutsceneSubtitleText().Clear();
    EXPECT_TRUE(second->Update(0.0f)) << "it keeps running";
    EXPECT_EQ(CutsceneSubtitleText().GetString(0), "") << "but this frame's subtitle was sent";
    CTimer::m_snTimeInMilliseconds += 33;
    second->Update(0.0f);
    EXPECT_EQ(CutsceneSubtitleText().GetString(0), "SECOND");

    // The switch is static and shared with other tests, so it is put back below. The check between
    // uses EXPECT, which carries on after a failure, so the restore is reached either way.
    CPed::gGlobalSocialSubtitlesEnable = false;
    CTimer::m_snTimeInMilliseconds += 33;
    EXPECT_FALSE(first->Update(0.0f));
    CPed::gGlobalSocialSubtitlesEnable = true;

    // An ambient ped's speech shows only in an exchange with the player.
    auto ambient = Make<AISocialSpeechEventTrack>("AISocialSpeechEvent");
    ASSERT_TRUE(ambient);
    EXPECT_EQ(ambient->m_nAction, kSocialAnimNone);
    ambient->m_SubtitleKey.SetString("AMBIENT");
    ambient->Begin(ContextOf(me));
    EXPECT_FALSE(ambient->Update(0.0f));
    // The partner is set after Begin and the same track then shows its line, so the exchange is
    // looked up on each Update and not remembered from Begin.
    me->m_PedSocial.m_pSocialPartner = player;
    EXPECT_TRUE(ambient->Update(0.0f));
}

// Not a track, but the same notice the exchange sends: a player's hit on a
// mission's watched ped calls the mission back when the ped asks for it.
TEST_F(SocialTracks, APlayersHitOnAWatchedPedCallsItsMissionBack) {
    CPed* player = Player();
    CPed* ped = Someone(PedTypeEnum::TOWNPERSON);
    CPed* bully = Someone(PedTypeEnum::TOWNPERSON);
    ped->m_PedFlags.Set(kPedFlagMissionCritical, true);
    ped->m_MissionCriticalCallback = scripts_.Make();
    ped->applyDamage(1.0f, player);
    EXPECT_TRUE(scripts_.calls_.empty()) << "the ped did not ask to be told";
    ped->m_PedFlags.Set(kPedFlagCriticalHitNotify, true);
    // The flag is on by now, so only who did the hitting can keep the callback from running.
    ped->applyDamage(1.0f, bully);
    EXPECT_TRUE(scripts_.calls_.empty()) << "only the player's hits count";
    ped->applyDamage(1.0f, player);
    ASSERT_EQ(scripts_.calls_.size(), 1u);
    EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{static_cast<int>(ped->GetUniqueId())});
}

}  // namespace

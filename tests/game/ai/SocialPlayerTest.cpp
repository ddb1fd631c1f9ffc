// The player's social part: addressing a ped starts its exchange, bumping
// into a ped addresses it and adds the dismissive stimulus, the selection
// of a ped is throttled, and the HUD's prompts stay hidden while a ped's
// action must not be interrupted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "formats/ArchiveWriters.h"
#include "game/actiontree/tracks/SocialTracks.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/PedSocial.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/weapons/Weapon.h"
#include "game/tuning/GlobalButes.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// The pools, the world and the stimulus buffer are set up once and shared by the suite. The peds,
// the clock and the contents of the buffer start anew for each test, so a test must not count on
// what an earlier one raised.
class SocialPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
        // The one stimulus kind these tests raise: the player's dismissive bump.
        const char* const tree = R"(
track dismissed StimulusButes s32 24 56 s32 28 5 f32 32 2.0 f32 36 10.0 f32 44 10.0
bank GlobalsBank {
  playable Globals {
    bank Stimuli {
      leaf Dismissed play dismissed
    }
  }
}
)";
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(tree, &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        CacheDisc disc({{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        // The order matters: the buffer's Initialise needs the tree and the butes that are started
        // before it. Both are shut down again right after, while the buffer stays in use until the
        // suite ends.
        ActionNode::Init();
        GlobalButes::Init();
        CStimulusBuffer::Initialise();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    static void TearDownTestSuite() { CStimulusBuffer::Shutdown(); }
    void SetUp() override {
        // The expected times in the tests are counted from this value, so moving it means changing
        // them as well.
        CTimer::m_snTimeInMilliseconds = 50000;
        player = NewPed(PedTypeEnum::PLAYER1);
        CStimulusBuffer::Flush();
    }
    void TearDown() override {
        // Stimuli refer to peds, so the buffer is emptied before the peds are deleted.
        CStimulusBuffer::Flush();
        for (CPed* p : peds) delete p;
        peds.clear();
    }
    // Every ped made here, the player included, goes into the list and is deleted by TearDown.
    // Tests must not delete them.
    CPed* NewPed(int type) {
        CPed* ped = new CPed;
        ped->m_nPedType = type;
        peds.push_back(ped);
        return ped;
    }
    static void WantsToSocialize(CPed* ped, CPed* with) {
        ped->m_PedSocial.SetWantsToSocializeWithPed(with, false, kSocialAnimNone, false);
    }
    // Both halves are needed: a ped may be waiting in an exchange with someone else, or may have
    // the player as its partner without waiting.
    static bool AwaitsThePlayer(const CPed* ped, const CPed* player) {
        const CPedSocial& s = ped->m_PedSocial;
        return s.IsSocialStateWait() && s.GetSocialPartner() == player;
    }
    // Looks for a stimulus of kind 56 raised by the player, the one kind that the suite's small
    // tree defines.
    CStimulus* Dismissed() { return CStimulusBuffer::FindStimulus(player, 56, -1); }

    CPed* player = nullptr;
    std::vector<CPed*> peds;
};

TEST_F(SocialPlayer, AnAddressedPedAwaitsThePlayersActForLonger) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
    // The return value says nothing about success, so the effect has to be read from the records
    // of the two peds.
    EXPECT_FALSE(player->m_PedSocial.PlayerSocializing(ped)) << "the answer is always false";
    const CPedSocial& s = ped->m_PedSocial;
    EXPECT_TRUE(AwaitsThePlayer(ped, player));
    EXPECT_EQ(player->m_PedSocial.GetSocialPartner(), ped);
    EXPECT_TRUE(s.IsInitialAction());
    // That is twice the 1900 ms found in the next test on peds that were not addressed.
    EXPECT_EQ(s.m_nWaitTime, 3800u);
    EXPECT_EQ(s.m_nReactionTime, 50000u);

    // Only the player's own record addresses anyone.
    CPed* other = NewPed(PedTypeEnum::TOWNPERSON);
    // The same call is made on the record of a townsperson. It must leave the other ped alone, so
    // that it neither waits nor gets a partner.
    ped->m_PedSocial.PlayerSocializing(other);
    EXPECT_FALSE(AwaitsThePlayer(other, ped) || other->m_PedSocial.IsSocialStateWait());
}

TEST_F(SocialPlayer, APedThatCannotBeAddressedIsOnlyStartled) {
    struct Case {
        const char* why;
        // Each row supplies its own setup as a lambda without captures, which is why everything it
        // may touch is passed in.
        void (*prepare)(CPed* player, CPed* ped, CPed* bystander);
    };
    const Case cases[] = {
        {"the player hides in a stealth prop", [](CPed* p, CPed*, CPed*) { p->m_bInStealthProp = true; }},
        {"a script set the gift it wants", [](CPed*, CPed* ped, CPed*) { ped->m_PedFlags.Set(69, true); }},
        {"it wants to socialise with another", [](CPed*, CPed* ped, CPed* b) { WantsToSocialize(ped, b); }},
    };
    CPed* bystander = NewPed(PedTypeEnum::TOWNPERSON);
    for (const Case& c : cases) {
        CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
        // The first row changes the shared player and not just its own ped. Without this reset the
        // later rows would be refused because he is hidden, whatever their own reason.
        player->m_bInStealthProp = false;
        c.prepare(player, ped, bystander);
        player->m_PedSocial.PlayerSocializing(ped);
        EXPECT_FALSE(AwaitsThePlayer(ped, player)) << c.why;
        EXPECT_EQ(ped->m_PedSocial.m_nWaitTime, 1900u) << c.why;
    }
    player->m_bInStealthProp = false;
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
    WantsToSocialize(ped, bystander);
    player->m_PedSocial.PlayerSocializing(ped);
    EXPECT_EQ(ped->m_PedSocial.m_nReactionTime, 50000u) << "it still reacts";

    // A ped that wants the player himself is addressed.
    CPed* keen = NewPed(PedTypeEnum::TOWNPERSON);
    WantsToSocialize(keen, player);
    player->m_PedSocial.PlayerSocializing(keen);
    EXPECT_TRUE(AwaitsThePlayer(keen, player));
}

// The numbers are emotions before and after the address. Without a grudge 4 and 6 both become 7,
// while 0 stays 0, so not every emotion is replaced. With the player recorded as the harasser, 5
// and 8 are kept.
TEST_F(SocialPlayer, AFearfulPedIsMetFriendlyUnlessThePlayerIsItsAggressor) {
    struct Case {
        int emotion;
        bool aggressor;
        int met;
    };
    for (const Case& c : {Case{4, false, 7}, Case{6, false, 7}, Case{5, true, 5}, Case{0, false, 0}, Case{8, true, 8}}) {
        CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
        ped->m_PedSocial.SetSocialEmotionTowardsPed(player, c.emotion, true, false);
        if (c.aggressor) ped->m_PedSocial.m_pHarassedBy = player;
        player->m_PedSocial.PlayerSocializing(ped);
        EXPECT_EQ(ped->m_PedSocial.m_nSocialEmotion, c.met) << c.emotion << (c.aggressor ? " aggressor" : "");
    }
}

// A bump does two separate things: it starts an exchange and it raises the stimulus. The second
// bump and the hidden player each show the stimulus being raised without a new exchange.
TEST_F(SocialPlayer, BumpingAddressesAPedOnceButStartlesItEveryTime) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
    player->m_PedSocial.PlayerBumpedIntoPed(ped);
    ASSERT_TRUE(AwaitsThePlayer(ped, player));
    ASSERT_NE(Dismissed(), nullptr);
    EXPECT_EQ(Dismissed()->m_pObject.Get(), ped);
    // The first stimulus is removed so that the one found later must come from the second bump.
    CStimulusBuffer::Flush();
    CTimer::m_snTimeInMilliseconds += 700;
    // This is neither the 1900 nor the 3800 ms seen elsewhere, so an exchange started afresh would
    // overwrite it visibly.
    ped->m_PedSocial.m_nWaitTime = 1234;
    player->m_PedSocial.PlayerBumpedIntoPed(ped);
    EXPECT_EQ(ped->m_PedSocial.m_nWaitTime, 1234u) << "the running exchange is not started again";
    EXPECT_NE(Dismissed(), nullptr) << "but the ped is startled again";

    player->m_bInStealthProp = true;
    CPed* hidden = NewPed(PedTypeEnum::TOWNPERSON);
    CStimulusBuffer::Flush();
    player->m_PedSocial.PlayerBumpedIntoPed(hidden);
    EXPECT_FALSE(AwaitsThePlayer(hidden, player)) << "a hidden player starts nothing";
    EXPECT_NE(Dismissed(), nullptr);
}

// A ped that may drop what it carries and holds a book is not dismissed by
// a bump: it drops the book instead.
TEST_F(SocialPlayer, APedWithABookInHandIsNotDismissedByABump) {
    constexpr int kBookModel = 2931;
    // The model index is a global that outlives the test, so its old value is kept here and put
    // back at the end.
    const int savedBook = MI_NERDBOOKS;
    MI_NERDBOOKS = kBookModel;
    CPed* reader = NewPed(PedTypeEnum::NERD);
    ASSERT_NE(reader->m_pWeapon, nullptr);
    reader->m_pWeapon->SetModelIndex(kBookModel);
    // The book stays in hand for both bumps and only this flag changes. That shows that holding
    // the book is not enough to hold the stimulus back.
    reader->m_PedFlags.Set(kPedFlagMayDropItems, true);
    player->m_PedSocial.PlayerBumpedIntoPed(reader);
    EXPECT_EQ(Dismissed(), nullptr);
    reader->m_PedFlags.Set(kPedFlagMayDropItems, false);
    player->m_PedSocial.PlayerBumpedIntoPed(reader);
    EXPECT_NE(Dismissed(), nullptr) << "one that may not drop it feels dismissed";
    reader->m_pWeapon->SetModelIndex(-1);
    MI_NERDBOOKS = savedBook;
}

// Four things are tried against one remembered selection: a ped too soon, the same ped, a ped in
// an exchange and a free one. Only the last replaces it.
TEST_F(SocialPlayer, SelectingAPedIsThrottledAndSkipsPedsInExchanges) {
    CPedSocial& mine = player->m_PedSocial;
    CPed* first = NewPed(PedTypeEnum::NERD);
    CPed* second = NewPed(PedTypeEnum::NERD);
    mine.PlayerTargetSelected(first);
    EXPECT_EQ(mine.m_pLastSelected.Get(), first);
    EXPECT_EQ(mine.m_nLastSelectedTime, 50000u);

    // At 50999 the last selection is 999 ms old and a new one is refused. One more millisecond
    // makes it 1000, and from then on the throttle no longer stands in the way.
    CTimer::m_snTimeInMilliseconds += 999;
    mine.PlayerTargetSelected(second);
    EXPECT_EQ(mine.m_pLastSelected.Get(), first) << "within a second of the last selection";
    CTimer::m_snTimeInMilliseconds += 1;
    // Choosing the remembered ped again does not renew the time. If it did, the selection of the
    // second ped at the same moment would be throttled.
    mine.PlayerTargetSelected(first);
    EXPECT_EQ(mine.m_nLastSelectedTime, 50000u) << "the same ped again";
    second->m_PedSocial.m_nState = CPedSocial::kStateInitiate;
    mine.PlayerTargetSelected(second);
    EXPECT_EQ(mine.m_pLastSelected.Get(), first) << "a ped in an exchange";
    second->m_PedSocial.m_nState = CPedSocial::kStateIdle;
    mine.PlayerTargetSelected(second);
    EXPECT_EQ(mine.m_pLastSelected.Get(), second);
    EXPECT_EQ(mine.m_nLastSelectedTime, 51000u);
}

TEST_F(SocialPlayer, PromptsStayHiddenForAMomentAfterAnUninterruptibleReply) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
    CPedSocial& s = ped->m_PedSocial;
    s.m_pSocialPartner = player;
    s.m_nState = CPedSocial::kStateReply;  // replying to the player
    // The question itself starts the hold. The state was written by hand, so the time from which
    // the 400 ms below are counted can only have been noted by this call.
    EXPECT_TRUE(s.IsDoingUninterruptableSocialAction());

    s.m_nState = CPedSocial::kStateAwaitReply;
    CTimer::m_snTimeInMilliseconds += 399;
    EXPECT_TRUE(s.IsDoingUninterruptableSocialAction()) << "399 ms after";
    CTimer::m_snTimeInMilliseconds += 1;
    EXPECT_FALSE(s.IsDoingUninterruptableSocialAction()) << "400 ms after";

    // The flag has the same effect as a reply, although the state is still one of waiting. The
    // hold had just run out, so the true answer comes from the flag.
    ped->m_PedFlags.Set(96, true);  // an action is starting
    EXPECT_TRUE(s.IsDoingUninterruptableSocialAction());
    // The flag is still set here and the ped still waits. With a partner other than the player
    // that no longer counts, once the earlier hold has run out.
    s.m_pSocialPartner = NewPed(PedTypeEnum::NERD);
    CTimer::m_snTimeInMilliseconds += 400;
    EXPECT_FALSE(s.IsDoingUninterruptableSocialAction()) << "the hold counts only against the player";

    // A ped told to socialise whatever it sees holds no prompt by its state.
    s.m_pSocialPartner = player;
    s.m_nState = CPedSocial::kStateReply;
    // Both causes seen above are present again, the reply to the player and the flag set earlier.
    // This bit outweighs them.
    s.m_nFlags1 |= CPedSocial::kF1IgnoreSight;
    CTimer::m_snTimeInMilliseconds += 400;
    EXPECT_FALSE(s.IsDoingUninterruptableSocialAction());
}

TEST_F(SocialPlayer, TheScriptCallbackTakesThePlayersTargetAsPartner) {
    CPed* ped = NewPed(PedTypeEnum::TOWNPERSON);
    // A partner is set beforehand so that the two calls can be told apart: 22 leaves it in place,
    // while 36 replaces it with the player's target, which is null here.
    player->m_PedSocial.m_pSocialPartner = ped;
    player->m_PedSocial.PlayerSocialScriptCallback(true, 22);
    EXPECT_EQ(player->m_PedSocial.GetSocialPartner(), ped) << "a value below the social actions is ignored";
    player->m_PedSocial.PlayerSocialScriptCallback(true, 36);
    EXPECT_EQ(player->m_PedSocial.GetSocialPartner(), nullptr) << "without a target there is no partner";
}

TEST_F(SocialPlayer, ThePlayerSocializingTrackAddressesAtOnceOrWhenItsNodeEnds) {
    ActionContext context;
    context.m_Ped = player;
    // The track is made by its name through the registry, so its registration is tested too. A
    // result of another type is deleted and gives null, which the ASSERT after each use catches or
    // the caller must.
    const auto make = [] {
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName("PlayerSocializing"));
        auto* typed = dynamic_cast<PlayerSocializingTrack*>(made);
        if (typed == nullptr) delete made;
        return std::unique_ptr<PlayerSocializingTrack>(typed);
    };
    CPed* first = NewPed(PedTypeEnum::TOWNPERSON);
    CPed* second = NewPed(PedTypeEnum::TOWNPERSON);
    player->m_PedTarget.SetTarget(first, 0, CVector());

    auto now = make();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->m_nStimulus, PlayerSocializingTrack::kNoStimulus);
    EXPECT_TRUE(now->Begin(&context));
    EXPECT_TRUE(AwaitsThePlayer(first, player)) << "the player's target is addressed when the track begins";
    // Outside exchange mode the work is done in Begin, so the track is finished at its first
    // update and End has nothing to raise.
    EXPECT_FALSE(now->Update(0.0f));
    EXPECT_TRUE(now->End());
    EXPECT_EQ(Dismissed(), nullptr) << "the kind left at none raises nothing";

    // In exchange mode the partner is taken at the start and addressed at
    // the end, whoever the player targets by then.
    player->m_PedTarget.SetTarget(second, 0, CVector());
    auto exchange = make();
    exchange->m_bExchangeMode = 1;
    // The same kind that Dismissed looks for, so the stimulus raised by the track can be found.
    exchange->m_nStimulus = 56;
    EXPECT_TRUE(exchange->Begin(&context));
    EXPECT_FALSE(AwaitsThePlayer(second, player));
    EXPECT_TRUE(exchange->Update(0.0f)) << "it runs until its node ends";
    // The target is switched while the track runs. End must still address the second ped, which
    // was taken in Begin, and the stimulus must be about that ped too.
    player->m_PedTarget.SetTarget(first, 0, CVector());
    CTimer::m_snTimeInMilliseconds += 700;
    EXPECT_TRUE(exchange->End());
    EXPECT_TRUE(AwaitsThePlayer(second, player));
    ASSERT_NE(Dismissed(), nullptr);
    EXPECT_EQ(Dismissed()->m_pObject.Get(), second);
}

}  // namespace

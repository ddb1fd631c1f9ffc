// The player's social moves as the sample's trees play them: the
// humiliation is a prank whose victim reads the act only once the gesture
// was made (a missed one aborts both and sends nothing), the gift hands
// over the sum the target asks for, and the kiss counts and restores his
// health.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "formats/ArchiveWriters.h"
#include "game/ai/SocialRunSupport.h"
#include "game/core/PrankService.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/peds/PedEnums.h"
#include "game/progress/PrankSystem.h"
#include "game/progress/PrankSystemService.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ActSource.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "writers/actiontree/SampleSocialTrees.h"

namespace {

// Plays the player's social action trees against one victim and checks what reaches the victim,
// the clock, the money and the health. SetUp compiles the trees into an archive on a cache disc
// and makes the two peds; Play starts a node on the player, and Frame then moves the scripted
// remote, the pad, the clock and both controllers on together. Results are read from the stimulus
// buffer through Sent and from the current nodes through Playing. The prank, the HUD prompt, the
// remote host and the time scale are shared by the whole process, so they are reset around each
// test.
constexpr StimulusEnum kHumiliation = 55, kGift = 28;

using act_source::Compile;

class PlayerSocialMoves : public social_run::RunWorld {
protected:
    // This hides the base's function of the same name, so the base's suite set-up has to be called
    // by hand.
    static void SetUpTestSuite() {
        RunWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    // The order matters: the archive must be on the disc before ActionNode::Init, and the prank
    // service must be registered before a tree starts a prank.
    void SetUp() override {
        RunWorld::SetUp();
        std::vector<formats::NamedBytes> members = {{"Player.cat", Compile(act_source::Read("Player.txt"))}};
        for (const std::string& name : tools::SampleSocialTreeNames())
            members.push_back({name + ".cat", Compile(tools::SampleSocialTreeText(name))});
        const formats::DirImage archive = formats::BuildDirImage(members);
        disc_ = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
        SetPrankService(&pranks_);
        remote::ResetHost();
        HUDPrankSystem::Get().Reset();
        CTimer::ms_fTimeScale = 1.0f;
        player_ = Player();
        victim_ = Typed(PedTypeEnum::TOWNPERSON, CVector(1.0f, 0.0f, 0.0f));
        // The player's moves are aimed through this target; the humiliation test finds the same
        // ped as the prank's target.
        player_->m_PedTarget.SetTarget(victim_);
    }
    // Undoes SetUp roughly backwards. The prank ends while its service is still registered, and
    // both controllers are killed before ActionNode::Shutdown, so neither is still playing a node
    // when the trees go. The disc outlasts the trees, and the base's world goes last.
    void TearDown() override {
        PrankSystem::getInstance().EndCurrentPrank();
        SetPrankService(nullptr);
        for (CPed* ped : {player_, victim_}) ped->GetActionController()->Kill();
        CTimer::ms_fTimeScale = 1.0f;
        CTimer::ms_fTimeStep = 1.0f;
        remote::ResetHost();
        CPads::GetPad(0)->Init(0);
        ActionNode::Shutdown();
        disc_.reset();
        RunWorld::TearDown();
    }
    // Each script line begins with its time in milliseconds. AdvanceTo(0) carries out the lines
    // due at 0, so the remote is connected before the pad is initialised. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(remote_.Load(text, &error)) << error;
        remote_.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    void Play(const char* path) {
        ActionNode* node = ActionNode::Find(path, nullptr);
        ASSERT_NE(node, nullptr) << path;
        player_->GetActionController()->Play(node);
    }
    // A frame of 20 ms of real time, slowed as the clock is.
    void Frame() {
        // The script runs on real time: at a scale of 0.5 it still moves 20 ms, while the game
        // clock gains 10 ms and the controllers 0.01 s. Input comes first so that the trees see
        // this frame's gesture.
        remote_.AdvanceBy(20);
        CPads::GetPad(0)->Update();
        // Read once, so both peds get the same step even if the player's update starts or ends a
        // prank and changes the scale.
        const float scale = CTimer::ms_fTimeScale;
        CTimer::ms_fTimeStep = scale;
        CTimer::m_snTimeInMilliseconds += static_cast<uint32_t>(20.0f * scale + 0.5f);
        for (CPed* ped : {player_, victim_}) ped->GetActionController()->Update(0.02f * scale);
    }
    // True only if the stimulus found from this sender is also aimed at the given ped; one sent to
    // somebody else does not count.
    static bool Sent(StimulusEnum kind, CPed* from, CPed* to) {
        const CStimulus* s = CStimulusBuffer::FindStimulus(from, kind, -1);
        return s != nullptr && s->m_pObject.Get() == to;
    }
    // Compares the node's own name, not its path, so a leaf of that name in another tree would
    // match too. A ped with no current node is playing nothing.
    bool Playing(CPed* ped, const char* leaf) const {
        const ActionNode* node = ped->GetActionController()->GetCurrentNode();
        return node != nullptr && node->GetName() == ActionTreeName(leaf);
    }

    std::unique_ptr<CacheDisc> disc_;
    // SetPrankService is given this member's address, so TearDown must clear it before the fixture
    // is destroyed.
    PrankSystemService pranks_;
    remote::ScriptPlayer remote_;
    CPed* player_ = nullptr;
    CPed* victim_ = nullptr;
};

TEST_F(PlayerSocialMoves, AHumiliationIsFeltOnlyOnceItsPrankIsMade) {
    Script("0 0 connect nunchuk\n1000 0 motion up\n");
    Play("/Global/Player/Humiliate");
    // Three frames are 60 ms of script time, well before the gesture at 1000 ms.
    for (int i = 0; i < 3; ++i) Frame();
    // The prank runs in slow motion with its prompt up, and the victim,
    // addressed at once, stands waiting for the act.
    PrankSystem& prank = PrankSystem::getInstance();
    ASSERT_TRUE(prank.IsActive());
    EXPECT_EQ(prank.GetTarget(), victim_);
    EXPECT_TRUE(HUDPrankSystem::Get().IsVisible());
    EXPECT_EQ(CTimer::ms_fTimeScale, PrankSystem::kPrankTimeScale);
    EXPECT_EQ(victim_->m_PedSocial.GetSocialPartner(), player_);
    EXPECT_EQ(victim_->m_PedSocial.m_nState, CPedSocial::kStateAwaitReply);
    EXPECT_FALSE(Sent(kHumiliation, player_, victim_));

    // The remote pulled up a second later makes it; the game's speed comes
    // back and the victim feels the humiliation.
    int frames = 0;
    while (prank.IsActive() && frames++ < 200) Frame();
    EXPECT_FALSE(prank.IsActive());
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    EXPECT_FALSE(HUDPrankSystem::Get().IsVisible());
    // The stimulus need not come on the frame the prank ends; up to 40 more frames are allowed for
    // it.
    for (int i = 0; i < 40 && !Sent(kHumiliation, player_, victim_); ++i) Frame();
    EXPECT_TRUE(Sent(kHumiliation, player_, victim_));
    EXPECT_TRUE(Playing(player_, "Humiliate"));
}

TEST_F(PlayerSocialMoves, AMissedPrankAbortsBothAndSendsNothing) {
    // The script is the same but for the direction: right, where the prank wants up.
    Script("0 0 connect nunchuk\n1000 0 motion right\n");
    Play("/Global/Player/Humiliate");
    Frame();
    Frame();
    ASSERT_TRUE(PrankSystem::getInstance().IsActive());
    bool aborted = false;
    // Waits for the abort for at most 600 frames, or 12 s of real time.
    for (int i = 0; i < 600 && !aborted; ++i) {
        Frame();
        aborted = Playing(player_, "TARGET_ABORT");
    }
    EXPECT_TRUE(aborted) << "the window closed on the wrong gesture";
    EXPECT_TRUE(Playing(victim_, "TARGET_ABORT"));
    EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
    // Another 60 frames give a late stimulus time to show up before its absence is checked.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(Sent(kHumiliation, player_, victim_));
}

TEST_F(PlayerSocialMoves, TheGiftHandsOverTheSumAskedForAndIsReadAsAGift) {
    struct Case {
        int type;
        uint32_t left;
    };
    // Out of 1000 cents, type 22 takes 100, type 23 takes 500 and type 24 takes all 1000.
    const Case cases[] = {{22, 900}, {23, 500}, {24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Without the flush, the gift stimulus of the round before could still be found and pass
        // for this one.
        CStimulusBuffer::Flush();
        player_->SetMoneyCarriedInCents(1000);
        victim_->SetAcceptableGiftType(c.type);
        Play("/Global/Player/Gift");
        for (int i = 0; i < 90; ++i) Frame();
        EXPECT_EQ(player_->m_nMoneyCents, c.left);
        EXPECT_TRUE(Sent(kGift, player_, victim_)) << "read once the gift is handed over";
    }
}

TEST_F(PlayerSocialMoves, AKissIsCountedAndRestoresHisHealth) {
    player_->m_fMaxHealth = 100.0f;
    player_->m_fHealth = 40.0f;
    Play("/Global/Player/Kiss");
    for (int i = 0; i < 90; ++i) Frame();
    // Exactly 1 after 90 frames: one play of the kiss counts once, not once a frame.
    EXPECT_EQ(player_->m_PedSocial.m_nKissCount, 1);
    EXPECT_FLOAT_EQ(player_->m_fHealth, 100.0f);
}

}  // namespace

// The prank: slow motion while the player makes the awaited gesture (or
// holds two buttons), done, failed after its window, or cut short by a
// letterboxed scene; every end gives the clock and the sensors back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/camera/CameraManager.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/peds/Ped.h"
#include "game/progress/PrankSystem.h"
#include "game/world/WorldQueryFixture.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

// A scripted remote drives pad 0 while the prank system runs frame by frame, from StartPrank until
// Update says it has stopped. Run moves the script, the clock and the pad before the prank, so a
// gesture is seen in the frame it is made. The outcome is read from gPlayed: a failed prank plays
// an abort node on both peds, and one that is done plays nothing. The prank system, its display,
// the clock and the pad are shared by the program, so the fixture sets them before a test and puts
// them back after it.
constexpr int kPedModel = 2630;

// Filled by the playNode link in the order of the calls. It lives outside the fixture because that
// link captures nothing.
std::vector<std::pair<CPed*, std::string>> gPlayed;

class Pranks : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kPedModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        remote::ResetHost();
        CTimer::m_snTimeInMilliseconds = 5000;
        CTimer::ms_fTimeScale = 1.0f;
        // The clock's step in slow motion: one prank millisecond a frame.
        CTimer::ms_fTimeStep = PrankSystem::kPrankTimeScale;
        CTimer::m_UserPause = false;
        g_CameraManager.m_bBorderMode = false;
        HUDPrankSystem::Get().Reset();
        gPlayed.clear();
        // The link replaces the playing of animation nodes with a note of who was asked to play
        // what, so a failure can be seen without any animation data.
        PrankSystem::Links links;
        links.playNode = [](CPed* ped, const char* path) { gPlayed.emplace_back(ped, path); };
        PrankSystem::SetLinks(links);
        prankster = Place<CPed>(kPedModel, {0, 0, 0});
        target = Place<CPed>(kPedModel, {1, 0, 0});
        // StartPrank takes the victim from the prankster's grapple, so the tests need not name the
        // target.
        prankster->SetGrappleTarget(target);
    }
    void TearDown() override {
        // Ended first, while both peds and the link still exist, since a prank left running by a
        // failed test would hold on to them.
        PrankSystem::getInstance().EndCurrentPrank();
        PrankSystem::SetLinks({});
        g_CameraManager.m_bBorderMode = false;
        CTimer::ms_fTimeScale = 1.0f;
        CTimer::ms_fTimeStep = 1.0f;
        remote::ResetHost();
        CPads::GetPad(0)->Init(0);
        CTimer::m_UserPause = false;
        QueryWorld::TearDown();
    }

    // Loads the remote's script and connects pad 0 to it.
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(player.Load(text, &error)) << error;
        // The lines at time 0 connect the nunchuk, so they are played before the pad is
        // initialised.
        player.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    // Frames of 20 ms until the prank stops; the number of frames run.
    int Run(int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            // Script times are in milliseconds, so a motion at 200 comes in the tenth frame. The
            // steps run from source to user: remote, clock, pad, prank. With the pad updated last,
            // the prank would see the input one frame late. A result of maxFrames + 1 means the
            // prank was still running.
            player.AdvanceBy(20);
            CTimer::m_snTimeInMilliseconds += 20;
            CPads::GetPad(0)->Update();
            if (!PrankSystem::getInstance().Update()) return frame;
        }
        return maxFrames + 1;
    }
    // Used after every kind of end, since done, failed, cut short and refused must leave the same
    // state. Both sensors are checked whichever one the prank used.
    void ExpectRestored() {
        Pad* pad = CPads::GetPad(0);
        EXPECT_FALSE(PrankSystem::getInstance().IsActive());
        EXPECT_EQ(CTimer::ms_fTimeScale, 1.0f);
        EXPECT_FALSE(HUDPrankSystem::Get().IsVisible());
        for (CWiiAccelerometer* sensor : {&pad->GetRemoteMotion(), &pad->GetNunchukMotion()}) {
            EXPECT_EQ(sensor->GetMove(), 0) << "no gesture awaited";
            EXPECT_EQ(sensor->GetShakeTime(), PrankSystem::kNormalShakeTime);
            EXPECT_FLOAT_EQ(sensor->GetShakeRatio(), PrankSystem::kNormalShakeRatio);
        }
    }

    remote::ScriptPlayer player;
    CPed* prankster = nullptr;
    CPed* target = nullptr;
};

TEST_F(Pranks, TheAwaitedGestureCompletesThePrank) {
    // For both controllers the two motions come apart, at 200 and at 1200 ms, so the first one has
    // to be remembered until the second arrives.
    const struct {
        int controller, move;
        const char* script;
    } cases[] = {
        {PrankSystem::kRemote, 0, "0 0 connect nunchuk\n200 0 motion up\n"},
        {PrankSystem::kNunchuk, 2, "0 0 connect nunchuk\n200 0 motion left nunchuk\n"},
        {PrankSystem::kBoth, 3, "0 0 connect nunchuk\n200 0 motion right\n1200 0 motion right nunchuk\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        gPlayed.clear();
        Script(c.script);
        PrankSystem& prank = PrankSystem::getInstance();
        ASSERT_TRUE(prank.StartPrank(c.controller, c.move, prankster));
        EXPECT_EQ(prank.GetTarget(), target);
        EXPECT_EQ(CTimer::ms_fTimeScale, PrankSystem::kPrankTimeScale);
        EXPECT_EQ(prank.GetStartTime(), CTimer::m_snTimeInMilliseconds);
        const HUDPrankSystem& hud = HUDPrankSystem::Get();
        EXPECT_TRUE(hud.IsVisible());
        EXPECT_EQ(hud.GetController(), c.controller);
        EXPECT_EQ(hud.GetMove(), c.move);
        Pad* pad = CPads::GetPad(0);
        EXPECT_EQ(pad->GetRemoteMotion().GetShakeTime(), PrankSystem::kPrankShakeTime);
        EXPECT_FLOAT_EQ(pad->GetNunchukMotion().GetShakeRatio(), PrankSystem::kPrankShakeRatio);
        const int gesture = PrankSystem::GestureOfMove(c.move);
        // The sensor that is not asked for awaits gesture 0, so that moving the wrong controller
        // cannot complete the prank.
        EXPECT_EQ(pad->GetRemoteMotion().GetMove(), c.controller == PrankSystem::kNunchuk ? 0 : gesture);
        EXPECT_EQ(pad->GetNunchukMotion().GetMove(), c.controller == PrankSystem::kRemote ? 0 : gesture);

        EXPECT_LE(Run(400), 300) << "done inside the window";
        EXPECT_TRUE(gPlayed.empty()) << "done, not failed";
        ExpectRestored();
    }
}

TEST_F(Pranks, HoldingTwoButtonsCompletesTheButtonMove) {
    // The buttons go down at 100 ms, which is frame 5. The button move awaits gesture 0, so the
    // sensors have no part in it.
    Script("0 0 connect nunchuk\n100 0 press A B\n");
    ASSERT_TRUE(PrankSystem::getInstance().StartPrank(PrankSystem::kRemote, PrankSystem::kButtonMove, prankster));
    EXPECT_EQ(PrankSystem::getInstance().GetGesture(), 0);
    EXPECT_LE(Run(400), 10);
    EXPECT_TRUE(gPlayed.empty());
    ExpectRestored();
}

TEST_F(Pranks, AWrongOrMissingGestureFailsAfterTheWindowAndAbortsBothPeds) {
    Script("0 0 connect nunchuk\n100 0 motion right\n");
    PrankSystem& prank = PrankSystem::getInstance();
    ASSERT_TRUE(prank.StartPrank(PrankSystem::kRemote, 2, prankster));  // awaits left
    // One millisecond of its own count a frame: the frame past 300 fails.
    EXPECT_EQ(Run(400), 301);
    // The window is passed, not just reached: at exactly 300 the prank still waits.
    EXPECT_GT(prank.GetElapsed(), PrankSystem::kWindowMs);
    // The order is part of the check: the prankster is aborted first, then the target.
    const std::vector<std::pair<CPed*, std::string>> aborted = {{prankster, PrankSystem::kAbortNode},
                                                                 {target, PrankSystem::kAbortNode}};
    EXPECT_EQ(gPlayed, aborted);
    ExpectRestored();
}

// A frame shorter than a millisecond of slowed time (here 60 frames a
// second) still closes the window: its fractions add up.
TEST_F(Pranks, TheWindowClosesAtFrameRatesAboveFifty) {
    Script("0 0 connect nunchuk\n");
    PrankSystem& prank = PrankSystem::getInstance();
    ASSERT_TRUE(prank.StartPrank(PrankSystem::kRemote, 2, prankster));
    // A frame is now 50/60, about 0.83, of a prank millisecond, and 300 / 0.83 gives 360 frames.
    // Cut to whole milliseconds each frame would count as 0 and the window would stay open. The
    // upper bound of 363 leaves room for rounding.
    CTimer::ms_fTimeStep = PrankSystem::kPrankTimeScale * 50.0f / 60.0f;
    const int frames = Run(1000);
    EXPECT_GE(frames, 360);
    EXPECT_LE(frames, 363);
    EXPECT_EQ(gPlayed.size(), 2u) << "both peds aborted";
    ExpectRestored();
}

TEST_F(Pranks, ALetterboxedSceneEndsThePrankAsDone) {
    Script("0 0 connect nunchuk\n");
    ASSERT_TRUE(PrankSystem::getInstance().StartPrank(PrankSystem::kBoth, 4, prankster));
    // Six is one more than the limit of five, which is how Run says that the prank did not stop.
    EXPECT_EQ(Run(5), 6) << "still waiting";
    g_CameraManager.m_bBorderMode = true;
    EXPECT_EQ(Run(5), 1);
    EXPECT_TRUE(gPlayed.empty());
    ExpectRestored();
}

TEST_F(Pranks, NoTargetOrAnUnknownControllerLeavesNoPrankRunning) {
    Script("0 0 connect nunchuk\n");
    PrankSystem& prank = PrankSystem::getInstance();
    // The ped's current target serves when it has no grapple partner.
    prankster->SetGrappleTarget(nullptr);
    // The second place StartPrank looks for a victim.
    prankster->m_PedTarget.SetTarget(target);
    ASSERT_TRUE(prank.StartPrank(PrankSystem::kRemote, 0, prankster));
    // A start without any target replaces the running prank and gives
    // normal speed back at once.
    CPed* loner = Place<CPed>(kPedModel, {5, 0, 0});
    EXPECT_FALSE(prank.StartPrank(PrankSystem::kRemote, 0, loner));
    ExpectRestored();
    EXPECT_FALSE(prank.Update());

    // The earlier prank left its move in the display, so it is cleared here. The -1 below then
    // shows that the refused start did not reach the display.
    HUDPrankSystem::Get().Reset();
    EXPECT_FALSE(prank.StartPrank(7, 0, prankster));
    ExpectRestored();
    EXPECT_EQ(HUDPrankSystem::Get().GetMove(), -1) << "never shown";
    EXPECT_FALSE(prank.Update());
    EXPECT_TRUE(gPlayed.empty());
}

}  // namespace

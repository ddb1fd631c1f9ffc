// The player's fatigue: the states the clock sets, refreshes refused at
// night, the collapse (off a ladder or where he stands) and the pass-out
// that follows, and the tired filter kept off while the screen fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/UserInputManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/ChannelFilter.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kSleeper = 9623;
// At this pace one frame of kFrameMs covers ten game minutes of fatigue, so the 1800 ms tired
// limit is eighteen frames and the tests can count frames exactly.
constexpr uint32_t kMsPerMinute = 10;      // 180 game minutes are 1800 ms
constexpr uint32_t kTiredMs = 180 * kMsPerMinute;
constexpr uint32_t kFrameMs = 100;

// Each test gets a new ped of model kSleeper, hung in CWorld::Player, and drives it by hand: At()
// sets the clock, SetPhysicalState() the starting state, Frame() one update. The states are 0
// normal, 1 fatigued and 2 tired. The clock, camera, timer and player record are globals, so SetUp
// gives them known values and TearDown sets most of them again for the suites that follow.
class PlayerFatigue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        GlobalNameInit();
    }
    static void TearDownTestSuite() { CModelInfo::Initialise(); }
    void SetUp() override {
        EnsureRegistries();
        // The bank has to hang under the root before LoadActionTree looks for "/Global/Rungs" two
        // lines down. Climb_ON_BOT is the node the ladder test puts the player on.
        Hang("bank Rungs {\n leaf Climb_ON_BOT play keep\n leaf Stand play keep\n}\n");
        // CModelInfo is initialised once for the suite while SetUp runs for each test, so from the
        // second test on the model is already there and must not be added again.
        if (CModelInfo::GetModelInfo(kSleeper) == nullptr) CModelInfo::AddPedModel(kSleeper, "sleeper9623", false);
        CModelInfo::GetPedModelInfo(kSleeper)->LoadActionTree("/Global/Rungs", "Act/Rungs.act");
        Clock::ms_nMillisecondsPerGameMinute = kMsPerMinute;
        Clock::m_bPaused = false;
        CCutsceneMgr::ms_running = false;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
        CWorld::Player.Clear();
        player_ = new CPed(static_cast<unsigned>(kSleeper), 1);
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        player_->InitActionTree();
        CWorld::Player.m_pPed = player_;
        // Tracing starts last, and the log is emptied, so what a test reads comes from its own
        // calls and not from building the ped and its action tree.
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        // Tracing stops before the record is cleared and the ped deleted, so the clean-up adds
        // nothing to the log.
        trace::Enable(false);
        trace::Clear();
        CWorld::Player.Clear();
        delete player_;
        Clock::ms_nMillisecondsPerGameMinute = 20000;
        Clock::ms_nGameClockHours = 12;
        Clock::ms_nGameClockMinutes = 0;
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
        CChannelFilter::m_bTiredEffectEnable = false;
        // A pass-out leaves script input switched off, and nothing in these tests runs the restart
        // that would end that, so it is switched on again here.
        g_UserInputManager.SetInputEnabledFromScripts(true);
    }
    // Puts the "keep" track declaration in front of the text, compiles it to an image, unpacks
    // that and links the bank to the root in both directions. The root gets a raw pointer; trees_
    // stays the owner and keeps the bank alive for the test. The method returns void because
    // ASSERT_TRUE needs that.
    void Hang(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\n" + text, &image, &error)) << error;
        trees_.emplace_back(CompressedActionTree::decompress(image.data(), image.size(), "Rungs.cat", &error));
        ASSERT_TRUE(trees_.back()) << error;
        root_.root()->AddChildActionNode(trees_.back().get());
        trees_.back()->SetParent(root_.root());
    }
    static void At(int h, int m) {
        Clock::ms_nGameClockHours = static_cast<uint8_t>(h);
        Clock::ms_nGameClockMinutes = static_cast<uint8_t>(m);
    }
    // One frame of kFrameMs.
    static void Frame() {
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds += kFrameMs;
        CWorld::Player.UpdatePhysicalState();
    }
    static bool Traced(const std::vector<std::string>& log, const std::string& what) {
        return std::find(log.begin(), log.end(), what) != log.end();
    }

    RootScope root_;
    std::vector<std::unique_ptr<ActionNodeBankWithCompressedData>> trees_;
    CPed* player_ = nullptr;
};

TEST_F(PlayerFatigue, TheClockSetsTheState) {
    // The first four rows pin the edge: up to 01:30 the clock asks for fatigued, even of a tired
    // player, and from 01:31 for tired. At 03:01 the starting state matters: a fatigued player
    // becomes tired but a normal one stays normal, while at 03:05 the normal one tires too.
    const struct {
        int h, m, from, to;
    } cases[] = {
        {1, 10, 2, 1}, {1, 30, 0, 1}, {1, 31, 0, 2}, {1, 59, 1, 2}, {3, 5, 0, 2}, {7, 59, 0, 2},
        {3, 1, 1, 2},  // a fatigued player in the small hours
        {3, 1, 0, 0},  {8, 30, 0, 0}, {23, 0, 1, 1}, {12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        At(c.h, c.m);
        // Besides choosing the state, this clears the marks left by the row before, so the rows
        // don't depend on their order.
        CWorld::Player.SetPhysicalState(static_cast<char>(c.from));
        Frame();
        EXPECT_EQ(CWorld::Player.GetPhysicalState(), c.to) << c.h << ":" << c.m << " from " << c.from;
    }
}

TEST_F(PlayerFatigue, RefreshIsRefusedAtNightAndStepsBackOnceOtherwise) {
    At(3, 0);
    for (int state : {0, 1, 2}) {
        CWorld::Player.SetPhysicalState(static_cast<char>(state));
        EXPECT_FALSE(CWorld::Player.RefreshPhysicalState()) << state;
        EXPECT_EQ(CWorld::Player.GetPhysicalState(), state);
    }
    At(20, 0);
    CWorld::Player.SetPhysicalState(2);
    EXPECT_TRUE(CWorld::Player.RefreshPhysicalState());
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 1);
    EXPECT_FALSE(CWorld::Player.RefreshPhysicalState()) << "a second refresh waits for a change";

    // At 01:10 a refreshed fatigued player is normal until the clock says
    // otherwise on the next frame.
    At(1, 10);
    // Setting the state also takes away the refreshed mark that made the second refresh fail
    // above, so this one is accepted.
    CWorld::Player.SetPhysicalState(1);
    EXPECT_TRUE(CWorld::Player.RefreshPhysicalState());
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 0);
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 1);
}

TEST_F(PlayerFatigue, ARefreshedNormalPlayerTiresWhenTheRefreshRunsOut) {
    At(20, 0);
    CWorld::Player.SetPhysicalState(1);
    ASSERT_TRUE(CWorld::Player.RefreshPhysicalState());
    const uint32_t refreshedMs = 1000 * kMsPerMinute;
    Frame();  // entering normal
    // The entering frame leaves the timer at its start. The hundred frames here bring it to
    // exactly 10000 ms, which is still within the refresh; the frame after the loop makes it 10100
    // and the player tires. The limit has to be passed, not just reached.
    for (uint32_t t = 0; t < refreshedMs; t += kFrameMs) {
        Frame();
        ASSERT_EQ(CWorld::Player.GetPhysicalState(), 0) << t;
    }
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 1);
    EXPECT_FALSE(CWorld::Player.GetFlag(CPlayerInfo::kFlagRefreshed));
}

TEST_F(PlayerFatigue, TheTiredFilterGrowsAndStaysOffWhileTheScreenFades) {
    At(20, 0);
    CWorld::Player.SetPhysicalState(2);
    Frame();
    EXPECT_TRUE(CChannelFilter::m_bTiredEffectEnable);
    // Strength starts at one half on the entering frame and grows with the tired timer: one frame
    // later it is 0.5 + 0.5 * 100 / 1800, about 0.528.
    EXPECT_FLOAT_EQ(CChannelFilter::m_rTiredEffectStrength, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(CChannelFilter::m_rTiredEffectStrength, 0.5f + 0.5f * kFrameMs / kTiredMs);

    const struct {
        int state;
        float alpha;
        bool on;
    } fades[] = {
        {CameraManager::FADE_CLEAR, 0.0f, true},
        {CameraManager::FADE_COVERED, 255.0f, false},
        {CameraManager::FADE_CLEAR, 3.0f, false},  // a fade not yet quite gone
        {CameraManager::FADE_RUNNING, 0.0f, false},
    };
    // The loop adds four frames, which puts the tired timer at 500 ms, far below the 1800 ms where
    // a collapse would begin and disturb the filter.
    for (const auto& f : fades) {
        g_CameraManager.m_FadeState = CameraManager::FADE_CLEAR;
        // A running fade is set up as a state that differs from its target, here clear on the way
        // to covered. Its alpha is 0, so only that difference can keep the filter off.
        g_CameraManager.m_FadeTarget = f.state == CameraManager::FADE_RUNNING ? CameraManager::FADE_COVERED : f.state;
        if (f.state != CameraManager::FADE_RUNNING) g_CameraManager.m_FadeState = f.state;
        g_CameraManager.m_fFadeAlpha = f.alpha;
        Frame();
        EXPECT_EQ(CChannelFilter::m_bTiredEffectEnable, f.on) << f.state << " " << f.alpha;
    }
    // A normal player has none.
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    g_CameraManager.m_fFadeAlpha = 0.0f;
    CWorld::Player.SetPhysicalState(0);
    Frame();
    Frame();
    EXPECT_FALSE(CChannelFilter::m_bTiredEffectEnable);
}

TEST_F(PlayerFatigue, ATiredClimberFallsOffTheLadderAndPassesOutSoonAfter) {
    At(20, 0);
    ASSERT_TRUE(player_->SetActionNode("/Global/Rungs/Climb_ON_BOT", nullptr));
    CWorld::Player.SetPhysicalState(2);
    Frame();  // entering tired
    uint32_t frames = 0;
    // The bound of 100 frames lets the test fail on the assertion below instead of hanging if the
    // collapse never starts.
    while (!CWorld::Player.GetFlag(CPlayerInfo::kFlagCollapseStarted) && frames < 100) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(CWorld::Player.GetFlag(CPlayerInfo::kFlagCollapseStarted));
    // Eighteen frames bring the timer to 1800 ms, which is not yet over the limit; the nineteenth
    // makes it 1900 and starts the fall.
    EXPECT_EQ(frames, kTiredMs / kFrameMs + 1);
    const auto log = trace::Take();
    EXPECT_TRUE(Traced(log, "CPed::SetActionNode(/Global/Ladder/Ladder_Damage/Fall/Into_Fall, Props/Ladder.act)"));
    // The fall gets its time by setting the timer back: 1900 - 400 = 1500. The next three frames
    // give 1600, 1700 and 1800, still within the limit, and the fourth gives 1900 and the
    // pass-out.
    EXPECT_EQ(CWorld::Player.m_nTiredTimer, kTiredMs + kFrameMs - 400);
    // 400 ms of falling, then he passes out.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(CWorld::Player.GetPhysicalState(), 2) << i;
    }
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 0);
    EXPECT_EQ(Clock::ms_nGameClockHours, 2);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 0);
    EXPECT_EQ(CWorld::Player.m_nRestartReason, CPlayerInfo::kRestartPassedOut);
    const auto passOut = trace::Take();
    EXPECT_TRUE(Traced(passOut, "CPlayerInfo::PassOut"));
    EXPECT_TRUE(Traced(passOut, "HUDWeapons::WeaponOff"));
    EXPECT_FALSE(g_UserInputManager.IsInputEnabled()) << "script input is off until the restart";
}

TEST_F(PlayerFatigue, InTheSmallHoursTheCollapseComesAtOnceAndThePassOutNext) {
    At(3, 5);
    CWorld::Player.SetPhysicalState(2);
    Frame();  // entering tired
    // The hour replaces the 1800 ms wait: the collapse starts on the first frame after the
    // entering one. This player is not on a climbing node, so he gets the exhausted collapse and
    // not the ladder fall.
    Frame();
    EXPECT_TRUE(CWorld::Player.GetFlag(CPlayerInfo::kFlagCollapseStarted));
    const auto log = trace::Take();
    EXPECT_TRUE(Traced(log,
                       "CPed::SetActionNode(/Global/Player/Default_KEY/Locomotion/GlobalLoco/Locomotion/"
                       "LocomotionExecutes/Exhausted_Collapse/Exhausted_Collapse_LoadCheck, Act/Player.act)"));
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 2);
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 0);
    EXPECT_EQ(Clock::ms_nGameClockHours, 2) << "the clock runs on to the next two o'clock";
}

// Runs the swimmer first, then the driver. Both collapse at 04:30 on the second frame, and for
// neither may a collapse node be set.
TEST_F(PlayerFatigue, ASwimmerOrDriverCollapsesWithoutANode) {
    CAutomobile car;
    for (bool inCar : {false, true}) {
        CPed::gPlayerIsSwimming = !inCar;
        player_->m_pMyVehicle = inCar ? &car : nullptr;
        player_->m_bInVehicle = true;
        At(4, 30);
        CWorld::Player.SetPhysicalState(2);
        Frame();
        trace::Clear();
        Frame();
        EXPECT_TRUE(CWorld::Player.GetFlag(CPlayerInfo::kFlagCollapseStarted)) << inCar;
        // Only 100 ms have passed since the entering frame, so the timer was moved past the limit,
        // not counted there. The 400 ms that the ladder fall takes off are missing.
        EXPECT_EQ(CWorld::Player.m_nTiredTimer, kTiredMs + kFrameMs) << inCar << ": no collapse animation to wait for";
        // rfind with position 0 can match only at the start of the entry, so this checks that no
        // entry begins with the SetActionNode call.
        for (const std::string& e : trace::Take()) EXPECT_EQ(e.rfind("CPed::SetActionNode", 0), std::string::npos) << e;
    }
    CPed::gPlayerIsSwimming = false;
    // The car is a local and goes at the end of this test, before TearDown deletes the player, so
    // he must not keep a pointer to it.
    player_->m_pMyVehicle = nullptr;
}

TEST_F(PlayerFatigue, NothingMovesInACutsceneAndAPausedClockForcesNormal) {
    // By the clock alone 01:45 makes a normal player tired in one frame, so a state still at 0
    // shows that the cutscene held the update back. The pause is tried only once he is tired,
    // since otherwise a forced normal would look like no change.
    At(1, 45);
    CCutsceneMgr::ms_running = true;
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 0);
    CCutsceneMgr::ms_running = false;
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 2);
    Clock::m_bPaused = true;
    Frame();
    EXPECT_EQ(CWorld::Player.GetPhysicalState(), 0);
    Clock::m_bPaused = false;
}

}  // namespace

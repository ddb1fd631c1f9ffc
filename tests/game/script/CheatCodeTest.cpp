// The cheat codes: sequences matched from the second controller's history,
// held back in cutscenes and pauses, the message's half second, the two
// mission lists and what damaged lists do, and a code entered by scripted
// input on the second controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "formats/CheatTables.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/GameState.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/CheatCodeManager.h"
#include "game/progress/Cheats.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "host/Host.h"
#include "host/Video.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/CacheDisc.h"
#include "support/MissionTestSupport.h"
#include "support/TempDir.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/CheatTablesWriter.h"

namespace {

// Button words of the second remote.
constexpr uint16_t kRight = 2, kDown = 4, kBoth = 6;

class CheatCodes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CheatCodeManager::Initialise();
        for (int i = 0; i < CheatCodeManager::kNumRecords; ++i) g_CheatCodeManager.m_aLastHistoryIndex[i] = -1;
        CheatInfiniteAmmo::bIsActive = 0;
        CTimer::m_snTimeInMilliseconds = 10000;
        // Cheats are held back in cutscenes and pauses: start outside both.
        CCutsceneMgr::ms_cutsceneProcessing = false;
        CTimer::m_UserPause = false;
        CTimer::m_CodePause = false;
        player_ = new CPed(static_cast<unsigned>(-1), 1);
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = player_;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        CWorld::Player.m_pPed = nullptr;
        delete player_;
        CheatInfiniteAmmo::bIsActive = 0;
        CCutsceneMgr::ms_cutsceneProcessing = false;
        CTimer::m_UserPause = false;
        CTimer::m_CodePause = false;
        g_SnaglogTakeScreenShot = false;
    }
    // Pushes the words oldest first into the second pad's history, then
    // hands the last push to the manager.
    static void Enter(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) CPads::GetPad(1)->HistoryAddDigital(w);
        ++CTimer::m_FrameCounter;
        g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_RIGHT, 1.0f));
    }
    static std::vector<std::string> Unlocked() {
        std::vector<std::string> names;
        for (const std::string& e : trace::Take())
            if (e.rfind("CheatUnlockMission(", 0) == 0) names.push_back(e);
        return names;
    }
    CPed* player_ = nullptr;
};

TEST_F(CheatCodes, EachSequenceMatchesItsRecordFromTheSecondPadOnly) {
    // Cash: 6>2>2>4, newest first.
    Enter({kDown, kRight, kRight, kBoth});
    EXPECT_EQ(player_->m_nMoneyCents, 10000u);
    EXPECT_EQ(g_CheatCodeManager.m_bCheatUsed, 1);
    EXPECT_TRUE(CheatCodeManager::IsMessageShowing());

    // The same history offered by the first pad, a release and a stick do
    // nothing.
    ++CTimer::m_FrameCounter;
    EXPECT_FALSE(g_CheatCodeManager.HandleUserInput(UserInput(0, UserInput::INPUT_RIGHT, 1.0f)));
    g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_RIGHT, 0.0f));
    g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_STICK_X, 1.0f));
    EXPECT_EQ(player_->m_nMoneyCents, 10000u);

    // Infinite ammunition: 4>6>2>6 switches on, again off.
    Enter({kBoth, kRight, kBoth, kDown});
    EXPECT_TRUE(CheatInfiniteAmmo::IsActive());
    Enter({kBoth, kRight, kBoth, kDown});
    EXPECT_FALSE(CheatInfiniteAmmo::IsActive());

    // Health: 6>4>2 gives a quarter of the maximum, never above it.
    player_->m_fMaxHealth = 200.0f;
    player_->m_fHealth = 100.0f;
    Enter({kRight, kDown, kBoth});
    EXPECT_FLOAT_EQ(player_->m_fHealth, 150.0f);
    Enter({kRight, kDown, kBoth});
    Enter({kRight, kDown, kBoth});
    EXPECT_FLOAT_EQ(player_->m_fHealth, 200.0f);
}

TEST_F(CheatCodes, TwoButtonsOfOneEntryActivateOnce) {
    for (uint16_t w : {kDown, kRight, kRight, kBoth}) CPads::GetPad(1)->HistoryAddDigital(w);
    ++CTimer::m_FrameCounter;
    g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_RIGHT, 1.0f));
    g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_DOWN, 1.0f));
    EXPECT_EQ(player_->m_nMoneyCents, 10000u);
}

TEST_F(CheatCodes, CutscenesAndPausesHoldCheatsBackAndTheHistoryKeepsThem) {
    bool* const holds[] = {&CCutsceneMgr::ms_cutsceneProcessing, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (holds[i] != nullptr) *holds[i] = true;
        if (i == 1) CTimer::m_UserPause = true;
        if (i == 2) CTimer::m_CodePause = true;
        const uint32_t before = player_->m_nMoneyCents;
        Enter({kDown, kRight, kRight, kBoth});
        EXPECT_EQ(player_->m_nMoneyCents, before) << i;
        EXPECT_EQ(g_CheatCodeManager.m_bCheatUsed, 0) << i;
        EXPECT_FALSE(CheatCodeManager::IsMessageShowing()) << i;
        CCutsceneMgr::ms_cutsceneProcessing = false;
        CTimer::m_UserPause = false;
        CTimer::m_CodePause = false;
        // Any later push (here a release of the same frame's button is not
        // one) sees the codes still there.
        g_CheatCodeManager.HandleUserInput(UserInput(1, UserInput::INPUT_DOWN, 1.0f));
        EXPECT_EQ(player_->m_nMoneyCents, before + 10000u) << i;
        g_CheatCodeManager.m_bCheatUsed = 0;
        CheatCodeManager::Reset();
    }
}

TEST_F(CheatCodes, TheMessageGoesHalfASecondAfterTheLastActivation) {
    Enter({kDown, kRight});
    ASSERT_TRUE(CheatCodeManager::IsMessageShowing());
    CTimer::m_snTimeInMilliseconds += 400;
    Enter({kDown, kRight});
    CTimer::m_snTimeInMilliseconds += 499;
    EXPECT_TRUE(CheatCodeManager::IsMessageShowing());
    CTimer::m_snTimeInMilliseconds += 1;
    EXPECT_FALSE(CheatCodeManager::IsMessageShowing());
    // A new game forgets that a cheat was used.
    EXPECT_EQ(g_CheatCodeManager.m_bCheatUsed, 1);
    CheatCodeManager::Initialise();
    EXPECT_EQ(g_CheatCodeManager.m_bCheatUsed, 0);
}

TEST_F(CheatCodes, MissionListsReadLineByLine) {
    const struct {
        const char* text;
        std::vector<std::string> names;
        int problems;
    } cases[] = {
        {"Level\r\nAlpha\r\nBeta\r\n", {"Alpha", "Beta"}, 0},
        {"Level\nAlpha\nBeta", {"Alpha", "Beta"}, 0},  // no end on the last line: kept whole
        {"Alpha\r\r\nBeta\n", {"Alpha\r", "Beta"}, 0},  // only one CR is the line end
        {"Level\n\nGamma\n", {"Gamma"}, 0},
        {"", {}, 0},
        {"Levelx\nLevel \n", {"Levelx", "Level "}, 0},
    };
    for (const auto& c : cases) {
        std::vector<formats::CheatListProblem> problems;
        EXPECT_EQ(formats::ReadCheatMissionList(c.text, &problems), c.names) << c.text;
        EXPECT_EQ(int(problems.size()), c.problems) << c.text;
    }
    // Damaged lines are skipped and named.
    std::string text = "Level\n" + std::string(300, 'x') + "\nDelta\n";
    text += std::string("Ep\0silon\n", 9);
    text += "Zeta";
    std::vector<formats::CheatListProblem> problems;
    EXPECT_EQ(formats::ReadCheatMissionList(text, &problems), (std::vector<std::string>{"Delta", "Zeta"}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[1].line, 4);
    // A line of exactly the longest length is a name.
    EXPECT_EQ(formats::ReadCheatMissionList(std::string(255, 'y'), nullptr).size(), 1u);
}

TEST_F(CheatCodes, MovesAndGrapplesUnlockTheListedMissions) {
    const std::string moves = formats::WriteCheatMissionList({"Brawl_A", "Brawl_B", "Brawl_C"});
    const std::string grapples = formats::WriteCheatMissionList({"Grip_A"});
    {
        CacheDisc disc({{formats::kCheatMovesFile, Bytes(moves)}, {formats::kCheatGrapplesFile, Bytes(grapples)}});
        // Moves: 8 codes, 6>6>4>2>6>4>2>2 newest first.
        Enter({kRight, kRight, kDown, kBoth, kRight, kDown, kBoth, kBoth});
        EXPECT_EQ(Unlocked(), (std::vector<std::string>{"CheatUnlockMission(Brawl_A, true)",
                                                        "CheatUnlockMission(Brawl_B, true)",
                                                        "CheatUnlockMission(Brawl_C, true)"}));
        CheatAllMoves::Unlock(2);
        EXPECT_EQ(Unlocked().size(), 2u);
        // Grapples: 999 locks the test mission, 99 unlocks it.
        CheatAllGrapples::Unlock(999);
        EXPECT_EQ(Unlocked(), (std::vector<std::string>{"CheatUnlockMission(GrapTestUnlock, false)",
                                                        "CheatUnlockMission(Grip_A, true)"}));
        CheatAllGrapples::Unlock(99);
        EXPECT_EQ(Unlocked().front(), "CheatUnlockMission(GrapTestUnlock, true)");

        // On a mission table the bit is the mission's own; names it lacks
        // change nothing.
        auto table = missiontest::NamedMissions({"Brawl_B", "GrapTestUnlock", "Grip_A"});
        CheatAllMoves::Unlock(2);
        CheatAllGrapples::Unlock(999);
        const bool expected[] = {true, false, true};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g_MissionMgr.State(i).Has(CMissionState::kCompletedByForce), expected[i]) << i;
        CheatAllGrapples::Unlock(99);
        EXPECT_TRUE(g_MissionMgr.State(1).Has(CMissionState::kCompletedByForce));
        trace::Clear();
    }
    // Missing, and larger than any list: nothing is unlocked.
    TempDir empty;
    const std::string root = platform::DiscRoot();
    platform::DiscMount(empty.Path().string());
    CheatAllMoves::Unlock(999);
    EXPECT_TRUE(Unlocked().empty());
    {
        CacheDisc disc({{formats::kCheatMovesFile, Bytes(std::string(formats::kCheatListMaxBytes + 1, 'a'))}});
        CheatAllMoves::Unlock(999);
        EXPECT_TRUE(Unlocked().empty());
    }
    platform::DiscMount(root);
}

// The cheat handler alone in the input stack.
UserInputHandler* OnlyTheCheatHandler(int kind) { return kind == 2 ? new CheatCodeUserInputHandler : nullptr; }

TEST_F(CheatCodes, ACodeEnteredOnTheSecondControllerTakesEffect) {
    remote::ResetHost();
    remote::ScriptPlayer script;
    std::string error;
    // The first controller is there too: without it the game pauses.
    ASSERT_TRUE(script.Load("0 0 connect nunchuk\n0 1 connect nunchuk\n"
                            "100 1 press DOWN\n200 1 release DOWN\n"
                            "300 1 press RIGHT\n400 1 release RIGHT\n"
                            "500 1 press RIGHT\n600 1 release RIGHT\n"
                            "700 1 press DOWN RIGHT\n800 1 release DOWN RIGHT\n"
                            // Minus held: the next push only asks for a picture.
                            "900 1 press MINUS\n1000 1 press RIGHT\n1100 1 release RIGHT MINUS\n",
                            &error))
        << error;
    platform::SetBackend(platform::CreateNullBackend(&script));
    Platform_InitializePads();
    UserInputManager::SetHandlerFactory(&OnlyTheCheatHandler);
    g_UserInputManager.StartUp();
    platform::Framebuffer picture;
    VIInit();
    bool shotBeforeMinus = false;
    for (int frame = 0; frame < 75; ++frame) {
        VISetNextFrameBuffer(&picture);
        VIFlush();
        VIWaitForRetrace();
        ++CTimer::m_FrameCounter;
        Platform_UpdatePads();
        if (frame == 0) CTimer::m_UserPause = false;  // paused before the remotes came
        if (frame < 50) shotBeforeMinus = shotBeforeMinus || g_SnaglogTakeScreenShot;
    }
    g_UserInputManager.ShutDown();
    UserInputManager::SetHandlerFactory(nullptr);
    platform::SetBackend(nullptr);
    remote::ResetHost();

    EXPECT_EQ(player_->m_nMoneyCents, 10000u);
    EXPECT_EQ(g_CheatCodeManager.m_bCheatUsed, 1);
    EXPECT_FALSE(shotBeforeMinus);
    EXPECT_TRUE(g_SnaglogTakeScreenShot);
}

}  // namespace

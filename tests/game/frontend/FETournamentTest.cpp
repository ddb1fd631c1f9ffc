// The two-player tournament: its score record, the option dialog, and the
// screens from the players' confirmation to the winner, driven by two
// scripted remotes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/FileMgr.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEConfirmPlayers.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FEMultiplayer.h"
#include "game/frontend/FEStatusScreen.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FETournamentExits.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/FrontEndScreenFactory.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "host/remote/Kpad.h"
#include "host/remote/RemoteHost.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FELayoutFile.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "host/Framebuffer.h"
#include "support/RenderTestSupport.h"
#include "support/StillCheck.h"
#include "support/TempDir.h"
#include "writers/formats/SampleFrontEnd.h"

namespace {

// ---- the record ------------------------------------------------------------

TEST(MPTournament, ScoresListTheGameAndTheLockStopsReports) {
    // A report takes the game from m_nCurrentGame, writes it into the winner's list and sets the
    // field back to kNoGame. The game must therefore be set before every report, even when the
    // same one is played again.
    CMPTournament t;
    t.m_nCurrentGame = 4;
    t.IncrementP1Score();
    t.m_nCurrentGame = 2;
    t.IncrementP2Score();
    t.m_nCurrentGame = 4;
    t.IncrementP1Score();
    EXPECT_EQ(t.m_nP1Wins, 2);
    EXPECT_EQ(t.m_nP2Wins, 1);
    EXPECT_EQ(t.m_nLastWinner, 0);
    // WonGame takes the player and the number of the win, both from 0. Player 1 won game 4 twice,
    // and it is listed twice rather than once.
    EXPECT_EQ(t.WonGame(0, 0), 4);
    EXPECT_EQ(t.WonGame(0, 1), 4);
    EXPECT_EQ(t.WonGame(1, 0), 2);
    EXPECT_EQ(t.m_nCurrentGame, CMPTournament::kNoGame);

    t.m_nCurrentGame = 7;
    t.m_bResultLocked = true;
    t.IncrementP2Score();
    EXPECT_EQ(t.m_nP2Wins, 1);
    EXPECT_EQ(t.m_nCurrentGame, 7) << "a locked report changes nothing, not even the game";

    // Reset empties the scores, the lists and the running game but leaves the lock raised, so a
    // win reported after it would still be dropped until the lock is lowered.
    t.Reset();
    EXPECT_TRUE(t.m_bResultLocked) << "Reset keeps the lock";
    EXPECT_EQ(t.m_nP1Wins + t.m_nP2Wins + t.m_nWinsNeeded + t.m_nGamesPlayed, 0);
    EXPECT_EQ(t.m_nCurrentGame, CMPTournament::kNoGame);
    for (int i = 0; i < CMPTournament::kMaxWins; ++i) {
        EXPECT_EQ(t.m_aP1Games[i], CMPTournament::kNoGame);
        EXPECT_EQ(t.m_aP2Games[i], CMPTournament::kNoGame);
    }
}

TEST(MPTournament, ATenthWinCountsUnlistedAndAWinWithNoGameListsNone) {
    CMPTournament t;
    // The win without a game counts and takes entry 0 of the list. The loop then puts game 1 at
    // entry 1 and so on up to game 8 at entry 8, the last one; game 9 is the tenth win, which
    // raises the count but finds no entry.
    t.IncrementP1Score();  // no game running
    EXPECT_EQ(t.WonGame(0, 0), CMPTournament::kNoGame);
    for (int i = 1; i < 10; ++i) {
        t.m_nCurrentGame = i;
        t.IncrementP1Score();
    }
    EXPECT_EQ(t.m_nP1Wins, 10);
    EXPECT_EQ(t.WonGame(0, 8), 8);
    EXPECT_EQ(t.WonGame(0, 9), CMPTournament::kNoGame);
    EXPECT_EQ(t.m_aP2Games[0], CMPTournament::kNoGame) << "the tenth did not run into player 2's list";
}

TEST(OptionDialog, OneOptionStaysSelectedAndAFourthIsIgnored) {
    COptionDialogInfo d;
    // The title is cut to its first 15 characters, which leaves room for the terminator.
    d.SetupOptionDialog("SHOP_BUY_A_VERY_LONG_TITLE");
    EXPECT_STREQ(d.m_szTitle, "SHOP_BUY_A_VERY");
    d.AddOption("YES");
    // With a single option, both directions lead back to it, so the selection stays at 0.
    d.NextOption();
    EXPECT_EQ(d.m_nSelected, 0);
    d.PreviousOption();
    EXPECT_EQ(d.m_nSelected, 0);
    d.AddOption("NO");
    d.AddOption("MAYBE");
    testing::internal::CaptureStderr();
    // The list holds three options. The fourth and the fifth are both refused, but only the first
    // refusal is written out, so the fifth leaves no trace at all.
    d.AddOption("FOURTH");
    d.AddOption("FIFTH");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.m_nOptions, 3);
    EXPECT_NE(said.find("FOURTH"), std::string::npos);
    EXPECT_EQ(said.find("FIFTH"), std::string::npos) << "said once";
    // Previous wraps from 0 to 2, the last option kept, and next wraps back to 0; the refused ones
    // are not part of the circle.
    d.PreviousOption();
    EXPECT_EQ(d.m_nSelected, 2);
    d.NextOption();
    EXPECT_EQ(d.m_nSelected, 0);
}

// ---- the screens -------------------------------------------------------------

// Two remotes on channels 0 and 1; each Frame sets the buttons held and the
// pads read them.
class Remotes {
public:
    // The host is reset before the remotes connect, so nothing of an earlier test remains. The
    // closing frame with no buttons gives the pads a state with nothing held, against which the
    // first Tap is a new press.
    Remotes() {
        remote::ResetHost();
        for (int c = 0; c < 2; ++c) {
            remote::Connect(c, WPAD_DEV_CORE);
            CPads::GetPad(c)->Init(c);
            CPads::GetPad(c)->enableWiimotePointer();
        }
        Frame(0, 0);
    }
    // The host, the two pads and the pause flag are shared by the whole program, so they are put
    // back to a fresh state here.
    ~Remotes() {
        remote::ResetHost();
        for (int c = 0; c < 2; ++c) *CPads::GetPad(c) = Pad();
        CTimer::m_UserPause = false;
    }
    // A copy would reset the host and both pads when destroyed, while the first object still used
    // them.
    Remotes(const Remotes&) = delete;
    Remotes& operator=(const Remotes&) = delete;
    void Frame(uint32_t p1, uint32_t p2) {
        // The order matters: the devices are set first, then time moves on by 20 and samples are
        // made up to it, and only then do the pads read them. Both pointers rest at the centre of
        // the screen; the tests place the cursors through PointAt instead.
        remote::DeviceOf(0).buttons = p1;
        remote::DeviceOf(1).buttons = p2;
        for (int c = 0; c < 2; ++c) {
            remote::DeviceOf(c).pointerOnScreen = true;
            remote::DeviceOf(c).pointer = {0.0f, 0.0f};
        }
        now_ += 20;
        remote::MakeSamplesUntil(now_);
        for (int c = 0; c < 2; ++c) CPads::GetPad(c)->Update();
    }
    // A press on the remotes given, let go in the next frame.
    void Tap(uint32_t p1, uint32_t p2) { Frame(p1, p2); }
    // A button has to be seen up between two taps, or the second would look like the same one
    // still held.
    void Release() { Frame(0, 0); }

private:
    int64_t now_ = 0;
};

constexpr uint32_t kA = WPAD_BUTTON_A, kB = WPAD_BUTTON_B;

// Puts freshly made screens into the front end's own table, because these screens move on to one
// another through it. The old pointers, the hooks and the flags are put back in TearDown, before
// the fixture's members and with them the new screens are destroyed.
class TournamentScreens : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) {
            owned_.emplace_back(CreateFrontEndScreen(i));
            savedScreens_[i] = FrontEnd::m_aFrontEndScreens[i];
            FrontEnd::m_aFrontEndScreens[i] = owned_.back().get();
        }
        savedHooks_ = FrontEnd::ms_Hooks;
        // The hooks start out empty, so a test that needs a game to start or be passed sets its
        // own.
        FrontEnd::ms_Hooks = FrontEndHooks{};
        FrontEnd::m_Tournament = CMPTournament{};
        FrontEnd::ms_pfnSoundSink = [](int sound) { s_sounds.push_back(sound); };
        s_sounds.clear();
        FETitle::Reset();
    }
    void TearDown() override {
        for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) FrontEnd::m_aFrontEndScreens[i] = savedScreens_[i];
        FrontEnd::ms_Hooks = savedHooks_;
        FrontEnd::ms_pfnSoundSink = nullptr;
        FrontEnd::m_Tournament = CMPTournament{};
        FrontEnd::m_eCurrentScreen = -1;
        FrontEnd::m_bIsInSubMenu = false;
        FrontEnd::ms_bIsIn2PMode = FrontEnd::ms_bIsIn2PGame = FrontEnd::ms_bExitFrontEnd = false;
        FrontEnd::ms_eMPStatus = 0;
        FETitle::Reset();
    }
    template <class T>
    T& Screen(int id) {
        // T must be the class the factory makes for this id; a cast to another one gives null, and
        // the result is used without a check.
        return *dynamic_cast<T*>(FrontEnd::m_aFrontEndScreens[id]);
    }
    FrontEndScreen& Current() { return *FrontEnd::m_aFrontEndScreens[FrontEnd::m_eCurrentScreen]; }
    void Enter(int id) {
        // The current screen is set before OnEnter runs, so a screen that switches to another
        // while entering is not overruled afterwards.
        FrontEnd::m_eCurrentScreen = id;
        FrontEnd::m_bIsInSubMenu = true;
        Current().OnEnter();
    }
    // One frame of the current screen with these presses.
    void Step(uint32_t p1, uint32_t p2) {
        // Input may switch screens, so the update asks for the current one again instead of using
        // s, and it is left out when input has closed the menu. Because input comes first, a press
        // is judged by what the previous frame's update found. The release at the end makes each
        // Step a press of its own.
        remotes_.Tap(p1, p2);
        FrontEndScreen& s = Current();
        s.OnInput();
        if (FrontEnd::m_bIsInSubMenu) Current().OnUpdateActive();
        remotes_.Release();
    }
    // The cursor of the active player over the centre of an item placed at
    // (x, y), with a texture of 64 × 64 on it.
    static void PointAt(float x, float y) {
        // Both cursors are moved, so the caller need not know which player is active.
        for (FECursorInfo& c : FETitle::ms_sCursorData) c.x = x, c.y = y;
    }

    // Static because the sound sink is a lambda without captures; SetUp empties it for each test.
    static inline std::vector<int> s_sounds;
    Remotes remotes_;
    std::vector<std::unique_ptr<FrontEndScreen>> owned_;
    FrontEndScreen* savedScreens_[FrontEndScreenEnum::COUNT] = {};
    FrontEndHooks savedHooks_;
    // Given to items by the tests that mount no disc, since an item without a picture has no size
    // for the pointer to hit.
    std::unique_ptr<CTexture> texture_ = rendertest::MakeTexture(64, 64, 0xFFFFFFFFu);
};

TEST_F(TournamentScreens, ConfirmationTakesEachPlayersOwnA) {
    Enter(FrontEndScreenEnum::CONFIRM_PLAYERS);
    auto& confirm = Screen<FEConfirmPlayers>(FrontEndScreenEnum::CONFIRM_PLAYERS);
    EXPECT_FLOAT_EQ(confirm.LabelScale(), 1.0f);
    EXPECT_FLOAT_EQ(confirm.PromptScale(), 0.6f);
    // The remote goes away after the screen was entered, so the prompts must follow the connection
    // in the update and not only on entry.
    remote::Disconnect(1);
    Current().OnUpdateActive();
    EXPECT_STREQ(confirm.Prompt(1).GetText(), "FE_P2_NOREMOTE") << "no second remote: player 2 is asked for one";
    remote::Connect(1, WPAD_DEV_CORE);
    Current().OnUpdateActive();
    EXPECT_STREQ(confirm.Prompt(1).GetText(), "FE_TOURNEY_SELECTC");
    // Both players press in the same frame, but only player 1's A is taken. Player 2 has to press
    // again, and that second confirmation moves on to the trophies.
    Step(kA, kA);
    EXPECT_TRUE(FETitle::ms_sCursorData[0].ready);
    EXPECT_FALSE(FETitle::ms_sCursorData[1].ready) << "both at once confirm player 1 only";
    EXPECT_STREQ(confirm.Prompt(0).GetText(), "FE_READY_FE");
    Step(0, kA);
    EXPECT_TRUE(FETitle::ms_sCursorData[1].ready);
    EXPECT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::MULTIPLAYER) << "the second confirmation moves on";
    EXPECT_TRUE(FrontEnd::ms_bIsIn2PMode);
}

TEST_F(TournamentScreens, PlayerTwoWithdrawsAndPlayerOneLeaves) {
    Enter(FrontEndScreenEnum::CONFIRM_PLAYERS);
    auto& confirm = Screen<FEConfirmPlayers>(FrontEndScreenEnum::CONFIRM_PLAYERS);
    // Player 2's B only takes back the confirmation, while player 1's B closes the screen even
    // after player 1 has confirmed. Entering again starts with both players unconfirmed.
    Step(0, kA);
    Step(0, kB);
    EXPECT_FALSE(FETitle::ms_sCursorData[1].ready);
    EXPECT_STREQ(confirm.Prompt(1).GetText(), "FE_PRESS_FE");
    EXPECT_TRUE(FrontEnd::m_bIsInSubMenu) << "player 2's B never leaves";
    Step(kA, 0);
    Step(kB, 0);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu) << "player 1's B leaves, confirmed or not";
    confirm.OnExit();
    Enter(FrontEndScreenEnum::CONFIRM_PLAYERS);
    EXPECT_FALSE(FETitle::ms_sCursorData[0].ready || FETitle::ms_sCursorData[1].ready);
    EXPECT_STREQ(confirm.Prompt(0).GetText(), "FE_SELECT_BACK");
}

TEST_F(TournamentScreens, TrophiesSetTheWinsNeeded) {
    for (int trophy : {0, 1, 2}) {
        SCOPED_TRACE(trophy);
        Enter(FrontEndScreenEnum::MULTIPLAYER);
        auto& screen = Screen<FEMultiplayer>(FrontEndScreenEnum::MULTIPLAYER);
        for (int i = 0; i < 3; ++i) screen.Trophy(i).SetTexture(texture_.get());
        PointAt(screen.Trophy(trophy).GetPosX(), screen.Trophy(trophy).GetPosY());
        // A frame without a press lets the screen find the trophy under the cursor, so that the A
        // that follows has something to take.
        Step(0, 0);
        EXPECT_EQ(screen.SelectedTrophy(), trophy);
        EXPECT_STREQ(screen.HelpLine().GetText(), "FE_SELECT_BACK");
        Step(0, kA);
        EXPECT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::MULTIPLAYER) << "only player 1's remote acts";
        Step(kA, 0);
        // The trophies 0, 1 and 2 ask for 3, 6 and 9 wins.
        EXPECT_EQ(FrontEnd::m_Tournament.m_nWinsNeeded, 3 * (trophy + 1));
        EXPECT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::GAME_TYPE);
        // Choosing a trophy has moved on, so this leaves the game choice, not the trophy screen.
        Current().OnExit();
    }
}

// A whole tournament to 3 wins, the race games started through the hook:
// the loser picks next, and the winner screen follows the third win
// however many games were played.
TEST_F(TournamentScreens, ATournamentEndsAtTheWinsNeededWithTheLoserPicking) {
    // Static because the hook is a lambda without captures and cannot reach a local; it is cleared
    // since it would keep its content if the test ran again.
    static std::vector<std::string> started;
    started.clear();
    // The hook returns whether the game could be started. Refusing one name plays a game that the
    // disc does not have, and the screen must then stay where it is.
    FrontEnd::ms_Hooks.startTwoPlayerGame = [](const char* m) {
        started.emplace_back(m);
        return std::string(m) != "MGMusic2P";  // not on this disc
    };
    FrontEnd::m_Tournament.m_nWinsNeeded = 3;
    Enter(FrontEndScreenEnum::GAME_TYPE);
    auto& types = Screen<FEGameType>(FrontEndScreenEnum::GAME_TYPE);
    EXPECT_STREQ(types.HeadingKey(), "FE_SELECT_FE");
    for (int i = 0; i < FEGameType::kItems; ++i) types.Item(i).SetTexture(texture_.get());

    // Nothing under the pointer: A does nothing.
    PointAt(1000.0f, 1000.0f);
    Step(kA, 0);
    EXPECT_TRUE(started.empty());
    EXPECT_STREQ(types.HelpLine().GetText(), "FE_BACK");

    // A game with no mission: the invalid sound, the choice stays.
    PointAt(types.Item(9).GetPosX(), types.Item(9).GetPosY());
    Step(0, 0);
    testing::internal::CaptureStderr();
    // Pressed twice on purpose: the message must come once, so its first and last place in the
    // captured text are the same.
    Step(kA, 0);
    Step(kA, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("MGMusic2P"), said.rfind("MGMusic2P")) << "named once";
    EXPECT_NE(said.find("MGMusic2P"), std::string::npos);
    EXPECT_EQ(s_sounds.back(), FrontEnd::kInvalidSound);
    EXPECT_FALSE(FrontEnd::ms_bExitFrontEnd);

    const int winners[] = {1, 0, 1, 1};  // player 2, 1, 2, 2: three wins in four games
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The active cursor tells whose turn it is. Player 1 picks in round 0, and after that the
        // loser of the round before.
        const int pad = FETitle::ms_sCursorData[0].active ? 0 : 1;
        PointAt(types.Item(2).GetPosX(), types.Item(2).GetPosY());
        Step(0, 0);
        const int before = types.Item(2).m_uSubGame;
        // The press comes from the player whose turn it is not; it must not start the game.
        Step(pad == 0 ? 0 : kA, pad == 0 ? kA : 0);
        EXPECT_FALSE(FrontEnd::ms_bExitFrontEnd) << "the other player's A only taunts";
        Step(pad == 0 ? kA : 0, pad == 0 ? 0 : kA);
        ASSERT_TRUE(FrontEnd::ms_bExitFrontEnd);
        EXPECT_EQ(started.back(), "MGArt2P");
        EXPECT_EQ(FrontEnd::ms_eMPStatus, 1);
        // The item's sub-game moves on by one with each start and is held in a byte, so 255 would
        // be followed by 0.
        EXPECT_EQ(types.RequestedSubGame(), (before + 1) & 0xFF);
        types.OnExit();
        // The flag is lowered by hand, as if the game had run and the front end had come back.
        FrontEnd::ms_bExitFrontEnd = false;
        // The game reports its winner and the front end comes back on the status.
        if (winners[round] == 0) FrontEnd::SetPlayer1WonMatch(); else FrontEnd::SetPlayer2WonMatch();
        Enter(FrontEndScreenEnum::FE_STATUS_SCREEN);
        EXPECT_EQ(FETitle::ms_sCursorData[0].active, winners[round] == 1) << "the loser's pointer picks next";
        EXPECT_EQ(FETitle::ms_sCursorData[1].active, winners[round] == 0);
        // Player 1's A leaves the status in every round, also when player 2 is the one to pick.
        // After rounds 0 to 2 it goes on to the game choice; after round 3 player 2 has three wins
        // and it goes to the winner.
        Step(kA, 0);
        if (round < 3) {
            ASSERT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::GAME_TYPE);
            EXPECT_STREQ(types.HeadingKey(), "FE_LOSER_FE");
            // The choice has been entered anew, so its items get their pictures again before the
            // next round points at one.
            for (int i = 0; i < FEGameType::kItems; ++i) types.Item(i).SetTexture(texture_.get());
        }
    }
    EXPECT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::FE_MP_WINNER);
    // The count stands at 3 although four games were played, so the end comes from the wins and
    // not from this number.
    EXPECT_EQ(FrontEnd::m_Tournament.m_nGamesPlayed, 3);
    EXPECT_TRUE(FETitle::ms_sCursorData[0].active);
}

TEST_F(TournamentScreens, TheStatusRowsShowAGameWonTwiceTwice) {
    CMPTournament& t = FrontEnd::m_Tournament;
    t.m_nWinsNeeded = 9;
    // Wins are placed three to a row, 70 apart both ways, from (-210, -65): 3, 3, 5, then 0, 11,
    // 1, then 2. The 11 would stand at (-140, 5) and is left out, but the 1 after it still goes to
    // x = -70. With player 2's single win, which starts at x = 80, that places seven of the eight
    // wins.
    const int p1Games[] = {3, 3, 5, 0, 11, 1, 2};  // 11: a win reported with no game
    for (int g : p1Games) {
        t.m_nCurrentGame = g;
        t.IncrementP1Score();
    }
    t.m_nCurrentGame = 3;
    t.IncrementP2Score();
    Enter(FrontEndScreenEnum::FE_STATUS_SCREEN);
    auto& status = Screen<FEStatusScreen>(FrontEndScreenEnum::FE_STATUS_SCREEN);
    Current().OnUpdateActive();
    struct Row {
        int game;
        float x, y;
    };
    const Row expected[] = {{3, -210, -65}, {3, -140, -65}, {5, -70, -65}, {0, -210, 5},
                            {1, -70, 5},    {2, -210, 75},  {3, 80, -65}};  // the 11 keeps its place empty
    ASSERT_EQ(status.PlacedCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(status.PlacedAt(i).game, expected[i].game);
        EXPECT_FLOAT_EQ(status.PlacedAt(i).x, expected[i].x);
        EXPECT_FLOAT_EQ(status.PlacedAt(i).y, expected[i].y);
    }
    Current().OnExit();
}

TEST_F(TournamentScreens, TheWinnerScreenIgnoresAForItsFirstSecond) {
    FrontEnd::m_Tournament.m_nWinsNeeded = 3;
    FrontEnd::m_Tournament.m_nP2Wins = 3;
    EXPECT_STREQ(FEMPWinner::WinnerName(), "Ossie");
    const uint32_t start = CTimer::m_snTimeInMillisecondsPauseMode;
    Enter(FrontEndScreenEnum::FE_MP_WINNER);
    auto& winner = Screen<FEMPWinner>(FrontEndScreenEnum::FE_MP_WINNER);
    struct Moment {
        uint32_t at;
        int frame;
        bool ready;
    };
    // The wait is over only after more than 1000: at 1000 the screen is still closed to input, at
    // 1001 it is open. The A pressed in that very frame does nothing yet, because Step runs input
    // before the update, so the score is still 3.
    for (const Moment& m : {Moment{150, 0, false}, Moment{201, 1, false}, Moment{1000, 0, false}, Moment{1001, 0, true}}) {
        CTimer::m_snTimeInMillisecondsPauseMode = start + m.at;
        Step(kA, kA);
        EXPECT_EQ(winner.InputReady(), m.ready) << m.at;
        EXPECT_EQ(FrontEnd::m_Tournament.m_nP2Wins, 3) << m.at;
    }
    CTimer::m_snTimeInMillisecondsPauseMode = start + 1100;
    // The first press after the wait, here by player 2 alone, clears the scores, leaves the menu
    // and ends the two-player mode.
    Step(0, kA);
    EXPECT_EQ(FrontEnd::m_Tournament.m_nP2Wins, 0);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    EXPECT_FALSE(FrontEnd::ms_bIsIn2PMode);
    winner.OnExit();
    // The clock is shared with the other tests, so it goes back to where it was.
    CTimer::m_snTimeInMillisecondsPauseMode = start;
}

TEST_F(TournamentScreens, ExitGameKeepsTheScoresExitTournamentClearsThem) {
    // Counts how often a running game is passed; static for the hook's sake and set to 0 in case
    // the test is run again.
    static int passes = 0;
    passes = 0;
    FrontEnd::ms_Hooks.passTwoPlayerGame = [](bool) { ++passes; };
    FrontEnd::ms_Hooks.twoPlayerGameRunning = [] { return false; };
    CMPTournament& t = FrontEnd::m_Tournament;
    t.m_nWinsNeeded = 3;
    t.m_nP1Wins = 2;
    FrontEnd::ms_bIsIn2PMode = FrontEnd::ms_bIsIn2PGame = true;

    // This screen asks nothing: a single frame without a press passes the game and raises the
    // lock, which is why the win reported next is dropped while player 1 keeps two.
    Enter(FrontEndScreenEnum::FE_EXIT_MP_GAME);
    Step(0, 0);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(FrontEnd::ms_eMPStatus, 3);
    EXPECT_TRUE(t.m_bResultLocked);
    FrontEnd::SetPlayer2WonMatch();
    EXPECT_EQ(t.m_nP2Wins, 0) << "the quit game does not count";
    EXPECT_EQ(t.m_nP1Wins, 2);

    // Leaving the game changed these flags, so they are set again as they would be in a running
    // game.
    FrontEnd::ms_bIsIn2PGame = true;
    FrontEnd::ms_bExitFrontEnd = false;
    Enter(FrontEndScreenEnum::FE_EXIT_TOURNAMENT);
    Step(kA, 0);
    EXPECT_EQ(passes, 1) << "entering and pressing A at once answers no";
    // Answering "NO" left the menu, so the flag is raised again to go on with the question. The up
    // is given through the front end's flag and lowered before the A, so that each frame carries
    // one input only.
    FrontEnd::m_bIsInSubMenu = true;
    FrontEnd::ms_bIsUpDown = true;
    Step(0, 0);
    FrontEnd::ms_bIsUpDown = false;
    Step(kA, 0);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(t.m_nP1Wins, 0);
    EXPECT_EQ(t.m_nWinsNeeded, 0);
    EXPECT_EQ(FrontEnd::ms_eMPStatus, 4);
    EXPECT_FALSE(FrontEnd::ms_bIsIn2PMode);
    EXPECT_TRUE(FrontEnd::ms_bExitFrontEnd);
}

TEST_F(TournamentScreens, ADamagedConfirmationStyleIsNamedAndKeepsItsDefault) {
    formats::LayoutArchive::ms_bPrintFaults = false;
    // The first style is short of values, the second is whole, and the last line names an
    // alignment that does not exist. The description and the screen type are good, so the block
    // mixes both kinds.
    const std::string text =
        "FEAbortTournament\nBEGIN\n\tDescription \"FE_ABORT_TOURNEY\"\n\tScreen Type \"OtherMenu\"\n"
        "\tConfirmationStyleUnHighlighted \"Center Medium 0 0\"\n"
        "\tConfirmationStyleHighlighted \"Center Medium 0 0 0 Highlighted\"\n"
        "\tWarningPosInfo \"NOWHERE 0 150\"\nEND\n";
    FrontEndScreen* screens[FrontEndScreenEnum::COUNT];
    for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) screens[i] = FrontEnd::m_aFrontEndScreens[i];
    std::string said;
    testing::internal::CaptureStderr();
    const int faults = FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, screens,
                                          FrontEndScreenEnum::COUNT);
    said = testing::internal::GetCapturedStderr();
    formats::LayoutArchive::ms_bPrintFaults = true;
    // No manager block, the short style and the alignment.
    EXPECT_GE(faults, 3);
    EXPECT_EQ(screens[FrontEndScreenEnum::FE_ABORT_TOURNAMENT]->GetScreenType(), ScreenTypeEnum::OTHER_MENU)
        << "the block's good values are read all the same";
}

// The tournament's screens on a disc holding the writer's dictionaries (or
// none), drawn on the software GPU.
class TournamentDisc : public TournamentScreens {
protected:
    // The base's SetUp is called from here because this one replaces it. The old disc root is kept
    // before any test mounts its own.
    void SetUp() override {
        rendertest::ResetRenderWorld();
        TournamentScreens::SetUp();
        savedRoot_ = platform::DiscRoot();
        CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);
        CTxdStore::Initialise();
    }
    void TearDown() override {
        // A screen still open is left first, while the front end's table still holds it; the
        // base's TearDown puts the old table back and sets the current screen to -1, after which
        // Current could not find it.
        if (FrontEnd::m_eCurrentScreen >= 0 && FrontEnd::m_bIsInSubMenu) Current().OnExit();
        TournamentScreens::TearDown();
        platform::DiscMount(savedRoot_);
    }
    void Mount(bool withPictures) {
        if (withPictures)
            for (const std::string& file : tools::SampleTournamentFiles()) {
                const std::vector<uint8_t> bytes = tools::SampleTournamentDictionary(file);
                disc_.Write(file, std::string(bytes.begin(), bytes.end()));
            }
        // Written in both cases, so a disc without pictures is still a folder with something in it
        // and can be mounted.
        disc_.Write("disc.txt", "tournament test disc\n");
        ASSERT_TRUE(platform::DiscMount(disc_.Path().string()));
    }
    TempDir disc_;

private:
    std::string savedRoot_;
};

TEST_F(TournamentDisc, MissingDictionariesAreNamedOnceAndTheScreensStillWork) {
    Mount(false);
    testing::internal::CaptureStderr();
    // Entering the same screen twice asks for the same dictionary twice; the second miss must stay
    // silent.
    for (int pass = 0; pass < 2; ++pass) {
        Enter(FrontEndScreenEnum::GAME_TYPE);
        Current().OnUpdateActive();
        Current().OnExit();
    }
    Enter(FrontEndScreenEnum::CONFIRM_PLAYERS);
    Current().OnUpdateActive();
    const std::string said = testing::internal::GetCapturedStderr();
    const size_t first = said.find("TXD/gametypes.TXD cannot be read");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("TXD/gametypes.TXD", first + 1), std::string::npos) << "named once: " << said;
    EXPECT_NE(said.find("TXD/playerconfirm.TXD"), std::string::npos) << said;
    for (int i = 0; i < FEGameType::kItems; ++i)
        EXPECT_EQ(Screen<FEGameType>(FrontEndScreenEnum::GAME_TYPE).Item(i).GetTexture(), nullptr);
}

// The confirmation, the trophies with the second under the pointer, the
// game choice with a game under it, the status after five games and the
// winner's first frame.
TEST_F(TournamentDisc, TheScreensStills) {
    // The sample disc itself: its pictures, fonts and texts.
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    ASSERT_TRUE(TextManager::LoadFrontendText("Frontend"));
    // An ASSERT returns from the test in the middle, so the texts and fonts are given back by a
    // destructor, which runs on every way out.
    struct FontsBack {
        ~FontsBack() {
            TextManager::UnloadFrontend();
            CFont::DrawFonts();
            CFont::Shutdown();
        }
    } fontsBack;
    CMPTournament& t = FrontEnd::m_Tournament;
    struct Still {
        const char* name;
        int screen;
    };
    const Still stills[] = {{"tournament-confirm", FrontEndScreenEnum::CONFIRM_PLAYERS},
                            {"tournament-trophies", FrontEndScreenEnum::MULTIPLAYER},
                            {"tournament-gametypes", FrontEndScreenEnum::GAME_TYPE},
                            {"tournament-status", FrontEndScreenEnum::FE_STATUS_SCREEN},
                            {"tournament-winner", FrontEndScreenEnum::FE_MP_WINNER}};
    for (const Still& still : stills) {
        SCOPED_TRACE(still.name);
        // Each still starts from the same record, since the screen before may have changed it.
        // Player 1's third win meets the three needed, so the winner screen has a winner to show.
        t = CMPTournament{};
        t.m_nWinsNeeded = 3;
        for (int g : {4, 2, 4}) {
            t.m_nCurrentGame = g;
            t.IncrementP1Score();
        }
        t.m_nCurrentGame = 7;
        t.IncrementP2Score();
        rendertest::SetUpFlatDrawing();
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        // Takes the copies that GXCopyDisp makes and is not looked at; the copy is done for its
        // clearing of the frame buffer, in the black set above.
        platform::Framebuffer cleared;
        Enter(still.screen);
        if (still.screen == FrontEndScreenEnum::MULTIPLAYER) {
            auto& screen = Screen<FEMultiplayer>(still.screen);
            // A picture that did not load is caught here, where the cause is plain, and not later
            // as a still that differs.
            ASSERT_NE(screen.Trophy(2).GetTexture(), nullptr);
            PointAt(screen.Trophy(1).GetPosX(), screen.Trophy(1).GetPosY());
        } else if (still.screen == FrontEndScreenEnum::GAME_TYPE) {
            auto& screen = Screen<FEGameType>(still.screen);
            for (int i = 0; i < FEGameType::kItems; ++i) ASSERT_NE(screen.Item(i).GetTexture(), nullptr) << i;
            PointAt(screen.Item(4).GetPosX(), screen.Item(4).GetPosY());
        } else if (still.screen == FrontEndScreenEnum::CONFIRM_PLAYERS) {
            ASSERT_NE(Screen<FEConfirmPlayers>(still.screen).Background().GetTexture(), nullptr);
        } else if (still.screen == FrontEndScreenEnum::FE_STATUS_SCREEN) {
            for (int i = 0; i < FEStatusScreen::kItems; ++i)
                ASSERT_NE(Screen<FEStatusScreen>(still.screen).Item(i).GetTexture(), nullptr) << i;
        } else {
            ASSERT_NE(Screen<FEMPWinner>(still.screen).Frame(1).GetTexture(), nullptr);
        }
        // Twelve frames, each on a cleared screen: the items swell meanwhile.
        for (int frame = 0; frame < 12; ++frame) {
            GXCopyDisp(cleared, GX_TRUE);
            // The fonts are made ready before the screen draws, and DrawFonts after it puts the
            // text on top of the pictures within the same frame.
            CFont::InitPerFrame();
            Current().OnUpdateActive();
            CFont::DrawFonts();
        }
        stillcheck::CheckStill(still.name);
        Current().OnExit();
        // Tells TearDown that this screen has already been left; an ASSERT that returns earlier
        // leaves the flag up, and TearDown then calls OnExit.
        FrontEnd::m_bIsInSubMenu = false;
    }
}

}  // namespace

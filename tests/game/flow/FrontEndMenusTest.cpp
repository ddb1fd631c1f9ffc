// The menu manager driven by scripted pads: which press opens or closes
// which menu, what the pause list holds, the title menu's cycle into the
// game, the restart question and the sounds a frame's input earns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/InputFixture.h"
#include "game/core/MinigameService.h"
#include "game/frontend/FEExitGameToMenu.h"
#include "game/frontend/FERestart.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"

namespace {

// A minigame of a given number, running.
class MenusMinigame : public IMinigameService {
public:
    // The case tables set this back to 0 before they open a menu, because a number such as 3 would
    // refuse the pause needed to reach the starting state.
    int number = 0;
    int CurrentMinigameNumber() override { return number; }
    // Derived from the number, so one assignment keeps both answers in step: 0 is not running, 3
    // is running as minigame 3.
    bool CurrentMinigameRunning() override { return number != 0; }
};

// The sound sink is a lambda without captures, so it cannot reach the fixture and records here
// instead. SetUp empties the list, and a test that checks sounds empties it again just before the
// input it measures.
std::vector<int> g_menuSounds;

// Runs the front end's static state against scripted pads. SetUp saves the hooks and input delays
// and installs a sound recorder and a fake minigame service; TearDown puts them back. Tests drive
// the manager through Press, which runs whole frames, or through ScreenFrame when a single
// screen's answer to a single frame matters.
class FrontEndMenus : public ScriptedPads {
protected:
    void SetUp() override {
        ScriptedPads::SetUp();
        // Saved before the blank hooks go in, so a test may assign hooks freely and TearDown still
        // restores what was there.
        savedHooks = FrontEnd::ms_Hooks;
        FrontEnd::ms_Hooks = FrontEndHooks{};
        FrontEnd::ms_pfnSoundSink = [](int sound) { g_menuSounds.push_back(sound); };
        g_menuSounds.clear();
        // The service is a member of this fixture, so TearDown has to unregister it before the
        // object goes away.
        SetMinigameService(&minigame);
        FrontEnd::Initialize();
        // With the title flag off and story mode on, the frames run by Begin leave the title menu
        // shut. The title test reverses both before it calls Begin.
        FrontEnd::m_bTitleScreenFlag = false;
        FrontEnd::m_bStoryModeActive = true;
        savedDelays[0] = FrontEnd::ms_iTimeInputDelayedFirst;
        savedDelays[1] = FrontEnd::ms_iTimeInputDelayed;
        // Fixed delays keep the result of a held button independent of whatever values were set
        // before the test.
        FrontEnd::ms_iTimeInputDelayedFirst = 300;
        FrontEnd::ms_iTimeInputDelayed = 100;
        CTimer::m_snTimeInMillisecondsPauseMode = 0;
    }
    void TearDown() override {
        // The map page leaves the radar on the small map as it closes; a
        // test that ends with the page open puts it back as leaving would.
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        // Runs while the test's hooks, sound sink and minigame are still in place; they are taken
        // away further down.
        FrontEnd::Reinitialize();
        FrontEnd::m_bTitleScreenFlag = false;
        FrontEnd::m_bRestartRequested = false;
        FrontEnd::ms_bGameLaunched = false;
        FrontEnd::ms_iTimeInputDelayedFirst = savedDelays[0];
        FrontEnd::ms_iTimeInputDelayed = savedDelays[1];
        FrontEnd::ms_pfnSoundSink = nullptr;
        FrontEnd::ms_Hooks = savedHooks;
        SetMinigameService(nullptr);
        CTimer::m_CodePause = false;
        ScriptedPads::TearDown();
    }
    // One 20 ms frame of pad 0 and the manager's update, the pause clock
    // following the script's.
    void MenuFrame() {
        // The script's clock moves first, then the pause clock, the pad and the manager, so the
        // manager sees input and time of the same frame. Updating the manager before the pad would
        // make it act on the previous frame's buttons.
        player.AdvanceBy(kFrameMs);
        CTimer::m_snTimeInMillisecondsPauseMode = static_cast<uint32_t>(player.Now());
        CPads::GetPad(0)->Update();
        FrontEnd::Update();
    }
    // Connects pad 0, lets it settle, then presses a button long enough
    // for it to count (1 counts after 125 ms) and lets go.
    void Begin() {
        remote::ResetHost();
        Start("0 0 connect\n");
        CPads::GetPad(0)->Init(0);
        // This is a point on the script's clock, not a duration: RunUntil runs no frame if the
        // clock already stands at 200 or later.
        RunUntil(200);
    }
    // Loads a new script holding one press and its release, then runs frames until three frames
    // after the release. Called at 200 with the default hold, it presses at 220, releases at 420
    // and runs to 480. Several buttons may be named in one string.
    void Press(const std::string& button, int holdMs = 200) {
        // One frame ahead, so that the next MenuFrame lands exactly on the press.
        const int64_t at = player.Now() + kFrameMs;
        std::string error;
        // The new script repeats the connect line at time 0, so the pad stays connected when the
        // script is replayed up to the present. A failed ASSERT here leaves this helper but not
        // the test that called it.
        ASSERT_TRUE(player.Load("0 0 connect\n" + std::to_string(at) + " 0 press " + button + "\n" +
                                    std::to_string(at + holdMs) + " 0 release " + button + "\n",
                                &error))
            << error;
        // Brings the newly loaded script to the time the clock showed before the load, without
        // running a pad or manager update for the stretch already played.
        player.AdvanceTo(at - kFrameMs);
        RunUntil(at + holdMs + 3 * kFrameMs);
    }
    // Takes an absolute script time. Whole frames are run, so the clock can end up to one frame
    // short step past a time that is not on a frame boundary.
    void RunUntil(int64_t ms) {
        while (player.Now() < ms) MenuFrame();
    }
    // Two frames of a press: the pads, the manager, then the screen's input
    // as the draw pass runs it; whether the press's frame recorded an
    // action.
    bool ScreenFrame(FrontEndScreen& screen, const std::string& button) {
        std::string error;
        // The button is down for exactly one frame: pressed on the first of the two frames below
        // and released on the second.
        const int64_t at = player.Now() + kFrameMs;
        EXPECT_TRUE(player.Load("0 0 connect\n" + std::to_string(at) + " 0 press " + button + "\n" +
                                    std::to_string(at + kFrameMs) + " 0 release " + button + "\n",
                                &error))
            << error;
        player.AdvanceTo(at - kFrameMs);
        bool performed = false;
        for (int i = 0; i < 2; ++i) {
            MenuFrame();
            // Cleared after the manager's own update, so that what is read below was recorded by
            // the screen's OnInput and not by the manager in the same frame.
            FrontEnd::ms_bActionPerformed = false;
            // Tested anew in both frames, because the first frame's answer may have closed the
            // screen, which must then get no more input.
            if (FrontEnd::m_bIsInSubMenu) screen.OnInput();
            // The second frame carries the release, so its result is left out of the answer.
            if (i == 0) performed = FrontEnd::ms_bActionPerformed;
        }
        return performed;
    }
    // Reads the list through the manager's accessors, in display order, so that a test can compare
    // the items and their order in one step.
    static std::vector<int> PauseListScreens() {
        std::vector<int> out;
        for (int i = 0; i < FrontEnd::StartMenuItemCount(); ++i) out.push_back(FrontEnd::StartMenuItemScreen(i));
        return out;
    }

    MenusMinigame minigame;
    FrontEndHooks savedHooks;
    // Index 0 holds the first delay and index 1 the following one; SetUp and TearDown have to
    // agree on this order.
    uint16_t savedDelays[2] = {};
};

TEST_F(FrontEndMenus, PressesOpenAndCloseTheMenusByTheRules) {
    // Inside this test the enum hides the Start that the fixture calls to begin a script; cases go
    // through Begin, where the name still means the function.
    enum Start { kPlay, kPause, kPauseInScreen, kSelect, kSave };
    struct Case {
        const char* what;
        Start start;
        const char* button;
        int minigame;
        bool codePause;
        bool pause, select;  // expected afterwards
    };
    // Each row names a starting state, one press and the menus expected after it. The minigame
    // number and the held clock apply to that press alone, not to the presses that set up the
    // start.
    const Case cases[] = {
        {"1 pauses play", kPlay, "1", 0, false, true, false},
        {"1 closes the pause menu", kPause, "1", 0, false, false, false},
        {"B closes the pause list", kPause, "B", 0, false, false, false},
        {"B inside a pause screen is the screen's", kPauseInScreen, "B", 0, false, true, false},
        {"no pause while the clock is held", kPlay, "1", 0, true, false, false},
        {"no pause in most minigames", kPlay, "1", 3, false, false, false},
        {"minigame 15 may pause", kPlay, "1", 15, false, true, false},
        {"the menu key opens the select menu", kPlay, "MENU", 0, false, false, true},
        {"the menu key swaps select for pause", kSelect, "MENU", 0, false, true, false},
        {"the menu key swaps pause for select", kPause, "MENU", 0, false, false, true},
        {"B closes the select menu", kSelect, "B", 0, false, false, false},
        {"1 leaves the select menu alone", kSelect, "1", 0, false, false, true},
        {"the save screen holds the pause menu", kSave, "1", 0, false, true, false},
        {"B does not open anything", kPlay, "B", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontEnd::Reinitialize();
        FrontEnd::m_bStoryModeActive = true;
        CTimer::m_UserPause = false;
        CTimer::m_CodePause = false;
        // The start state is reached with no minigame and a free clock. Otherwise the row with
        // minigame 3 would mix a refused setup with a refused test press.
        minigame.number = 0;
        Begin();
        if (c.start == kPause || c.start == kPauseInScreen) Press("1");
        if (c.start == kSelect) Press("MENU");
        // The list opens with its first item selected, so A enters the map screen.
        if (c.start == kPauseInScreen) Press("A");
        // The save screen is entered by a call and not by a button, and it counts as an active
        // pause menu in the check below.
        if (c.start == kSave) FrontEnd::EnterSaveScreen();
        // Confirms the start before the press under test, so a broken setup is not taken for a
        // broken rule. A failure here ends the whole test, with the rows still to come.
        ASSERT_EQ(FrontEnd::m_bStartMenuActive, c.start == kPause || c.start == kPauseInScreen || c.start == kSave);
        ASSERT_EQ(FrontEnd::m_bSelectMenuActive, c.start == kSelect);
        minigame.number = c.minigame;
        CTimer::m_CodePause = c.codePause;
        Press(c.button);
        EXPECT_EQ(FrontEnd::m_bStartMenuActive, c.pause);
        EXPECT_EQ(FrontEnd::m_bSelectMenuActive, c.select);
        // A held code pause is set by the case itself, so the user pause is compared only in rows
        // without it.
        if (!c.codePause) {
            EXPECT_EQ(bool(CTimer::m_UserPause), c.pause || c.select) << "the clock follows the menus";
        }
    }
}

TEST_F(FrontEndMenus, ARequestedRestartClosesThePauseMenu) {
    Begin();
    Press("1");
    ASSERT_TRUE(FrontEnd::m_bStartMenuActive);
    // Set by hand in place of an answer on the restart screen. One frame with no button pressed is
    // enough for the manager to notice it, close the menu and let the clock run.
    FrontEnd::m_bRestartRequested = true;
    MenuFrame();
    EXPECT_FALSE(FrontEnd::m_bStartMenuActive);
    EXPECT_FALSE(CTimer::m_UserPause);
}

TEST_F(FrontEndMenus, ScreensStayShutWhileTheScriptDisablesThem) {
    Begin();
    // Both presses below would open a menu from plain play, as the table test shows, so two shut
    // menus can be put down to this flag.
    FrontEnd::m_bFrontEndAndSelectScreensEnabled = false;
    Press("1");
    Press("MENU");
    EXPECT_FALSE(FrontEnd::m_bStartMenuActive);
    EXPECT_FALSE(FrontEnd::m_bSelectMenuActive);
}

TEST_F(FrontEndMenus, ThePauseListHoldsItsItemsAndRebuildsOnEachOpening) {
    using S = FrontEndScreenEnum::Enum;
    Begin();
    Press("1");
    // Other tests lean on this order: the restart item is at index 7, seven steps down from the
    // top.
    EXPECT_EQ(PauseListScreens(), (std::vector<int>{S::MAP, S::INVENTORY, S::STATS, S::UPGRADES, S::CONTROLS,
                                                     S::OPTIONS, S::LOAD, S::RESTART, S::EXIT_GAME_TO_MENU}));
    EXPECT_EQ(FrontEnd::StartMenuSelectedIndex(), 0);
    // Down walks the list, wrapping from the last item to the first.
    for (int i = 0; i < 9; ++i) Press("DOWN", 20);
    // Nine items and nine steps: 0 goes to 8 in eight steps and the ninth wraps back to 0. The 20
    // ms presses suffice for DOWN, whereas 1 needs a longer hold.
    EXPECT_EQ(FrontEnd::StartMenuSelectedIndex(), 0);
    // Closes the list before the hooks change, so that the next press builds it with the new
    // answers.
    Press("1");
    FrontEnd::ms_Hooks.photoAlbumAvailable = [] { return true; };
    FrontEnd::ms_Hooks.yearBookAvailable = [] { return true; };
    Press("1");
    // The nine fixed items plus the album and the yearbook, which come after them at indices 9 and
    // 10.
    ASSERT_EQ(FrontEnd::StartMenuItemCount(), 11);
    EXPECT_EQ(FrontEnd::StartMenuItemScreen(9), S::PHOTO_ALBUM);
    EXPECT_EQ(FrontEnd::StartMenuItemScreen(10), S::YEARBOOK);
}

TEST_F(FrontEndMenus, TheTitleMenuOpensOnStoryAndAHandsOverToTheGame) {
    // Both flags have to be set before Begin, because the title menu opens during the frames that
    // Begin runs.
    FrontEnd::m_bStoryModeActive = false;
    FrontEnd::m_bTitleScreenFlag = true;
    Begin();
    ASSERT_TRUE(FrontEnd::m_bGameTitleMenuActive);
    EXPECT_TRUE(CTimer::m_UserPause) << "the game clock waits at the title";
    EXPECT_EQ(FrontEnd::TitleMenuSelectedIndex(), 0);
    // Right and left move between the two items with their own sounds.
    g_menuSounds.clear();
    Press("RIGHT", 20);
    EXPECT_EQ(FrontEnd::TitleMenuSelectedIndex(), 1);
    Press("LEFT", 20);
    EXPECT_EQ(FrontEnd::TitleMenuSelectedIndex(), 0);
    // One sound per move shows that a press of one frame moves the selection once and does not
    // repeat.
    EXPECT_EQ(g_menuSounds, (std::vector<int>{12, 13})) << "NavUp, then NavDwn";
    // 1 does nothing here.
    Press("1");
    EXPECT_TRUE(FrontEnd::m_bGameTitleMenuActive);
    EXPECT_FALSE(FrontEnd::m_bStartMenuActive);
    // The selection is back on item 0, so A takes the story item. The checks below cover the whole
    // handover: menu shut, story mode on, launch recorded, clock running and no current screen.
    Press("A", 20);
    EXPECT_FALSE(FrontEnd::m_bGameTitleMenuActive);
    EXPECT_TRUE(FrontEnd::m_bStoryModeActive);
    EXPECT_TRUE(FrontEnd::ms_bGameLaunched);
    EXPECT_FALSE(CTimer::m_UserPause) << "play goes on";
    EXPECT_EQ(FrontEnd::m_eCurrentScreen, -1);
}

TEST_F(FrontEndMenus, TheRestartQuestionOffersNoFirstAndYesRestarts) {
    Begin();
    Press("1");
    // Seven steps from index 0 reach index 7, the restart item; the assertion after the loop
    // catches a change in the list's order.
    for (int i = 0; i < 7; ++i) Press("DOWN", 20);
    ASSERT_EQ(FrontEnd::StartMenuItemScreen(FrontEnd::StartMenuSelectedIndex()), FrontEndScreenEnum::RESTART);
    Press("A", 20);
    ASSERT_TRUE(FrontEnd::m_bIsInSubMenu);
    ASSERT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::RESTART);
    // The screen array is indexed by the screen's enum value, and the cast holds only as long as
    // that slot contains the restart screen.
    auto* restart = static_cast<FERestart*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::RESTART]);
    // Choice 0 is YES and 1 is NO, so UP leads to YES and DOWN to NO, and neither wraps round.
    EXPECT_EQ(restart->Choice(), 1) << "NO first";

    bool performed = false;
    auto screenFrame = [&](const std::string& button) { performed = ScreenFrame(*restart, button); };
    screenFrame("DOWN");
    EXPECT_EQ(restart->Choice(), 1);
    EXPECT_FALSE(performed) << "down on NO records no action";
    screenFrame("UP");
    EXPECT_EQ(restart->Choice(), 0);
    EXPECT_TRUE(performed);
    screenFrame("UP");
    EXPECT_EQ(restart->Choice(), 0);
    EXPECT_FALSE(performed) << "up on YES records no action";
    EXPECT_FALSE(FrontEnd::m_bRestartRequested);
    // B and A together: B goes back to the list and A still answers YES.
    screenFrame("B A");
    // ScreenFrame's second frame gives the manager an update after the answer, and a requested
    // restart closes the pause menu in such an update.
    EXPECT_TRUE(FrontEnd::m_bRestartRequested);
    EXPECT_FALSE(FrontEnd::m_bStartMenuActive);
    EXPECT_FALSE(CTimer::m_UserPause);
}

// Counted in a global because the quit callback is a plain function pointer and cannot carry a
// reference to the test.
int g_quitsToTitle = 0;

TEST_F(FrontEndMenus, TheQuitQuestionOffersNoFirstAndYesGoesBackToTheTitle) {
    void (*const savedQuit)() = FEExitGameToMenu::ms_pfnQuitToTitle;
    FEExitGameToMenu::ms_pfnQuitToTitle = [] { ++g_quitsToTitle; };
    g_quitsToTitle = 0;
    Begin();
    Press("1");
    // Walks by screen and not by a step count, so items added before this one do not matter. The
    // loop ends because the list wraps and holds the quit item.
    while (FrontEnd::StartMenuItemScreen(FrontEnd::StartMenuSelectedIndex()) != FrontEndScreenEnum::EXIT_GAME_TO_MENU)
        Press("DOWN", 20);
    Press("A", 20);
    ASSERT_EQ(FrontEnd::m_eCurrentScreen, FrontEndScreenEnum::EXIT_GAME_TO_MENU);
    auto* quit = static_cast<FEExitGameToMenu*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::EXIT_GAME_TO_MENU]);
    EXPECT_EQ(quit->Choice(), 1) << "NO first";
    auto screenFrame = [&](const std::string& button) { ScreenFrame(*quit, button); };
    screenFrame("A");  // "NO": back to the list, nothing asked
    EXPECT_FALSE(FrontEnd::m_bRestartRequested);
    EXPECT_EQ(g_quitsToTitle, 0);
    // Answering NO left the list on the quit item, so a single A opens the question again.
    Press("A", 20);
    screenFrame("UP");
    EXPECT_EQ(quit->Choice(), 0);
    screenFrame("A");
    EXPECT_TRUE(FrontEnd::m_bRestartRequested);
    // Both questions request a restart on YES; the quit question also calls the quit function,
    // here exactly once after YES and not at all after NO.
    EXPECT_EQ(g_quitsToTitle, 1);
    FEExitGameToMenu::ms_pfnQuitToTitle = savedQuit;
}

// Goes round the pads and the manager's update: the input flags are set directly and
// PlayFeedbackSound is called once for each row.
TEST_F(FrontEndMenus, FeedbackSoundsFollowTheAction) {
    struct Case {
        const char* what;
        bool newInput, performed;
        int type;
        const char* held;  // "left", "down", "B" or ""
        bool title;
        std::vector<int> sounds;
    };
    // Type 0 leaves the sound to the direction held: left gives 12, down gives 13, neither gives
    // 0. The title menu has sounds of its own, where LEFT gives 13, so its row expects this step
    // to stay silent.
    const Case cases[] = {
        {"no new input: silence", false, true, 1, "", false, {}},
        {"a typed action", true, true, 11, "", false, {24}},
        {"up resolves to NavUp", true, true, 0, "left", false, {12}},
        {"down resolves to NavDwn", true, true, 0, "down", false, {13}},
        {"anything else is ButtonUp", true, true, 0, "", false, {0}},
        {"an unanswered press is NavInvalid", true, false, 0, "", false, {20}},
        {"the title list plays its own", true, true, 0, "", true, {}},
        {"outside the table: nothing", true, true, 40, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row left before this row's flags are set; done later, it would
        // wipe them.
        FrontEnd::ResetInputState();
        FrontEnd::m_bGameTitleMenuActive = c.title;
        FrontEnd::m_eCurrentScreenType = c.title ? ScreenTypeEnum::GAME_TITLE_MENU : ScreenTypeEnum::START_MENU;
        FrontEnd::ms_bIsLeftDown = std::string(c.held) == "left";
        FrontEnd::ms_bIsDownDown = std::string(c.held) == "down";
        FrontEnd::ms_bNewInputProduced = c.newInput;
        // Skipped for the unanswered row, where new input without a recorded action has to give
        // sound 20.
        if (c.performed) FrontEnd::SetActionPerformed(c.type);
        g_menuSounds.clear();
        FrontEnd::PlayFeedbackSound();
        EXPECT_EQ(g_menuSounds, c.sounds);
        if (c.newInput) {
            // A recorded action must not survive the step, or the next frame's input would sound
            // for an action already played.
            EXPECT_FALSE(FrontEnd::ms_bActionPerformed) << "the step uses the action up";
        }
    }
    FrontEnd::m_bGameTitleMenuActive = false;
}

}  // namespace

// A tournament game's mission has ended: the title menu opens again, on the
// tournament's status after a played game, on the game choice after a game
// left from the pause menu, and on neither once the tournament was left.
TEST_F(FrontEndMenus, AnEndedTournamentGameReopensTheTitleOnItsScreen) {
    struct Case {
        int status;
        int screen;  // -1: no tournament screen
    };
    for (const Case& c : {Case{1, FrontEndScreenEnum::FE_STATUS_SCREEN}, Case{3, FrontEndScreenEnum::GAME_TYPE},
                          Case{4, -1}}) {
        SCOPED_TRACE(c.status);
        Begin();
        // Static so that the hook, a lambda without captures, can read it. It is set to true again
        // in every round, since a static keeps the false of the round before.
        static bool running;
        running = true;
        FrontEnd::ms_Hooks.twoPlayerGameRunning = [] { return running; };
        // The row with status 4 stands for a tournament already left: two-player mode is off
        // although the game flag is still on.
        FrontEnd::ms_bIsIn2PMode = c.status != 4;
        FrontEnd::ms_bIsIn2PGame = true;
        FrontEnd::ms_eMPStatus = c.status;
        // Several frames pass with the game still running, so the menu's later opening can be tied
        // to the hook turning false.
        RunUntil(player.Now() + 100);
        EXPECT_FALSE(FrontEnd::m_bGameTitleMenuActive) << "nothing while the game runs";
        running = false;
        RunUntil(player.Now() + 100);
        EXPECT_TRUE(FrontEnd::m_bGameTitleMenuActive);
        // The ended game is used up: flag and status are cleared, so the following updates do not
        // treat it as ending again.
        EXPECT_FALSE(FrontEnd::ms_bIsIn2PGame);
        EXPECT_EQ(FrontEnd::ms_eMPStatus, 0);
        if (c.screen >= 0) {
            EXPECT_TRUE(FrontEnd::m_bIsInSubMenu);
            EXPECT_EQ(FrontEnd::m_eCurrentScreen, c.screen);
        } else {
            EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
        }
        // An open screen is left through its own OnExit before the manager is reset, so that it
        // gets to undo what it set up.
        if (FrontEnd::m_bIsInSubMenu) FrontEnd::m_aFrontEndScreens[FrontEnd::m_eCurrentScreen]->OnExit();
        FrontEnd::Reinitialize();
        FrontEnd::m_Tournament = CMPTournament{};
        FrontEnd::ms_bIsIn2PMode = false;
    }
}

// Button 1 in a tournament's game opens the multiplayer pause menu, never
// the story's, whether the game is a minigame or a mission of its own (the
// fountain race runs none); outside a tournament a minigame keeps its rule.
TEST_F(FrontEndMenus, ATournamentGamePausesToTheMultiplayerMenuMinigameOrNot) {
    struct Case {
        const char* what;
        int minigame;
        bool tournament;
        bool mpPause, storyPause;
    };
    // The row with minigame 15 matters because that number may pause to the story menu by itself;
    // inside a tournament the multiplayer menu must win.
    const Case cases[] = {
        {"a tournament's minigame", 3, true, true, false},
        {"a tournament's mission with no minigame", 0, true, true, false},
        {"a tournament's minigame that may pause alone", 15, true, true, false},
        {"play outside a tournament", 0, false, false, true},
        {"a minigame outside a tournament", 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontEnd::Reinitialize();
        FrontEnd::m_bStoryModeActive = true;
        CTimer::m_UserPause = false;
        minigame.number = 0;
        Begin();
        // Reports a running game in every row, so only the tournament flags differ. A false here
        // would let the manager treat the game as ended and open the title menu, as in the test
        // before.
        FrontEnd::ms_Hooks.twoPlayerGameRunning = [] { return true; };
        FrontEnd::ms_bIsIn2PMode = c.tournament;
        FrontEnd::ms_bIsIn2PGame = c.tournament;
        FrontEnd::ms_eMPStatus = c.tournament ? 1 : 0;
        minigame.number = c.minigame;
        Press("1");
        EXPECT_EQ(FrontEnd::ms_bMPPauseMenuActive, c.mpPause);
        EXPECT_EQ(FrontEnd::m_bStartMenuActive, c.storyPause);
        // 1 closes whichever opened, the clock and the game's sound going on.
        if (c.mpPause || c.storyPause) Press("1");
        EXPECT_FALSE(FrontEnd::ms_bMPPauseMenuActive || FrontEnd::m_bStartMenuActive);
        EXPECT_FALSE(CTimer::m_UserPause);
        EXPECT_FALSE(FrontEnd::ms_bMiniGameInfoActive);
        // Cleared at the end of each round, as the fixture's TearDown does not set these fields
        // itself.
        FrontEnd::ms_bIsIn2PMode = FrontEnd::ms_bIsIn2PGame = false;
        FrontEnd::ms_eMPStatus = 0;
    }
}

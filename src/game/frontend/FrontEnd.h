#pragma once
// The one manager of the menus around the game: the title menu before a
// game, the pause menu with its sub-screens, the select menu (map, tasks,
// status) and the two-player pause menu. Once a frame it decides whether a
// menu opens or closes, moves the active list, enters and leaves
// sub-screens and holds the game clock while a menu is up; in the 2D pass it
// draws the menu and runs the entered sub-screen. All state is class-wide.
#include <atomic>
#include <cstdint>

#include "base/Rect.h"
#include "base/Vector.h"
#include "game/frontend/FrontEndScreen.h"
#include "game/frontend/MPTournament.h"
#include "game/frontend/OptionDialogInfo.h"

class CTexture;

// What the front end asks of the game above it; game/flow installs
// these at start-up, and each unset one does nothing.
struct FrontEndHooks {
    bool (*systemReady)() = nullptr;
    bool (*loadingIconShown)() = nullptr;
    void (*clearPlayerActions)() = nullptr;
    float (*completionPct)() = nullptr;
    void (*prepareTitle)() = nullptr;  // effects killed, missions stopped, title music on
    void (*leaveTitle)() = nullptr;    // title music off, interactive music back
    void (*updateTitleEffects)() = nullptr;
    bool (*radarFullMap)() = nullptr;
    bool (*photoAlbumAvailable)() = nullptr;
    bool (*yearBookAvailable)() = nullptr;
    bool (*playerOnMission)() = nullptr;
    // The two-player games, run as missions: start the named one (false
    // when the mission table has none of that name), pass the running one
    // (ending its minigame when `endMinigame`), restart it, and whether it
    // still runs.
    bool (*startTwoPlayerGame)(const char* mission) = nullptr;
    void (*passTwoPlayerGame)(bool endMinigame) = nullptr;
    void (*restartTwoPlayerGame)() = nullptr;
    bool (*twoPlayerGameRunning)() = nullptr;
    // The tournament's music: a stream started by name on the music player
    // (`second` the other player), or, with a null name, that player stopped.
    void (*tournamentMusic)(const char* name, bool second) = nullptr;
};

class FrontEnd {
public:
    // The menu modes; at most one is up in normal play.
    static inline bool m_bStartMenuActive = false;
    static inline bool m_bSelectMenuActive = false;
    static inline bool m_bGameTitleMenuActive = false;
    static inline bool ms_bMPPauseMenuActive = false;

    static inline bool m_bTitleScreenFlag = false;
    static inline bool m_bStoryModeActive = false;
    static inline bool m_bFrontEndAndSelectScreensEnabled = true;
    static inline bool ms_bIsIn2PMode = false;
    static inline bool ms_bIsIn2PGame = false;
    // Requests the game loop reads: restart, quit the running game, load.
    static inline bool m_bRestartRequested = false;
    static inline bool sm_bQuitGame = false;
    static inline bool m_bWantsToLoad = false;
    static inline bool ms_bGameLaunched = false;
    // The two-player tournament's score, which the two-player games report
    // their winner to, and the one option dialog.
    static inline CMPTournament m_Tournament;
    using COptionDialogInfo = ::COptionDialogInfo;
    static inline COptionDialogInfo ms_OptionDialogInfo;
    static void SetPlayer1WonMatch() { m_Tournament.IncrementP1Score(); }
    static void SetPlayer2WonMatch() { m_Tournament.IncrementP2Score(); }
    static void SetBothWonMatch() { m_Tournament.IncrementBothScores(); }
    static inline bool ms_bMiniGameInfoActive = false;
    static inline bool ms_bMiniGameInfoActiveNoPause = false;
    static inline bool ms_bNoControllerMessage = false;
    static inline bool m_DisplaySplashScreen = true;
    // Set by the title and two-player screens: leave that menu for play.
    static inline bool ms_bExitFrontEnd = false;
    static inline bool m_bReturnFromMPGame = false;
    static inline int32_t ms_eMPStatus = 0;

    static inline FrontEndScreen* m_aFrontEndScreens[FrontEndScreenEnum::COUNT] = {};
    // The sub-screen entered, -1 for none.
    static inline int m_eCurrentScreen = -1;
    static inline int32_t m_eCurrentScreenType = -1;
    static inline bool m_bIsInSubMenu = false;
    static inline bool m_bInitialized = false;
    static inline bool ms_bIsFirstFrame = false;
    static inline float ms_fCachedGameCompletionPct = 0.0f;
    static inline int sm_LastAreaCode = 0;
    static inline CVector sm_PlayerPos;
    static inline float sm_LastPlayerHeading = 0.0f;

    // The key (its upper-case hash) of the last full-screen message drawn,
    // 0 before any; the disc-error handler draws from its own thread.
    static inline std::atomic<uint32_t> ms_uLastMessageKey{0};

    static inline FrontEndHooks ms_Hooks;

    static void Initialize();
    static void Reinitialize();
    static void Update();
    static void Draw();
    static bool ShouldUpdateMemoryCard();
    static void EnterSaveScreen();
    static bool SwitchToScreen(int screen);
    static void ExitCurrentScreen();
    static void ExitSaveScreen();
    static uint32_t GetCurrentScreenTitleHash();
    // The title text hash of a screen; 0 when the slot holds none.
    static uint32_t ScreenTitleHash(int screen);
    static void RenderErrorMessage(const char* key, float y);
    // Every menu sound goes out here: through the sound manager, or to the
    // sink a test puts in its place.
    static void PlayFrontEndSound(int sound);
    static inline void (*ms_pfnSoundSink)(int sound) = nullptr;
    static void DrawFrontEndTitle(uint32_t hash);
    // The front end's textures by name: it keeps no colour ramps, so none
    // is found.
    static CTexture* GetFrontEndTexturePtr(const char* name);

    // The menu lists built afresh (each time a menu opens).
    static void SetupStartMenu();
    static void SetupSelectMenu();
    static void SetupGameTitleMenu();
    static void SetupMPPauseMenu();
    // Moves the pause list's selection by one, as up and down do.
    static void StepStartMenu(bool down);

    // The pause list's screens in order, the count the last set-up left.
    static int StartMenuItemCount();
    static int StartMenuItemScreen(int index);
    static int StartMenuSelectedIndex();
    static int TitleMenuSelectedIndex();
    static int SelectMenuSelectedIndex();

    // The menus' navigation (FrontEndInput.cpp), read by the front end's
    // menus and the in-game ones (the stores, the shop, the bulletin board):
    // the directions held on pad 0, their delayed auto-repeat, and the action
    // the frame's input performed, which the feedback step sounds.
    enum ActionTypeEnum : int32_t {
        ACTION_FROM_INPUT = 0,  // the sound chosen from the input held
        ACTION_BUY_ITEM = 11,
        ACTION_CANT_BUY_ITEM = 12,
        kActionTypes = 18,
    };
    static inline bool ms_bIsLeftDown = false;
    static inline bool ms_bIsRightDown = false;
    static inline bool ms_bIsUpDown = false;
    static inline bool ms_bIsDownDown = false;
    static inline bool ms_bLeftWasPressed = false;
    static inline bool ms_bRightWasPressed = false;
    static inline bool ms_bUpWasPressed = false;
    static inline bool ms_bDownWasPressed = false;
    static inline bool ms_bNewInputProduced = false;
    static inline bool ms_bActionPerformed = false;
    static inline int32_t ms_eActionType = ACTION_FROM_INPUT;
    static inline bool ms_bInputRepeatable = true;
    static inline bool ms_bInputRepeated = false;
    // Pause-mode clock, ms; 0 is at once.
    static inline uint32_t ms_iNextInputTime = 0;
    // The two repeat delays from the layout file; without it both are 0
    // and every frame is ready.
    static inline uint16_t ms_iTimeInputDelayedFirst = 0;
    static inline uint16_t ms_iTimeInputDelayed = 0;

    // Once a frame, first in Update.
    static void UpdateInputState();
    // Whether a held direction may act now.
    static bool IsInputReady();
    static void SetActionPerformed(int32_t type = ACTION_FROM_INPUT);
    static void SetActionPerformedRepeatable(int32_t type = ACTION_FROM_INPUT);
    static void InhibitInput() { ms_bNewInputProduced = false; }
    static void GenerateInput() { ms_bNewInputProduced = true; }
    static void GenerateNegativeFeedback() {
        ms_bNewInputProduced = true;
        ms_bActionPerformed = false;
    }
    // The feedback step: the sound of the action performed, or the invalid
    // sound for new input that did nothing.
    static void PlayFeedbackSound();
    // The front-end sound of an action type (0 resolved first); -1 outside
    // the table.
    static int FeedbackSoundOf(int32_t type);
    static constexpr int kInvalidSound = 20;
    // Back to no input, no action, repeatable.
    static void ResetInputState();

private:
    static void SwitchMenuOnAndOff();
    static void ReturnFromTwoPlayerGame();
    static void SwitchToScreenFromPauseMenu();
    static void SwitchToScreenFromSelectMenu();
    static void SwitchToScreenFromMPPauseMenu();
    static bool SwitchToGameTitleMenu();
    static void SwitchToMenuFromErrorScreen();
    static void SwapPauseAndSelect();
    static void ListInput();
    static void EnterScreen(int screen);
    static void LeaveScreen();
    static void BackgroundEnter();
    static void BackgroundExit();
    static bool ControllerFine();
    static bool AnyMenuUp();
    static void DrawMissingController();
};

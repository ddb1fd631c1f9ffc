#pragma once
// interim(game/frontend): the front end's flags that input and the game flow
// read, and the calls the game stages make; the menus themselves are still to
// come.
#include <atomic>
#include <cstdint>

class CTexture;

class FrontEnd {
public:
    static inline bool m_bStartMenuActive = false;
    static inline bool m_bSelectMenuActive = false;
    static inline bool m_bGameTitleMenuActive = false;
    static inline bool m_bTitleScreenFlag = false;
    static inline bool m_bStoryModeActive = false;
    static inline bool m_bFrontEndAndSelectScreensEnabled = true;
    static inline bool ms_bIsIn2PMode = false;
    static inline bool m_bRestartRequested = false;
    // interim(game/frontend): the two-player results and game-selection
    // screens are not built; the match's winner (0 none, 1 or 2) and the
    // selected item's sub-game (0) are only kept.
    static inline int ms_nInterimMatchWinner = 0;
    static inline int ms_nInterimRequestedSubGame = 0;
    static void SetPlayer1WonMatch() { ms_nInterimMatchWinner = 1; }
    static void SetPlayer2WonMatch() { ms_nInterimMatchWinner = 2; }
    static inline bool m_bWantsToLoad = false;
    static inline bool ms_bGameLaunched = false;
    static inline bool ms_bMPPauseMenuActive = false;
    static inline bool ms_bMiniGameInfoActive = false;
    static inline bool ms_bMiniGameInfoActiveNoPause = false;
    static inline bool ms_bNoControllerMessage = false;
    static inline bool m_DisplaySplashScreen = false;
    // The sub-screen entered, -1 for none; 3 is the title menu's list, 7
    // the message screen.
    static inline int m_eCurrentScreen = -1;
    static constexpr int kTitleMenuScreen = 3;

    static void Initialize();
    static void Reinitialize();
    static void Update();
    static void Draw();
    static bool ShouldUpdateMemoryCard();
    // interim(game/frontend): the save screen is not built; entering it
    // says so once and only counts the requests.
    static void EnterSaveScreen();
    static inline std::atomic<int> ms_nInterimSaveScreenRequests{0};
    // interim(game/frontend): the disc-error texts are not drawn yet; the
    // height and the hash of the key last asked for are kept.
    static void RenderErrorMessage(const char* key, float y);
    static inline std::atomic<uint32_t> ms_nInterimLastErrorKey{0};
    static inline std::atomic<float> ms_fInterimLastErrorY{0.0f};
    // interim(game/frontend): the front end's textures are not loaded yet;
    // no name is found.
    static CTexture* GetFrontEndTexturePtr(const char* name);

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
    // interim(game/frontend): the layout file that gives the two repeat
    // delays is not read yet; without it both are 0 and every frame is ready.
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
};

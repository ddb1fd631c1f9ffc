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
    static inline bool m_bWantsToLoad = false;
    static inline bool ms_bGameLaunched = false;
    static inline bool ms_bMPPauseMenuActive = false;
    static inline bool ms_bMiniGameInfoActive = false;
    static inline bool ms_bMiniGameInfoActiveNoPause = false;
    static inline bool ms_bNoControllerMessage = false;
    static inline bool m_DisplaySplashScreen = false;
    // The sub-screen entered, -1 for none; 7 is the message screen.
    static inline int m_eCurrentScreen = -1;

    static void Initialize();
    static void Reinitialize();
    static void Update();
    static void Draw();
    static bool ShouldUpdateMemoryCard();
    // interim(game/frontend): the disc-error texts are not drawn yet; the
    // height and the hash of the key last asked for are kept.
    static void RenderErrorMessage(const char* key, float y);
    static inline std::atomic<uint32_t> ms_nInterimLastErrorKey{0};
    static inline std::atomic<float> ms_fInterimLastErrorY{0.0f};
    // interim(game/frontend): the front end's textures are not loaded yet;
    // no name is found.
    static CTexture* GetFrontEndTexturePtr(const char* name);
};

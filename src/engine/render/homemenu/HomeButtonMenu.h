#pragma once
// The home-button menu over the game: decides when HOME may open it, pauses
// the game clock and the game's sound around it, feeds it the two remotes,
// draws it (or, when it may not open, a not-allowed icon that fades in and
// out), and turns the player's choice into the game's reset or
// return-to-menu request. Update and Render run once a frame on the thread
// holding the graphics lock.
#include <cstdint>

#include "engine/render/homemenu/HomeMenuOverlay.h"

// What the game lends the menu, installed once at start-up; with none, the
// menu reads no buttons, pauses only the clock and requests nothing.
struct HomeMenuHooks {
    // The remote's buttons held now and its stick.
    void (*readRemote)(int remote, HomeMenuRemoteInput& input) = nullptr;
    // A disc-error message is on screen.
    bool (*errorMessageOnScreen)() = nullptr;
    // The game's sound: paused while the menu is open, continued after.
    void (*pauseGameSound)() = nullptr;
    void (*continueGameSound)() = nullptr;
    // Another owner keeps the game paused after the menu closes (a front-end
    // menu, a script's sound pause, the minigame information screen, a
    // controller or disc message).
    bool (*otherPauseHolder)() = nullptr;
    // A cutscene runs: the clock's pause ends whatever else holds it.
    bool (*cutsceneRunning)() = nullptr;
    // Keeps the sound device running while the game's sound is paused.
    void (*updateAudioDevice)() = nullptr;
    // The player's choice: return to the system menu (here: leave the
    // program through its orderly shutdown), or reset.
    void (*requestReturnToMenu)() = nullptr;
    void (*requestReset)() = nullptr;
};

class CHomeButtonMenu {
public:
    // Frames after a close during which HOME cannot open the menu again.
    static constexpr int kEnterLockFrames = 15;
    // The not-allowed icon: fade in, hold, fade out (milliseconds).
    static constexpr uint32_t kIconFadeMs = 250;
    static constexpr uint32_t kIconHoldMs = 1000;

    static CHomeButtonMenu* getInstance();
    static void SetHooks(const HomeMenuHooks& hooks);
    static const HomeMenuHooks& GetHooks();
    // The clock of the icon's fade, in milliseconds (the OS clock unless a
    // test gives another; null puts it back).
    static void SetClock(uint32_t (*clockMs)());

    // Whether the home button may open the menu.
    static void EnableHomeButtonMenu(bool on) { getInstance()->m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    // Enabled, and no disc-error message on screen.
    bool CanEnableHomeButton() const;
    bool isActive() const { return m_bActive; }
    bool IsIconShown() const { return m_uIconShown != 0; }
    uint8_t IconAlpha() const { return m_uIconAlpha; }
    int8_t IconPhase() const { return m_iIconPhase; }
    int SpeakerState() const { return m_iSpeakerState; }
    const HomeMenuOverlay& Overlay() const { return m_overlay; }
    // The console is set to 16:9.
    bool IsWideScreen() const;

    // Once a frame: speakers, the remotes, HOME, and the open menu's input.
    void Update();
    // Draws the menu or the icon, then puts every render state back.
    void Render();
    // Opens the menu (or shows the icon when it may not open).
    void OnEnter();
    // What follows a close: sound and clock resume unless another owner
    // holds them, and HOME is locked for kEnterLockFrames frames.
    void OnExit();
    // Reads the disc once so that a disc problem shows its error screen
    // before the menu opens.
    static void CheckDisc();
    // Back to the state after construction (closed, enabled, no icon, no
    // lock).
    void Reset();

    // Frames before HOME may open the menu again.
    static int g_sHomeButtonEnterMod;

private:
    void InitGX();
    void DrawBanIcon(uint8_t alpha);
    void UpdateIcon();
    void StepSpeakers();

    HomeMenuOverlay m_overlay;
    HomeMenuControllerData m_controllers;
    bool m_bActive = false;
    bool m_bEnabled = true;
    uint32_t m_uIconShown = 0;
    uint32_t m_uIconStart = 0;
    int8_t m_iIconPhase = 0;
    uint8_t m_uIconAlpha = 0;
    int m_iSpeakerState = 5;
    int32_t m_iRampVolume = 0;
    int32_t m_iRampTarget = 0;
};

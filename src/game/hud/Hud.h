#pragma once
// The HUD manager: the 50 components (one per identifier, made once at
// start-up) and the shared HUD textures, the layout file, the frame's draw
// in a fixed order with its view rules, the three help messages and their
// fade, the visibility save and restore around full-screen displays, and
// whether a full-screen display stops the clock.
#include <cstdint>

#include "game/hud/HUDComponent.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/HUDTutorial.h"
#include "game/hud/photo/HUDPhoto.h"

class CTexture;

class CHud {
public:
    static constexpr int kComponents = HUDComponentEnum::COUNT;
    static constexpr int kClothing = HUDComponentEnum::CLOTHING;
    static constexpr int kPhoto = HUDComponentEnum::PHOTOGRAPHY;
    static constexpr int kBarber = HUDComponentEnum::BARBER;
    static constexpr int kTattoo = HUDComponentEnum::TATTOO;
    static constexpr int kSocial = HUDComponentEnum::SOCIAL;
    static constexpr int kTextures = 161;
    static constexpr int kHelpKeySize = 16;
    static constexpr int kDrawRows = 33;

    // One row of the draw table: the component, whether it is drawn in the
    // first-person view and in a framed view, and whether it stops the
    // clock while shown.
    struct DrawRow {
        int id;
        bool firstPerson;
        bool framed;
        bool stopsClock;
    };
    static const DrawRow ms_DrawTable[kDrawRows];

    static inline HUDComponent* m_HUDComponentPtrArray[kComponents] = {};
    // The shared textures by slot; null where none is loaded.
    static inline CTexture* m_HUDTexturePtrs[kTextures] = {};
    static inline char m_NewHelpMessage[kHelpKeySize] = {};
    static inline char m_NewHelpMessage_R[kHelpKeySize] = {};
    static inline char m_NewHelpMessage_C[kHelpKeySize] = {};
    static inline float m_NewHelpMessageAlpha = 0.0f;
    static inline float m_NewHelpMessageTimeUntilFade = 0.0f;
    // What SaveHudComponentsVisibility keeps, and what SaveHudState keeps:
    // two pairs, two stores, so that neither save overwrites the other.
    static inline bool m_bVisibilities[kComponents] = {};
    // Whether m_bVisibilities holds a save not yet restored: a restore with
    // none (the two-player HUD's close saves nothing first) leaves the
    // components as they are rather than bring back an old save's.
    static inline bool m_bVisibilitiesSaved = false;
    static inline bool m_bStateVisibilities[kComponents] = {};
    static inline bool m_bLocked[kComponents] = {};
    static inline bool m_ForceFPHud = false;
    static inline bool ms_bShowPointerOffscreenText = false;
    static inline float ms_fAlphaMaster = 1.0f, ms_fAlphaSrc = 1.0f, ms_fAlphaDes = 1.0f, ms_fAlphaRate = 0.0f;
    static inline int ms_iAlphaTime = 0;

    // Start-up: the "HUDElems" dictionary loaded and kept, the components
    // made (those already made stay), the layout read, everything reset and
    // the shared textures read.
    static void Initialize();
    // The shared textures forgotten and "HUDElems" given back: whoever frees
    // the dictionaries calls this first, so no table entry outlives its
    // texture.
    static void ReleaseTextures();
    // Makes the components not made yet, in identifier order.
    static void CreateComponents();
    // Reads the layout file again; a missing or damaged file leaves every
    // component as it stands (said once), a block too short its component.
    static void LoadHUDData();
    static void Reset();
    static void ResetAlpha();
    static void UpdateAlpha() {}
    enum AlphaSetting : int { kAlphaDefault = 0 };
    static void _SetAlpha(AlphaSetting) {}
    static void Draw();

    // The help messages: a key (cut to 15 characters) for some seconds; the
    // one-argument form for this frame only; a null key empties all three.
    static void SetNewHelpMessage(const char* key);
    static void SetNewHelpMessage(const char* key, float seconds);
    static void SetNewHelpMessage_R(const char* key, float seconds);
    static void SetNewHelpMessage_C(const char* key, float seconds);
    static const char* GetNewHelpMessage() { return m_NewHelpMessage; }
    static bool DoesHudTextMatch(const char* key);
    static void UpdateNewHelpMessage();

    static void SaveHudComponentsVisibility(int except);
    static void RestoreHudComponentsVisibility(int except);
    static void SaveHudState();
    static void RestoreHudState();
    static void DisableAllNonMandatoryHudElements();
    static bool TimeShouldStop();
    static bool IsFullScreenHUDActive();
    static void DrawPointerOffscreenText();

    // The big script message (slot 1): a key for some seconds; its
    // numbers are added before it.
    static void SetBigTextMessage(const char* key, float seconds);
    static void ClearBigTextMessage();
    static void SetBigTextParam(float value);
    static bool IsBigTextMessageDisplayed();
    // The small script message (component 2): a key for some seconds; its
    // parameters (at most three: a whole number is shown as a number) are
    // added before it.
    static void SetSmallTextMessage(const char* key, float seconds);
    static void SetSmallTextParam(int value);
    static void SetSmallTextParam(float value);
    static void SetSmallTextParam(const char* key);
    static void SetSmallTextParam(const char16_t* text);
    static void ClearSmallTextMessage();
};

// The help text styles of the text component ("Help", "Help_R",
// "Help_C"), set to the key for this frame unless a start, select or title
// menu is up; the alpha is not used.
void DrawHelpText(const char* key, float alpha);
void DrawHelpText_R(const char* key, float alpha);
void DrawHelpText_C(const char* key, float alpha);

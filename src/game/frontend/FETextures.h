#pragma once
// The front end's two texture sets, loaded while a menu is up and released
// when it closes: the title set ("TXD/fe1.TXD": logo, two pointers, and the
// four cross-fading title pictures from their own dictionaries) and the menu
// set ("TXD/fe2.TXD": icons, frames, the dotted leader's period and the
// pause menus' background). And the background drawn behind every menu.
#include <cstdint>

class CTexture;
class CTexDictionary;
class FEBackground;

// The background picture's state: one picture shown, then a cross-fade
// to the next; 1, 2, 3, 4, 3, 2, 1, 2 ...
struct FEBackgroundInfo {
    int32_t phase = 0;  // 0 showing, 1 fading
    int32_t fadeTime = 1500, showTime = 1500;
    uint8_t currentAlpha = 255, nextAlpha = 0;
    uint32_t phaseStart = 0;
    uint8_t index = 1;      // 1 to 4
    uint8_t direction = 0;  // 0 forward, 1 backward
    CTexture* pictures[4] = {};
    CTexDictionary* dictionaries[4] = {};
};

class FETextures {
public:
    static constexpr int kSlots = 14;
    enum Slot : int {
        CHECKMARK = 0, CONTROLLER, PHOTO_FRAME, FILM, YRBOOK_FRAME, YRBOOK_TILE, YRBOOK_CAP, BRACKET, PERIOD,
        BACKGROUND, UNUSED, LOGO, POINTER1, POINTER2
    };
    static constexpr const char* kTitleSetFile = "TXD/fe1.TXD";
    static constexpr const char* kMenuSetFile = "TXD/fe2.TXD";
    static constexpr const char* kSlotName = "FrontEnd";

    // Loads the set the menu wants (the title set while the title menu is
    // up or the game starts at the title); nothing when loaded. A missing
    // dictionary is said on stderr and leaves its slots null.
    static void LoadTextures();
    // Releases the set the same test chooses now; `alsoPictures` drops any
    // title picture still held.
    static void UnLoadTextures(bool alsoPictures);
    static bool AreLoaded() { return ms_bLoaded; }
    // Null outside 0 to 13 and for a texture not found.
    static CTexture* GetFrontEndTexturePtr(int slot);
    // The colour ramps by name: the front end keeps none.
    static CTexture* GetFrontEndTexturePtr(const char* name);
    // Whether the title set is the one wanted now.
    static bool TitleSetWanted();
    // The last fault of a load ("TXD/fe1.TXD: cannot be read"), empty for
    // none.
    static const char* LastFault() { return ms_szFault; }

    using BackgroundInfo = FEBackgroundInfo;
    static inline BackgroundInfo ms_BackgroundInfo{};

    // Phase 0, times 1500, alphas 255 and 0, phase start now, picture 1,
    // forward, no pictures (any still held are freed).
    static void ResetBackground();
    // One step of the picture cycle at the pause-mode time `now`; the
    // pictures to draw are picture[index] and the one next to it.
    static void StepBackground(uint32_t now);
    // The picture after the current one in the cycle's direction (1 to 4).
    static int NextPictureIndex();
    // The screen's background: the background screen's clear, the plain
    // fill, then the pause menus' picture or the title pictures.
    static void DrawBackground(FEBackground* background, bool titleMenu);
    // The picture rectangle for a picture of `height` texels.
    struct PictureRect {
        float top, bottom, v;
    };
    static PictureRect PictureRectFor(float height);

private:
    static inline CTexture* ms_apTextures[kSlots] = {};
    static inline bool ms_bLoaded = false;
    static inline bool ms_bTitleSetLoaded = false;
    static inline bool ms_bFrontendTextLoadedHere = false;
    static inline int ms_nSlot = -1;
    static inline char ms_szFault[128] = {};
};

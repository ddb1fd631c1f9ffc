#pragma once
// The subtitle of the speech line being heard: one area holding a text key
// for a duration, handed each frame to the HUD's text element in the small
// subtitle style while it lasts.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

struct SubtitleRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct SubtitleArea {
    SubtitleRect rect;
    bool flag = false;
    CRGBA colour{255, 255, 255, 255};
    int duration = 0;     // milliseconds, 0 for none
    uint32_t start = 0;   // game milliseconds when the text was set
    char key[128] = {};
    void Clear();
};

class SubtitleMgr {
public:
    static constexpr int kAreas = 1;
    // Inactive, the area above the frame's foot, white, every area cleared.
    static void Init();
    static void Term();
    // The key (cut to 127 characters) for durationMs from now, in the
    // manager's colour; the manager becomes active.
    static void AddText(const char* key, int durationMs, int area);
    static void SetParams(const SubtitleRect& rect, bool flag, const CVector& params, const CRGBA& colour);
    static void SetActive(bool active);
    // Clears the areas whose time has passed; inactive when none shows.
    static void Update();
    // Once a frame from the HUD's draw while active: Update, then, with
    // subtitles wanted and no prank running, each area's key goes to the
    // text element (an empty one frees the style).
    static void Draw();
    static void ClearAll();
    static bool IsActive();
    static const SubtitleArea& Area(int area);
    // Whether the player wants subtitles (the subtitles option, or speech
    // turned down to 0); the game installs it, none means yes.
    static inline bool (*ms_pfnSubtitlesWanted)() = nullptr;
};

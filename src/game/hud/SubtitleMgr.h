#pragma once
// The subtitle of the speech line being heard.
// interim(game/hud): subtitles are not drawn yet; the manager keeps the key,
// the duration and the time it was set.
#include <cstdint>
#include <string>

class SubtitleMgr {
public:
    static void Init();
    static void Term();
    static void Draw() {}
    // The key (cut to 127 characters), its duration in milliseconds and the
    // game time now.
    static void AddText(const char* key, int durationMs, int area);
    static const std::string& Key();
    static int Duration();
    static uint32_t StartTime();
};

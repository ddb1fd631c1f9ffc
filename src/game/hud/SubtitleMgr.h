#pragma once
// interim(game/hud): subtitles.

class SubtitleMgr {
public:
    static void Init();
    static void Term();
    static void Draw() {}
};

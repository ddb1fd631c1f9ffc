#pragma once
// interim: subtitles.

class SubtitleMgr {
public:
    static void Init();
    static void Term();
};

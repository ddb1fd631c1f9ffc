#pragma once
// interim(game/script): seasons and chapters.

class SeasonManager {
public:
    static void SetChapter(int chapter);
    static inline int ms_nInterimChapter = 0;
};

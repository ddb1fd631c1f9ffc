#pragma once
// interim(game/progress): seasons and chapters.
#include <cstdint>

class SeasonManager {
public:
    // A change of season swaps the seasonal dictionaries (unless quiet).
    static void SetChapter(int chapter);
    static inline int ms_nInterimChapter = 0;
    // While set, a chapter change does nothing else.
    static inline bool ms_bQuiet = false;

    enum Season { ALL, FALL, WINTER, SPRING };
    // The season of each chapter 0 to 6.
    static inline const uint8_t m_chapterSeasonTable[7] = {1, 1, 2, 3, 3, 3, 0};
    // The season of the current chapter (ALL outside the table).
    static int GetCurrentSeason() {
        const int c = ms_nInterimChapter;
        return c >= 0 && c < 7 ? int(m_chapterSeasonTable[c]) : int(ALL);
    }
};

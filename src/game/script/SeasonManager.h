#pragma once
#include <cstdint>
// interim(game/script): seasons and chapters.

class SeasonManager {
public:
    static void SetChapter(int chapter);
    static inline int ms_nInterimChapter = 0;
    // The season (0 to 3, 2 is winter) of each chapter.
    static constexpr int m_kNumChapterSeasons = 7;
    static constexpr int32_t m_chapterSeasonTable[m_kNumChapterSeasons] = {1, 1, 2, 3, 3, 3, 0};
    // The current chapter's season; -1 for a chapter the table lacks.
    static int CurrentSeason() {
        const int c = ms_nInterimChapter;
        return c >= 0 && c < m_kNumChapterSeasons ? m_chapterSeasonTable[c] : -1;
    }
};

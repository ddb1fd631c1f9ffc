#pragma once
// The story chapter and the season it gives. A change of chapter clears the
// lockers; a change of season swaps the seasonal texture dictionaries and,
// into or out of winter, the seasonal ped models.
#include <cstdint>

class SeasonManager {
public:
    enum Season { ALL, FALL, WINTER, SPRING };
    static constexpr int kChapters = 7;
    // The season of each chapter 0 to 6.
    static inline const uint8_t m_chapterSeasonTable[kChapters] = {FALL, FALL, WINTER, SPRING, SPRING, SPRING, ALL};
    // The season of a chapter; one past the table has none (ALL).
    static int SeasonOfChapter(int chapter);

    // Script command, new game and restarts, loading a save game.
    void SetChapter(unsigned char chapter);
    // Deletes every ped and reloads the ped models as the set's seasonal
    // variants; nothing when the set is in use already.
    void SetSeasonalPedModels(int set);
    int GetChapter() const { return m_nChapter; }
    int GetCurrentSeason() const { return SeasonOfChapter(m_nChapter); }

    uint8_t m_nChapter = 0;
    int m_nSeasonalPedModelSet = -1;
    // Set while the start-up scan of seasonal textures sets chapters: then a
    // chapter change only swaps the textures.
    uint8_t m_bScanning = 0;
};

extern SeasonManager g_SeasonManager;

#pragma once
// interim(game/visuals): the localized heat-haze table. Entries are kept
// (ten at most) with their place, direction, size and intensity; nothing
// draws the distortion yet.
#include "base/Vector.h"

class CScreenParticles {
public:
    static constexpr int kHeatHazeEntries = 10;
    // The index of a new entry, -1 when the table is full.
    static int LocalizedHeatHazeTableAddEntry(const CVector& position, const CVector& direction, float size,
                                              float intensity);
    static void LocalizedHeatHazeTableRemoveEntry(int index);
    static void LocalizedHeatHazeTableSetIntensity(int index, float intensity);
    // Empties the table (start-up).
    static void LocalizedHeatHazeTableClear();
};

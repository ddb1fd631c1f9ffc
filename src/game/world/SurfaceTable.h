#pragma once
// The grip between surfaces: each surface type falls in one of six adhesion
// groups, and a symmetric table gives the adhesive limit between two groups.
// Wet weather and winter scale grip per surface.
#include <cstdint>

#include "formats/SurfaceTables.h"

class CColPoint;

class CSurfaceTable {
public:
    static constexpr int kNumAdhesionGroups = formats::kNumAdhesionGroups;
    // Holds the built-in table until a file is read.
    static float ms_aAdhesiveLimitTable[kNumAdhesionGroups][kNumAdhesionGroups];
    // The built-in table: what a world grips by when its file is missing or
    // damaged, so that vehicles and feet still hold the ground.
    static const float kDefaultAdhesiveLimits[kNumAdhesionGroups][kNumAdhesionGroups];

    // Reads the lower triangle of the table from a text file of six rows
    // (name, then row + 1 values, '-' for 0). A file that cannot be opened,
    // or whose rows or values cannot all be read, is named with what is
    // wrong, and the built-in table is used instead.
    static void Initialise(const char* fileName);
    // The built-in table in place of what was read.
    static void UseDefaultTable();
    static int GetAdhesionGroup(unsigned char surface);
    // The limit between the point's own surface and the struck one.
    static float GetAdhesiveLimit(const CColPoint& point);
    static float GetWetMultiplier(unsigned char surface);
    // Outdoors in a winter chapter: the winter tables and multipliers apply.
    static bool IsWinterOutside();
    // Parses a file's text (NUL-terminated), falling back to the built-in
    // table as Initialise does; the file name is for messages. False when
    // the text was not read whole.
    static bool ParseTable(const char* text, const char* fileName);
};

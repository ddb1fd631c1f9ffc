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
    static float ms_aAdhesiveLimitTable[kNumAdhesionGroups][kNumAdhesionGroups];

    // Reads the lower triangle of the table from a text file of six rows
    // (name, then row + 1 values, '-' for 0). Rows or values that cannot be
    // read give a message naming the file and stay 0.
    static void Initialise(const char* fileName);
    static int GetAdhesionGroup(unsigned char surface);
    // The limit between the point's own surface and the struck one.
    static float GetAdhesiveLimit(const CColPoint& point);
    static float GetWetMultiplier(unsigned char surface);
    // Outdoors in a winter chapter: the winter tables and multipliers apply.
    static bool IsWinterOutside();
    // Parses a file's text (NUL-terminated); the file name is for messages.
    static void ParseTable(const char* text, const char* fileName);
};

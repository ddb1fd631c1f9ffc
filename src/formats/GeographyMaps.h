#pragma once
// The geography lesson's nine compiled maps: per map its region, its
// texture dictionary, its map picture and, per target, the text key of its
// name, its flag's picture and where its cross sits (an offset from the
// centre of the 640 x 480 screen, y downwards). The lesson reads them to
// lay out a level; the disc builder paints each map's regions under the
// same crosses.
#include <string>

namespace formats {

constexpr int kGeographyMaps = 9;
constexpr int kGeographyMaxTargets = 16;

struct GeographyTarget {
    const char* nameKey;
    const char* flag;  // "flag_" + a short code
    float x, y;
};

struct GeographyMap {
    int mapIndex;  // the lesson's region number, 0 to 8
    int count;     // targets, 8 to 16
    const char* dictionary;
    const char* picture;
    const char* pinnedMask;  // the pinned flags' mask; the flags' is "flag_x"
    const GeographyTarget* targets;
};

// Level 0 to 8 (the script's 1 to 9); null for another.
const GeographyMap* GeographyLevel(int level);
// The level that shows a region (0 to 8), -1 for another.
int GeographyLevelOfMap(int mapIndex);
// A target's pinned-flag picture: its flag's name and "_p" (one flag names
// its own).
std::string GeographyPinnedName(const GeographyTarget& target);
// Map picture, the flags twice, the pinned flags.
inline int GeographyTextureCount(const GeographyMap& map) { return 3 * map.count + 1; }

}  // namespace formats

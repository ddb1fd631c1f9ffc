#pragma once
// The radar's map picture, drawn from the town's plan: the ground's tiles
// (roads, paving, grass, the pond) and the buildings' roofs outdoors, in
// summer and under snow, and the interiors' rooms as floor plans. The
// picture is cut into the radar's sections (formats/HudTextures.h gives
// their dictionaries' names), each section a dictionary of the streaming
// archive, made only where the town has something to show.
#include <cstdint>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/TexDictionary.h"
#include "writers/formats/TownPlan.h"

namespace formats {

// The sample disc's sections per side: the HUD layout's "Radar" block
// gives the same number, which the disc build checks.
constexpr int kSampleRadarSections = 20;
// The side of a section's picture in texels.
constexpr int kRadarSectionTexels = 64;

enum class RadarMapKind { Summer, Winter, Floor };

// The picture of a square of the world: `left` and `top` its north-west
// corner, `size` its side in world units; rows run from the north.
TplPicture RadarMapPicture(const TownPlan& plan, float left, float top, float size, int texels, RadarMapKind kind);

// A quarter of the whole map (0 north-west of the picture, 1 north-east,
// 2 south-west, 3 south-east) as the thumbnail shows it: turned as the map
// screens turn the world, east at the top and north at the left.
TplPicture RadarThumbnailQuarter(const TownPlan& plan, int quarter, bool winter, int texels);

// The world rectangle of section (column, row) of an N × N map: left,
// top, right, bottom (top the larger y).
struct RadarSectionRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};
RadarSectionRect RadarSectionBounds(int sections, int column, int row);

// The section dictionaries as members of the streaming archive: the
// exterior pairs (summer and winter) over the town's ground and the
// interior sections under its rooms.
std::vector<NamedBytes> RadarSectionDictionaries(const TownPlan& plan, int sections);

}  // namespace formats

/*
 * Draws the town plan as flat radar pictures. The plan's instances become a list of coloured
 * rectangles in world units, which are then painted in order onto a square grid of texels, for a
 * thumbnail quarter, a free square or a map section. For the sections, pictures are packed into
 * texture dictionaries: one per section for interiors, one per pair of sections for each season
 * outdoors. Coordinates have y pointing up while picture rows run down, so painting flips them.
 */
#include "writers/formats/RadarMapWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "formats/HudTextures.h"
#include "writers/formats/TownModels.h"

namespace formats {

namespace {

// 0xRRGGBBAA words.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 24) | (g << 16) | (b << 8) | 0xFFu; }

// The colours that change with the season. The initialisers below rely on this member order.
struct Palette {
    uint32_t land, road, paving, grass, water, roof, eaves;
};
constexpr Palette kSummer{Rgb(108, 138, 88), Rgb(88, 88, 96),    Rgb(176, 168, 150), Rgb(96, 148, 72),
                          Rgb(64, 112, 180), Rgb(150, 86, 66),   Rgb(70, 42, 34)};
constexpr Palette kWinter{Rgb(226, 230, 236), Rgb(128, 128, 136), Rgb(204, 204, 210), Rgb(238, 242, 246),
                          Rgb(178, 204, 228), Rgb(242, 242, 246), Rgb(96, 96, 108)};
constexpr uint32_t kIndoorGround = Rgb(20, 20, 24);
constexpr uint32_t kRoomWall = Rgb(64, 44, 32);
constexpr uint32_t kRoomFloor = Rgb(172, 132, 92);
// In world units. The walls are drawn outside the floor's edges, so the floor keeps its full size.
constexpr float kWallThickness = 0.6f;
constexpr float kDoorWidth = 2.0f;

// A filled rectangle of the picture, later ones drawn over earlier ones.
struct Fill {
    // Needs x0 <= x1 and y0 <= y1, with y1 the upper edge.
    float x0, y0, x1, y1;
    uint32_t colour;
};

// An instance with no slot, or one past the plan's list, counts as outdoors; otherwise area 0
// does.
bool IsOutdoors(const TownPlan& plan, const TownInstance& in) {
    return in.slot < 0 || size_t(in.slot) >= plan.slots.size() || plan.slots[size_t(in.slot)].area == 0;
}

// Crossings share the road's colour, and a tile of no listed kind falls back to grass.
uint32_t TileColour(const std::string& model, const Palette& p) {
    if (model == TownTileModel(TownTileKind::Road) || model == TownTileModel(TownTileKind::Crossing)) return p.road;
    if (model == TownTileModel(TownTileKind::Paving)) return p.paving;
    if (model == TownTileModel(TownTileKind::Pond)) return p.water;
    return p.grass;
}

// What the picture shows, in drawing order: outdoors the tiles, then each
// building's roof inside its eaves; indoors each room's walls, its floor
// and the gap of its door.
std::vector<Fill> Fills(const TownPlan& plan, RadarMapKind kind, float texel) {
    const Palette& p = kind == RadarMapKind::Winter ? kWinter : kSummer;
    std::vector<Fill> tiles, roofs;
    for (const TownInstance& in : plan.instances) {
        // A model below firstModel gives a negative difference, which turns into a huge unsigned
        // value and is skipped by the same test as one past the end.
        const size_t m = size_t(in.model - plan.firstModel);
        if (m >= plan.models.size()) continue;
        const TownModelEntry& model = plan.models[m];
        const float x = in.pos[0], y = in.pos[1];
        if (kind == RadarMapKind::Floor) {
            TownRoomFloor room;
            if (IsOutdoors(plan, in) || !TownRoomFloorOf(model.name, room)) continue;
            const float hx = room.halfX, hy = room.halfY, t = kWallThickness;
            // The order matters: the wall rectangle covers the whole room, the floor then covers
            // its inside, and the door piece last cuts through the wall strip.
            roofs.push_back({x - hx - t, y - hy - t, x + hx + t, y + hy + t, kRoomWall});
            roofs.push_back({x - hx, y - hy, x + hx, y + hy, kRoomFloor});
            const float d = 0.5f * kDoorWidth;
            // Wall 0 is the low y side, 1 the high x side, 2 the high y side, and any other value
            // the low x side.
            switch (room.doorWall) {
                case 0: roofs.push_back({x - d, y - hy - t, x + d, y - hy, kRoomFloor}); break;
                case 1: roofs.push_back({x + hx, y - d, x + hx + t, y + d, kRoomFloor}); break;
                case 2: roofs.push_back({x - d, y + hy, x + d, y + hy + t, kRoomFloor}); break;
                default: roofs.push_back({x - hx - t, y - d, x - hx, y + d, kRoomFloor}); break;
            }
            continue;
        }
        if (!IsOutdoors(plan, in)) continue;
        if (model.name.rfind("town_tile_", 0) == 0) {
            const float h = 0.5f * kTownTile;
            tiles.push_back({x - h, y - h, x + h, y + h, TileColour(model.name, p)});
        } else if (model.building >= 0 && size_t(model.building) < plan.buildings.size()) {
            const TownBuildingPlan& b = plan.buildings[size_t(model.building)];
            const float hx = 0.5f * b.width, hy = 0.5f * b.depth;
            roofs.push_back({x - hx, y - hy, x + hx, y + hy, p.eaves});
            // Inset by one texel on each side, so the eaves show as a border one texel wide at the
            // scale being painted.
            roofs.push_back({x - hx + texel, y - hy + texel, x + hx - texel, y + hy - texel, p.roof});
        }
    }
    // Roofs go after the tiles whatever order the instances stand in, or a later tile could paint
    // over a building.
    tiles.insert(tiles.end(), roofs.begin(), roofs.end());
    return tiles;
}

// The rectangle round everything the kind draws; empty (x0 > x1) for none.
Fill Extent(const std::vector<Fill>& fills) {
    // Starts inside out so that the first fill sets all four edges; with no fills x0 stays above
    // x1.
    Fill e{1e9f, 1e9f, -1e9f, -1e9f, 0};
    for (const Fill& f : fills) {
        e.x0 = std::min(e.x0, f.x0);
        e.y0 = std::min(e.y0, f.y0);
        e.x1 = std::max(e.x1, f.x1);
        e.y1 = std::max(e.y1, f.y1);
    }
    return e;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap. The
// section's top is its larger y.
bool Overlaps(const Fill& f, const RadarSectionRect& r) {
    return f.x0 < r.right && f.x1 > r.left && f.y0 < r.top && f.y1 > r.bottom;
}

// left and top are the world position of the picture's upper left corner. Texels no fill reaches
// keep the ground colour.
TplPicture Paint(const std::vector<Fill>& fills, float left, float top, float size, int texels, uint32_t ground) {
    TplPicture pic;
    pic.width = uint16_t(texels);
    pic.height = uint16_t(texels);
    pic.rgba.assign(size_t(texels) * size_t(texels), ground);
    const RadarSectionRect square{left, top, left + size, top - size};
    const float step = size / float(texels);
    for (const Fill& f : fills) {
        if (!Overlaps(f, square)) continue;
        // Texels whose centres lie inside the rectangle.
        const int c0 = std::max(0, int(std::ceil((f.x0 - left) / step - 0.5f)));
        const int c1 = std::min(texels - 1, int(std::floor((f.x1 - left) / step - 0.5f)));
        // Rows count down from the top, so the upper edge y1 gives the first row. With top 10 and
        // step 1, a fill from y 6 to 8 covers rows 2 and 3, whose centres are at 7.5 and 6.5.
        const int r0 = std::max(0, int(std::ceil((top - f.y1) / step - 0.5f)));
        const int r1 = std::min(texels - 1, int(std::floor((top - f.y0) / step - 0.5f)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) pic.rgba[size_t(r) * size_t(texels) + size_t(c)] = f.colour;
    }
    return pic;
}

// The format must take exactly one int; names longer than 31 characters are cut.
std::string Formatted(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

}  // namespace

TplPicture RadarThumbnailQuarter(const TownPlan& plan, int quarter, bool winter, int texels) {
    const RadarMapKind kind = winter ? RadarMapKind::Winter : RadarMapKind::Summer;
    const float half = 0.5f * kRadarMapSize;
    // The map screens show world (x, y) at picture (-y, x): the picture's
    // columns run south, its rows west.
    std::vector<Fill> turned;
    // Two quarters lie side by side across the map, so a texel is the map's size over twice the
    // quarter's texels. Turning negates y, so y1 and y0 swap places to keep each rectangle's edges
    // in order.
    for (const Fill& f : Fills(plan, kind, kRadarMapSize / float(2 * texels)))
        turned.push_back({-f.y1, f.x0, -f.y0, f.x1, f.colour});
    // Quarters run left to right, then down: 0 starts at (-half, half), 3 at (0, 0).
    const float left = -half + half * float(quarter % 2), top = half - half * float(quarter / 2);
    return Paint(turned, left, top, half, texels, winter ? kWinter.land : kSummer.land);
}

// Row 0 is the top of the map, which is centred on the origin. With 4 sections, row 0 spans y from
// 2 sizes down to 1, and row 3 from -1 down to -2. sections must be above 0.
RadarSectionRect RadarSectionBounds(int sections, int column, int row) {
    const float size = kRadarMapSize / float(sections), half = 0.5f * float(sections);
    const float left = (float(column) - half) * size, top = (float(sections - row) - half) * size;
    return {left, top, left + size, top - size};
}

// Passes its own texel size on, so eaves stay one texel wide at whatever scale is asked for.
TplPicture RadarMapPicture(const TownPlan& plan, float left, float top, float size, int texels, RadarMapKind kind) {
    const std::vector<Fill> fills = Fills(plan, kind, size / float(texels));
    const uint32_t ground = kind == RadarMapKind::Floor    ? kIndoorGround
                            : kind == RadarMapKind::Winter ? kWinter.land
                                                           : kSummer.land;
    return Paint(fills, left, top, size, texels, ground);
}

std::vector<NamedBytes> RadarSectionDictionaries(const TownPlan& plan, int sections) {
    std::vector<NamedBytes> members;
    // Also keeps the divisions below from dividing by zero.
    if (sections <= 0) return members;
    const float size = kRadarMapSize / float(sections);
    const float texel = size / float(kRadarSectionTexels);
    // Exterior pairs wherever a section shows some of the town's ground
    // (beyond it the world holds nothing to show, and the streaming
    // archive stays small).
    const Fill outdoors = Extent(Fills(plan, RadarMapKind::Summer, texel));
    const std::vector<Fill> rooms = Fills(plan, RadarMapKind::Floor, texel);
    // Holds the odd number of each pair, so two sections that both show ground add one entry, and
    // the pairs come out in ascending order.
    std::set<int> pairs;
    for (int row = 0; row < sections; ++row) {
        for (int column = 0; column < sections; ++column) {
            const int s = column + row * sections;
            const RadarSectionRect r = RadarSectionBounds(sections, column, row);
            // Sections 6 and 7 both give 7. The test is against one rectangle round the whole
            // town, so a section over a gap inside it still gets pictures.
            if (outdoors.x0 <= outdoors.x1 && Overlaps(outdoors, r)) pairs.insert(s | 1);
            // Rooms are tested one by one, so a section between two rooms gets no interior
            // dictionary.
            const bool under = std::any_of(rooms.begin(), rooms.end(), [&](const Fill& f) { return Overlaps(f, r); });
            if (!under) continue;
            const TplPicture floor = Paint(rooms, r.left, r.top, size, kRadarSectionTexels, kIndoorGround);
            members.push_back({Formatted(kRadarInteriorTxd, s) + ".txd",
                               WriteTexDictionary({{Formatted(kRadarFloorTextures[0], s), WriteTplImage(floor)}})});
        }
    }
    for (const RadarMapKind kind : {RadarMapKind::Summer, RadarMapKind::Winter}) {
        const bool winter = kind == RadarMapKind::Winter;
        // Collected again for each season because the colours are stored in the fills; the
        // rectangles are the same, so the summer extent above serves winter too.
        const std::vector<Fill> fills = Fills(plan, kind, texel);
        for (const int pair : pairs) {
            // The pair's two sections, s and s xor 1, where both lie inside the map.
            std::vector<TexDictEntry> entries;
            for (const int s : {pair & ~1, pair}) {
                // An odd grid leaves the last pair half filled: 3 by 3 has sections 0 to 8, so
                // pair 9 holds just section 8.
                if (s >= sections * sections) continue;
                const RadarSectionRect r = RadarSectionBounds(sections, s % sections, s / sections);
                entries.push_back({Formatted(winter ? kRadarWinterTexture : kRadarSummerTexture, s),
                                   WriteTplImage(Paint(fills, r.left, r.top, size, kRadarSectionTexels,
                                                       winter ? kWinter.land : kSummer.land))});
            }
            // The dictionary carries the pair's odd number, while the textures in it carry their
            // own section's.
            members.push_back({Formatted(winter ? kRadarWinterTxd : kRadarExteriorTxd, pair) + ".txd",
                               WriteTexDictionary(entries)});
        }
    }
    return members;
}

}  // namespace formats

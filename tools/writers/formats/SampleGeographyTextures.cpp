/*
 * Paints the geography game's sample textures and appends them to the caller's members as named
 * dictionaries: one common set, then one for each map. Shapes come from small distance tests,
 * flags from a hash of the region's code, and maps from the distance between each pixel and the
 * map's targets. AppendSampleGeographyTextures is the entry point; it gathers the encoded pictures
 * in an entry list and turns each full list into one dictionary. Texture and dictionary names for
 * the maps come from the GeographyMap data, so pictures and data stay in step.
 */
#include "writers/formats/SampleGeographyTextures.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "formats/GeographyMaps.h"
#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace geography_pictures {

using paint::Box;
using paint::Filled;
using paint::MaskOf;

// Colours are written as red, green, blue, alpha from the top byte down; kClear has zero alpha and
// is what the hand's outline pass takes for background.
constexpr uint32_t kClear = 0u, kWhite = 0xFFFFFFFFu, kInk = 0x303030FFu;
constexpr uint32_t kSea = 0x3C6E9CFFu, kBorder = 0x2A2A22FFu;
// The pinned flag is half the full one each way, so both keep the same proportions.
constexpr int kMapW = 80, kMapH = 60, kFlagW = 32, kFlagH = 24, kPinnedW = 16, kPinnedH = 12;
// The land's colours, one per region in turn.
constexpr uint32_t kLand[] = {0x9CB86AFFu, 0xD8C07AFFu, 0xB89A6AFFu, 0x8CA86AFFu,
                              0xC8A888FFu, 0xA8C08AFFu, 0xD0B090FFu, 0xB8B070FFu};
// The flags' colours.
constexpr uint32_t kFlagColours[] = {0xC83030FFu, 0x2A50A8FFu, 0xF0F0F0FFu, 0x2A8A3AFFu, 0xE8C020FFu,
                                     0x202020FFu, 0xE07820FFu, 0x6A2A8AFFu, 0x40B0D0FFu};

void AddPicture(std::vector<TexDictEntry>& entries, const std::string& name, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
}

// Writes outside the picture are ignored, so callers may paint past an edge.
void Set(TplPicture& pic, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

// A shape of the given test over a square picture, centre (c, c).
template <class Inside>
TplPicture Shape(int size, uint32_t colour, Inside inside) {
    TplPicture pic = Filled(size, size, kClear);
    // The centre lies between pixels when the size is even: 15.5 for a size of 32. The test then
    // sees offsets from -15.5 to 15.5, equal on both sides, with y growing downwards.
    const float c = 0.5f * float(size - 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (inside(float(x) - c, float(y) - c)) Set(pic, x, y, colour);
    return pic;
}

// A hand: a palm and four fingers, open or curled into a fist.
TplPicture Hand(bool open) {
    TplPicture pic = Filled(48, 48, kClear);
    Box(pic, 12, 20, 38, 42, kWhite);
    // An open hand's two middle fingers reach up to row 4 and the outer two to row 8; in a fist
    // all four stop at row 14.
    for (int f = 0; f < 4; ++f) Box(pic, 13 + f * 6, open ? 4 + (f == 0 || f == 3 ? 4 : 0) : 14, 18 + f * 6, 22, kWhite);
    Box(pic, open ? 4 : 8, 24, 13, open ? 30 : 34, kWhite);
    // A dark edge so that the white hand reads on a pale map.
    TplPicture out = pic;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Only clear pixels with a white neighbour above, below, left or right turn to ink, so
            // the outline lies outside the hand and takes nothing from it.
            if (pic.rgba[size_t(y) * 48 + size_t(x)] != kClear) continue;
            for (int d = 0; d < 4; ++d) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                // The bounds are tested here because this reads a neighbour directly; the clipping
                // in Set covers writes only.
                if (nx >= 0 && ny >= 0 && nx < 48 && ny < 48 && pic.rgba[size_t(ny) * 48 + size_t(nx)] == kWhite)
                    Set(out, x, y, kInk);
            }
        }
    return out;
}

// "-5" in blocky strokes.
TplPicture MinusFive() {
    TplPicture pic = Filled(32, 20, kClear);
    Box(pic, 2, 9, 12, 12, kWhite);
    Box(pic, 16, 2, 28, 5, kWhite);
    Box(pic, 16, 2, 19, 10, kWhite);
    Box(pic, 16, 8, 28, 11, kWhite);
    Box(pic, 25, 8, 28, 18, kWhite);
    Box(pic, 16, 15, 28, 18, kWhite);
    return pic;
}

// A region's flag: three bands, a cross or a disc, by its code.
TplPicture Flag(const std::string& code, int w, int h) {
    // An FNV-1a hash of the code chooses colours and pattern, so a region gets the same design on
    // each run and at both flag sizes. The cast to uint8_t keeps the result the same whether char
    // is signed or not.
    uint32_t hash = 2166136261u;
    for (char c : code) hash = (hash ^ uint8_t(c)) * 16777619u;
    const int n = int(sizeof kFlagColours / sizeof kFlagColours[0]);
    const uint32_t a = kFlagColours[hash % unsigned(n)], b = kFlagColours[(hash / 7u + 1u + hash % unsigned(n)) % unsigned(n)];
    const uint32_t c = kFlagColours[(hash / 61u) % unsigned(n)];
    TplPicture pic = Filled(w, h, a);
    // The pattern is taken from higher bits than the colour index, so the first colour does not by
    // itself settle the design.
    switch ((hash >> 12) % 4u) {
    case 0:  // bands across
        Box(pic, 0, h / 3, w, 2 * h / 3, b);
        // If the third colour would repeat the first, the last band takes the second one instead.
        Box(pic, 0, 2 * h / 3, w, h, c == a ? b : c);
        break;
    case 1:  // bands down
        Box(pic, w / 3, 0, 2 * w / 3, h, b);
        Box(pic, 2 * w / 3, 0, w, h, c == a ? b : c);
        break;
    case 2:  // a cross
        // The upright stands a third of the way across, not in the middle. On a 32 by 24 flag its
        // bounds are 8 and 13, and the crossbar's are 10 and 15.
        Box(pic, w / 3 - h / 10, 0, w / 3 + h / 10 + 1, h, b);
        Box(pic, 0, h / 2 - h / 10, w, h / 2 + h / 10 + 1, b);
        break;
    default:  // a disc
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::hypot(float(x) - 0.5f * float(w), float(y) - 0.5f * float(h)) < 0.3f * float(h)) Set(pic, x, y, b);
        break;
    }
    // The dark edge is painted last so that it closes over whichever pattern was drawn.
    Box(pic, 0, 0, w, 1, kInk);
    Box(pic, 0, h - 1, w, h, kInk);
    Box(pic, 0, 0, 1, h, kInk);
    Box(pic, w - 1, 0, w, h, kInk);
    return pic;
}

// The map: every pixel within reach of a cross takes the colour of its
// nearest region, borders dark where two regions meet, the sea elsewhere.
// The 4:3 screen shows the middle three quarters of the picture.
TplPicture MapPicture(const GeographyMap& map) {
    TplPicture pic = Filled(kMapW, kMapH, kSea);
    for (int py = 0; py < kMapH; ++py) {
        for (int px = 0; px < kMapW; ++px) {
            const float u = (float(px) + 0.5f) / float(kMapW);
            // Turns the column into a screen position in which the middle three quarters span -320
            // to 320. A u of 0.125 gives -320 and 0.5 gives 0; the ten columns at either side fall
            // outside that range.
            const float sx = (u - 0.125f) / 0.75f * 640.0f - 320.0f;
            const float sy = (float(py) + 0.5f) / float(kMapH) * 480.0f - 240.0f;
            float best = 1e9f, second = 1e9f;
            int nearest = -1;
            for (int i = 0; i < map.count; ++i) {
                const float d = std::hypot(sx - map.targets[i].x, sy - map.targets[i].y);
                // Keeps the two smallest distances in one pass. With 50, 40 and 45, the 40 pushes
                // 50 down to second, then 45 replaces it, leaving 40 and 45.
                if (d < best) {
                    second = best;
                    best = d;
                    nearest = i;
                } else if (d < second) {
                    second = d;
                }
            }
            // A ragged coast from the pixel's own position.
            const float reach = 62.0f + 10.0f * std::sin(0.11f * sx + float(map.mapIndex)) * std::cos(0.13f * sy);
            if (nearest < 0 || best > reach) continue;
            const uint32_t land = kLand[size_t(nearest) % (sizeof kLand / sizeof kLand[0])];
            // A pixel is border when its two nearest targets are less than 6 units apart in
            // distance, as with 40 and 45. On a map with one target, second stays huge and no
            // border appears.
            Set(pic, px, py, second - best < 6.0f ? kBorder : land);
        }
    }
    return pic;
}

NamedBytes GeographyDictionary(const std::string& name, const std::vector<TexDictEntry>& entries) {
    return {name + ".txd", WriteTexDictionary(entries)};
}

}  // namespace geography_pictures

void AppendSampleGeographyTextures(std::vector<NamedBytes>& members) {
    using namespace geography_pictures;
    {
        std::vector<TexDictEntry> e;
        // The cosine's absolute value peaks every 72 degrees, which gives five points. The radius
        // runs from 7 in the notches to 15 at the tips, just inside the 32-pixel picture.
        const TplPicture star = Shape(32, 0xF0C830FFu, [](float x, float y) {
            const float r = std::hypot(x, y), a = std::atan2(y, x);
            return r < 7.0f + 8.0f * std::fabs(std::cos(2.5f * a));
        });
        const TplPicture halo = Shape(48, kWhite, [](float x, float y) {
            const float r = std::hypot(x, y);
            return r > 17.0f && r < 23.0f;
        });
        // Adding 2 and 6 moves the disc's centre left and up from the middle of the picture.
        const TplPicture pin = Shape(32, kWhite, [](float x, float y) { return std::hypot(x + 2.0f, y + 6.0f) < 4.0f; });
        // Points where |x| and |y| nearly agree lie on the two diagonals; the second test cuts the
        // arms to length.
        const TplPicture cross = Shape(32, kWhite, [](float x, float y) {
            return std::fabs(std::fabs(x) - std::fabs(y)) < 3.0f && std::fabs(x) < 12.0f;
        });
        const std::pair<const char*, TplPicture> pictures[] = {
            {"star_sticker", star}, {"closedhand", Hand(false)}, {"openhand", Hand(true)},
            {"minus_5", MinusFive()}, {"pin", pin},              {"x_target", cross}};
        // Each picture is stored with its mask, whose name is the picture's own plus "_x".
        for (const auto& [name, pic] : pictures) {
            AddPicture(e, name, pic);
            AddPicture(e, std::string(name) + "_x", MaskOf(pic));
        }
        // The halo is its own mask.
        AddPicture(e, "closedhandhalo", MaskOf(halo));
        members.push_back(GeographyDictionary("MG_Geography_Common", e));
    }
    for (int level = 0; level < kGeographyMaps; ++level) {
        const GeographyMap& map = *GeographyLevel(level);
        std::vector<TexDictEntry> e;
        AddPicture(e, map.picture, MapPicture(map));
        // One white mask serves all the map's flags, since a flag fills its whole rectangle. It
        // must have the size of the flags.
        AddPicture(e, "flag_x", Filled(kFlagW, kFlagH, kWhite));
        AddPicture(e, map.pinnedMask, Filled(kPinnedW, kPinnedH, kWhite));
        for (int i = 0; i < map.count; ++i) {
            const GeographyTarget& t = map.targets[i];
            // Both sizes are drawn from the same code, so the pinned flag matches the full one in
            // colours and pattern.
            AddPicture(e, t.flag, Flag(t.flag, kFlagW, kFlagH));
            AddPicture(e, GeographyPinnedName(t), Flag(t.flag, kPinnedW, kPinnedH));
        }
        members.push_back(GeographyDictionary(map.dictionary, e));
    }
}

}  // namespace formats

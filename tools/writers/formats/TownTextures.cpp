/*
 * Paints the town's pictures in code from a texture's name alone. TownTexture and TownDictionary
 * hand each name to Named, which picks a painter; a painter gives Paint a function that returns
 * the colour of one texel, often with the noise of Grain and Speck laid over a flat colour. In
 * these functions the first test that matches decides the texel, so details such as letters and
 * frames are tested before the surfaces behind them, and reordering the tests changes the picture.
 * Seeds are fixed or worked out from the style, trade, keeper or painting.
 */
#include "writers/formats/TownTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "writers/formats/HallPhotoProps.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

// The common size of the town's pictures; small plain ones use less.
constexpr uint16_t kSize = 128;

struct Rgb {
    float r, g, b;
};

Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// t = 0 gives a and t = 1 gives b. Nothing is clamped, so callers keep their weights in that
// range; the water's, for instance, peaks at 0.5 + 0.15 + 0.2 = 0.85.
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Two octaves of noise at a texel of a 64-wide lattice (pictures of other
// sizes sample it scaled).
float Grain(int x, int y, int size, uint32_t seed) {
    // The multiplication has to come before the division: for a picture twice the lattice's side,
    // kNoiseSide / size alone would be 0, while this order puts texels 10 and 11 both on lattice
    // column 5. The weights 0.6 and 0.4 add up to 1, so the sum stays in the noise's own range.
    const int sx = x * kNoiseSide / size, sy = y * kNoiseSide / size;
    return 0.6f * TownNoise(sx, sy, 8, seed) + 0.4f * TownNoise(sx, sy, 32, seed + 1);
}

// A value in [0, 1] of its own for every texel (the noise's lattice read at
// its points, a seed per 64-texel quarter so larger pictures do not repeat).
float Speck(int x, int y, uint32_t seed) {
    // Texel (70, 3) reads lattice point (6, 3) with seed + 7, where texel (6, 3) reads the same
    // point with the plain seed. The four quarters of a 128-texel picture use seed, seed + 7, seed
    // + 13 and seed + 20.
    return TownNoise(x & 63, y & 63, 64, seed + 7u * uint32_t(x >> 6) + 13u * uint32_t(y >> 6));
}

// Calls `texel` once for each texel and is done with it on return, which is why painters can pass
// lambdas that capture their locals by reference. TownPicture must supply room for size * size
// texels, as they are stored here by index.
TplPicture Paint(uint16_t size, const std::function<Rgb(int, int)>& texel) {
    TplPicture p = TownPicture(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb c = texel(x, y);
            p.rgba[size_t(y) * size + size_t(x)] = TownRgba(c.r, c.g, c.b);
        }
    return p;
}

// ---- Lettering -----------------------------------------------------------

// Five-by-seven capitals, digits and a few signs; a row's bit 4 is its
// leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// The order is free, since FindGlyph searches by character. There are no small letters, so text to
// be drawn has to be in capitals.
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

// Null is not an error: OnText leaves the texels blank while the character still takes its six
// columns, which is how the space in "TEA ROOM" comes out.
const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;  // a space, or a sign not drawn
}

// Texel widths of a text at a scale: six columns a letter, the last gap off.
int TextWidth(const std::string& text, int scale) { return text.empty() ? 0 : (6 * int(text.size()) - 1) * scale; }

// True when texel (x, y) lies on a stroke of `text` drawn from (x0, y0).
bool OnText(const std::string& text, int scale, int x0, int y0, int x, int y) {
    // This test also guards what follows: a scale of 0 never reaches the divisions, and inside the
    // box `letter` is below text.size() and `row` below 7, so neither index can overrun. Empty
    // text has width 0 and is rejected here too.
    if (scale <= 0 || x < x0 || y < y0 || y >= y0 + 7 * scale || x >= x0 + TextWidth(text, scale)) return false;
    // At scale 2, a texel 15 to the right of x0 is column 7: letter 1, bit 1, read from bit 3 of
    // the glyph's row. A `bit` of 5 is the gap between letters.
    const int col = (x - x0) / scale, row = (y - y0) / scale;
    const int letter = col / 6, bit = col % 6;
    if (bit == 5) return false;
    const Glyph* g = FindGlyph(text[size_t(letter)]);
    return g != nullptr && ((g->rows[row] >> (4 - bit)) & 1) != 0;
}

// The same, centred on column cx; the scale is lowered until it fits in
// `room` texels.
bool OnCentredText(const std::string& text, int scale, int cx, int y0, int room, int x, int y) {
    while (scale > 1 && TextWidth(text, scale) > room) --scale;
    // "MARKET ROW" asks for scale 2 in 116 texels but would be (6 * 10 - 1) * 2 = 118 wide, so it
    // drops to scale 1, is 59 wide and starts at 64 - 29 = column 35. The scale stops at 1, so a
    // text still too wide there overruns its room.
    return OnText(text, scale, cx - TextWidth(text, scale) / 2, y0, x, y);
}

// ---- Walls ---------------------------------------------------------------

struct WallStyle {
    // Part of the "town_wall_" and "town_shop_" texture names, so renaming a style renames its
    // pictures.
    const char* name;
    Rgb base;
    // Set for stone as well, which is laid in courses too; it also gives the window its lintel.
    bool brick;
    Rgb frame;
};

// A style's place in this list enters its seeds, 200 + i and 220 + i for the walls, so moving an
// entry changes its grain as well as its number.
const WallStyle kStyles[kTownWallStyles] = {
    {"redbrick", {0.56f, 0.25f, 0.18f}, true, {0.92f, 0.9f, 0.84f}},
    {"yellowbrick", {0.78f, 0.66f, 0.42f}, true, {0.3f, 0.32f, 0.3f}},
    {"cream", {0.88f, 0.83f, 0.7f}, false, {0.35f, 0.45f, 0.38f}},
    {"blue", {0.55f, 0.66f, 0.76f}, false, {0.95f, 0.95f, 0.95f}},
    {"stone", {0.58f, 0.57f, 0.54f}, true, {0.22f, 0.22f, 0.24f}},
    {"pink", {0.86f, 0.64f, 0.62f}, false, {0.96f, 0.94f, 0.9f}},
};

// Wall texels of a 128-texel storey: brick courses of 8 texels with bricks
// of 18 offset on every other course (or, for stone, blocks of 16 by 32),
// or render with a little weathering.
Rgb WallTexel(const WallStyle& s, int x, int y, uint32_t seed) {
    const float n = Grain(x, y, kSize, seed), fine = Speck(x, y, seed + 3);
    // Stone is known by its first letter. It is the only name in kStyles that begins with s;
    // another brick style that did would get the large blocks too.
    const bool stone = s.name[0] == 's';
    if (!s.brick) {
        const float streak = TownNoise(x / 2, y / 16, 64, seed + 5);
        return Scale(s.base, 0.86f + 0.14f * n + 0.05f * fine - (streak > 0.9f ? 0.06f : 0.0f));
    }
    const int courseH = stone ? 16 : 8, brickW = stone ? 32 : 18;
    const int course = y / courseH;
    // Odd courses move by half a brick so that upright joints do not line up. With 18-texel bricks
    // the first joint of course 0 is at x = 17 and that of course 1 at x = 8, where `shifted` is 8
    // + 9 = 17.
    const int shifted = x + (course % 2) * (brickW / 2);
    const int bx = shifted % brickW;
    if (y % courseH == courseH - 1 || bx == brickW - 1) return Scale({0.74f, 0.72f, 0.68f}, 0.9f + 0.1f * fine);
    // The noise is read once per brick, not per texel, so each brick keeps one tone under its
    // grain and specks.
    const float brick = TownNoise(course & 63, (shifted / brickW) & 63, 64, seed + 7);
    return Scale(s.base, 0.76f + 0.3f * brick + 0.06f * n + 0.06f * fine);
}

// A bay of wall, one storey high: the wall round a window with its frame,
// sill and panes that catch the sky. Kind b has curtains drawn half across,
// shutters beside the window and a box of flowers on the sill.
TplPicture Wall(const WallStyle& s, bool kindB, uint32_t seed) {
    return Paint(kSize, [&](int x, int y) -> Rgb {
        const int wx0 = 36, wx1 = 92, wy0 = 26, wy1 = 98;
        if (kindB && y >= wy0 - 2 && y < wy1 && ((x >= wx0 - 20 && x < wx0 - 4) || (x >= wx1 + 4 && x < wx1 + 20))) {
            // Shutters: slats of 4 texels in a dark frame.
            const bool edge = x == wx0 - 20 || x == wx0 - 5 || x == wx1 + 4 || x == wx1 + 19 || y == wy0 - 2 || y == wy1 - 1;
            const Rgb green = Scale({0.18f, 0.36f, 0.26f}, 0.9f + 0.1f * Speck(x, y, seed + 9));
            return edge ? Scale(green, 0.6f) : (y % 4 == 0 ? Scale(green, 0.75f) : green);
        }
        if (x >= wx0 && x < wx1 && y >= wy0 && y < wy1) {
            // The upright bar covers columns 63 to 65. The cross bar covers rows 55 to 57, six
            // above the window's middle at row 62.
            const bool frame = x < wx0 + 5 || x >= wx1 - 5 || y < wy0 + 5 || y >= wy1 - 5 ||
                               std::abs(x - (wx0 + wx1) / 2) < 2 || std::abs(y - (wy0 + wy1) / 2 + 6) < 2;
            if (frame) return s.frame;
            if (kindB && y > wy1 - 16 && y < wy1 - 5) {  // the flower box's blooms
                const float bloom = Speck(x, y, seed + 11);
                return bloom > 0.7f ? Rgb{0.9f, 0.25f + 0.5f * bloom, 0.3f} : Rgb{0.2f, 0.42f, 0.18f};
            }
            // `pane` is the distance from the window's nearer side, so one test draws both
            // curtains as mirror images. They widen by a texel every six rows, from 14 at the top
            // to 14 + 56 / 6 = 23 at row 82, where the flower box takes over; each half has 28
            // columns, so they never meet.
            const int pane = x < (wx0 + wx1) / 2 ? x - wx0 : wx1 - x;
            if (kindB && pane < 14 + (y - wy0) / 6) {  // curtains with folds
                const float fold = 0.8f + 0.2f * std::sin(static_cast<float>(x) * 1.3f);
                return Scale({0.78f, 0.7f, 0.5f}, fold);
            }
            const float sky = 0.25f + 0.35f * static_cast<float>(wy1 - y) / static_cast<float>(wy1 - wy0);
            // The mask keeps the result in 0 to 31 even where x - y is negative, which % would
            // not, so the diagonal glints run unbroken across the panes.
            const bool glint = ((x - y) & 31) < 5;
            return Mix({0.1f, 0.16f, 0.24f}, {0.55f, 0.68f, 0.8f}, glint ? sky + 0.3f : sky);
        }
        if (y >= wy1 && y < wy1 + 6 && x >= wx0 - 6 && x < wx1 + 6) return Scale(s.frame, 0.85f);  // sill
        if (y >= wy0 - 8 && y < wy0 && x >= wx0 - 4 && x < wx1 + 4 && s.brick) {
            return Scale(s.base, 0.7f + 0.1f * Speck(x / 6, y, seed + 13));  // the lintel's soldier course
        }
        return WallTexel(s, x, y, seed);
    });
}

// ---- Shop fronts ---------------------------------------------------------

const char* const kTrades[kTownTrades] = {"BAKERY",  "BOOKS", "GROCER", "FLORIST", "HARDWARE", "TAILOR",
                                          "TEA ROOM", "CLOCKS", "CHEMIST", "FISH",    "TOYS",     "CYCLES"};
const char* const kKeepers[kTownKeepers] = {"TANSEY", "MURROW",  "PELLOW", "QUILLON", "BRINDLE", "ASHCOMBE",
                                            "HOLLIS", "DARROW",  "KETTLE", "OAKHOLM", "WHITTLE", "GREAVES",
                                            "LINNET", "SORREL",  "COBB",   "MARLEN"};

// Shop turns a trade's number straight into a Goods value, so this order has to match kTrades:
// BAKERY and Loaves are both 0, CYCLES and Wheels both 11. A trade added to one list needs its
// goods at the same place in the other.
enum class Goods { Loaves, Spines, Fruit, Blooms, Tools, Cloth, Cups, Dials, Jars, Fish, Blocks, Wheels };

// The goods in a window: a pattern by trade on the shelves' rows.
Rgb GoodsTexel(Goods g, int x, int y, const Rgb& back, uint32_t seed) {
    // The pattern repeats in cells of 16 texels: cx and cy are the place inside a cell, and `cell`
    // a number that picks the hue for the goods in it. Shop calls this only from row 67 on and
    // subtracts 67, so y is never negative.
    const int cx = x % 16, cy = y % 16, cell = (x / 16) * 7 + (y / 16) * 3;
    const float hue = TownNoise(cell & 63, 5, 64, seed);
    const Rgb colours[6] = {{0.8f, 0.2f, 0.15f}, {0.2f, 0.45f, 0.75f}, {0.9f, 0.75f, 0.2f},
                            {0.3f, 0.6f, 0.3f},  {0.65f, 0.35f, 0.6f}, {0.9f, 0.5f, 0.2f}};
    // 5.99 rather than 6 keeps the index at 5 when `hue` is exactly 1, inside the six colours.
    const Rgb pick = colours[static_cast<int>(hue * 5.99f)];
    auto in = [&](float a, float b, float r) {
        const float dx = static_cast<float>(cx) - a, dy = static_cast<float>(cy) - b;
        return dx * dx + dy * dy < r * r;
    };
    switch (g) {
    case Goods::Loaves:
        if (cy > 6 && cy < 14 && std::abs(cx - 8) < 7 - (cy < 9 ? 9 - cy : 0)) return Scale({0.7f, 0.45f, 0.2f}, 0.8f + 0.3f * hue);
        break;
    case Goods::Spines:
        // Three columns of spine and one of gap make four books to a cell. The colour steps on
        // with each book and once more on the next shelf, so the two shelves do not match column
        // for column.
        if (cy > 2 && (cx % 4) != 3) return Scale(colours[(x / 4 + y / 16) % 6], 0.7f + 0.2f * hue);
        break;
    case Goods::Fruit:
        if (in(5, 11, 3.5f) || in(11, 11, 3.5f) || in(8, 6, 3.5f)) return pick;
        if (cy >= 13) return {0.5f, 0.35f, 0.2f};
        break;
    case Goods::Blooms:
        if (in(8, 6, 4.5f)) return Speck(x, y, seed) > 0.3f ? pick : Rgb{0.95f, 0.9f, 0.4f};
        if (cx >= 7 && cx <= 8 && cy > 9) return {0.2f, 0.45f, 0.15f};
        break;
    case Goods::Tools:
        if ((cx >= 3 && cx <= 4 && cy > 2) || (cy >= 3 && cy <= 5 && cx > 1 && cx < 8)) return {0.55f, 0.55f, 0.58f};
        if (cx >= 10 && cx <= 13 && cy > 4) return {0.6f, 0.4f, 0.2f};
        break;
    case Goods::Cloth:
        if (cx > 1 && cx < 14 && cy > 1 && (cx + cy) % 5 != 0) return Scale(pick, 0.85f);
        break;
    case Goods::Cups:
        if (cy > 8 && cy < 14 && cx > 3 && cx < 11) return {0.95f, 0.94f, 0.9f};
        if (cy >= 10 && cy <= 12 && cx >= 11 && cx <= 13) return {0.95f, 0.94f, 0.9f};
        break;
    case Goods::Dials:
        if (in(8, 8, 6.0f)) return in(8, 8, 5.0f) ? Rgb{0.95f, 0.93f, 0.85f} : Rgb{0.6f, 0.45f, 0.15f};
        break;
    case Goods::Jars:
        if (cx > 3 && cx < 12 && cy > 3) return cy < 6 ? Rgb{0.9f, 0.9f, 0.9f} : Mix(pick, {0.9f, 0.95f, 1.0f}, 0.4f);
        break;
    case Goods::Fish:
        // The body reaches two rows either side of row 8 at column 7 and thins towards its ends;
        // the second test spreads the tail over columns 13 to 15.
        if (std::abs(cy - 8) < 3 - std::abs(cx - 7) / 3 || (cx > 12 && std::abs(cy - 8) < cx - 11))
            return Mix({0.6f, 0.65f, 0.7f}, {0.9f, 0.9f, 0.95f}, Speck(x, y, seed));
        break;
    case Goods::Blocks:
        if (cx > 2 && cx < 13 && cy > 4) return (cx < 8) == (cy < 10) ? pick : colours[(x / 16 + 2) % 6];
        break;
    case Goods::Wheels:
        if (in(8, 8, 7.0f) && !in(8, 8, 5.5f)) return {0.1f, 0.1f, 0.1f};
        if (cx == 8 || cy == 8) return in(8, 8, 6.0f) ? Rgb{0.7f, 0.7f, 0.72f} : back;
        break;
    }
    return back;
}

// A shop front, one bay: the sign board with the trade, a striped awning,
// the window with the keeper's name on the glass and the goods inside,
// and the stall riser under it.
TplPicture Shop(const WallStyle& s, int style, int trade, int keeper) {
    const Rgb boards[6] = {{0.12f, 0.25f, 0.16f}, {0.45f, 0.08f, 0.08f}, {0.1f, 0.15f, 0.35f},
                           {0.15f, 0.15f, 0.15f}, {0.3f, 0.12f, 0.32f}, {0.05f, 0.3f, 0.32f}};
    const Rgb awning[6] = {{0.2f, 0.45f, 0.25f}, {0.7f, 0.15f, 0.15f}, {0.2f, 0.3f, 0.6f},
                           {0.8f, 0.55f, 0.1f},  {0.45f, 0.2f, 0.5f},  {0.1f, 0.5f, 0.55f}};
    // One index picks both board and awning, so their colours go together: style 4 with trade 5
    // gives 9 % 6 = 3, a dark grey board over an amber awning.
    const int look = (style + trade) % 6;
    // `trade` and `keeper` index their lists unchecked. Named passes loop counters that stay in
    // range, and a new caller has to do the same.
    const std::string tradeName = kTrades[trade], keeperName = std::string(kKeepers[keeper]) + "'S";
    const uint32_t seed = 300u + uint32_t(style) * 31u + uint32_t(trade) * 7u + uint32_t(keeper);
    const Goods goods = static_cast<Goods>(trade);
    return Paint(kSize, [&](int x, int y) -> Rgb {
        // From the top: wall to row 7, sign board to 33, awning to 47, woodwork to 51, glass to
        // 100, woodwork to 103, stall riser to 113, and woodwork to the bottom. Each test relies
        // on the earlier ones having taken the rows above it.
        if (y < 8) return WallTexel(s, x, y, seed);
        if (y < 34) {  // the sign board with a gilt edge
            if (y < 10 || y >= 32 || x < 3 || x >= 125) return {0.78f, 0.64f, 0.3f};
            if (OnCentredText(tradeName, 2, 64, 14, 116, x, y)) return {0.95f, 0.86f, 0.55f};
            return Scale(boards[look], 0.9f + 0.1f * Grain(x, y, kSize, seed));
        }
        if (y < 48) {  // the awning, scalloped at its lower edge
            const int stripe = (x / 8) % 2;
            // The lower edge follows half a sine wave over every 16 columns, two stripes to a
            // scallop: row 44 where x % 16 is 0, and 44 + int(3 * 0.707) = 46 where it is 4.
            const int scallop = 44 + static_cast<int>(3.0f * std::sin(static_cast<float>(x % 16) * 3.1415927f / 16.0f));
            if (y > scallop) return Scale(s.frame, 0.7f);
            const float shade = 0.8f + 0.2f * static_cast<float>(48 - y) / 14.0f;
            return Scale(stripe == 0 ? awning[look] : Rgb{0.93f, 0.92f, 0.88f}, shade);
        }
        if (x < 6 || x >= 122 || y >= 114) return Scale(s.frame, 0.8f);
        if (y >= 104) return Scale(s.base, 0.62f + 0.06f * Speck(x, y, seed));
        if (y < 52 || x < 9 || x >= 119 || y >= 101) return Scale(s.frame, 0.95f);
        // The glass: the keeper's name, the goods behind on two shelves, a
        // reflection running across.
        if (OnCentredText(keeperName, 1, 64, 56, 100, x, y)) return {0.92f, 0.8f, 0.45f};
        const Rgb back = Mix({0.3f, 0.36f, 0.42f}, {0.1f, 0.12f, 0.16f}, static_cast<float>(y - 52) / 50.0f);
        // The goods start at row 67, so their second row of 16-texel cells starts at row 83, and
        // the shelf covers the top two rows of it.
        if (y == 83 || y == 84) return {0.45f, 0.32f, 0.2f};  // the shelf
        Rgb c = y > 66 ? GoodsTexel(goods, x, y - 67, back, seed) : back;
        // Mixed in last, so the reflection crosses goods and backdrop alike, while the keeper's
        // name and the shelf have already returned and stay clear of it.
        if (((x - y) & 63) < 6) c = Mix(c, {0.8f, 0.85f, 0.9f}, 0.35f);
        return c;
    });
}

// ---- Street name plates and paintings ------------------------------------

const char* const kStreetNames[kTownStreetNames] = {"QUAY ROAD", "MILL LANE", "MARKET ROW", "REEDBANK"};

// Black plates with white letters and a white rim, one band of 32 texels
// for each street.
TplPicture StreetPlates() {
    return Paint(kSize, [](int x, int y) -> Rgb {
        const int band = y / 32, by = y % 32;
        // The first and last row of each band stay dark, so two plates are parted by two dark
        // rows; the rest of the border is the white rim.
        if (by < 3 || by >= 29 || x < 3 || x >= 125) return by < 1 || by >= 31 ? Rgb{0.1f, 0.1f, 0.1f} : Rgb{0.9f, 0.9f, 0.88f};
        if (OnCentredText(kStreetNames[band], 2, 64, 32 * band + 9, 116, x, y)) return {0.95f, 0.95f, 0.92f};
        return {0.08f, 0.08f, 0.1f};
    });
}

// A landscape in a gilt frame: sky, hills, water or a field, a sun and a
// house; each painting is its own from its number.
TplPicture Painting(int n) {
    // `n` indexes the lists below unchecked, so it must lie in 0 to kTownPaintings - 1; Named
    // tests that before it calls.
    const uint32_t seed = 500u + uint32_t(n) * 17u;
    const Rgb skies[kTownPaintings] = {{0.55f, 0.7f, 0.85f}, {0.9f, 0.6f, 0.4f}, {0.4f, 0.45f, 0.6f}, {0.7f, 0.8f, 0.85f}};
    const Rgb lands[kTownPaintings] = {{0.3f, 0.5f, 0.25f}, {0.5f, 0.45f, 0.2f}, {0.25f, 0.35f, 0.3f}, {0.45f, 0.55f, 0.3f}};
    return Paint(kSize, [&, n](int x, int y) -> Rgb {
        if (x < 8 || x >= 120 || y < 8 || y >= 120) {
            const float bevel = (x < 4 || x >= 124 || y < 4 || y >= 124) ? 0.75f : 1.0f;
            return Scale({0.75f, 0.6f, 0.25f}, bevel * (0.85f + 0.2f * Speck(x, y, seed)));
        }
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const float brush = 0.92f + 0.1f * Grain(x, y, kSize, seed);
        // The two waves move the skyline at most 14 + 6 = 20 rows from 62, so it stays between
        // rows 42 and 82. The sun, of radius 8 about row 30, is therefore clear of the hills, and
        // the water, which begins below row 92, leaves a strip of land above it.
        const float hill = 62.0f + 14.0f * std::sin(fx * 0.05f + static_cast<float>(n)) + 6.0f * std::sin(fx * 0.13f);
        const float sx = 30.0f + 20.0f * static_cast<float>(n), sy = 30.0f;
        if ((fx - sx) * (fx - sx) + (fy - sy) * (fy - sy) < 64.0f) return {0.98f, 0.9f, 0.6f};
        if (fy < hill) return Scale(Mix(skies[n], {0.95f, 0.95f, 0.9f}, fy / 100.0f), brush);
        if (n % 2 == 0 && fy > 92.0f) {  // water with ripples
            const float ripple = 0.85f + 0.15f * std::sin(fy * 1.7f + fx * 0.2f);
            return Scale(Mix(skies[n], {0.1f, 0.25f, 0.35f}, 0.5f), ripple * brush);
        }
        const int hx = 70 + 8 * n;  // a house on the hill
        if (x >= hx && x < hx + 14 && fy >= hill - 10.0f && fy < hill + 4.0f) return {0.85f, 0.82f, 0.75f};
        if (x >= hx - 1 && x < hx + 15 && fy >= hill - 16.0f + std::abs(static_cast<float>(x - hx - 7)) * 0.8f &&
            fy < hill - 10.0f)
            return {0.6f, 0.2f, 0.15f};
        const float furrow = n % 2 == 1 ? 0.9f + 0.1f * std::sin(fx * 0.6f + fy * 0.3f) : 1.0f;
        return Scale(lands[n], brush * furrow * (0.8f + 0.25f * (fy - hill) / 60.0f));
    });
}

// ---- Everything by name --------------------------------------------------

// The dartboard's face: the board's 150-unit radius (688.2592 units to the
// metre, y down) across the picture, with the sectors and rings the darts
// game scores by, so that where a dart is seen to land is what it scores.
TplPicture Dartboard() {
    // The board's radius spans 64 texels, half the picture, so at 150 units a texel is about 2.34
    // units. The half texel added below measures from texel centres and puts the board's middle
    // between texels 63 and 64.
    constexpr float kUnitsPerTexel = kTownDartboardUnits / 64.0f;
    constexpr float kPiF = 3.14159265f;
    return Paint(kSize, [](int x, int y) -> Rgb {
        const float bx = (static_cast<float>(x) + 0.5f - 64.0f) * kUnitsPerTexel;
        const float by = (static_cast<float>(y) + 0.5f - 64.0f) * kUnitsPerTexel;
        const float r = std::sqrt(bx * bx + by * by);
        const Rgb red{0.78f, 0.1f, 0.08f}, green{0.1f, 0.5f, 0.2f};
        if (r < 4.88664f) return red;
        if (r < 11.01215f) return green;
        if (r >= 120.44535f) {
            // The black surround, a wire ring at its edge.
            return r > 146.0f ? Rgb{0.55f, 0.55f, 0.55f} : Rgb{0.08f, 0.08f, 0.08f};
        }
        // With x given first and y down, the angle is 0 at the bottom and pi at the top, so kPiF -
        // a runs clockwise from the top. The added half sector centres sector 0 there. Straight to
        // the right, a = pi / 2 gives 0.55 pi / 0.1 pi = 5.5, sector 5; just left of the top the
        // division gives 20, which % 20 brings back to 0.
        const float a = std::atan2(bx, by);
        const int sector = static_cast<int>((kPiF - a + kPiF / 20.0f) / (kPiF / 10.0f)) % 20;
        const bool dark = sector % 2 == 0;
        // The outer ring needs only its inner limit, since everything from 120.44535 outwards has
        // already returned as surround.
        const bool scoring = (r >= 67.44939f && r < 74.33199f) || r >= 113.56277f;
        if (scoring) return dark ? red : green;
        return dark ? Rgb{0.1f, 0.1f, 0.1f} : Rgb{0.9f, 0.84f, 0.66f};
    });
}

// The arcade cabinet's screen as it stands switched off between games: the
// night catcher's sky, a few lights falling into the basket, its name.
TplPicture CabinetScreen() {
    return Paint(kSize, [](int x, int y) -> Rgb {
        if (OnCentredText("CATCH", 3, 64, 12, 120, x, y)) return {1.0f, 0.85f, 0.3f};
        // Only the outline is drawn, with side walls 3 texels thick; the inside falls through to
        // the sky.
        const bool basket = y >= 104 && y < 112 && x >= 44 && x < 84 && (y == 111 || x < 47 || x >= 81 || y == 104);
        if (basket) return {0.85f, 0.55f, 0.25f};
        static constexpr int kLights[][2] = {{30, 46}, {64, 70}, {96, 56}, {52, 92}};
        for (const auto& l : kLights)
            if (std::abs(x - l[0]) < 4 && std::abs(y - l[1]) < 4) return {1.0f, 0.95f, 0.55f};
        const bool star = Speck(x, y, 181) > 0.97f;
        return star ? Rgb{0.7f, 0.7f, 0.8f} : Rgb{0.04f, 0.05f, 0.16f + 0.1f * static_cast<float>(y) / 128.0f};
    });
}

TplPicture Named(const std::string& name) {
    if (IsHallPhotoProp(name)) return HallPhotoPicture(name);
    // The road is the asphalt with markings and wear added. Both use the same seeds, so where
    // nothing is painted or worn they match texel for texel.
    if (name == "town_asphalt" || name == "town_road") {
        const bool line = name == "town_road";
        return Paint(kSize, [&](int x, int y) -> Rgb {
            // Across the road u spans the whole width: a dashed centre line,
            // the edge lines and a drain grate at each kerb every repeat.
            if (line && x >= 62 && x < 66 && (y % 64) < 36) return Scale({0.9f, 0.88f, 0.78f}, 0.9f + 0.1f * Speck(x, y, 14));
            // This takes the outer three columns on each side, so the wider test after it paints
            // only columns 3 and 124, a line one texel wide.
            if (line && (x < 3 || x >= 125)) return {0.55f, 0.55f, 0.55f};
            if (line && (x < 4 || x >= 124)) return {0.85f, 0.84f, 0.76f};
            if (line && y >= 100 && y < 114 && (x < 14 || x >= 114)) {
                return (y % 3 == 0 || x == 4 || x == 13 || x == 114 || x == 123) ? Rgb{0.2f, 0.2f, 0.2f}
                                                                                   : Rgb{0.05f, 0.05f, 0.05f};
            }
            const float n = Grain(x, y, kSize, 11);
            const float speck = Speck(x, y, 12) > 0.93f ? 0.1f : 0.0f;
            // A darker patch of repair, and worn wheel tracks.
            const bool patch = x > 80 && x < 108 && y > 20 && y < 44;
            const float wear = line && (std::abs(x - 32) < 10 || std::abs(x - 96) < 10) ? 0.04f : 0.0f;
            return Scale({0.27f, 0.27f, 0.29f}, 0.8f + 0.4f * n + speck - (patch ? 0.12f : 0.0f) + wear);
        });
    }
    if (name == "town_kerb") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            if (y % 64 == 0 || y % 64 == 1) return {0.45f, 0.45f, 0.44f};
            return Scale({0.7f, 0.7f, 0.68f}, 0.88f + 0.12f * Grain(x, y, kSize, 21) + 0.05f * Speck(x, y, 22));
        });
    }
    if (name == "town_paving") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            // Slabs of 32 texels, every other row of them shifted by half,
            // moss in some joints, a cracked slab and stains.
            const int row = y / 32, sx = x + (row % 2) * 16;
            if (sx % 32 == 0 || y % 32 == 0) {
                return Speck(x, y, 33) > 0.75f ? Rgb{0.3f, 0.38f, 0.22f} : Rgb{0.42f, 0.41f, 0.4f};
            }
            const float slab = TownNoise((sx / 32) & 63, row, 64, 31);
            // Row 2 is not shifted, so this picks the slab at columns 32 to 63, rows 64 to 95. The
            // difference is below 1 only where the two offsets are equal, which draws a diagonal
            // one texel wide.
            const bool crack = row == 2 && (sx / 32) % 4 == 1 && std::abs((sx % 32) - (y % 32)) < 1;
            const float stain = Grain(x, y, kSize, 34) > 0.78f ? 0.1f : 0.0f;
            return Scale({0.66f, 0.63f, 0.58f}, 0.86f + 0.14f * slab + 0.08f * Grain(x, y, kSize, 32) +
                                                    0.05f * Speck(x, y, 35) - stain - (crack ? 0.3f : 0.0f));
        });
    }
    if (name == "town_grass") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, kSize, 41), blade = Speck(x, y, 42), clump = TownNoise(x / 2, y / 2, 64, 43);
            if (Speck(x, y, 44) > 0.985f) return clump > 0.5f ? Rgb{0.95f, 0.95f, 0.85f} : Rgb{0.95f, 0.85f, 0.2f};
            return Mix({0.2f, 0.42f, 0.14f}, {0.42f, 0.6f, 0.22f}, 0.5f * n + 0.3f * blade + 0.2f * clump);
        });
    }
    if (name == "town_water") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, kSize, 51);
            // One wave takes 2 * pi / 0.39, about 16 rows, so some eight fit in the picture. The
            // noise shifts the phase by up to 6 radians, nearly a whole wave, which bends the
            // ripples out of straight lines.
            const float ripple = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.39f + 6.0f * n);
            const float glint = Speck(x, y, 52) > 0.97f ? 0.2f : 0.0f;
            return Mix({0.08f, 0.22f, 0.32f}, {0.3f, 0.5f, 0.6f}, 0.5f * ripple * n + 0.15f + glint);
        });
    }
    if (name == "town_roof_tile") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const int row = y / 16;
            const int tx = (x + (row % 2) * 8) % 16;
            // Each row of tiles brightens from 0.75 at its top to about 0.98 at its lower edge, so
            // that the rows seem to overlap; column 0 of a tile is the dark joint.
            const float shade = 0.75f + 0.25f * static_cast<float>(y % 16) / 16.0f - (tx == 0 ? 0.2f : 0.0f);
            const float lichen = Speck(x, y, 62) > 0.96f ? 0.15f : 0.0f;
            return Mix(Scale({0.55f, 0.24f, 0.16f}, shade * (0.9f + 0.2f * TownNoise(row & 63, (x + (row % 2) * 8) / 16, 64, 61))),
                       {0.6f, 0.62f, 0.4f}, lichen);
        });
    }
    if (name == "town_roof_flat") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const bool seam = x % 64 == 0;
            return Scale({0.4f, 0.4f, 0.42f}, 0.75f + 0.15f * Speck(x, y, 71) + 0.15f * Grain(x, y, kSize, 72) -
                                                  (seam ? 0.15f : 0.0f));
        });
    }
    if (name == "town_trim") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            return Scale({0.82f, 0.8f, 0.74f}, 0.88f + 0.1f * Grain(x, y, kSize, 81) + 0.04f * Speck(x, y, 82) -
                                                   (y % 32 == 0 ? 0.15f : 0.0f));
        });
    }
    if (name == "town_door") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            if (x < 12 || x >= 116 || y < 10) return {0.85f, 0.83f, 0.78f};
            if (y < 30) {  // the fanlight over the door
                const float dx = static_cast<float>(x - 64), dy = static_cast<float>(y - 30);
                // The glass is the part above row 30 of a circle of radius 40 about (64, 30), cut
                // off at row 10 by the frame, where dy = -20 still leaves |dx| up to 34. Every
                // twelfth column is a glazing bar.
                if (dx * dx + dy * dy < 40.0f * 40.0f && std::abs(dx) > 1.0f && (x % 12) != 0) return {0.35f, 0.45f, 0.55f};
                return {0.85f, 0.83f, 0.78f};
            }
            if (y < 34) return {0.85f, 0.83f, 0.78f};
            if (x >= 88 && x < 96 && y >= 74 && y < 82) return {0.85f, 0.7f, 0.2f};  // handle
            if (x >= 52 && x < 76 && y >= 60 && y < 66) return {0.8f, 0.65f, 0.2f};  // the letter plate
            // The panels fill columns 29 to 99 in rows 41 to 55 and 87 to 117. `bevel` names their
            // outermost lines by number, so both lines of code must change together.
            const bool panel = (x > 28 && x < 100) && ((y > 40 && y < 56) || (y > 86 && y < 118));
            const bool bevel = panel && (x == 29 || x == 99 || y == 41 || y == 55 || y == 87 || y == 117);
            return Scale({0.35f, 0.18f, 0.1f}, bevel ? 0.6f : (panel ? 0.8f : 1.0f + 0.1f * TownNoise(x / 4, y / 2, 32, 91)));
        });
    }
    if (name == "town_bark" || name == "town_wood") {
        const bool bark = name == "town_bark";
        const Rgb base = bark ? Rgb{0.33f, 0.24f, 0.16f} : Rgb{0.6f, 0.42f, 0.24f};
        return Paint(kSize, [base, bark](int x, int y) -> Rgb {
            const float streak = TownNoise(x / 2, y / 16, 64, 101);
            const float fine = Speck(x, y / 4, 102);
            const bool knot = !bark && ((x - 40) * (x - 40) + (y - 70) * (y - 70) < 20);
            // The noise moves the furrows sideways together, by up to 6 columns for each block of
            // eight rows, so they wander but stay 11 apart.
            const bool furrow = bark && (x + static_cast<int>(6.0f * TownNoise(0, y / 8, 64, 103))) % 11 == 0;
            return Scale(base, 0.72f + 0.3f * streak + 0.08f * fine - (knot || furrow ? 0.3f : 0.0f));
        });
    }
    if (name == "town_leaves") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const float n = Grain(x, y, kSize, 111), leaf = Speck(x, y, 112);
            return Mix({0.1f, 0.3f, 0.08f}, {0.36f, 0.58f, 0.18f}, 0.5f * n + 0.5f * leaf);
        });
    }
    if (name == "town_metal") {
        return Paint(64, [](int x, int y) -> Rgb {
            return Scale({0.16f, 0.24f, 0.2f}, 0.85f + 0.3f * TownNoise(x, y, 64, 121));
        });
    }
    if (name == "town_red") {
        return Paint(64, [](int x, int y) -> Rgb {
            return Scale({0.75f, 0.1f, 0.08f}, 0.85f + 0.25f * TownNoise(x, y, 64, 131));
        });
    }
    if (name == "town_lampglass") return Paint(16, [](int, int) -> Rgb { return {1.0f, 0.92f, 0.62f}; });
    if (name == "town_plates") return StreetPlates();
    if (name == "town_floorboards") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            if (x % 32 == 0) return {0.25f, 0.16f, 0.1f};
            // Each board's joints lie 48 rows from its neighbour's, half the 96-row length: board
            // 0 has them at rows 0 and 96, board 1 at row 48.
            const int plank = x / 32, joint = (y + plank * 48) % 96;
            if (joint == 0) return {0.3f, 0.2f, 0.12f};
            const float tone = TownNoise(plank, (y + plank * 48) / 96, 8, 141);
            const bool nail = joint < 4 && (x % 32 == 4 || x % 32 == 28) && joint > 1;
            if (nail) return {0.2f, 0.2f, 0.2f};
            return Scale({0.58f, 0.4f, 0.24f}, 0.78f + 0.25f * tone + 0.1f * TownNoise(x / 2, y / 12, 64, 142) +
                                                   0.04f * Speck(x, y, 143));
        });
    }
    if (name == "town_wallpaper") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            const bool stripe = (x / 16) % 2 == 0;
            const int cx = x % 16 - 8, cy = y % 24 - 12;
            const bool flower = std::abs(cx) + std::abs(cy) < 4 && (std::abs(cx) < 1 || std::abs(cy) < 1 || std::abs(cx) == std::abs(cy));
            const Rgb base = stripe ? Rgb{0.86f, 0.8f, 0.64f} : Rgb{0.8f, 0.72f, 0.56f};
            return flower && stripe ? Rgb{0.7f, 0.45f, 0.3f} : Scale(base, 0.96f + 0.04f * Speck(x, y, 151));
        });
    }
    if (name == "town_rug") {
        return Paint(kSize, [](int x, int y) -> Rgb {
            // `e` is the distance to the nearest edge, so the border is nested rectangles, gold at
            // 0 and 3 and red between. The 127 is kSize - 1 and has to follow it.
            const int e = std::min(std::min(x, 127 - x), std::min(y, 127 - y));
            if (e < 6) return e % 3 == 0 ? Rgb{0.85f, 0.75f, 0.5f} : Rgb{0.45f, 0.1f, 0.1f};
            const int dx = std::abs(x - 64), dy = std::abs(y - 64);
            const bool diamond = (dx + dy) % 24 < 4;
            const float weave = 0.9f + 0.1f * Speck(x, y, 161);
            return Scale(diamond ? Rgb{0.85f, 0.7f, 0.35f} : (dx + dy < 30 ? Rgb{0.2f, 0.25f, 0.45f} : Rgb{0.55f, 0.12f, 0.12f}), weave);
        });
    }
    if (name == "town_dartboard") return Dartboard();
    if (name == "town_cabscreen") return CabinetScreen();
    if (name == "town_football") {
        // White with dark patches: the ball's quads take half a repeat each.
        return Paint(64, [](int x, int y) -> Rgb {
            // cx and cy run from -16 to 15 about points 32 apart, the first at texel 0. Texel 63
            // gives -1, so a patch cut by one edge goes on at the opposite one and the picture
            // repeats without a seam.
            const int cx = (x + 16) % 32 - 16, cy = (y + 16) % 32 - 16;
            const bool patch = std::abs(cx) + std::abs(cy) < 9;
            return patch ? Rgb{0.12f, 0.12f, 0.14f} : Scale({0.95f, 0.95f, 0.92f}, 0.95f + 0.05f * Speck(x, y, 171));
        });
    }
    if (name == "town_ceiling") return Paint(32, [](int x, int y) -> Rgb { return Scale({0.92f, 0.92f, 0.9f}, 0.95f + 0.05f * TownNoise(x, y, 64, 151)); });
    if (name.rfind("town_painting_", 0) == 0) {
        // 14 is the length of the prefix. atoi gives 0 when no number follows, which selects
        // painting 0; a number out of range falls through to the plain grey at the end.
        const int n = std::atoi(name.c_str() + 14);
        if (n >= 0 && n < kTownPaintings) return Painting(n);
    }
    for (int i = 0; i < kTownWallStyles; ++i) {
        const std::string wall = std::string("town_wall_") + kStyles[i].name;
        if (name == wall) return Wall(kStyles[i], false, 200u + uint32_t(i));
        if (name == wall + "_b") return Wall(kStyles[i], true, 220u + uint32_t(i));
        // Shop names are not taken apart: each possible one is built with TownShopTexture and
        // compared, so the format is written in one place. Twelve trades and sixteen keepers make
        // 192 names a style, and a name that matches nothing costs all of them.
        for (int t = 0; t < kTownTrades; ++t)
            for (int k = 0; k < kTownKeepers; ++k)
                if (name == TownShopTexture(i, t, k)) return Shop(kStyles[i], i, t, k);
    }
    // An unknown name is not an error: it gets this small grey picture, and TownDictionary still
    // writes an entry under that name.
    return Paint(8, [](int, int) -> Rgb { return {0.5f, 0.5f, 0.5f}; });
}

}  // namespace

// Adding the count after the first % lets negative numbers wrap too: -1 gives -1 + 6 = 5, "pink",
// and 7 gives 1, "yellowbrick".
const char* TownWallStyle(int style) { return kStyles[((style % kTownWallStyles) + kTownWallStyles) % kTownWallStyles].name; }
const char* TownTrade(int trade) { return kTrades[((trade % kTownTrades) + kTownTrades) % kTownTrades]; }
const char* TownKeeper(int keeper) { return kKeepers[((keeper % kTownKeepers) + kTownKeepers) % kTownKeepers]; }

// Numbers a whole cycle apart give the same name: (6, 12, 16) and (0, 0, 0) are both
// "town_shop_redbrick_0_0".
std::string TownShopTexture(int style, int trade, int keeper) {
    // At most 31 characters are stored: "town_shop_yellowbrick_11_15" is 27.
    return std::string("town_shop_") + TownWallStyle(style) + "_" +
           std::to_string(((trade % kTownTrades) + kTownTrades) % kTownTrades) + "_" +
           std::to_string(((keeper % kTownKeepers) + kTownKeepers) % kTownKeepers);
}

TplPicture TownTexture(const std::string& name) { return Named(name); }

// Entries keep the order of `names`. A name given twice is painted and entered twice, so removing
// duplicates is left to the caller.
std::vector<uint8_t> TownDictionary(const std::vector<std::string>& names) {
    std::vector<TexDictEntry> entries;
    for (const std::string& n : names) entries.push_back({n, WriteTplImage(Named(n))});
    return WriteTexDictionary(entries);
}

}  // namespace formats

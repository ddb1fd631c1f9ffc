#include "writers/formats/SampleMathTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace math_pictures {

constexpr uint32_t kClear = 0u, kWhite = 0xFFFFFFFFu, kInk = 0x303030FFu;

using paint::Box;
using paint::Filled;
using paint::MaskOf;

void Add(std::vector<TexDictEntry>& entries, const std::string& name, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
    entries.push_back({name + "_x", WriteTplImage(MaskOf(pic))});
}

void Disc(TplPicture& pic, float cx, float cy, float r, uint32_t colour) {
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) < r) pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
        }
    }
}

// A triangle standing on its base: apex (cx, top), base from cx - half to
// cx + half at bottom.
void Triangle(TplPicture& pic, int cx, int top, int bottom, int half, uint32_t colour) {
    for (int y = top; y < bottom; ++y) {
        const int w = half * (y - top) / std::max(bottom - top, 1);
        Box(pic, cx - w, y, cx + w + 1, y + 1, colour);
    }
}

// The board: a slate in a wooden frame with a chalk ledge.
TplPicture Board() {
    TplPicture pic = Filled(128, 96, 0x6A4A2CFFu);
    Box(pic, 4, 4, 124, 92, 0x2A3A4AFFu);
    Box(pic, 8, 84, 120, 86, 0xC8C8C0FFu);
    return pic;
}

// A ring with a dot: the pointer, tinted per player.
TplPicture Cursor() {
    TplPicture pic = Filled(32, 32, kClear);
    Disc(pic, 16.0f, 16.0f, 15.0f, kWhite);
    Disc(pic, 16.0f, 16.0f, 11.0f, kClear);
    Disc(pic, 16.0f, 16.0f, 4.0f, kWhite);
    return pic;
}

TplPicture Circle() {
    TplPicture pic = Filled(64, 64, kClear);
    Disc(pic, 32.0f, 32.0f, 31.0f, kInk);
    Disc(pic, 32.0f, 32.0f, 27.0f, kWhite);
    return pic;
}

TplPicture Square() {
    TplPicture pic = Filled(64, 64, kInk);
    Box(pic, 4, 4, 60, 60, kWhite);
    return pic;
}

// n triangles (1 to 6) in two rows of three.
TplPicture Triangles(int n) {
    TplPicture pic = Filled(72, 48, kClear);
    for (int i = 0; i < n; ++i) {
        const int cx = 12 + 24 * (i % 3), top = 2 + 24 * (i / 3);
        Triangle(pic, cx, top, top + 20, 10, kWhite);
    }
    return pic;
}

// A thing of a height: a body and a roof or a top, its picture as tall as
// the thing is ranked.
struct Thing {
    const char* name;
    int height;  // its rank, 24 to 96; the picture is three quarters of it
    int width;   // of the body, twice the picture's
    uint32_t colour;
    int top;     // 0 flat, 1 roof, 2 spire, 3 rounded
};

const Thing kHeights[] = {
    {"height_barn", 56, 44, 0xA03028FFu, 1},       {"height_birdhouse", 30, 16, 0xC89040FFu, 1},
    {"height_cathedral", 88, 40, 0xB0A890FFu, 2},  {"height_doghouse", 28, 26, 0xB07040FFu, 1},
    {"height_eiffltower", 94, 30, 0x806050FFu, 2}, {"height_house", 48, 36, 0xD8C8A0FFu, 1},
    {"height_mailbox", 26, 12, 0x3050A0FFu, 3},    {"height_phonebooth", 44, 16, 0xC02020FFu, 0},
    {"height_pyramid", 64, 60, 0xD8B060FFu, 4},    {"height_skyscraper", 96, 24, 0x7080A0FFu, 0},
    {"height_tent", 32, 40, 0x40A040FFu, 4},       {"height_tombstone", 24, 18, 0x909090FFu, 3},
};

TplPicture Tall(const Thing& t) {
    const int h = t.height * 3 / 4, half = t.width / 4;
    TplPicture pic = Filled(32, h, kClear);
    switch (t.top) {
        case 1:
            Box(pic, 16 - half, h / 3, 16 + half, h, t.colour);
            Triangle(pic, 16, 0, h / 3, half + 2, t.colour);
            break;
        case 2:
            Box(pic, 16 - half, h / 2, 16 + half, h, t.colour);
            Triangle(pic, 16, 0, h / 2, half / 2 + 2, t.colour);
            break;
        case 3:
            Box(pic, 16 - half, half, 16 + half, h, t.colour);
            Disc(pic, 16.0f, float(half), float(half), t.colour);
            break;
        case 4: Triangle(pic, 16, 0, h, half, t.colour); break;
        default:
            Box(pic, 16 - half, 0, 16 + half, h, t.colour);
            for (int y = 4; y + 4 < h; y += 8) Box(pic, 16 - half + 3, y, 16 + half - 3, y + 3, 0xE0E0A0FFu);
            break;
    }
    return pic;
}

// A thing of a size: a disc as wide as the thing is ranked.
struct Sized {
    const char* name;
    float radius;  // 2 to 31
    uint32_t colour;
    bool ring;
};

const Sized kSizes[] = {
    {"size_amoeba", 2.0f, 0x80C080FFu, false},      {"size_ant", 3.0f, 0x402010FFu, false},
    {"size_basktball", 12.0f, 0xE07020FFu, false},  {"size_bridge", 28.0f, 0x808080FFu, false},
    {"size_chair", 14.0f, 0xA06030FFu, false},      {"size_dumptruck", 22.0f, 0xE0C020FFu, false},
    {"size_fruitbasket", 13.0f, 0xC09050FFu, false}, {"size_kcar", 20.0f, 0x4060C0FFu, false},
    {"size_key", 5.0f, 0xD0B040FFu, false},         {"size_mosquito", 2.5f, 0x505050FFu, false},
    {"size_saturn", 31.0f, 0xE0C890FFu, true},      {"size_ship", 30.0f, 0x505870FFu, false},
    {"size_slicepizza", 9.0f, 0xE0A040FFu, false},  {"size_thumbtack", 4.0f, 0xD02020FFu, false},
    {"size_watermelon", 12.5f, 0x30A030FFu, false}, {"size_whale", 29.0f, 0x405080FFu, false},
};

TplPicture Size(const Sized& s) {
    TplPicture pic = Filled(40, 40, kClear);
    if (s.ring) Box(pic, 0, 19, 40, 21, 0xC0A060FFu);
    Disc(pic, 20.0f, 20.0f, 0.625f * s.radius * (s.ring ? 0.7f : 1.0f), s.colour);
    return pic;
}

// A thing of a speed: a body with as many speed lines behind it as it is
// quick (0 to 6).
struct Mover {
    const char* name;
    int lines;
    uint32_t colour;
    bool wheels;
};

const Mover kSpeeds[] = {
    {"speed_bike", 2, 0x2080C0FFu, true},     {"speed_golfcart", 2, 0xF0F0F0FFu, true},
    {"speed_lawnmow", 1, 0xC03020FFu, true},  {"speed_person", 1, 0xD0A070FFu, false},
    {"speed_plane", 5, 0xD0D0E0FFu, false},   {"speed_puppy", 2, 0xA07040FFu, false},
    {"speed_racecar", 4, 0xE02020FFu, true},  {"speed_rocket", 6, 0xE0E0E0FFu, false},
    {"speed_sloth", 0, 0x806040FFu, false},   {"speed_snail", 0, 0xB09060FFu, false},
    {"speed_train", 3, 0x303030FFu, true},    {"speed_turtle", 0, 0x308030FFu, false},
    {"speed_worm", 0, 0xE08080FFu, false},
};

TplPicture Speed(const Mover& m) {
    TplPicture pic = Filled(48, 32, kClear);
    Box(pic, 20, 8, 46, 22, m.colour);
    Box(pic, 20, 8, 46, 10, kInk);
    if (m.wheels) {
        Disc(pic, 25.0f, 25.0f, 4.0f, kInk);
        Disc(pic, 41.0f, 25.0f, 4.0f, kInk);
    }
    for (int i = 0; i < m.lines; ++i) Box(pic, 1 + (i % 2) * 3, 3 + i * 4, 17, 5 + i * 4, kWhite);
    return pic;
}

NamedBytes Dictionary(const char* name, const std::vector<TexDictEntry>& entries) {
    return {std::string(name) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace math_pictures

void AppendSampleMathTextures(std::vector<NamedBytes>& members) {
    using namespace math_pictures;
    {
        std::vector<TexDictEntry> e;
        e.push_back({"math_back", WriteTplImage(Board())});
        Add(e, "math_cursor", Cursor());
        Add(e, "math_circle", Circle());
        Add(e, "math_square", Square());
        for (int n = 1; n <= 6; ++n) Add(e, "tri0" + std::to_string(n), Triangles(n));
        members.push_back(Dictionary("MG_Math", e));
    }
    {
        std::vector<TexDictEntry> e;
        for (const Thing& t : kHeights) Add(e, t.name, Tall(t));
        members.push_back(Dictionary("MG_Math1", e));
    }
    {
        std::vector<TexDictEntry> e;
        for (const Sized& s : kSizes) Add(e, s.name, Size(s));
        members.push_back(Dictionary("MG_Math2", e));
    }
    {
        std::vector<TexDictEntry> e;
        for (const Mover& m : kSpeeds) Add(e, m.name, Speed(m));
        members.push_back(Dictionary("MG_Math3", e));
    }
}

}  // namespace formats

#include "writers/formats/SampleLessonTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace lesson_pictures {

constexpr uint32_t kClear = 0u;
constexpr uint32_t kChalk = 0xE8E8E0FFu;
constexpr uint32_t kNunchukGround = 0x2E6A3AFFu, kRemoteGround = 0x2E4A8AFFu, kRim = 0xE8E8E0FFu;

using paint::Box;
using paint::Filled;
using paint::MaskOf;

void AddPicture(std::vector<TexDictEntry>& entries, const std::string& name, bool mask, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
    if (mask) entries.push_back({name + "_x", WriteTplImage(MaskOf(pic))});
}

// A green chalkboard in a wooden frame, a chalk line along its foot.
TplPicture Chalkboard(int width, int height, bool split) {
    TplPicture pic = Filled(width, height, 0x7A5230FFu);
    Box(pic, 4, 4, width - 4, height - 4, 0x24483AFFu);
    Box(pic, 8, height - 10, width - 8, height - 8, 0xC8C8C0FFu);
    if (split) Box(pic, 8, height / 2, width - 8, height / 2 + 1, 0x5A7A6AFFu);
    return pic;
}

// The panel behind the word being formed: a pale slate with rounded ends.
TplPicture Panel() {
    TplPicture pic = Filled(64, 32, kClear);
    Box(pic, 3, 0, 61, 32, 0x3A5A4CE0u);
    Box(pic, 0, 3, 64, 29, 0x3A5A4CE0u);
    Box(pic, 4, 26, 60, 27, kChalk);
    return pic;
}

// A round icon of the remote's (blue) or the nunchuk's (green) colour.
TplPicture Ground(bool nunchuk) {
    TplPicture pic = Filled(64, 64, kClear);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
            if (r < 31.0f) pic.rgba[size_t(y) * 64 + size_t(x)] = r >= 28.0f ? kRim : nunchuk ? kNunchukGround : kRemoteGround;
        }
    }
    return pic;
}

// An arrow through the icon's middle: dx, dy one of -1, 0, 1.
void Arrow(TplPicture& pic, int dx, int dy) {
    for (int t = -14; t <= 10; ++t) Box(pic, 32 + t * dx - 3, 32 + t * dy - 3, 32 + t * dx + 3, 32 + t * dy + 3, kChalk);
    for (int k = 0; k < 10; ++k) {
        const int tipX = 32 + 14 * dx, tipY = 32 + 14 * dy;
        const int bx = tipX - k * dx, by = tipY - k * dy;
        Box(pic, bx - k * (dy != 0 ? 1 : 0) - 1, by - k * (dx != 0 ? 1 : 0) - 1, bx + k * (dy != 0 ? 1 : 0) + 2,
            by + k * (dx != 0 ? 1 : 0) + 2, kChalk);
    }
}

// Two short arrows back to back: a shake along an axis.
void Shake(TplPicture& pic, bool across) {
    for (int s : {-1, 1}) {
        for (int k = 0; k < 8; ++k) {
            if (across) {
                Box(pic, 32 + s * (8 + k), 32 - (8 - k), 33 + s * (8 + k), 32 + (8 - k), kChalk);
            } else {
                Box(pic, 32 - (8 - k), 32 + s * (8 + k), 32 + (8 - k), 33 + s * (8 + k), kChalk);
            }
        }
    }
    Box(pic, across ? 20 : 30, across ? 30 : 20, across ? 44 : 34, across ? 34 : 44, kChalk);
}

// Most of a ring with a tick at its open end: a twist one way or the other.
void Twist(TplPicture& pic, bool left) {
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
            const bool open = left ? (x > 32 && y < 32) : (x < 32 && y < 32);
            if (r >= 14.0f && r < 19.0f && !open) pic.rgba[size_t(y) * 64 + size_t(x)] = kChalk;
        }
    }
    Box(pic, left ? 34 : 22, 8, left ? 42 : 30, 18, kChalk);
}

// A letter drawn in blocks: 'Z', 'A' or 'B', at (x, y), 16 by 20.
void Letter(TplPicture& pic, char c, int x, int y, uint32_t ink) {
    switch (c) {
        case 'Z':
            Box(pic, x, y, x + 16, y + 4, ink);
            Box(pic, x, y + 16, x + 16, y + 20, ink);
            for (int k = 0; k < 12; ++k) Box(pic, x + 12 - k, y + 4 + k, x + 16 - k, y + 5 + k, ink);
            break;
        case 'A':
            Box(pic, x, y, x + 16, y + 4, ink);
            Box(pic, x, y, x + 4, y + 20, ink);
            Box(pic, x + 12, y, x + 16, y + 20, ink);
            Box(pic, x, y + 9, x + 16, y + 13, ink);
            break;
        default:
            Box(pic, x, y, x + 4, y + 20, ink);
            Box(pic, x, y, x + 13, y + 4, ink);
            Box(pic, x, y + 8, x + 13, y + 12, ink);
            Box(pic, x, y + 16, x + 13, y + 20, ink);
            Box(pic, x + 12, y + 3, x + 16, y + 17, ink);
            break;
    }
}

struct Icon {
    const char* name;
    bool nunchuk;
    int glyph;  // 0 arrow, 1 shake across, 2 shake up and down, 3 twist left, 4 twist right, 5 letters
    int dx, dy;
    const char* letters;
};

// One icon per gesture kind, in kind order.
const Icon kIcons[] = {
    {"icon_nun_sh_rl", true, 1, 0, 0, nullptr},  {"icon_nun_sh_ud", true, 2, 0, 0, nullptr},
    {"icon_rem_sh_rl", false, 1, 0, 0, nullptr}, {"icon_rem_sh_ud", false, 2, 0, 0, nullptr},
    {"icon_nun_d", true, 0, 0, 1, nullptr},      {"icon_nun_t_r", true, 0, 1, 0, nullptr},
    {"icon_nun_twi_l", true, 3, 0, 0, nullptr},  {"icon_nun_twi_r", true, 4, 0, 0, nullptr},
    {"icon_nun_u", true, 0, 0, -1, nullptr},     {"icon_nun_z", true, 5, 0, 0, "Z"},
    {"icon_nun_z_mash1", true, 5, 0, 0, "ZZ"},   {"icon_nun_z_mash2", true, 5, 1, 0, "ZZ"},
    {"icon_nun_l", true, 0, -1, 0, nullptr},     {"icon_rem_d", false, 0, 0, 1, nullptr},
    {"icon_rem_l", false, 0, -1, 0, nullptr},    {"icon_rem_r", false, 0, 1, 0, nullptr},
    {"icon_rem_r_ab", false, 5, 0, 0, "AB"},     {"icon_rem_t_l", false, 0, -1, 0, nullptr},
    {"icon_rem_twi_l", false, 3, 0, 0, nullptr}, {"icon_rem_twi_r", false, 4, 0, 0, nullptr},
    {"icon_rem_u", false, 0, 0, -1, nullptr},
};

TplPicture IconPicture(const Icon& icon) {
    TplPicture pic = Ground(icon.nunchuk);
    switch (icon.glyph) {
        case 0: Arrow(pic, icon.dx, icon.dy); break;
        case 1: Shake(pic, true); break;
        case 2: Shake(pic, false); break;
        case 3: Twist(pic, true); break;
        case 4: Twist(pic, false); break;
        default: {
            const int n = int(std::string(icon.letters).size());
            // The second mash picture sits its letters lower: the two swap.
            const int y = 22 + (icon.dx != 0 ? 6 : 0);
            for (int i = 0; i < n; ++i) Letter(pic, icon.letters[i], 32 - 10 * n + 20 * i + 2, y, kChalk);
            break;
        }
    }
    return pic;
}

// The A button: a white disc with a dark letter.
TplPicture ButtonA() {
    TplPicture pic = Filled(64, 64, kClear);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (std::hypot(float(x) - 31.5f, float(y) - 31.5f) < 30.0f) pic.rgba[size_t(y) * 64 + size_t(x)] = 0xF0F0F0FFu;
        }
    }
    Letter(pic, 'A', 24, 22, 0x303030FFu);
    return pic;
}

NamedBytes LessonDictionary(const char* name, const std::vector<TexDictEntry>& entries) {
    return {std::string(name) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace lesson_pictures

void AppendSampleLessonTextures(std::vector<NamedBytes>& members) {
    using namespace lesson_pictures;
    for (bool twoPlayer : {false, true}) {
        std::vector<TexDictEntry> e;
        AddPicture(e, "enterbg", true, Panel());
        AddPicture(e, twoPlayer ? "wrdpuzz_2p" : "wrdpuzz", false, Chalkboard(128, 96, twoPlayer));
        members.push_back(LessonDictionary(twoPlayer ? "MG_English2P" : "MG_English", e));
    }
    {
        std::vector<TexDictEntry> e;
        for (const Icon& icon : kIcons) AddPicture(e, icon.name, true, IconPicture(icon));
        AddPicture(e, "HUD_buttonWii_A", false, ButtonA());
        members.push_back(LessonDictionary("MG_Chem", e));
    }
    {
        std::vector<TexDictEntry> e;
        for (int i = 0; i < 4; ++i) AddPicture(e, kIcons[i].name, true, IconPicture(kIcons[i]));
        members.push_back(LessonDictionary("MG_CowDance", e));
    }
}

}  // namespace formats

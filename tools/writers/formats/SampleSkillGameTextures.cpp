#include "writers/formats/SampleSkillGameTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/TexDictionary.h"

namespace formats {

namespace {
namespace skill {

TplPicture Blank(int side) {
    TplPicture pic;
    pic.width = pic.height = uint16_t(side);
    pic.rgba.assign(size_t(side) * size_t(side), 0u);
    return pic;
}

void Set(TplPicture& pic, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

// Every pixel whose centre lies between two radii of the centre.
void Ring(TplPicture& pic, float inner, float outer, uint32_t colour) {
    const float c = float(pic.width) * 0.5f;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (r >= inner && r < outer) Set(pic, x, y, colour);
        }
    }
}

void Fill(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(pic, x, y, colour);
}

// A round button face with a light rim.
TplPicture Button(uint32_t face) {
    TplPicture pic = Blank(32);
    Ring(pic, 0.0f, 14.0f, face);
    Ring(pic, 14.0f, 16.0f, 0xF0F0F0FFu);
    return pic;
}

// An arrow pointing up: a triangle over a shaft.
TplPicture Arrow(uint32_t colour) {
    TplPicture pic = Blank(32);
    for (int y = 2; y < 16; ++y) Fill(pic, 16 - (y - 2), y, 16 + (y - 2), y + 1, colour);
    Fill(pic, 12, 16, 20, 30, colour);
    return pic;
}

// The dial: a dark face with forty ticks, every fifth long, and a pointer
// notch at the top.
TplPicture Dial() {
    TplPicture pic = Blank(64);
    Ring(pic, 0.0f, 31.0f, 0x303038FFu);
    Ring(pic, 29.0f, 31.0f, 0xA0A0A8FFu);
    for (int n = 0; n < 40; ++n) {
        const float a = float(n) * 3.14159265f / 20.0f;
        const float from = n % 5 == 0 ? 20.0f : 24.0f;
        for (float r = from; r < 28.0f; r += 0.5f)
            Set(pic, int(32.0f + r * std::sin(a)), int(32.0f - r * std::cos(a)), 0xE8E8E8FFu);
    }
    Ring(pic, 0.0f, 5.0f, 0xA0A0A8FFu);
    return pic;
}

// The body: a steel block with a darker keyway band.
TplPicture LockBody() {
    TplPicture pic = Blank(64);
    Fill(pic, 4, 8, 60, 60, 0x8890A0FFu);
    Fill(pic, 4, 8, 60, 12, 0xB0B8C8FFu);
    Fill(pic, 8, 56, 56, 60, 0x606878FFu);
    return pic;
}

// The hasp: an upturned U of round bar.
TplPicture Hasp() {
    TplPicture pic = Blank(64);
    TplPicture half = Blank(64);
    Ring(half, 16.0f, 24.0f, 0xC0C8D0FFu);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) Set(pic, x, y, half.rgba[size_t(y) * 64 + size_t(x)]);
    Fill(pic, 8, 32, 16, 64, 0xC0C8D0FFu);
    Fill(pic, 48, 32, 56, 64, 0xC0C8D0FFu);
    return pic;
}

// The turning arrow: a curved stroke with a head at its right end.
TplPicture TurnArrow() {
    TplPicture pic = Blank(32);
    TplPicture arc = Blank(32);
    Ring(arc, 9.0f, 13.0f, 0xFFFFFFFFu);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) Set(pic, x, y, arc.rgba[size_t(y) * 32 + size_t(x)]);
    for (int y = 0; y < 7; ++y) Fill(pic, 22 + y / 2, 16 + y, 31 - y / 2, 17 + y, 0xFFFFFFFFu);
    return pic;
}

// The darts sight: a ring with a cross through its centre.
TplPicture Sight() {
    TplPicture pic = Blank(32);
    Ring(pic, 11.0f, 13.0f, 0xFFFFFFFFu);
    Fill(pic, 15, 3, 17, 29, 0xFFFFFFFFu);
    Fill(pic, 3, 15, 29, 17, 0xFFFFFFFFu);
    return pic;
}

// A tally mark, upright or lying.
TplPicture Tally(bool upright) {
    TplPicture pic = Blank(16);
    if (upright) {
        Fill(pic, 7, 1, 9, 15, 0xF0F0F0FFu);
    } else {
        Fill(pic, 1, 7, 15, 9, 0xF0F0F0FFu);
    }
    return pic;
}

// A soft dark patch.
TplPicture Shadow() {
    TplPicture pic = Blank(16);
    const float c = 8.0f;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            if (r < 1.0f) Set(pic, x, y, 0x10101000u | uint32_t(std::lround(160.0f * (1.0f - r))));
        }
    }
    return pic;
}

// The ball icon: white with dark patches.
TplPicture Ball() {
    TplPicture pic = Blank(32);
    Ring(pic, 0.0f, 15.0f, 0xF4F4F4FFu);
    Ring(pic, 15.0f, 16.0f, 0x404040FFu);
    Fill(pic, 13, 12, 19, 18, 0x202020FFu);
    Fill(pic, 4, 14, 8, 19, 0x202020FFu);
    Fill(pic, 24, 14, 28, 19, 0x202020FFu);
    Fill(pic, 13, 3, 19, 6, 0x202020FFu);
    Fill(pic, 13, 26, 19, 29, 0x202020FFu);
    return pic;
}

// The picture at half its size, each pixel the mean of the four it covers:
// the archive keeps to a town's size.
TplPicture Half(const TplPicture& pic) {
    TplPicture out = Blank(pic.width / 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {};
            for (int k = 0; k < 4; ++k) {
                const uint32_t t = pic.rgba[size_t(2 * y + k / 2) * pic.width + size_t(2 * x + k % 2)];
                for (int c = 0; c < 4; ++c) sum[c] += (t >> (24 - 8 * c)) & 0xFFu;
            }
            uint32_t mean = 0;
            for (int c = 0; c < 4; ++c) mean |= (sum[c] / 4) << (24 - 8 * c);
            out.rgba[size_t(y) * out.width + size_t(x)] = mean;
        }
    }
    return out;
}

void Add(std::vector<TexDictEntry>& entries, const char* name, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(Half(pic))});
}

// A picture and the mask the game names beside it, the picture's alpha as
// grey.
void AddMasked(std::vector<TexDictEntry>& entries, const char* name, const char* mask, const TplPicture& pic) {
    Add(entries, name, pic);
    TplPicture grey = pic;
    std::transform(pic.rgba.begin(), pic.rgba.end(), grey.rgba.begin(),
                   [](uint32_t t) { return (t & 0xFFu) * 0x01010100u | 0xFFu; });
    Add(entries, mask, grey);
}

void Put(std::vector<NamedBytes>& members, const char* name, const std::vector<TexDictEntry>& entries) {
    members.push_back({std::string(name) + ".txd", WriteTexDictionary(entries)});
}

}  // namespace skill
}  // namespace

std::vector<NamedBytes> SampleSkillGameTextureMembers() {
    using namespace skill;
    std::vector<NamedBytes> members;
    {
        // Three buttons share one mask.
        std::vector<TexDictEntry> e;
        Add(e, "HRbutton_L3", Button(0x3060C0FFu));
        Add(e, "HRbutton_R3a", Button(0x30A040FFu));
        AddMasked(e, "HRbutton_R3", "HRbutton_x", Button(0xC03030FFu));
        AddMasked(e, "Wii_ctrl_stick", "Wii_ctrl_stick_x", Button(0x505058FFu));
        AddMasked(e, "HRanalog_arrow", "HRanalog_arrow_x", Arrow(0xFFFFFFFFu));
        TplPicture glow = Blank(32);
        Ring(glow, 10.0f, 16.0f, 0xFFF0A0C0u);
        AddMasked(e, "HRbutton_glow", "HRbutton_glow_x", glow);
        TplPicture good = Blank(32);
        Ring(good, 11.0f, 15.0f, 0x40E060FFu);
        AddMasked(e, "HRbutton_sucess", "HRbutton_sucess_x", good);
        TplPicture fail = Blank(32);
        for (int i = 4; i < 28; ++i) {
            Fill(fail, i - 1, i, i + 2, i + 1, 0xE04040FFu);
            Fill(fail, 30 - i, i, 33 - i, i + 1, 0xE04040FFu);
        }
        AddMasked(e, "HRbutton_fail", "HRbutton_fail_x", fail);
        TplPicture pad = Blank(32);
        Fill(pad, 12, 4, 20, 28, 0xD8D8E0FFu);
        Fill(pad, 4, 12, 28, 20, 0xD8D8E0FFu);
        AddMasked(e, "Wii_pad", "Wii_pad_x", pad);
        Put(members, "MG_KpUps", e);
    }
    {
        std::vector<TexDictEntry> e;
        AddMasked(e, "LockDial", "LockDial_x", Dial());
        AddMasked(e, "LockBody", "LockBody_x", LockBody());
        AddMasked(e, "LockArm", "LockArm_x", Hasp());
        AddMasked(e, "LockArrowR", "LockArrowR_x", TurnArrow());
        Put(members, "MG_Lock", e);
    }
    {
        std::vector<TexDictEntry> e;
        AddMasked(e, "dart_model", "dart_model_x", Sight());
        AddMasked(e, "dart_tally_ver", "dart_tally_ver_x", Tally(true));
        AddMasked(e, "dart_tally_hor", "dart_tally_hor_x", Tally(false));
        AddMasked(e, "dart_shad", "dart_shad_x", Shadow());
        Put(members, "MG_Darts", e);
    }
    {
        std::vector<TexDictEntry> e;
        AddMasked(e, "HUDIcon_soccer", "HUDIcon_soccer_x", Ball());
        Put(members, "soccer", e);
    }
    return members;
}

}  // namespace formats

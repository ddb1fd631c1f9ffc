/*
 * Draws the minigames' pictures pixel by pixel and packs them into named texture dictionaries. The
 * small drawing functions each return a picture, made by laying boxes or a disc on a ground, later
 * shapes covering earlier ones. Add encodes a picture, with a mask derived from it where a mask
 * name is given, and Dictionary packs the entries into one "<name>.txd" member.
 * SampleMinigameTextureMembers runs these steps block by block and passes its list to the lesson
 * writers in between, so moving a block or a call changes the order of the members.
 */
#include "writers/formats/SampleMinigameTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"
#include "writers/formats/SampleGeographyTextures.h"
#include "writers/formats/SampleArtTextures.h"
#include "writers/formats/SampleBiologyTextures.h"
#include "writers/formats/SampleDissectionAnimals.h"
#include "writers/formats/SampleLessonTextures.h"
#include "writers/formats/SamplePhotoTextures.h"
#include "writers/formats/SampleMathTextures.h"

namespace formats {

namespace {

// Colours are written 0xRRGGBBAA, so zero has zero alpha too and is fully transparent.
constexpr uint32_t kClear = 0u;

using paint::Box;
using paint::Filled;
using paint::MaskOf;

// A disc of a colour, its rim another, on a clear ground.
TplPicture Disc(int side, uint32_t fill, uint32_t rim, float rimWidth) {
    TplPicture pic = Filled(side, side, kClear);
    const float c = float(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The added halves measure from pixel centres, which keeps the disc symmetric on an
            // even side. With side 32 and a rim of 1.5, distances under 14.5 take the fill and
            // those from 14.5 up to 16 the rim; the corners stay clear.
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (r < c) pic.rgba[size_t(y) * side + size_t(x)] = r >= c - rimWidth ? rim : fill;
        }
    }
    return pic;
}

// The white ball with its two red seams.
TplPicture Baseball() {
    TplPicture pic = Disc(32, 0xF4F0E4FFu, 0x9A9488FFu, 1.5f);
    for (int y = 6; y < 26; ++y) {
        // Half a sine wave over 20 rows bends the seams towards each other: 0 at row 6 and 3 at
        // row 16, where the left seam has moved from column 8 to 11 and the right one from 23 to
        // 20.
        const int bend = int(std::lround(3.0 * std::sin(double(y - 6) * 3.14159 / 20.0)));
        pic.rgba[size_t(y) * 32 + size_t(8 + bend)] = 0xC02828FFu;
        pic.rgba[size_t(y) * 32 + size_t(23 - bend)] = 0xC02828FFu;
    }
    return pic;
}

// A small figure: head, body in a colour and legs, with something in hand.
TplPicture Figure(uint32_t body, uint32_t held) {
    TplPicture pic = Filled(32, 32, kClear);
    Box(pic, 12, 2, 20, 10, 0xE0B890FFu);
    Box(pic, 10, 10, 22, 22, body);
    Box(pic, 11, 22, 15, 31, 0x303848FFu);
    Box(pic, 17, 22, 21, 31, 0x303848FFu);
    Box(pic, 22, 12, 29, 16, held);
    return pic;
}

// A numeral drawn in blocks (1, 2 or 3) on a clear ground.
TplPicture Numeral(int n) {
    TplPicture pic = Filled(64, 64, kClear);
    const uint32_t ink = 0xF0E070FFu;
    if (n == 1) {
        Box(pic, 28, 8, 38, 56, ink);
        Box(pic, 20, 8, 30, 16, ink);
        return pic;
    }
    // 2 and 3 share the three bars and the upper right stroke; only the lower stroke differs, left
    // for 2 and right for 3. A number other than 1 or 2 comes out as a 3.
    Box(pic, 16, 8, 48, 16, ink);
    Box(pic, 16, 28, 48, 36, ink);
    Box(pic, 16, 48, 48, 56, ink);
    Box(pic, 40, 8, 48, 36, ink);
    if (n == 2) {
        Box(pic, 16, 28, 24, 56, ink);
    } else {
        Box(pic, 40, 28, 48, 56, ink);
    }
    return pic;
}

// A player's winner picture: a star of the player's colour on a banner.
TplPicture Winner(uint32_t colour, bool second) {
    TplPicture pic = Filled(128, 64, 0x20202880u);
    Box(pic, 0, 0, 128, 4, colour);
    Box(pic, 0, 60, 128, 64, colour);
    // A player's two pictures differ only in this: the second has its shape six pixels further
    // right.
    const int shift = second ? 6 : 0;
    for (int y = 0; y < 40; ++y) {
        // Half the row's width: 0 at y = 0, 20 at y = 20 and 1 at y = 39, so the shape is widest
        // in the middle and never leaves the space between the two stripes.
        const int reach = y < 20 ? y : 40 - y;
        Box(pic, 64 - reach + shift, 12 + y, 64 + reach + shift, 13 + y, colour);
    }
    return pic;
}

// The box's page: a dark ground inside a light frame.
TplPicture Page(int width, int height) {
    // The ground's alpha of E0 lets a little of what lies behind show through, while the frame is
    // opaque.
    TplPicture pic = Filled(width, height, 0x182030E0u);
    Box(pic, 0, 0, width, 3, 0xD8D0B0FFu);
    Box(pic, 0, height - 3, width, height, 0xD8D0B0FFu);
    Box(pic, 0, 0, 3, height, 0xD8D0B0FFu);
    Box(pic, width - 3, 0, width, height, 0xD8D0B0FFu);
    return pic;
}

// A shield: gold above a point, with a band across.
TplPicture Crest() {
    TplPicture pic = Filled(64, 64, kClear);
    for (int y = 4; y < 60; ++y) {
        // The sides run straight at an inset of 6 down to row 36, then close in by one pixel a
        // row: row 59 has an inset of 29 and is 6 pixels wide.
        const int inset = y < 36 ? 6 : 6 + (y - 36);
        Box(pic, inset, y, 64 - inset, y + 1, 0xC8A040FFu);
    }
    Box(pic, 10, 24, 54, 30, 0x6A2020FFu);
    return pic;
}

// A gallery target: a bottle, a lady's bonnet or a cowboy's hat.
TplPicture Bottle() {
    TplPicture pic = Filled(32, 32, kClear);
    Box(pic, 14, 2, 18, 12, 0x2E7A3AFFu);
    Box(pic, 10, 12, 22, 30, 0x3A9A48FFu);
    Box(pic, 12, 16, 20, 22, 0xE8E0C8FFu);
    return pic;
}

TplPicture Hat(uint32_t crown, uint32_t brim) {
    TplPicture pic = Filled(32, 32, kClear);
    Box(pic, 10, 8, 22, 20, crown);
    Box(pic, 3, 20, 29, 24, brim);
    return pic;
}

// A pointer's ring with a dot, in the player's colour.
TplPicture Cursor(uint32_t colour) {
    // With a clear fill only the disc's rim shows, a ring six pixels wide. The box from 29 to 35
    // centres the dot on the middle, 32.
    TplPicture pic = Disc(64, kClear, colour, 6.0f);
    Box(pic, 29, 29, 35, 35, colour);
    return pic;
}

TplPicture Bullet() {
    TplPicture pic = Filled(8, 20, kClear);
    Box(pic, 1, 6, 7, 20, 0xC89838FFu);
    Box(pic, 2, 1, 6, 6, 0xA87040FFu);
    return pic;
}

// The music lesson's marker: an arrow pointing down to the hit line, white
// so that the lesson's colours tint it.
TplPicture Arrow() {
    TplPicture pic = Filled(32, 32, kClear);
    Box(pic, 12, 2, 20, 16, 0xFFFFFFFFu);
    // The head narrows from 28 pixels at row 16 to 2 at row 29, centred on the shaft.
    for (int y = 16; y < 30; ++y) Box(pic, 16 - (30 - y), y, 16 + (30 - y), y + 1, 0xFFFFFFFFu);
    return pic;
}

// A four-pointed star of a colour.
TplPicture Star(uint32_t colour) {
    TplPicture pic = Filled(32, 32, kClear);
    for (int y = 0; y < 32; ++y) {
        // The reach grows from 1 at the tips to 6 in the middle. Each step draws a row and, with x
        // and y swapped, a column, so all four arms match.
        const int reach = (y < 16 ? y : 31 - y) / 3 + 1;
        Box(pic, 16 - reach, y, 16 + reach, y + 1, colour);
        Box(pic, y, 16 - reach, y + 1, 16 + reach, colour);
    }
    return pic;
}

// The lawn's pictures: a grass tuft's blades, a flower of five petals round
// its heart, a weed's ragged leaves, an orchid and a player's mower badge.
TplPicture Tuft() {
    TplPicture pic = Filled(32, 32, kClear);
    for (int blade = 0; blade < 6; ++blade) {
        // Blades stand 5 pixels apart, the last at 28 to 30, just inside the picture. Their tops
        // repeat 4, 9, 14, which makes the tuft uneven.
        const int x = 3 + blade * 5;
        const int top = 4 + (blade % 3) * 5;
        Box(pic, x, top, x + 2, 32, blade % 2 == 0 ? 0x5AA040FFu : 0x3E8030FFu);
    }
    return pic;
}

TplPicture Flower(uint32_t petal, uint32_t heart) {
    TplPicture pic = Filled(32, 32, kClear);
    for (int i = 0; i < 5; ++i) {
        const double a = double(i) * 2.0 * 3.14159 / 5.0;
        // Petal centres lie 8 pixels from the middle and 72 degrees apart: the first at (24, 16),
        // the second at (18, 24). A larger radius would need checking against the 32-pixel edge.
        const int cx = 16 + int(std::lround(8.0 * std::cos(a))), cy = 16 + int(std::lround(8.0 * std::sin(a)));
        Box(pic, cx - 4, cy - 4, cx + 4, cy + 4, petal);
    }
    // Drawn last, because the two left petals reach over the heart's corners.
    Box(pic, 13, 13, 19, 19, heart);
    return pic;
}

TplPicture Weeds() {
    TplPicture pic = Filled(32, 32, kClear);
    // The half-width y % 12 repeats 4, 8, 0, so the leaves are 8 and 16 pixels wide and rows 12
    // and 24 get an empty box. That gap makes the outline ragged.
    for (int y = 4; y < 30; y += 4) Box(pic, 16 - (y % 12), y, 16 + (y % 12), y + 2, 0x6A7A28FFu);
    Box(pic, 15, 2, 17, 30, 0x4A5A18FFu);
    return pic;
}

TplPicture Badge(uint32_t colour) {
    TplPicture pic = Disc(32, colour, 0x202020FFu, 2.0f);
    Box(pic, 9, 12, 23, 20, 0xD0D0D0FFu);
    return pic;
}

// The mask's name is passed whole, since its ending varies between "_x", "_m" and "m". With null
// the picture goes in alone.
void Add(std::vector<TexDictEntry>& entries, const char* name, const char* mask, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
    if (mask != nullptr) entries.push_back({mask, WriteTplImage(MaskOf(pic))});
}

NamedBytes Dictionary(const char* name, const std::vector<TexDictEntry>& entries) {
    return {std::string(name) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace

std::vector<NamedBytes> SampleMinigameTextureMembers() {
    std::vector<NamedBytes> members;
    {
        std::vector<TexDictEntry> e;
        Add(e, "multi_count_1", "multi_count_1_m", Numeral(1));
        Add(e, "multi_count_2", "multi_count_2_m", Numeral(2));
        Add(e, "multi_count_3", "multi_count_3_m", Numeral(3));
        // These two player colours return in the mower badges and the music faces below; change
        // them together to keep each player's colour the same.
        Add(e, "multi_win_p1a", "multi_win_p1_m", Winner(0xEBC810FFu, false));
        Add(e, "multi_win_p1b", nullptr, Winner(0xEBC810FFu, true));
        Add(e, "multi_win_p2a", "multi_win_p2_m", Winner(0x50AFFFFFu, false));
        Add(e, "multi_win_p2b", nullptr, Winner(0x50AFFFFFu, true));
        members.push_back(Dictionary("Hud2PMG", e));
    }
    // 128 by 96 is a 4:3 page and 128 by 72 a 16:9 one. Page draws its frame from the size given,
    // so both have the same three-pixel border.
    members.push_back(Dictionary("MG_Dialog", {{"info_screen", WriteTplImage(Page(128, 96))},
                                               {"info_screen_w", WriteTplImage(Page(128, 72))}}));
    {
        std::vector<TexDictEntry> e;
        Add(e, "crest", "crest_x", Crest());
        members.push_back(Dictionary("crest", e));
    }
    {
        std::vector<TexDictEntry> e;
        Add(e, "HUDIcon_baseball", "HUDIcon_baseball_x", Baseball());
        Add(e, "BT_Catcher", "BT_Catcher_x", Figure(0x3050A0FFu, 0x8A5A2AFFu));
        Add(e, "BT_Batter", "BT_Batter_x", Figure(0xA03030FFu, 0xC8A070FFu));
        Add(e, "BT_Umpire", "BT_Umpire_x", Figure(0x202020FFu, 0xE0E0E0FFu));
        members.push_back(Dictionary("MG_ballt", e));
    }
    {
        std::vector<TexDictEntry> e;
        // The same ball under the same names as in "MG_ballt", so a change to Baseball() shows in
        // both dictionaries.
        Add(e, "HUDIcon_baseball", "HUDIcon_baseball_x", Baseball());
        members.push_back(Dictionary("MG_dunkt", e));
    }
    {
        std::vector<TexDictEntry> e;
        Add(e, "SG_Bottle", "SG_Bottle_x", Bottle());
        Add(e, "SG_Damsel", "SG_Damsel_x", Hat(0xE070A0FFu, 0xF0C0D8FFu));
        Add(e, "SG_Cowboy", "SG_Cowboy_x", Hat(0x8A5A2AFFu, 0x6A4020FFu));
        Add(e, "SG_wiipnt1", "SG_wiipnt1m", Cursor(0xFFFF00FFu));
        Add(e, "SG_wiipnt2", "SG_wiipnt2m", Cursor(0x00B9FFFFu));
        Add(e, "Bullet", "Bullet_m", Bullet());
        members.push_back(Dictionary("MG_shgal", e));
    }
    {
        std::vector<TexDictEntry> e;
        Add(e, "grass", "grassm", Tuft());
        const uint32_t petals[5] = {0xE04040FFu, 0xF0D030FFu, 0x8050D0FFu, 0xF0F0F0FFu, 0xF08030FFu};
        for (int i = 0; i < 5; ++i) {
            const std::string name = "flower_0" + std::to_string(i + 1);
            const std::string mask = name + "_x";
            // Flower gives the same result for the same colours, so the mask made from the second
            // drawing fits the picture made from the first. The names run from "flower_01" to
            // "flower_05".
            e.push_back({name, WriteTplImage(Flower(petals[i], 0xF0C020FFu))});
            e.push_back({mask, WriteTplImage(MaskOf(Flower(petals[i], 0xF0C020FFu)))});
        }
        Add(e, "weeds", "weedsm", Weeds());
        Add(e, "orchid", "orchid_x", Flower(0xD070D0FFu, 0xFFFFFFFFu));
        Add(e, "mower_play1", "mower_play1_m", Badge(0xEBC810FFu));
        Add(e, "mower_play2", "mower_play2_m", Badge(0x50AFFFFFu));
        members.push_back(Dictionary("PLawnM", e));
    }
    AppendSampleLessonTextures(members);
    AppendSampleGeographyTextures(members);
    AppendSampleBiologyTextures(members);
    AppendSampleDissectionAnimalTextures(members);
    {
        std::vector<TexDictEntry> e;
        Add(e, "music_arrow_32", "music_arrow_32_x", Arrow());
        Add(e, "Explosion_Flash", "Explosion_Flash_x", Disc(32, 0xFFF0C0FFu, 0xFFC060FFu, 4.0f));
        // Alpha falls from 80 in the middle to 40 in the outer six pixels, which softens the edge.
        Add(e, "Glow", "Glow_x", Disc(32, 0xFFFFFF80u, 0xFFFFFF40u, 6.0f));
        // Goes in without a mask, unlike "goldstar", which has the same shape.
        e.push_back({"music_star", WriteTplImage(Star(0xFFFFFFFFu))});
        Add(e, "goldstar", "goldstar_x", Star(0xE8C040FFu));
        Add(e, "music_face_p2", "music_face_p2_x", Figure(0x50AFFFFFu, 0xC8A070FFu));
        Add(e, "music_face_p1", "music_face_p1_x", Figure(0xEBC810FFu, 0xC8A070FFu));
        members.push_back(Dictionary("MG_Music", e));
    }
    AppendSamplePhotoTextures(members);
    AppendSampleMathTextures(members);
    AppendSampleArtTextures(members);
    return members;
}

}  // namespace formats

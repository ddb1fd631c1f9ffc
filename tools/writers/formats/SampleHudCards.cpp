/*
 * Paints small card, portrait, arrow, page and monitor pictures texel by texel and packs them into
 * texture dictionaries. Each picture starts as a filled TplPicture, is painted over in place, then
 * goes through WriteTplImage and WriteTexDictionary. SampleHudCardMembers returns its dictionaries
 * as named archive members, while the diary and monitor functions return bare bytes, which
 * GenerateSampleHud writes to files of their own. No state is shared between calls, so the order
 * that matters is within a picture: later paint replaces earlier paint, and encoding comes last.
 */
#include "writers/formats/SampleHudCards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/HudTextures.h"
#include "formats/TexDictionary.h"

namespace formats {

namespace {

// Colours are packed as 0xRRGGBBAA, so zero is black with no alpha: fully see-through.
constexpr uint32_t kClearTexel = 0u;

// The size is stored in 16 bits but the texel count is taken from the ints, so both sides must lie
// within 0 to 65535 for the two to agree.
TplPicture CardFilled(int width, int height, uint32_t colour) {
    TplPicture pic;
    pic.width = uint16_t(width);
    pic.height = uint16_t(height);
    pic.rgba.assign(size_t(width) * size_t(height), colour);
    return pic;
}

// Fills from x0, y0 up to but not including x1, y1, and clips to the picture, so a box may hang
// over an edge. The colour replaces what was there, alpha included; nothing is blended.
void CardBox(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y < y1 && y < pic.height; ++y)
        for (int x = x0; x < x1 && x < pic.width; ++x)
            if (x >= 0 && y >= 0) pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

// The four strips lie inside the picture's edges and cover what is there, so a 128 by 64 card with
// a frame of 4 keeps 120 by 56 of its ground.
void CardFrame(TplPicture& pic, int thickness, uint32_t colour) {
    CardBox(pic, 0, 0, pic.width, thickness, colour);
    CardBox(pic, 0, pic.height - thickness, pic.width, pic.height, colour);
    CardBox(pic, 0, 0, thickness, pic.height, colour);
    CardBox(pic, pic.width - thickness, 0, pic.width, pic.height, colour);
}

// A round portrait: a face's disc on a clear ground inside a ring of the
// player's colour, with two eyes.
TplPicture CardPortrait(uint32_t ring, uint32_t face) {
    constexpr int kSide = 64;
    TplPicture pic = CardFilled(kSide, kSide, kClearTexel);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 32.0f) pic.rgba[size_t(y) * kSide + size_t(x)] = r >= 27.0f ? ring : face;
        }
    }
    CardBox(pic, 21, 24, 27, 30, 0x202020FFu);
    CardBox(pic, 37, 24, 43, 30, 0x202020FFu);
    CardBox(pic, 24, 42, 40, 45, 0x803030FFu);
    return pic;
}

// A card: a paper ground inside a frame.
TplPicture PlainCard(int width, int height, uint32_t paper, uint32_t edge) {
    TplPicture pic = CardFilled(width, height, paper);
    CardFrame(pic, 4, edge);
    return pic;
}

// An arrow pointing right (or left), light when up and dark when pressed.
TplPicture ArrowPicture(bool left, bool pressed) {
    constexpr int kSide = 32;
    TplPicture pic = CardFilled(kSide, kSide, kClearTexel);
    const uint32_t fill = pressed ? 0x9A7A20FFu : 0xF0D060FFu;
    for (int y = 4; y < kSide - 4; ++y) {
        // The row's right end grows by two texels a row down to the middle and shrinks again below
        // it: row 4 gives 4 and is empty, rows 15 and 16 both give 26, row 27 is empty again.
        const int reach = 4 + (y < kSide / 2 ? y - 4 : kSide - 5 - y) * 2;
        for (int x = 4; x < reach && x < kSide - 4; ++x) {
            // Mirroring the column alone makes the left arrow an exact reflection: columns 4 to 25
            // become 27 down to 6.
            const int px = left ? kSide - 1 - x : x;
            pic.rgba[size_t(y) * kSide + size_t(px)] = fill;
        }
    }
    return pic;
}

// Adds the ".txd" ending itself, so names are passed without it.
NamedBytes CardDictionary(const char* name, std::vector<TexDictEntry> entries) {
    return {std::string(name) + ".txd", WriteTexDictionary(entries)};
}

}  // namespace

std::vector<NamedBytes> SampleHudCardMembers() {
    std::vector<NamedBytes> members;
    // An alpha of 0xC0 leaves the timer's ground partly see-through, while its frame is opaque.
    TplPicture timer = CardFilled(96, 64, 0x101828C0u);
    CardFrame(timer, 4, 0xD0D0D0FFu);
    members.push_back(CardDictionary("HudTwoP", {{"timer_frame", WriteTplImage(timer)},
                                             {"player_corwin", WriteTplImage(CardPortrait(0xEBC810FFu, 0xE8C8A0FFu))},
                                             {"player_mabry", WriteTplImage(CardPortrait(0x50AFFFFFu, 0xC89870FFu))}}));
    members.push_back(CardDictionary("GlobeCard", {{"globe_card", WriteTplImage(PlainCard(128, 64, 0xE8DDB8FFu, 0x3C6E8CFFu))}}));
    members.push_back(
        CardDictionary("FortuneCard", {{"fortune_card", WriteTplImage(PlainCard(128, 64, 0xE4D0E8FFu, 0x6A2C7AFFu))}}));
    members.push_back(
        CardDictionary(kSampleBulletinTxd, {{"notice_card", WriteTplImage(PlainCard(128, 96, 0xF4F0E0FFu, 0x8A5A2AFFu))}}));
    members.push_back(CardDictionary("HudCloth", {{"buttonclothdown", WriteTplImage(ArrowPicture(false, true))},
                                              {"buttonclothnormal", WriteTplImage(ArrowPicture(false, false))},
                                              {"lbuttonclothdown", WriteTplImage(ArrowPicture(true, true))},
                                              {"lbuttonclothnormal", WriteTplImage(ArrowPicture(true, false))}}));
    members.push_back(CardDictionary("HudBarber", {{"buttonbarbnormal", WriteTplImage(ArrowPicture(false, false))},
                                               {"buttonbarbdown", WriteTplImage(ArrowPicture(false, true))}}));
    members.push_back(CardDictionary("HUDTattoo", {{"buttontattoonormal", WriteTplImage(ArrowPicture(false, false))},
                                               {"buttonctattoodown", WriteTplImage(ArrowPicture(false, true))}}));
    return members;
}

std::vector<uint8_t> SampleDiaryDictionary() {
    // A double page: a fold down the middle and ruled lines either side.
    TplPicture page = CardFilled(128, 96, 0xF0E6CCFFu);
    CardBox(page, 63, 0, 65, 96, 0xB09870FFu);
    // Eleven rules one texel high, at rows 12 to 92; the two halves mirror each other about the
    // fold.
    for (int y = 12; y < 96; y += 8) {
        CardBox(page, 6, y, 58, y + 1, 0xC8D0E0FFu);
        CardBox(page, 70, y, 122, y + 1, 0xC8D0E0FFu);
    }
    return WriteTexDictionary({{kDiaryTexture, WriteTplImage(page)}});
}

std::vector<uint8_t> SampleMonitorDictionary() {
    // A dark bezel with rounded inner corners, a lighter lip round the
    // screen and a red lamp in the lower right corner.
    constexpr int kWide = 128, kHigh = 96, kBezel = 8, kCorner = 10;
    TplPicture frame = CardFilled(kWide, kHigh, 0x1C1C20FFu);
    for (int y = kBezel; y < kHigh - kBezel; ++y) {
        for (int x = kBezel; x < kWide - kBezel; ++x) {
            // The nearest point of the rectangle that holds the corner circles' centres. Along a
            // straight side only one of dx and dy is nonzero, so the same distance test serves
            // sides and corners.
            const int cx = std::clamp(x, kBezel + kCorner, kWide - kBezel - kCorner - 1);
            const int cy = std::clamp(y, kBezel + kCorner, kHigh - kBezel - kCorner - 1);
            const int dx = x - cx, dy = y - cy;
            const int r2 = dx * dx + dy * dy;
            uint32_t& texel = frame.rgba[size_t(y) * kWide + size_t(x)];
            // At x 10, halfway down, dx is -8 and 64 is under 81: clear. At x 9, 81 falls in the
            // lip. At the corner x 8, y 8, 200 passes both tests and the bezel stays.
            if (r2 < (kCorner - 1) * (kCorner - 1))
                texel = kClearTexel;
            else if (r2 < kCorner * kCorner)
                texel = 0x505058FFu;
        }
    }
    // The outermost row and column of the opening lie at distance 10 exactly, where 100 is not
    // under 100, so the loop above leaves them as bezel. These two loops paint them, making the
    // straight lip two texels thick.
    for (int x = kBezel + kCorner; x < kWide - kBezel - kCorner; ++x) {
        frame.rgba[size_t(kBezel) * kWide + size_t(x)] = 0x505058FFu;
        frame.rgba[size_t(kHigh - kBezel - 1) * kWide + size_t(x)] = 0x505058FFu;
    }
    for (int y = kBezel + kCorner; y < kHigh - kBezel - kCorner; ++y) {
        frame.rgba[size_t(y) * kWide + size_t(kBezel)] = 0x505058FFu;
        frame.rgba[size_t(y) * kWide + size_t(kWide - kBezel - 1)] = 0x505058FFu;
    }
    CardBox(frame, kWide - 6, kHigh - 6, kWide - 3, kHigh - 3, 0xD02020FFu);
    return WriteTexDictionary({{kMonitorTexture, WriteTplImage(frame)}});
}

}  // namespace formats

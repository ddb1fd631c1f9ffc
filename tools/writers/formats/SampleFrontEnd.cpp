/*
 * Paints the front end's sample pictures pixel by pixel and writes them, with the layout file,
 * into the disc being built. Small primitives fill an RGBA canvas, one function per picture
 * combines them, and each finished picture is encoded with WriteTplImage and bundled under its
 * texture name by WriteTexDictionary. Nothing is random and no state is kept between pictures, so
 * the same arguments give the same pixels. GenerateSampleFrontEnd drives it all: it reads and
 * checks the layout source first, then makes the folders, then writes the dictionaries. Painting
 * overwrites without blending, so the order of calls inside a picture decides what is seen.
 */
#include "writers/formats/SampleFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "formats/ByteWriter.h"
#include "formats/FrontEndLayout.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"

namespace tools {

namespace {

using formats::TplPicture;

// Packs red into the top byte and alpha into the lowest, so Rgba(20, 20, 24, 255) gives
// 0x141418FF. Each channel is clamped to 0..255 first, because a larger value would spill into its
// neighbour's bits.
uint32_t Rgba(int r, int g, int b, int a) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// Pixels lie in rows from the top down, at y * width + x. The default fill of 0 is fully
// transparent, so whatever a picture leaves unpainted stays clear.
TplPicture Canvas(int w, int h, uint32_t fill = 0) {
    TplPicture pic;
    pic.width = uint16_t(w);
    pic.height = uint16_t(h);
    pic.rgba.assign(size_t(w) * size_t(h), fill);
    return pic;
}

// Pixels outside the picture are dropped, which lets shapes hang over an edge. The colour replaces
// the old one, alpha included, so painting with alpha 0 cuts a hole.
void Put(TplPicture& pic, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return;
    pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

// The right and bottom bounds are exclusive: x0 = 9, x1 = 14 paints columns 9 to 13. A box whose
// end is not past its start paints nothing.
void Box(TplPicture& pic, int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Put(pic, x, y, colour);
}

void Frame(TplPicture& pic, int thickness, uint32_t colour) {
    Box(pic, 0, 0, pic.width, thickness, colour);
    Box(pic, 0, pic.height - thickness, pic.width, pic.height, colour);
    Box(pic, 0, 0, thickness, pic.height, colour);
    Box(pic, pic.width - thickness, 0, pic.width, pic.height, colour);
}

// Scans the square around the circle and keeps pixels whose distance from the centre is at most r.
// Edges are hard, and a fractional centre such as 3.5 places the disc evenly between pixels.
void Disc(TplPicture& pic, float cx, float cy, float r, uint32_t colour) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(pic, x, y, colour);
}

// A pointing hand's arrow, its tip at the top left.
TplPicture Pointer(int r, int g, int b) {
    TplPicture pic = Canvas(32, 32);
    // Row y is y * 2 / 3 + 1 pixels wide, so the head grows from one pixel to 17 at row 25.
    // Everything is shifted by one, which puts the tip at (1, 1).
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x <= y * 2 / 3; ++x) {
            const bool edge = x == 0 || x == y * 2 / 3 || y == 25;
            Put(pic, x + 1, y + 1, edge ? Rgba(20, 20, 24, 255) : Rgba(r, g, b, 255));
        }
    }
    // The stem goes on after the head: its dark box comes first, then the coloured core one pixel
    // in. The core starts at the same row 20 and overwrites the head's dark bottom row, which
    // joins the two.
    Box(pic, 9, 20, 14, 31, Rgba(20, 20, 24, 255));
    Box(pic, 10, 20, 13, 30, Rgba(r, g, b, 255));
    return pic;
}

// The crest: a shield with a band and three reeds.
TplPicture Logo(uint32_t field, uint32_t band) {
    TplPicture pic = Canvas(128, 96);
    for (int y = 0; y < 96; ++y) {
        // The sides are straight down to row 56, then follow an ellipse 40 rows tall (1600 is 40
        // squared) that would close at row 96. At row 80 the half width is 52 * sqrt(1 - 576 /
        // 1600) = 41.6.
        const float half = y < 56 ? 52.0f : 52.0f * std::sqrt(std::max(0.0f, 1.0f - (y - 56) * (y - 56) / 1600.0f));
        for (int x = 0; x < 128; ++x) {
            // The centre line falls between columns 63 and 64, so both halves of the shield match.
            const float d = std::fabs(x - 63.5f);
            if (d > half) continue;
            uint32_t c = d > half - 3 || y < 3 ? Rgba(30, 26, 20, 255) : field;
            // The d test stops the band three pixels short of the side, so the dark outline runs
            // on unbroken past it.
            if (y >= 36 && y < 50 && d <= half - 3) c = band;
            Put(pic, x, y, c);
        }
    }
    // The stems stand at x = 46, 64 and 82 and end above the band's first row, 36. Each head is
    // painted after its stem so that it covers the top.
    for (int reed = -1; reed <= 1; ++reed) {
        const int x = 64 + reed * 18;
        Box(pic, x - 1, 12, x + 2, 34, Rgba(40, 70, 40, 255));
        Disc(pic, float(x), 12.0f, 4.0f, Rgba(110, 70, 40, 255));
    }
    return pic;
}

// A town by the fen at one time of day: sky, far hills, roofs, water.
TplPicture TitlePicture(int picture) {
    struct Sky {
        int top[3], bottom[3], water[3], roofs[3];
    };
    static const Sky kSkies[4] = {
        {{250, 190, 140}, {255, 232, 190}, {120, 120, 130}, {70, 60, 70}},  // dawn
        {{80, 150, 230}, {190, 225, 250}, {60, 110, 140}, {90, 80, 70}},    // day
        {{120, 60, 110}, {250, 150, 80}, {80, 60, 80}, {50, 35, 45}},       // dusk
        {{10, 14, 40}, {40, 50, 100}, {20, 26, 50}, {15, 15, 25}},          // night
    };
    // Pictures count from 1 while the table counts from 0. The mask wraps other numbers into the
    // table instead of reading past it, so 5 gives the dawn again.
    const Sky& s = kSkies[(picture - 1) & 3];
    constexpr int kW = 256, kH = 480, kHorizon = 300, kWater = 380;
    TplPicture pic = Canvas(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint32_t c;
            if (y < kHorizon) {
                // Blends from the top colour to the horizon's. Halfway down the dawn sky, at row
                // 150, t is 0.5 and red is 250 + 0.5 * 5, cut to 252.
                const float t = float(y) / kHorizon;
                c = Rgba(int(s.top[0] + t * (s.bottom[0] - s.top[0])), int(s.top[1] + t * (s.bottom[1] - s.top[1])),
                         int(s.top[2] + t * (s.bottom[2] - s.top[2])), 255);
            } else if (y < kWater) {
                // The hills are the roof colour lightened, so they follow the time of day without
                // a table column of their own.
                c = Rgba(s.roofs[0] + 20, s.roofs[1] + 30, s.roofs[2] + 10, 255);
            } else {
                // Lights one in five of the blocks 8 wide and 3 high. The lit block moves one step
                // left with each band of rows, so the glints run diagonally.
                const int ripple = ((x / 8 + y / 3) % 5 == 0) ? 25 : 0;
                c = Rgba(s.water[0] + ripple, s.water[1] + ripple, s.water[2] + ripple, 255);
            }
            pic.rgba[size_t(y) * kW + size_t(x)] = c;
        }
    }
    // Rows of houses with pitched roofs along the horizon.
    for (int house = 0; house < 9; ++house) {
        // The picture number shifts the row sideways and changes the heights, which stay within 30
        // to 69. House 3 of picture 1 is 30 + (39 + 5) % 40 = 34 high. Houses at either end may
        // cross the edge, where Put clips them.
        const int x0 = house * 29 - 6 + (picture * 7) % 11, w = 24, h = 30 + (house * 13 + picture * 5) % 40;
        const int base = kWater - 10;
        Box(pic, x0, base - h, x0 + w, base, Rgba(s.roofs[0], s.roofs[1], s.roofs[2], 255));
        // The roof is twelve one-pixel rows, each a pixel shorter on both sides than the one
        // below: 24 wide at the eaves, 2 at the ridge.
        for (int y = 0; y < 12; ++y) Box(pic, x0 + y, base - h - y, x0 + w - y, base - h - y + 1, Rgba(s.roofs[0] / 2 + 40, s.roofs[1] / 3, s.roofs[2] / 3, 255));
        // Windows glow in the dusk and night pictures and stay dark in the first two.
        const bool lit = picture >= 3;
        Box(pic, x0 + 8, base - h + 10, x0 + 14, base - h + 18, lit ? Rgba(255, 210, 110, 255) : Rgba(40, 40, 50, 255));
    }
    if (picture == 4) {
        Disc(pic, 190.0f, 70.0f, 18.0f, Rgba(240, 240, 220, 255));
    } else {
        // The sun moves with the picture number: centres (100, 100), (140, 80) and (180, 60) for
        // pictures 1 to 3.
        Disc(pic, 60.0f + picture * 40.0f, 120.0f - picture * 20.0f, 22.0f, Rgba(255, 240, 200, 255));
    }
    return pic;
}

TplPicture Checkmark() {
    TplPicture pic = Canvas(32, 32);
    // Both strokes are 3 by 3 squares stepped diagonally. The short one ends at (13, 23), just
    // where the long one starts, so they meet without a gap.
    for (int i = 0; i < 8; ++i) Box(pic, 6 + i, 16 + i, 9 + i, 19 + i, Rgba(80, 200, 90, 255));
    for (int i = 0; i < 16; ++i) Box(pic, 13 + i, 23 - i, 16 + i, 26 - i, Rgba(80, 200, 90, 255));
    return pic;
}

TplPicture Controller() {
    TplPicture pic = Canvas(64, 32);
    Box(pic, 6, 8, 58, 26, Rgba(220, 220, 225, 255));
    Disc(pic, 8.0f, 17.0f, 8.0f, Rgba(220, 220, 225, 255));
    Disc(pic, 56.0f, 17.0f, 8.0f, Rgba(220, 220, 225, 255));
    Box(pic, 12, 15, 22, 19, Rgba(40, 40, 48, 255));
    Box(pic, 15, 12, 19, 22, Rgba(40, 40, 48, 255));
    Disc(pic, 46.0f, 14.0f, 3.0f, Rgba(200, 60, 60, 255));
    Disc(pic, 52.0f, 20.0f, 3.0f, Rgba(60, 120, 200, 255));
    return pic;
}

TplPicture Film() {
    TplPicture pic = Canvas(64, 32, Rgba(30, 28, 26, 255));
    for (int x = 2; x < 64; x += 8) {
        // The sprocket holes are cut by painting transparent pixels over the filled strip, eight
        // along each edge.
        Box(pic, x, 2, x + 4, 6, Rgba(0, 0, 0, 0));
        Box(pic, x, 26, x + 4, 30, Rgba(0, 0, 0, 0));
    }
    Box(pic, 4, 9, 60, 23, Rgba(120, 110, 90, 255));
    return pic;
}

TplPicture Framed(int w, int h, uint32_t edge, uint32_t inside, int thickness) {
    // The canvas is filled with the inside colour and the border painted over it, so a transparent
    // inside leaves an open frame.
    TplPicture pic = Canvas(w, h, inside);
    Frame(pic, thickness, edge);
    return pic;
}

TplPicture Bracket() {
    TplPicture pic = Canvas(32, 32);
    Box(pic, 4, 2, 8, 30, Rgba(230, 230, 230, 255));
    Box(pic, 4, 2, 16, 6, Rgba(230, 230, 230, 255));
    Box(pic, 4, 26, 16, 30, Rgba(230, 230, 230, 255));
    return pic;
}

// One dot in a cell, so that a wrapped strip reads as a dotted leader.
TplPicture Period() {
    TplPicture pic = Canvas(8, 8);
    Disc(pic, 3.5f, 3.5f, 2.0f, Rgba(255, 255, 255, 255));
    return pic;
}

TplPicture MenuBackground(bool wide) {
    constexpr int kW = 256, kH = 480;
    TplPicture pic = Canvas(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float t = float(y) / kH;
            // Diagonal stripes 24 pixels wide, every other one slightly brighter. The wide version
            // has the same size and pattern and differs only by 8 more blue.
            const int stripe = ((x + y) / 24) % 2 == 0 ? 6 : 0;
            pic.rgba[size_t(y) * kW + size_t(x)] =
                Rgba(int(70 + 40 * t) + stripe, int(96 + 30 * t) + stripe, int(112 + 20 * t) + stripe + (wide ? 8 : 0), 255);
        }
    }
    return pic;
}

formats::TexDictEntry Entry(const char* name, const TplPicture& pic) { return {name, formats::WriteTplImage(pic)}; }

// ---- the two-player tournament's pictures ----------------------------------

// A game's picture: a rounded tile in the game's own colour with a simple
// mark of its own, so that the ten tell apart.
TplPicture GamePicture(int game) {
    static constexpr int kColours[10][3] = {{200, 70, 60},  {90, 150, 70},  {220, 160, 40}, {70, 110, 200},
                                            {160, 90, 180}, {60, 170, 170}, {210, 120, 150}, {120, 170, 60},
                                            {230, 110, 40}, {100, 90, 210}};
    // The game number is used as an index without a check, so it must be 0 to 9.
    const int* c = kColours[game];
    TplPicture pic = Canvas(64, 64);
    // Four discs round the corners and two crossing boxes fill the rest. All six must share one
    // colour or the seams would show.
    Disc(pic, 12, 12, 11, Rgba(c[0], c[1], c[2], 255));
    Disc(pic, 51, 12, 11, Rgba(c[0], c[1], c[2], 255));
    Disc(pic, 12, 51, 11, Rgba(c[0], c[1], c[2], 255));
    Disc(pic, 51, 51, 11, Rgba(c[0], c[1], c[2], 255));
    Box(pic, 12, 1, 52, 63, Rgba(c[0], c[1], c[2], 255));
    Box(pic, 1, 12, 63, 52, Rgba(c[0], c[1], c[2], 255));
    // The mark: game + 1 white dots on a ring.
    for (int i = 0; i <= game; ++i) {
        // Spreads the dots evenly around the circle, starting at the right. Game 3 puts four dots
        // 90 degrees apart; game 0 has a single dot at (48, 32), not in the middle.
        const float a = 6.2831853f * float(i) / float(game + 1);
        Disc(pic, 32.0f + 16.0f * std::cos(a), 32.0f + 16.0f * std::sin(a), 4.0f, Rgba(250, 250, 246, 255));
    }
    return pic;
}

// A cup on a foot; bronze, silver or gold by the length it stands for.
TplPicture Trophy(int length) {
    static constexpr int kMetal[3][3] = {{190, 120, 60}, {200, 204, 214}, {236, 196, 60}};
    // The length picks the metal and, further down, the number of dots (length + 1). It must be 0
    // to 2, as it indexes the table unchecked.
    const uint32_t metal = Rgba(kMetal[length][0], kMetal[length][1], kMetal[length][2], 255);
    TplPicture pic = Canvas(64, 96);
    Disc(pic, 32, 28, 24, metal);
    // Squares off the upper half of the disc, so the bowl has straight sides and a round bottom.
    Box(pic, 8, 4, 56, 28, metal);
    Box(pic, 28, 50, 36, 74, metal);
    Box(pic, 14, 74, 50, 86, metal);
    // Bites a transparent notch out of the left rim. It has to follow the bowl, which would
    // otherwise fill it again.
    Disc(pic, 8, 24, 6, Rgba(0, 0, 0, 0));
    for (int i = 0; i <= length; ++i) Disc(pic, 20.0f + 12.0f * float(i), 24.0f, 4.0f, Rgba(250, 250, 246, 255));
    return pic;
}

// A full-screen backdrop: a two-toned field split down the middle, one
// half a player's colour each.
TplPicture SplitBackdrop(bool wide, uint32_t shade) {
    // 192 by 144 is 4:3 and 256 by 144 is 16:9, so each version has the proportions of its screen.
    const int w = wide ? 256 : 192, h = 144;
    TplPicture pic = Canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            // Alternate bands of 12 rows are brighter by 8, but only in the half's main channel:
            // red on the left, blue on the right.
            const int band = (y / 12) % 2 == 0 ? 8 : 0;
            pic.rgba[size_t(y) * size_t(w) + size_t(x)] =
                left ? Rgba(150 + band, 92, 30, 255) : Rgba(30, 104, 150 + band, 255);
        }
    // The divider is painted last, four pixels wide and centred on the split.
    Box(pic, w / 2 - 2, 0, w / 2 + 2, h, shade);
    return pic;
}

// The winner's picture: his colour, a cup raised, and the frame's arms
// up (frame 0) or wide (frame 1).
TplPicture VictoryFrame(int player, int frame, bool wide) {
    const int w = wide ? 256 : 192, h = 144;
    TplPicture pic = Canvas(w, h, player == 0 ? Rgba(120, 70, 24, 255) : Rgba(24, 80, 124, 255));
    const int cx = w / 2;
    Disc(pic, float(cx), 46, 14, Rgba(236, 200, 160, 255));
    Box(pic, cx - 14, 60, cx + 14, 110, player == 0 ? Rgba(249, 174, 29, 255) : Rgba(32, 169, 245, 255));
    // Only the arm height, and with it the cup held at the right arm's end, differs between the
    // frames. Head and body stay put when the two alternate.
    const int armY = frame == 0 ? 30 : 56;
    Box(pic, cx - 40, armY, cx - 14, armY + 8, Rgba(236, 200, 160, 255));
    Box(pic, cx + 14, armY, cx + 40, armY + 8, Rgba(236, 200, 160, 255));
    Disc(pic, float(cx + 44), float(armY - 6), 10, Rgba(236, 196, 60, 255));
    return pic;
}

// The order must match kColours in GamePicture, as one index picks both the name and the picture.
constexpr const char* kGamePictures[10] = {"gm_english", "gm_shooting", "gm_art",     "gm_math", "gm_consumo",
                                           "gm_geo",     "gm_photo",    "gm_biology", "gm_chem", "gm_music"};
constexpr const char* kTrophies[3] = {"trophy_a", "trophy_b", "trophy_c"};

void AddGamePictures(std::vector<formats::TexDictEntry>& entries) {
    for (int g = 0; g < 10; ++g) entries.push_back({kGamePictures[g], formats::WriteTplImage(GamePicture(g))});
}

void AddTrophies(std::vector<formats::TexDictEntry>& entries) {
    for (int t = 0; t < 3; ++t) entries.push_back({kTrophies[t], formats::WriteTplImage(Trophy(t))});
}

}  // namespace

std::vector<uint8_t> SampleFrontEndTitleDictionary() {
    return formats::WriteTexDictionary({
        Entry("Grisp_Logo", Logo(Rgba(190, 160, 70, 255), Rgba(60, 90, 140, 255))),
        Entry("Grisp_Logo_Ger", Logo(Rgba(170, 60, 50, 255), Rgba(220, 190, 80, 255))),
        Entry("wiipnt1", Pointer(90, 150, 240)),
        Entry("wiipnt2", Pointer(230, 90, 80)),
    });
}

std::vector<uint8_t> SampleFrontEndMenuDictionary() {
    return formats::WriteTexDictionary({
        Entry("HUD_checkmark", Checkmark()),
        Entry("fe_controller", Controller()),
        Entry("FE_photoframe", Framed(64, 64, Rgba(240, 236, 220, 255), Rgba(0, 0, 0, 0), 6)),
        Entry("FE_film", Film()),
        Entry("FE_yrbook_frame", Framed(64, 64, Rgba(120, 70, 40, 255), Rgba(0, 0, 0, 0), 4)),
        Entry("FE_yrbook_tile", Framed(64, 64, Rgba(200, 180, 140, 255), Rgba(236, 224, 196, 255), 1)),
        Entry("FE_yrbook_cap", Framed(64, 16, Rgba(80, 50, 30, 255), Rgba(140, 90, 50, 255), 2)),
        Entry("FE_bracket", Bracket()),
        Entry("Period", Period()),
        Entry("background", MenuBackground(false)),
        Entry("wbackground", MenuBackground(true)),
    });
}

std::string SampleTitlePictureFile(int picture, bool wide) {
    return "TXD/Singles/cycle_bkgd_" + std::to_string(picture) + (wide ? "_w" : "") + ".txd";
}

std::vector<uint8_t> SampleTitlePictureDictionary(int picture, bool wide) {
    // The texture name must agree with the file name built by SampleTitlePictureFile. The wide
    // flag changes only the name: both versions hold the same pixels.
    const std::string name = "cycle_bkgd_" + std::to_string(picture) + (wide ? "_w" : "");
    return formats::WriteTexDictionary({{name, formats::WriteTplImage(TitlePicture(picture))}});
}


// The path is compared exactly, case included.
std::vector<uint8_t> SampleTournamentDictionary(const std::string& file) {
    std::vector<formats::TexDictEntry> entries;
    if (file == "TXD/gametypes.TXD") {
        AddGamePictures(entries);
    } else if (file == "TXD/multiplayer.TXD") {
        AddTrophies(entries);
    } else if (file == "TXD/playerconfirm.TXD") {
        entries.push_back(Entry("player_confirm", SplitBackdrop(false, Rgba(250, 250, 246, 255))));
        entries.push_back(Entry("wplayer_confirm", SplitBackdrop(true, Rgba(250, 250, 246, 255))));
    } else if (file == "TXD/statusscreen.TXD") {
        entries.push_back(Entry("status_screen", SplitBackdrop(false, Rgba(244, 220, 72, 255))));
        entries.push_back(Entry("wstatus_screen", SplitBackdrop(true, Rgba(244, 220, 72, 255))));
        AddTrophies(entries);
        AddGamePictures(entries);
    } else {
        for (int player = 0; player < 2; ++player)
            for (bool wide : {false, true}) {
                const std::string name = player == 0 ? "tobin" : "ossie";
                // Builds each of the four victory file names in turn and skips those that differ
                // from the request, so at most one combination adds entries.
                if (file != std::string("TXD/") + (wide ? "w" : "") + "victory" + name + ".TXD") continue;
                for (int frame = 0; frame < 2; ++frame)
                    entries.push_back({std::string(wide ? "w" : "") + "tour_" + name.substr(0, 4) + "_" +
                                           std::to_string(frame + 1),
                                       formats::WriteTplImage(VictoryFrame(player, frame, wide))});
            }
    }
    return entries.empty() ? std::vector<uint8_t>{} : formats::WriteTexDictionary(entries);
}

const std::vector<std::string>& SampleTournamentFiles() {
    // Each path here needs a matching branch in SampleTournamentDictionary; without one the
    // generator would be handed empty bytes to write.
    static const std::vector<std::string> files = {
        "TXD/gametypes.TXD",      "TXD/multiplayer.TXD",     "TXD/playerconfirm.TXD", "TXD/statusscreen.TXD",
        "TXD/victorytobin.TXD",   "TXD/wvictorytobin.TXD",   "TXD/victoryossie.TXD",  "TXD/wvictoryossie.TXD"};
    return files;
}

bool GenerateSampleFrontEnd(DiscBuild& build) {
    const std::filesystem::path path = build.Src().parent_path() / "frontend" / "Frontend.HDT";
    std::vector<uint8_t> source;
    if (!formats::ReadHostFile(path.string(), source)) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    std::string error;
    // The layout is checked before anything is written, so a bad source stops the step with the
    // disc untouched.
    if (!formats::CheckFrontEndLayout(std::string(source.begin(), source.end()), path.string(), error)) {
        build.Error(error);
        return false;
    }
    bool ok = build.MakeDir("Config/hdt") && build.MakeDir("TXD/Singles");
    // The write stands to the left of "&& ok", so it still runs after an earlier failure. One run
    // thus attempts every file, while the result stays false once anything has failed. The layout
    // goes out as the bytes read, not rebuilt.
    ok = build.WriteFile(formats::kFrontEndLayoutFile, source) && ok;
    ok = build.WriteFile("TXD/fe1.TXD", SampleFrontEndTitleDictionary()) && ok;
    ok = build.WriteFile("TXD/fe2.TXD", SampleFrontEndMenuDictionary()) && ok;
    for (const std::string& file : SampleTournamentFiles())
        ok = build.WriteFile(file, SampleTournamentDictionary(file)) && ok;
    for (int picture = 1; picture <= 4; ++picture) {
        for (bool wide : {false, true}) {
            ok = build.WriteFile(SampleTitlePictureFile(picture, wide), SampleTitlePictureDictionary(picture, wide)) && ok;
        }
    }
    return ok;
}

}  // namespace tools

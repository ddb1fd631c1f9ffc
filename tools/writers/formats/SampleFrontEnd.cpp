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

uint32_t Rgba(int r, int g, int b, int a) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

TplPicture Canvas(int w, int h, uint32_t fill = 0) {
    TplPicture pic;
    pic.width = uint16_t(w);
    pic.height = uint16_t(h);
    pic.rgba.assign(size_t(w) * size_t(h), fill);
    return pic;
}

void Put(TplPicture& pic, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return;
    pic.rgba[size_t(y) * pic.width + size_t(x)] = colour;
}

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

void Disc(TplPicture& pic, float cx, float cy, float r, uint32_t colour) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(pic, x, y, colour);
}

// A pointing hand's arrow, its tip at the top left.
TplPicture Pointer(int r, int g, int b) {
    TplPicture pic = Canvas(32, 32);
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x <= y * 2 / 3; ++x) {
            const bool edge = x == 0 || x == y * 2 / 3 || y == 25;
            Put(pic, x + 1, y + 1, edge ? Rgba(20, 20, 24, 255) : Rgba(r, g, b, 255));
        }
    }
    Box(pic, 9, 20, 14, 31, Rgba(20, 20, 24, 255));
    Box(pic, 10, 20, 13, 30, Rgba(r, g, b, 255));
    return pic;
}

// The crest: a shield with a band and three reeds.
TplPicture Logo(uint32_t field, uint32_t band) {
    TplPicture pic = Canvas(128, 96);
    for (int y = 0; y < 96; ++y) {
        const float half = y < 56 ? 52.0f : 52.0f * std::sqrt(std::max(0.0f, 1.0f - (y - 56) * (y - 56) / 1600.0f));
        for (int x = 0; x < 128; ++x) {
            const float d = std::fabs(x - 63.5f);
            if (d > half) continue;
            uint32_t c = d > half - 3 || y < 3 ? Rgba(30, 26, 20, 255) : field;
            if (y >= 36 && y < 50 && d <= half - 3) c = band;
            Put(pic, x, y, c);
        }
    }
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
    const Sky& s = kSkies[(picture - 1) & 3];
    constexpr int kW = 256, kH = 480, kHorizon = 300, kWater = 380;
    TplPicture pic = Canvas(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint32_t c;
            if (y < kHorizon) {
                const float t = float(y) / kHorizon;
                c = Rgba(int(s.top[0] + t * (s.bottom[0] - s.top[0])), int(s.top[1] + t * (s.bottom[1] - s.top[1])),
                         int(s.top[2] + t * (s.bottom[2] - s.top[2])), 255);
            } else if (y < kWater) {
                c = Rgba(s.roofs[0] + 20, s.roofs[1] + 30, s.roofs[2] + 10, 255);
            } else {
                const int ripple = ((x / 8 + y / 3) % 5 == 0) ? 25 : 0;
                c = Rgba(s.water[0] + ripple, s.water[1] + ripple, s.water[2] + ripple, 255);
            }
            pic.rgba[size_t(y) * kW + size_t(x)] = c;
        }
    }
    // Rows of houses with pitched roofs along the horizon.
    for (int house = 0; house < 9; ++house) {
        const int x0 = house * 29 - 6 + (picture * 7) % 11, w = 24, h = 30 + (house * 13 + picture * 5) % 40;
        const int base = kWater - 10;
        Box(pic, x0, base - h, x0 + w, base, Rgba(s.roofs[0], s.roofs[1], s.roofs[2], 255));
        for (int y = 0; y < 12; ++y) Box(pic, x0 + y, base - h - y, x0 + w - y, base - h - y + 1, Rgba(s.roofs[0] / 2 + 40, s.roofs[1] / 3, s.roofs[2] / 3, 255));
        const bool lit = picture >= 3;
        Box(pic, x0 + 8, base - h + 10, x0 + 14, base - h + 18, lit ? Rgba(255, 210, 110, 255) : Rgba(40, 40, 50, 255));
    }
    if (picture == 4) {
        Disc(pic, 190.0f, 70.0f, 18.0f, Rgba(240, 240, 220, 255));
    } else {
        Disc(pic, 60.0f + picture * 40.0f, 120.0f - picture * 20.0f, 22.0f, Rgba(255, 240, 200, 255));
    }
    return pic;
}

TplPicture Checkmark() {
    TplPicture pic = Canvas(32, 32);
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
        Box(pic, x, 2, x + 4, 6, Rgba(0, 0, 0, 0));
        Box(pic, x, 26, x + 4, 30, Rgba(0, 0, 0, 0));
    }
    Box(pic, 4, 9, 60, 23, Rgba(120, 110, 90, 255));
    return pic;
}

TplPicture Framed(int w, int h, uint32_t edge, uint32_t inside, int thickness) {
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
            const int stripe = ((x + y) / 24) % 2 == 0 ? 6 : 0;
            pic.rgba[size_t(y) * kW + size_t(x)] =
                Rgba(int(70 + 40 * t) + stripe, int(96 + 30 * t) + stripe, int(112 + 20 * t) + stripe + (wide ? 8 : 0), 255);
        }
    }
    return pic;
}

formats::TexDictEntry Entry(const char* name, const TplPicture& pic) { return {name, formats::WriteTplImage(pic)}; }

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
    const std::string name = "cycle_bkgd_" + std::to_string(picture) + (wide ? "_w" : "");
    return formats::WriteTexDictionary({{name, formats::WriteTplImage(TitlePicture(picture))}});
}

bool GenerateSampleFrontEnd(DiscBuild& build) {
    const std::filesystem::path path = build.Src().parent_path() / "frontend" / "Frontend.HDT";
    std::vector<uint8_t> source;
    if (!formats::ReadHostFile(path.string(), source)) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    std::string error;
    if (!formats::CheckFrontEndLayout(std::string(source.begin(), source.end()), path.string(), error)) {
        build.Error(error);
        return false;
    }
    bool ok = build.MakeDir("Config/hdt") && build.MakeDir("TXD/Singles");
    ok = build.WriteFile(formats::kFrontEndLayoutFile, source) && ok;
    ok = build.WriteFile("TXD/fe1.TXD", SampleFrontEndTitleDictionary()) && ok;
    ok = build.WriteFile("TXD/fe2.TXD", SampleFrontEndMenuDictionary()) && ok;
    for (int picture = 1; picture <= 4; ++picture) {
        for (bool wide : {false, true}) {
            ok = build.WriteFile(SampleTitlePictureFile(picture, wide), SampleTitlePictureDictionary(picture, wide)) && ok;
        }
    }
    return ok;
}

}  // namespace tools

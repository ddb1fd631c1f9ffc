#include "writers/formats/SampleArcadeGames.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/PaintedPicture.h"
#include "writers/formats/SampleLoadingScreens.h"

namespace tools {

namespace {

using formats::TplPicture;
using formats::paint::Box;
using formats::paint::Filled;
using formats::paint::MaskOf;

uint32_t Rgba(int r, int g, int b, int a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

// Deep blue at the top to violet at the foot, with a few fixed stars.
TplPicture Sky() {
    constexpr int kSide = 64;
    TplPicture pic = Filled(kSide, kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        const int t = y * 255 / (kSide - 1);
        for (int x = 0; x < kSide; ++x) pic.rgba[size_t(y) * kSide + size_t(x)] = Rgba(20 + t / 6, 16, 60 + t / 5, 255);
    }
    const int stars[][2] = {{7, 5}, {40, 9}, {23, 18}, {55, 27}, {12, 36}, {47, 44}, {30, 52}};
    for (const auto& s : stars) pic.rgba[size_t(s[1]) * kSide + size_t(s[0])] = Rgba(230, 230, 255, 255);
    return pic;
}

// A warm light: bright in the middle, fading to clear at its edge.
TplPicture Light() {
    constexpr int kSide = 32;
    TplPicture pic = Filled(kSide, kSide, 0);
    const float c = kSide * 0.5f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            if (r >= 1.0f) continue;
            const int a = int(255.0f * (1.0f - r * r));
            pic.rgba[size_t(y) * kSide + size_t(x)] = Rgba(255, 240 - int(90 * r), 150 - int(120 * r), a);
        }
    }
    return pic;
}

// A woven basket, wider at its rim, open at the top.
TplPicture Basket() {
    TplPicture pic = Filled(64, 16, 0);
    for (int y = 2; y < 16; ++y) {
        const int inset = (y - 2) / 3;
        for (int x = inset; x < 64 - inset; ++x) {
            const bool weave = ((x / 4) + (y / 3)) % 2 == 0;
            pic.rgba[size_t(y) * 64 + size_t(x)] = weave ? Rgba(170, 110, 50, 255) : Rgba(130, 80, 35, 255);
        }
    }
    Box(pic, 0, 0, 64, 3, Rgba(200, 140, 70, 255));
    return pic;
}

// The car game's cabinet screens: a road running to the horizon between
// grass under a sky, with what each screen shows over it; the second form
// of each is the same road at dusk. The game writes its texts over them.
struct RaceScreen {
    const char* dictionary;  // the first form's; the second adds "b"
    const char* texture;
};
constexpr RaceScreen kRaceScreens[] = {
    {"Arcade1", "Arcade_end"},   {"Arcade2", "Arcade_intro"},    {"Arcade3", "Arcade_load01"},
    {"Arcade4", "Arcade_load02"}, {"Arcade5", "Arcade_load03"},  {"Arcade6", "Arcade_main"},
    {"Arcade7", "Arcade_gameover"}, {"Arcade8", "Arcade_controls"}, {"Arcade9", "Arcade_contine"},
};

TplPicture RaceScreenPicture(int screen, bool dusk) {
    constexpr int kW = 128, kH = 96, kHorizon = 40;
    TplPicture pic = Filled(kW, kH, 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint32_t c;
            if (y < kHorizon) {
                const int t = y * 255 / kHorizon;
                c = dusk ? Rgba(60 + t / 2, 30 + t / 6, 90 - t / 5, 255) : Rgba(70 + t / 4, 130 + t / 4, 220, 255);
            } else {
                // The road narrows towards the horizon; its edges are kerbed.
                const int depth = y - kHorizon;
                const int half = 4 + depth;
                const int off = std::abs(x - kW / 2);
                if (off < half - 2) {
                    const bool dash = off < 1 + depth / 20 && (depth / 4) % 2 == 0;
                    c = dash ? Rgba(235, 235, 225, 255) : dusk ? Rgba(55, 50, 60, 255) : Rgba(90, 90, 95, 255);
                } else if (off < half) {
                    c = (depth / 3) % 2 == 0 ? Rgba(210, 40, 40, 255) : Rgba(235, 235, 235, 255);
                } else {
                    c = dusk ? Rgba(30, 70, 40, 255) : Rgba(60, 150, 60, 255);
                }
            }
            pic.rgba[size_t(y) * kW + size_t(x)] = c;
        }
    }
    const uint32_t panel = Rgba(16, 16, 40, 255);
    switch (screen) {
        case 0:  // the finish: a chequered banner across the sky
            for (int x = 0; x < kW; x += 8)
                for (int row = 0; row < 2; ++row)
                    Box(pic, x, 4 + row * 8, x + 8, 12 + row * 8,
                        ((x / 8) + row) % 2 == 0 ? Rgba(20, 20, 20, 255) : Rgba(240, 240, 240, 255));
            break;
        case 2: case 3: case 4: {  // loading: the car further up the road each time
            const int y = 86 - (screen - 2) * 14, half = 10 - (screen - 2) * 2;
            Box(pic, kW / 2 - half, y - half / 2, kW / 2 + half, y + half / 2, Rgba(230, 200, 30, 255));
            Box(pic, kW / 2 - half + 2, y - half / 2 - 3, kW / 2 + half - 2, y - half / 2, Rgba(40, 40, 60, 255));
            break;
        }
        case 5:  // the title: a panel over the road for the instructions
        case 7:  // the controls: a panel for the lines of controls
            Box(pic, 16, screen == 5 ? 56 : 22, kW - 16, screen == 5 ? 78 : 70, panel);
            break;
        case 6:  // game over: the road darkened under a red band
            for (uint32_t& t : pic.rgba) t = ((t >> 25) << 24) | (((t >> 17) & 0x7Fu) << 16) | (((t >> 9) & 0x7Fu) << 8) | 0xFFu;
            Box(pic, 0, 20, kW, 34, Rgba(150, 20, 20, 255));
            break;
        case 8:  // continue: a panel for the question and its two answers
            Box(pic, 24, 22, kW - 24, 74, panel);
            break;
        default: break;  // the intro: the road alone
    }
    // The cabinet screen's own pixels: nearest filtering, clamped edges.
    pic.minFilter = pic.magFilter = 0;
    return pic;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleRaceScreenDictionaries() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (int screen = 0; screen < 9; ++screen) {
        for (const bool dusk : {false, true}) {
            const RaceScreen& s = kRaceScreens[screen];
            out.emplace_back(std::string(s.dictionary) + (dusk ? "b" : ""),
                             formats::WriteTexDictionary(
                                 {{s.texture, formats::WriteTplImage(RaceScreenPicture(screen, dusk))}}));
        }
    }
    return out;
}

std::vector<uint8_t> SampleCatcherDictionary() {
    const TplPicture light = Light(), basket = Basket();
    return formats::WriteTexDictionary({{"catch_sky", formats::WriteTplImage(Sky())},
                                        {"catch_light", formats::WriteTplImage(light)},
                                        {"catch_light_x", formats::WriteTplImage(MaskOf(light))},
                                        {"catch_basket", formats::WriteTplImage(basket)},
                                        {"catch_basket_x", formats::WriteTplImage(MaskOf(basket))}});
}

bool GenerateSampleArcadeDictionaries(DiscBuild& build) {
    std::vector<formats::SampleDiscFile> files = {{"TXD/Arcade/Catch.txd", SampleCatcherDictionary()}};
    // One folder for both cabinets: the disc's names ignore letter case, and
    // the car game asks for "TXD/ARCADE/".
    for (auto& [name, image] : SampleRaceScreenDictionaries())
        files.push_back({"TXD/Arcade/" + name + ".txd", std::move(image)});
    return build.WriteFiles(files);
}

}  // namespace tools

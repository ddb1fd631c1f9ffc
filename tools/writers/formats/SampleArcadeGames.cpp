#include "writers/formats/SampleArcadeGames.h"

#include <cmath>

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

}  // namespace

std::vector<uint8_t> SampleCatcherDictionary() {
    const TplPicture light = Light(), basket = Basket();
    return formats::WriteTexDictionary({{"catch_sky", formats::WriteTplImage(Sky())},
                                        {"catch_light", formats::WriteTplImage(light)},
                                        {"catch_light_x", formats::WriteTplImage(MaskOf(light))},
                                        {"catch_basket", formats::WriteTplImage(basket)},
                                        {"catch_basket_x", formats::WriteTplImage(MaskOf(basket))}});
}

bool GenerateSampleArcadeDictionaries(DiscBuild& build) {
    const std::vector<formats::SampleDiscFile> files = {{"TXD/Arcade/Catch.txd", SampleCatcherDictionary()}};
    return build.WriteFiles(files);
}

}  // namespace tools

/*
 * Draws two 32 by 32 icons, packs them into one texture dictionary and writes that to the disc as
 * a single file, whose write result goes back to the caller.
 */
#include "writers/formats/SampleMissions.h"

#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleLoadingScreens.h"

namespace tools {

namespace {
constexpr int kIconSize = 32;

// A shape of one colour over a background, both 0xRRGGBBAA.
std::vector<uint8_t> MissionIcon(bool round, uint32_t shape, uint32_t background) {
    formats::TplPicture pic;
    pic.width = kIconSize;
    pic.height = kIconSize;
    pic.rgba.assign(size_t(kIconSize) * kIconSize, background);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const int dx = x - kIconSize / 2, dy = y - kIconSize / 2;
            // The disc takes pixels less than 11 from the centre (16, 16), as 121 is 11 squared.
            // The square covers dx -9 to 9 and dy -7 to 9, so 19 by 17 pixels, one row below
            // centre.
            const bool inside = round ? dx * dx + dy * dy < 121 : (dx > -10 && dx < 10 && dy > -8 && dy < 10);
            if (inside) pic.rgba[size_t(y) * kIconSize + x] = shape;
        }
    }
    return formats::WriteTplImage(pic);
}
}  // namespace

std::vector<uint8_t> SampleMissionDictionary() {
    return formats::WriteTexDictionary({{"icon_lantern", MissionIcon(true, 0xF0D040FFu, 0x203070FFu)},
                                        {"icon_satchel", MissionIcon(false, 0x7A4A20FFu, 0x307040FFu)}});
}

bool GenerateSampleMissionDictionaries(DiscBuild& build) {
    const std::vector<formats::SampleDiscFile> files = {{"TXD/Missions/TestRun.TXD", SampleMissionDictionary()}};
    return build.WriteFiles(files);
}

}  // namespace tools

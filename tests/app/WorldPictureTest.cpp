// The picture regression test: the sample level, run headless for a fixed
// number of frames, must draw exactly the stored picture. On a mismatch the
// picture drawn and a difference picture (the differing pixels in red over
// a dimmed copy of the stored one) are written to the build folder and
// their paths reported. scripts/update-pictures.sh stores a new picture on
// purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/Framebuffer.h"
#include "host/Png.h"
#include "support/GameProcess.h"
#include "support/PngDecode.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

// The frames the run draws once the game is running; the same number as
// scripts/update-pictures.sh.
constexpr const char* kFrames = "60";
const std::filesystem::path kStored = MARROWFEN_SOURCE_DIR "/tests/data/pictures/sample-level.png";
const std::filesystem::path kOutDir = MARROWFEN_BINARY_DIR "/pictures";

platform::Framebuffer ToFramebuffer(const DecodedPng& png) {
    platform::Framebuffer fb;
    for (uint32_t y = 0; y < png.height && y < uint32_t(platform::Framebuffer::kHeight); ++y) {
        for (uint32_t x = 0; x < png.width && x < uint32_t(platform::Framebuffer::kWidth); ++x) {
            const uint8_t* p = &png.rgb[(size_t(y) * png.width + x) * 3];
            fb.At(int(x), int(y)) = platform::PackRGBA(p[0], p[1], p[2], 255);
        }
    }
    return fb;
}

TEST(WorldPicture, SampleLevelDrawsTheStoredPicture) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    std::filesystem::create_directories(kOutDir);
    const std::filesystem::path shot = kOutDir / "sample-level.actual.png";
    const std::filesystem::path diff = kOutDir / "sample-level.diff.png";
    std::filesystem::remove(shot);
    std::filesystem::remove(diff);
    const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--benchmark-frames", kFrames, "--screenshot", shot.string()},
                            gameprocess::OutputTo((kOutDir / "sample-level.log").string()));
    ASSERT_EQ(WaitExit(pid), 0);

    DecodedPng actual, stored;
    ASSERT_EQ(DecodePngFile(shot.string(), &actual), "");
    ASSERT_EQ(DecodePngFile(kStored.string(), &stored), "") << "no stored picture: run scripts/update-pictures.sh";
    ASSERT_EQ(actual.width, stored.width);
    ASSERT_EQ(actual.height, stored.height);

    size_t differing = 0;
    platform::Framebuffer picture = ToFramebuffer(stored);
    for (uint32_t y = 0; y < stored.height; ++y) {
        for (uint32_t x = 0; x < stored.width; ++x) {
            const size_t i = (size_t(y) * stored.width + x) * 3;
            const bool same = actual.rgb[i] == stored.rgb[i] && actual.rgb[i + 1] == stored.rgb[i + 1] &&
                              actual.rgb[i + 2] == stored.rgb[i + 2];
            uint32_t& out = picture.At(int(x), int(y));
            if (same) {
                out = platform::PackRGBA(stored.rgb[i] / 3, stored.rgb[i + 1] / 3, stored.rgb[i + 2] / 3, 255);
            } else {
                ++differing;
                out = platform::PackRGBA(255, 0, 0, 255);
            }
        }
    }
    if (differing == 0) {
        std::filesystem::remove(shot);
        return;
    }
    std::string error;
    ASSERT_TRUE(platform::WritePng(diff.string(), picture, &error)) << error;
    ADD_FAILURE() << differing << " pixels differ from " << kStored << "; drawn: " << shot << ", difference: " << diff
                  << " (scripts/update-pictures.sh stores a new picture)";
}

}  // namespace

// The loading screen in the built game: a headless run ended while the
// sample level loads shows one of the sample disc's splash pictures over the
// whole screen, and a run in French shows the remote-strap warning first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/PngDecode.h"
#include "writers/formats/SampleLoadingScreens.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

const std::filesystem::path kOutDir = MARROWFEN_BINARY_DIR "/pictures";

struct Rgb {
    int r, g, b;
};

Rgb Texel(const std::vector<uint32_t>& picture, int size, float u, float v) {
    const int x = std::min(size - 1, int(u * float(size))), y = std::min(size - 1, int(v * float(size)));
    const uint32_t p = picture[size_t(y) * size + x];
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

Rgb Pixel(const DecodedPng& png, uint32_t x, uint32_t y) {
    const uint8_t* p = &png.rgb[(size_t(y) * png.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// The share of a grid of points where the shot shows the picture stretched
// over the screen (within a tolerance for filtering at the shapes' edges).
double Match(const DecodedPng& shot, const std::vector<uint32_t>& picture, int size) {
    int same = 0, total = 0;
    for (int gy = 0; gy < 12; ++gy) {
        for (int gx = 0; gx < 16; ++gx) {
            const float u = (float(gx) + 0.5f) / 16.0f, v = (float(gy) + 0.5f) / 12.0f;
            const Rgb want = Texel(picture, size, u, v);
            const Rgb got = Pixel(shot, uint32_t(u * float(shot.width)), uint32_t(v * float(shot.height)));
            ++total;
            if (std::abs(want.r - got.r) < 40 && std::abs(want.g - got.g) < 40 && std::abs(want.b - got.b) < 40)
                ++same;
        }
    }
    return double(same) / double(total);
}

DecodedPng RunAndShoot(const std::vector<std::string>& extra, const std::string& name) {
    std::filesystem::create_directories(kOutDir);
    const std::filesystem::path shot = kOutDir / (name + ".png");
    std::filesystem::remove(shot);
    std::vector<std::string> args = {"--headless", "--disc", SAMPLE_DISC_DIR, "--screenshot", shot.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = Spawn(args, gameprocess::OutputTo((kOutDir / (name + ".log")).string()));
    EXPECT_EQ(WaitExit(pid), 0);
    DecodedPng png;
    EXPECT_EQ(DecodePngFile(shot.string(), &png), "");
    return png;
}

TEST(LoadingScreenRun, TheSplashPictureCoversTheScreenWhileTheLevelLoads) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    // The intro movie, then the loading screen fades in: frame 250 falls
    // inside the level's load, whose own frames draw the splash.
    const DecodedPng shot = RunAndShoot({"--frames", "250"}, "loading-screen");
    ASSERT_GT(shot.width, 0u);
    double best = 0.0;
    int bestSeed = -1;
    // The first picture ("loadscam", seed 20) or one of the numbered ones.
    for (int seed : {20, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const double m = Match(shot, formats::SampleSplashPicture(seed), 128);
        if (m > best) best = m, bestSeed = seed;
    }
    EXPECT_GT(best, 0.85) << "the shot matches no splash picture (best: seed " << bestSeed << ", " << best
                          << "); see " << (kOutDir / "loading-screen.png");
}

TEST(LoadingScreenRun, AFrenchConsoleShowsTheStrapWarningFirst) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    // Picture A is up after its 500 ms fade; the run ends once the warning
    // can be skipped (1,500 ms), still on picture A.
    const DecodedPng shot = RunAndShoot({"--frames", "60", "--language", "fr"}, "strap-warning");
    ASSERT_GT(shot.width, 0u);
    // Blue above, the remote in white in the middle.
    const Rgb top = Pixel(shot, shot.width / 8, shot.height / 10);
    EXPECT_GT(top.b, top.r + 40);
    const Rgb remote = Pixel(shot, uint32_t(0.45f * float(shot.width)), shot.height / 2);
    EXPECT_GT(remote.r, 200);
    EXPECT_GT(remote.b, 200);
}

}  // namespace

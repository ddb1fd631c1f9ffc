// The sound of a headless run, captured with --sound-capture: on the town
// route the street's music and bed rise once the game has loaded and play
// on unbroken while the player stands; then each footfall of his walk is a
// short burst well over them; and a capture path that can never be written
// stops the start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

const std::string kCaptureRoute = MARROWFEN_SOURCE_DIR "/data/input/town-route.txt";

std::string ReadCaptureText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t CaptureLe32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

}  // namespace

TEST(SoundCapture, TheStreetPlaysUnderTheStandingPlayerAndEachFootfallIsABurst) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/soundcapture";
    std::filesystem::create_directories(dir);
    const std::filesystem::path wav = dir / "route.wav";
    gameprocess::SpawnOptions options;
    options.errFile = (dir / "route.err").string();
    // To about 17 s of route time: 12 s standing, then walking.
    const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--input", kCaptureRoute, "--benchmark-frames", "600",
                             "--sound-capture", wav.string()},
                            options);
    ASSERT_EQ(WaitExit(pid), 0) << ReadCaptureText(options.errFile);

    const std::string file = ReadCaptureText(wav);
    ASSERT_GE(file.size(), 44u);
    ASSERT_EQ(file.substr(0, 4), "RIFF");
    ASSERT_EQ(file.substr(8, 8), "WAVEfmt ");
    const uint32_t rate = CaptureLe32(file, 24);
    EXPECT_EQ(rate, 32000u);
    const uint32_t bytes = CaptureLe32(file, 40);
    ASSERT_EQ(bytes, file.size() - 44);
    // Loudness per sixtieth of a second (a retrace), of the louder side.
    const size_t frames = bytes / 4;
    const size_t chunk = rate / 60;
    std::vector<double> loudness;
    for (size_t start = 0; start + chunk <= frames; start += chunk) {
        double sum = 0.0;
        for (size_t i = start; i < start + chunk; ++i) {
            for (int side = 0; side < 2; ++side) {
                const size_t at = 44 + i * 4 + size_t(side) * 2;
                const int16_t s = static_cast<int16_t>(uint16_t(uint8_t(file[at])) | uint16_t(uint8_t(file[at + 1])) << 8);
                sum += double(s) * s;
            }
        }
        loudness.push_back(std::sqrt(sum / double(chunk * 2)));
    }
    ASSERT_GT(loudness.size(), 60u * 10);

    // Silent until the game has loaded (the sound starts with the
    // platform, before the loading screens); after the title's cue the
    // street's music and bed fade in and play on unbroken through his 12 s
    // of standing.
    // A footfall stands well over the street's sound.
    constexpr double kFootfall = 2000.0;
    size_t bed = 0;
    while (bed < loudness.size() && loudness[bed] < 1.0) ++bed;
    EXPECT_GE(bed, 60u) << "a sound before the game loaded, at retrace " << bed;
    // The title menu's "Select" cue, as the script takes "Story", comes
    // first: a burst of under half a second, after which the street fades in.
    const size_t cue = bed;
    while (bed < loudness.size() && loudness[bed] >= kFootfall) ++bed;
    EXPECT_LT(bed - cue, 30u) << "the title's cue";
    ASSERT_LT(bed, loudness.size()) << "the street was never heard";
    size_t first = bed;
    while (first < loudness.size() && loudness[first] < kFootfall) ++first;
    ASSERT_LT(first, loudness.size()) << "no footfall was heard";
    EXPECT_GE(first, bed + 60u * 3) << "the walk began too soon after the street was heard";
    // Past its two-second rise the street's sound holds, under the footfalls.
    double bedSum = 0.0;
    for (size_t k = bed + 120; k < first; ++k) {
        EXPECT_GE(loudness[k], 50.0) << "the street fell quiet at retrace " << k;
        EXPECT_LT(loudness[k], kFootfall / 2) << "a burst while he stands, at retrace " << k;
        bedSum += loudness[k];
    }
    const double bedMean = bedSum / double(first - bed - 120);
    EXPECT_GT(bedMean, 150.0) << "the street is barely heard";

    // From the first footfall on: bursts of at most a fifth of a second
    // over the street, each with the street between them.
    int bursts = 0;
    size_t i = first;
    while (i < loudness.size()) {
        while (i < loudness.size() && loudness[i] < kFootfall) {
            EXPECT_GE(loudness[i], 50.0) << "the street fell quiet at retrace " << i;
            ++i;
        }
        if (i >= loudness.size()) break;
        const size_t start = i;
        while (i < loudness.size() && loudness[i] >= kFootfall) ++i;
        ++bursts;
        EXPECT_LE(i - start, 12u) << "a burst at retrace " << start << " does not end";
    }
    EXPECT_GE(bursts, 4);
}

TEST(SoundCapture, APathThatCanNeverBeWrittenStopsTheStartUp) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    const std::filesystem::path dir = MARROWFEN_BINARY_DIR "/soundcapture";
    std::filesystem::create_directories(dir);
    for (const std::string& path : {dir.string(), (dir / "missing" / "sound.wav").string()}) {
        gameprocess::SpawnOptions options;
        options.errFile = (dir / "bad.err").string();
        const pid_t pid = Spawn({"--disc", SAMPLE_DISC_DIR, "--headless", "--frames", "5", "--sound-capture", path},
                                options);
        EXPECT_EQ(WaitExit(pid), 2) << path;
        EXPECT_NE(ReadCaptureText(options.errFile).find("sound capture '" + path + "'"), std::string::npos)
            << ReadCaptureText(options.errFile);
    }
}

// --sound-capture: the option, and the WAV file the mix is written to.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "host/SoundCapture.h"
#include "support/TempDir.h"

namespace {

// Each byte goes through uint8_t first because char may be signed: a byte such as 0x80 would
// otherwise widen to a negative number and set all the higher bits. Four bytes from `at` on must
// exist, so the caller checks the size of the file first.
uint32_t WavLe32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

}  // namespace

TEST(SoundCaptureOption, IsReadInBothForms) {
    for (std::vector<const char*> args : {std::vector<const char*>{"marrowfen", "--sound-capture", "out.wav"},
                                          std::vector<const char*>{"marrowfen", "--sound-capture=out.wav"}}) {
        // Fresh options on each pass, so the value read from the first form cannot make the second
        // one pass.
        platform::Options o;
        std::string message;
        ASSERT_EQ(platform::ParseOptions(static_cast<int>(args.size()), args.data(), &o, &message),
                  platform::ParseResult::kOk)
            << message;
        EXPECT_EQ(o.soundCapture, "out.wav");
    }
    platform::Options o;
    std::string message;
    // An equals sign with nothing after it is an error, not a way to turn the capture off.
    const char* empty[] = {"marrowfen", "--sound-capture="};
    EXPECT_EQ(platform::ParseOptions(2, empty, &o, &message), platform::ParseResult::kError);
    EXPECT_NE(std::string(platform::UsageText()).find("--sound-capture FILE"), std::string::npos);
}

TEST(SoundCaptureFile, HoldsTheMixAsAWavFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "mix.wav").string();
    std::string error;
    ASSERT_TRUE(platform::SoundCaptureOpen(path, &error)) << error;
    EXPECT_TRUE(platform::SoundCaptureActive());
    const int16_t first[] = {1, -1, 300, -300};
    const int16_t second[] = {32767, -32768};
    // The count is in stereo pairs, not single values: 2 pairs are 8 bytes and the 1 pair below is
    // 4, which gives the 12 bytes of sound expected in the file.
    platform::SoundCaptureWrite(first, 2, 32000);
    platform::SoundCaptureWrite(second, 1, 32000);
    ASSERT_TRUE(platform::SoundCaptureClose());
    EXPECT_FALSE(platform::SoundCaptureActive());
    std::ifstream in(path, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops the test on a wrong size, since the checks below index up to byte 55.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48.
    EXPECT_EQ(WavLe32(b, 4), 36u + 12u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(WavLe32(b, 24), 32000u);
    // Bytes per second: 32000 pairs of 2 channels with 2 bytes each.
    EXPECT_EQ(WavLe32(b, 28), 128000u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(WavLe32(b, 40), 12u);
    EXPECT_EQ(uint8_t(b[44 + 4]), 300 & 0xFF);  // little-endian samples
    EXPECT_EQ(uint8_t(b[44 + 5]), 300 >> 8);
    // The sixth value, -32768 or 0x8000, comes from the second write, so the two writes must
    // follow each other without a gap.
    EXPECT_EQ(uint8_t(b[44 + 10]), 0x00);
    EXPECT_EQ(uint8_t(b[44 + 11]), 0x80);
    // Nothing open: writes go nowhere and closing is fine.
    platform::SoundCaptureWrite(first, 2, 32000);
    EXPECT_TRUE(platform::SoundCaptureClose());
}

TEST(SoundCaptureFile, APathThatCanNeverBeWrittenIsRefusedAtStartUp) {
    TempDir dir;
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.Path().string(), "is a folder"},
        {(dir.Path() / "none" / "a.wav").string(), "does not exist"},
    };
    for (const auto& c : cases) {
        platform::Options o;
        o.discDir = dir.Path().string();
        o.soundCapture = c.path;
        o.headless = true;
        std::string error;
        EXPECT_FALSE(platform::Start(o, &error)) << c.path;
        EXPECT_NE(error.find("sound capture '" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A refused start must leave no capture open, as that state is shared by the whole
        // process.
        EXPECT_FALSE(platform::SoundCaptureActive());
    }
}

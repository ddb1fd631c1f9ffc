/*
 * Encodes pictures as PNG and reads them back with a decoder from the test support code, checking
 * size and colours and that alpha is dropped. Pattern supplies a full test frame and Rgb the bytes
 * expected from it. The remaining tests make WritePng fail, through bad paths, a short pixel
 * buffer, pipes and a file size limit, and check that it returns false with an error set.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/PngDecode.h"
#include "support/TempDir.h"
#include "host/Framebuffer.h"
#include "host/Png.h"

using platform::PackRGBA;

namespace {

// Every pixel different in each channel, alpha varying too.
platform::Framebuffer Pattern() {
    platform::Framebuffer fb;
    // The casts keep the low 8 bits, so values wrap across the 640 columns: at x = 300, y = 10 the
    // pixel is red 44, green 10, blue 38 and alpha 54.
    for (int y = 0; y < platform::Framebuffer::kHeight; ++y)
        for (int x = 0; x < platform::Framebuffer::kWidth; ++x)
            fb.At(x, y) = PackRGBA(uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y));
    return fb;
}

// Red is in the lowest byte of a packed pixel, then green, then blue. The top byte, alpha, is left
// out because the file holds none.
std::vector<uint8_t> Rgb(const platform::Framebuffer& fb) {
    std::vector<uint8_t> rgb;
    for (uint32_t p : fb.pixels) rgb.insert(rgb.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
    return rgb;
}

}  // namespace

TEST(Png, SmallImageRoundTripsWithoutAlpha) {
    const uint32_t pixels[6] = {PackRGBA(255, 0, 0, 255), PackRGBA(0, 255, 0, 0),   PackRGBA(0, 0, 255, 17),
                                PackRGBA(1, 2, 3, 255),   PackRGBA(250, 251, 252, 0), PackRGBA(0, 0, 0, 255)};
    DecodedPng png;
    ASSERT_EQ(DecodePng(platform::EncodePng(3, 2, pixels), &png), "");
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    // Alpha must be dropped without touching the colour: the pixel 250, 251, 252 has alpha 0 and
    // still comes out as it went in, neither blackened nor scaled.
    const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 0, 0, 0};
    EXPECT_EQ(png.rgb, expected);
    // A picture with no width has no encoding, and an empty result is how that is reported.
    EXPECT_TRUE(platform::EncodePng(0, 2, pixels).empty());
}

TEST(Png, ScreenshotFileHoldsTheWholeFrame) {
    const platform::Framebuffer fb = Pattern();
    TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(platform::WritePng(path, fb, &error)) << error;
    DecodedPng png;
    ASSERT_EQ(DecodePngFile(path, &png), "");
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_TRUE(png.rgb == Rgb(fb));
    // Written again over the old file: the same picture.
    ASSERT_TRUE(platform::WritePng(path, fb, &error)) << error;
    ASSERT_EQ(DecodePngFile(path, &png), "");
    EXPECT_TRUE(png.rgb == Rgb(fb));
}

TEST(Png, UnwritablePathsFailNamingThePath) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    // A missing folder, a folder, and a device that is always full.
    const std::string paths[] = {folder + "/no-such-folder/shot.png", folder, "/dev/full"};
    const platform::Framebuffer fb = Pattern();
    for (const std::string& path : paths) {
        // Not every system has /dev/full, so that case runs only where it is a device.
        if (path == "/dev/full" && !std::filesystem::is_character_file(path)) continue;
        std::string error;
        EXPECT_FALSE(platform::WritePng(path, fb, &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full") || !std::filesystem::exists("/dev/full"))
        << "a device written to is left in place";

    platform::Framebuffer small;
    // A whole frame is 640 x 480 = 307200 pixels. A buffer of 10 has to be refused, not read past
    // its end.
    small.pixels.resize(10);
    std::string error;
    EXPECT_FALSE(platform::WritePng(folder + "/small.png", small, &error));
    EXPECT_FALSE(error.empty());
}

// A named pipe, with a reader or without, is refused at once instead of
// holding the writer up.
TEST(Png, PipesAreRefusedWithoutWaiting) {
    TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const platform::Framebuffer fb = Pattern();
    for (bool withReader : {false, true}) {
        // O_NONBLOCK lets this open return although nobody has the pipe open for writing. The two
        // rounds cover two ways to hang: opening a pipe for writing waits while it has no reader,
        // and with a reader that takes nothing the write stalls once the pipe is full.
        const int reader = withReader ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::string error;
        EXPECT_FALSE(platform::WritePng(path, fb, &error)) << withReader;
        EXPECT_NE(error.find(path + ": is a pipe"), std::string::npos) << error;
        if (reader >= 0) close(reader);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path)) << "the pipe is left in place";
}

// Room for only part of the file (as on a full disk): the write fails and
// the partial file is removed.
TEST(Png, WriteCutShortFailsAndLeavesNoFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    const platform::Framebuffer fb = Pattern();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = platform::WritePng(path, fb, &error);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

#include <gtest/gtest.h>

#include <cstring>

#include "support/PngDecode.h"
#include "host/Framebuffer.h"
#include "host/Png.h"

using platform::PackRGBA;

TEST(Png, ChecksumsMatchKnownValues) {
    const char* digits = "123456789";
    EXPECT_EQ(platform::Crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
    const char* word = "Wikipedia";
    EXPECT_EQ(platform::Adler32(reinterpret_cast<const uint8_t*>(word), 9), 0x11E60398u);
    // Continuing a checksum in two steps gives the same as one pass.
    const auto* d = reinterpret_cast<const uint8_t*>(digits);
    EXPECT_EQ(platform::Crc32(d + 4, 5, platform::Crc32(d, 4)), 0xCBF43926u);
}

TEST(Png, SmallImageRoundTripsWithoutAlpha) {
    const uint32_t pixels[6] = {PackRGBA(255, 0, 0, 255), PackRGBA(0, 255, 0, 0),   PackRGBA(0, 0, 255, 17),
                                PackRGBA(1, 2, 3, 255),   PackRGBA(250, 251, 252, 0), PackRGBA(0, 0, 0, 255)};
    DecodedPng png;
    ASSERT_EQ(DecodeStoredPng(platform::EncodePng(3, 2, pixels), &png), "");
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 0, 0, 0};
    EXPECT_EQ(png.rgb, expected);
}

TEST(Png, FullFrameSpansManyStoredBlocks) {
    platform::Framebuffer fb;
    for (int y = 0; y < platform::Framebuffer::kHeight; ++y)
        for (int x = 0; x < platform::Framebuffer::kWidth; ++x) fb.At(x, y) = PackRGBA(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255);
    DecodedPng png;
    ASSERT_EQ(DecodeStoredPng(platform::EncodePng(640, 480, fb.pixels.data()), &png), "");
    ASSERT_EQ(png.rgb.size(), 640u * 480u * 3u);
    const size_t at = (size_t(479) * 640 + 639) * 3;
    EXPECT_EQ(png.rgb[at], uint8_t(639));
    EXPECT_EQ(png.rgb[at + 1], uint8_t(479));
    EXPECT_EQ(png.rgb[at + 2], uint8_t(639 ^ 479));
}

TEST(Png, WriteToMissingFolderFails) {
    platform::Framebuffer fb;
    std::string error;
    EXPECT_FALSE(platform::WritePng("/nonexistent-folder/shot.png", fb, &error));
    EXPECT_FALSE(error.empty());
}

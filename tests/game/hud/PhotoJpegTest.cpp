/*
 * Checks the layer that compresses a tiled photo texture into a JPEG buffer and decodes it back. A
 * computed picture goes through both directions and is compared pixel by pixel; the other tests
 * vary the capacity, the bytes or the picture size. The compressor takes the capacity and returns
 * the size through the same variable, so it has to be set again before each call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/scenegraph/Texture.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/PhotoJpeg.h"

namespace {

struct JpegRgba {
    uint8_t r, g, b, a;
};

// Alpha and red are the first pair of bytes, green and blue the second, 32 bytes on. JpegSetPixel
// must use the same order, or the comparisons mean nothing.
JpegRgba JpegPixel(const CTexture* t, unsigned x, unsigned y) {
    const uint8_t* at = t->GetPixelData() + photojpeg::TiledOffset(t->GetWidth(), x, y);
    return {at[1], at[32], at[33], at[0]};
}

void JpegSetPixel(CTexture* t, unsigned x, unsigned y, JpegRgba c) {
    uint8_t* at = t->GetPixelData() + photojpeg::TiledOffset(t->GetWidth(), x, y);
    at[0] = c.a, at[1] = c.r, at[32] = c.g, at[33] = c.b;
}

// A smooth picture with a few colour edges, alpha left at 0 so that the
// decode's alpha shows.
CTexture* JpegScene(unsigned w, unsigned h) {
    CTexture* t = nullptr;
    EXPECT_TRUE(CreatePhotoTexture(&t, w, h));
    // Red grows with x and green with y, while blue drops from 200 to 40 at half the width. That
    // step is the hard edge, where lossy compression errs most.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            JpegSetPixel(t, x, y,
                         {uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(x < w / 2 ? 200 : 40), uint8_t(0)});
    return t;
}

// Frees the texture on each way out, including the return made by a failing ASSERT. There must be
// one guard per texture, as a copy would destroy it again.
struct JpegTextureGuard {
    CTexture* t;
    ~JpegTextureGuard() { DestroyPhotoTexture(t); }
};

TEST(PhotoJpeg, RoundTripKeepsThePictureWithinTolerance) {
    // Odd sizes: the last tile column and row are partly outside the picture.
    for (auto [w, h] : {std::pair{440u, 248u}, std::pair{37u, 23u}, std::pair{640u, 8u}}) {
        JpegTextureGuard in{JpegScene(w, h)};
        std::vector<char> buffer(200000);
        unsigned size = unsigned(buffer.size());
        ASSERT_TRUE(JPegCompressRasterToBuffer(in.t, buffer.data(), &size)) << w << "x" << h;
        // The size is exactly the JPEG: it ends with its end-of-image marker.
        ASSERT_GT(size, 4u);
        // A JPEG starts with FF D8 and ends with FF D9, so finding the end marker in the last two
        // bytes proves the returned size.
        EXPECT_EQ(uint8_t(buffer[0]), 0xFF);
        EXPECT_EQ(uint8_t(buffer[1]), 0xD8);
        EXPECT_EQ(uint8_t(buffer[size - 2]), 0xFF);
        EXPECT_EQ(uint8_t(buffer[size - 1]), 0xD9);

        JpegTextureGuard out{nullptr};
        ASSERT_TRUE(CreatePhotoTexture(&out.t, w, h));
        char* p = buffer.data();
        ASSERT_TRUE(JPegDecompressToVramFromBuffer(out.t, &p, size));
        long total = 0;
        int worst = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const JpegRgba a = JpegPixel(in.t, x, y), b = JpegPixel(out.t, x, y);
                // JPEG stores no alpha. The source has 0 everywhere, so 255 can only come from the
                // decode.
                ASSERT_EQ(b.a, 255);
                for (int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
                    total += std::abs(d);
                    worst = std::max(worst, std::abs(d));
                }
            }
        // The mean error per channel must stay under 4, while a single pixel, such as one beside
        // the blue edge, may be off by up to 79.
        EXPECT_LT(double(total) / (3.0 * w * h), 4.0) << w << "x" << h;
        EXPECT_LT(worst, 80) << w << "x" << h;
    }
}

TEST(PhotoJpeg, AFullDestinationIsReportedNotStored) {
    JpegTextureGuard in{JpegScene(96, 64)};
    std::vector<char> buffer(100000);
    // The first pass, with ample room, finds the exact size, and the cases below are built round
    // it.
    unsigned whole = unsigned(buffer.size());
    ASSERT_TRUE(JPegCompressRasterToBuffer(in.t, buffer.data(), &whole));
    // A block is kept only while it fits strictly under the capacity.
    struct Case {
        unsigned capacity;
        bool fits;
    };
    // With room for exactly the whole picture the call still fails; one byte more is needed.
    for (Case c : {Case{whole + 1, true}, Case{whole, false}, Case{whole / 2, false}, Case{0, false}}) {
        // At capacity 0 the vector still gets one byte, so that data() is a real address.
        std::vector<char> small(std::max(c.capacity, 1u), 0x55);
        unsigned size = c.capacity;
        EXPECT_EQ(JPegCompressRasterToBuffer(in.t, small.data(), &size), c.fits) << c.capacity;
        // The size reported must stay within the capacity on failure too.
        EXPECT_LE(size, c.capacity);
        if (c.fits) {
            EXPECT_EQ(size, whole);
        }
    }
}

TEST(PhotoJpeg, BadBuffersAreRefusedAndLeaveTheTexture) {
    JpegTextureGuard in{JpegScene(64, 48)};
    std::vector<char> jpeg(50000);
    unsigned size = unsigned(jpeg.size());
    ASSERT_TRUE(JPegCompressRasterToBuffer(in.t, jpeg.data(), &size));
    jpeg.resize(size);

    std::vector<char> foreign(4096);
    for (size_t i = 0; i < foreign.size(); ++i) foreign[i] = char(i * 31);
    std::vector<char> noImage = {char(0xFF), char(0xD8), char(0xFF), char(0xD9)};
    struct Case {
        const char* what;
        std::vector<char> bytes;
        // Left false for the scan cut in half, since rows may be decoded before the data runs out.
        bool untouched;  // nothing decoded at all
    };
    std::vector<Case> cases = {
        {"foreign bytes", foreign, true},
        {"a header only", {jpeg.begin(), jpeg.begin() + 20}, true},
        {"no image", noImage, true},
        {"cut in the scan", {jpeg.begin(), jpeg.begin() + long(size) / 2}, false},
    };
    for (const Case& c : cases) {
        JpegTextureGuard out{nullptr};
        ASSERT_TRUE(CreatePhotoTexture(&out.t, 64, 48));
        std::vector<char> bytes = c.bytes;
        char* p = bytes.data();
        EXPECT_FALSE(JPegDecompressToVramFromBuffer(out.t, &p, unsigned(bytes.size()))) << c.what;
        if (c.untouched) {
            // The comparison relies on a new texture being filled with zeros.
            const std::vector<uint8_t> zero(out.t->GetPixelDataSize(), 0);
            EXPECT_EQ(std::memcmp(out.t->GetPixelData(), zero.data(), zero.size()), 0) << c.what;
        }
    }

    JpegTextureGuard out{nullptr};
    ASSERT_TRUE(CreatePhotoTexture(&out.t, 64, 48));
    // Both forms of a missing buffer are tried: a pointer to a null pointer, and no pointer at
    // all.
    char* none = nullptr;
    EXPECT_FALSE(JPegDecompressToVramFromBuffer(out.t, &none, 100));
    EXPECT_FALSE(JPegDecompressToVramFromBuffer(out.t, nullptr, 100));
    // A damaged byte in the scan data decodes with the library's repair, or
    // fails; either way it never reads outside the buffer.
    std::vector<char> damaged = jpeg;
    // FF introduces a marker in JPEG scan data, so a run of 40 breaks the stream in its middle
    // while the headers stay whole.
    for (size_t i = size / 3; i < size / 3 + 40; ++i) damaged[i] = char(0xFF);
    char* p = damaged.data();
    (void)JPegDecompressToVramFromBuffer(out.t, &p, unsigned(damaged.size()));
}

TEST(PhotoJpeg, WiderOrLargerPicturesAreClipped) {
    // A stored picture larger than the texture fills the texture only.
    JpegTextureGuard big{JpegScene(120, 80)};
    std::vector<char> jpeg(60000);
    unsigned size = unsigned(jpeg.size());
    ASSERT_TRUE(JPegCompressRasterToBuffer(big.t, jpeg.data(), &size));
    JpegTextureGuard small{nullptr};
    ASSERT_TRUE(CreatePhotoTexture(&small.t, 40, 20));
    char* p = jpeg.data();
    EXPECT_TRUE(JPegDecompressToVramFromBuffer(small.t, &p, size));
    // The last pixel of the small texture is opaque, so the decode filled it right to its corner.
    EXPECT_EQ(JpegPixel(small.t, 39, 19).a, 255);

    // Textures the layer cannot read are refused.
    CTexture wrong;
    unsigned cap = unsigned(jpeg.size());
    EXPECT_FALSE(JPegCompressRasterToBuffer(&wrong, jpeg.data(), &cap));
    // A refusal sets the size to 0, so a caller cannot take the old capacity for a length.
    EXPECT_EQ(cap, 0u);
    CTexture* tooWide = nullptr;
    // A texture 700 pixels wide can be created but not compressed, while 640 passes in the round
    // trip; the width limit is the compressor's.
    EXPECT_TRUE(CreatePhotoTexture(&tooWide, 700, 8));
    cap = unsigned(jpeg.size());
    EXPECT_FALSE(JPegCompressRasterToBuffer(tooWide, jpeg.data(), &cap));
    DestroyPhotoTexture(tooWide);
    EXPECT_FALSE(CreatePhotoTexture(&tooWide, 0, 8));
    // A failed create clears the pointer it was given, which here still came from the texture just
    // destroyed.
    EXPECT_EQ(tooWide, nullptr);
}

}  // namespace

// The texture copy that writes its decoded texels in place: frame after
// frame it must give the bytes and the drawn picture of the plain copy,
// however the drawn shape moves, and clear what the next frame draws over.
#include <algorithm>
#include <cstring>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

constexpr int kSize = 64;  // the canvas in the EFB's corner, and the texture

// A mipmapped 4-bit intensity texture of kSize with its half-size level
// behind it, set up once over buf as a shadow's would be.
struct ShadowTexture {
    std::vector<uint8_t> bytes;
    GXTexObj obj;
    ShadowTexture() : bytes(GXGetTexBufferSize(kSize, kSize, GX_TF_I4, GX_TRUE, 2), 0) {
        GXInitTexObj(&obj, bytes.data(), kSize, kSize, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_TRUE);
        GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    uint8_t* half() { return bytes.data() + GXGetTexBufferSize(kSize, kSize, GX_TF_I4, GX_FALSE, 0); }
};

// Both levels out of the corner, as red or luma: kept (with the clear) or
// plain.
void CopyBoth(ShadowTexture& t, bool kept, uint16_t box[4], uint32_t format = GX_CTF_R4) {
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(kSize, kSize, format, GX_FALSE);
    if (kept) {
        GXHostCopyTexKept(t.bytes.data(), GX_FALSE, box);
    } else {
        GXCopyTex(t.bytes.data(), GX_FALSE);
    }
    GXSetTexCopyDst(kSize / 2, kSize / 2, format, GX_TRUE);
    if (kept) {
        GXHostCopyTexKept(t.half(), GX_TRUE, nullptr);
    } else {
        GXCopyTex(t.half(), GX_FALSE);
    }
}

// The texture drawn at full size (level 0) and at half size (level 1).
void DrawShadow(const ShadowTexture& t, float x, float y) {
    OneTexturedStage(GX_REPLACE, false);
    GXLoadTexObj(&t.obj, GX_TEXMAP0);
    Quad(x, y, x + kSize, y + kSize, GXColor{255, 255, 255, 255}, -0.5f, 0, 0, 1, 1);
    Quad(x + kSize, y, x + kSize * 1.5f, y + kSize / 2, GXColor{255, 255, 255, 255}, -0.5f, 0, 0, 1, 1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// The smallest rectangle of non-zero texels in a tiled 4-bit image.
void LitBoxOf(const uint8_t* bytes, int size, uint16_t box[4]) {
    int x0 = size, y0 = size, x1 = 0, y1 = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int at = ((y / 8) * (size / 8) + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
            if (((x % 2) == 0 ? bytes[at] >> 4 : bytes[at] & 15) == 0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    }
    const bool lit = x1 > 0;
    box[0] = uint16_t(lit ? x0 : 0), box[1] = uint16_t(lit ? y0 : 0);
    box[2] = uint16_t(lit ? x1 : 0), box[3] = uint16_t(lit ? y1 : 0);
}

bool SameRegion(int ax, int ay, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(Peek(ax + x, ay + y) == Peek(bx + x, by + y))) return false;
    return true;
}

}  // namespace

TEST(GxCopyKept, GivesThePlainCopysBytesAndPictureAsTheShapeMovesAndVanishes) {
    Reset2D();
    ShadowTexture kept, plain;
    // Where the caster stands each frame: x0, y0, x1, y1 and a red (its
    // green and blue differ, for the luma copies of odd frames); an empty
    // frame; one at the canvas's corner and edges; one spanning it.
    struct Shape {
        float x0, y0, x1, y1;
        uint8_t grey;
    };
    const Shape frames[] = {{10, 12, 30, 40, 200}, {10, 12, 30, 40, 200}, {33, 5, 37, 9, 90},
                            {0, 0, 0, 0, 0},       {0, 0, 3, 2, 255},    {57, 50, 64, 64, 17},
                            {1, 1, 63, 63, 130},   {20, 20, 21, 21, 250}, {40, 30, 47, 33, 15}};
    int frame = 0;
    for (const Shape& s : frames) {
        SCOPED_TRACE(frame);
        GXInvalidateTexAll();
        if (s.x1 > s.x0) Quad(s.x0, s.y0, s.x1, s.y1, GXColor{s.grey, uint8_t(255 - s.grey), uint8_t(s.grey / 2), 255});
        uint16_t box[4] = {9, 9, 9, 9}, want[4];
        const uint32_t format = frame % 2 == 0 ? GX_CTF_R4 : GX_TF_I4;
        CopyBoth(plain, false, nullptr, format);
        CopyBoth(kept, true, box, format);
        EXPECT_EQ(kept.bytes, plain.bytes);
        LitBoxOf(plain.bytes.data(), kSize, want);
        EXPECT_EQ(std::vector<uint16_t>(box, box + 4), std::vector<uint16_t>(want, want + 4));
        // The corner is clear again for the next frame.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) ASSERT_EQ(Peek(x, y), (GXColor{0, 0, 0, 0})) << x << "," << y;
        // Drawn, the kept texture (written in place after the first frame)
        // shows what the plain one (decoded afresh) shows.
        DrawShadow(kept, 100, 100);
        DrawShadow(plain, 300, 100);
        EXPECT_TRUE(SameRegion(100, 100, 300, 100, kSize * 3 / 2, kSize));
        ++frame;
    }
}

TEST(GxCopyKept, BytesTheCpuWritesAfterAKeptCopyAreDecodedAgain) {
    Reset2D();
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);  // colours as they are, alpha opaque
    ShadowTexture kept;
    uint16_t box[4];
    Quad(8, 8, 24, 24, GXColor{255, 255, 255, 255});
    CopyBoth(kept, true, box);
    DrawShadow(kept, 100, 100);  // decoded
    GXInvalidateTexAll();
    Quad(30, 30, 40, 40, GXColor{255, 255, 255, 255});
    CopyBoth(kept, true, box);  // written in place
    DrawShadow(kept, 100, 100);
    const GXColor white{255, 255, 255, 255}, black{0, 0, 0, 255}, grey{0x88, 0x88, 0x88, 255};
    EXPECT_EQ(Peek(100 + 16, 100 + 16), black);
    EXPECT_EQ(Peek(100 + 35, 100 + 35), white);
    // The game writes the texture itself and says so: it is read again.
    std::fill(kept.bytes.begin(), kept.bytes.end(), uint8_t(0x88));
    GXHostTexturesWritten(kept.bytes.data(), kept.bytes.size());
    GXInvalidateTexAll();
    DrawShadow(kept, 100, 100);
    EXPECT_EQ(Peek(100, 100), grey);
    EXPECT_EQ(Peek(100 + 16, 100 + 16), grey);
    // The next kept copy cannot know which bytes are zero: it writes all.
    GXInvalidateTexAll();
    Quad(8, 8, 24, 24, GXColor{255, 255, 255, 255});
    CopyBoth(kept, true, box);
    DrawShadow(kept, 100, 100);
    EXPECT_EQ(Peek(100, 100), black);
    EXPECT_EQ(Peek(100 + 60, 100 + 60), black);
    EXPECT_EQ(Peek(100 + 16, 100 + 16), white);
}

TEST(GxCopyKept, OtherFormatsAndSourcesOutsideTheEfbAreCopiedPlainWithTheWholeBox) {
    Reset2D();
    Quad(0, 0, 8, 8, GXColor{100, 150, 200, 255});
    std::vector<uint8_t> a(GXGetTexBufferSize(8, 8, GX_TF_I8, GX_FALSE, 0)), b(a.size());
    GXSetTexCopySrc(0, 0, 8, 8);
    GXSetTexCopyDst(8, 8, GX_TF_I8, GX_FALSE);
    uint16_t box[4] = {};
    GXCopyTex(b.data(), GX_FALSE);
    GXHostCopyTexKept(a.data(), GX_FALSE, box);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::vector<uint16_t>(box, box + 4), (std::vector<uint16_t>{0, 0, 8, 8}));
    // A source running past the EFB's right edge.
    std::vector<uint8_t> c(GXGetTexBufferSize(16, 8, GX_TF_I4, GX_FALSE, 0)), d(c.size());
    GXSetTexCopySrc(632, 0, 16, 8);
    GXSetTexCopyDst(16, 8, GX_CTF_R4, GX_FALSE);
    GXCopyTex(d.data(), GX_FALSE);
    GXHostCopyTexKept(c.data(), GX_FALSE, box);
    EXPECT_EQ(c, d);
    EXPECT_EQ(std::vector<uint16_t>(box, box + 4), (std::vector<uint16_t>{0, 0, 16, 8}));
}

// The half-size kept copy takes the full one's search of the corner only
// while nothing has changed it: a shape drawn or a pixel poked between the
// two is in the half-size texture and is cleared with the rest, at every
// thread count.
TEST(GxCopyKept, WhatChangesTheCornerBetweenTheTwoCopiesIsSearchedAgain) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GXHostSetThreads(threads);
        Reset2D();
        ShadowTexture kept, plain;
        for (int between = 0; between < 3; ++between) {
            SCOPED_TRACE(between);
            GXInvalidateTexAll();
            uint16_t box[4];
            const auto change = [&] {
                if (between == 1) Quad(40, 44, 60, 62, GXColor{240, 10, 10, 255});
                if (between == 2) GXPokeARGB(3, 61, GXColor{255, 255, 255, 255});
            };
            // The same frame twice: copied plain (and cleared by hand), then kept.
            for (const bool isKept : {false, true}) {
                Quad(10, 12, 30, 20, GXColor{200, 50, 50, 255});
                ShadowTexture& t = isKept ? kept : plain;
                GXSetTexCopySrc(0, 0, kSize, kSize);
                GXSetTexCopyDst(kSize, kSize, GX_CTF_R4, GX_FALSE);
                if (isKept)
                    GXHostCopyTexKept(t.bytes.data(), GX_FALSE, box);
                else
                    GXCopyTex(t.bytes.data(), GX_FALSE);
                change();
                GXSetTexCopyDst(kSize / 2, kSize / 2, GX_CTF_R4, GX_TRUE);
                if (isKept)
                    GXHostCopyTexKept(t.half(), GX_TRUE, nullptr);
                else
                    GXCopyTex(t.half(), GX_TRUE);
            }
            EXPECT_EQ(kept.bytes, plain.bytes);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) ASSERT_EQ(Peek(x, y), (GXColor{0, 0, 0, 0})) << x << "," << y;
            DrawShadow(kept, 100, 100);
            DrawShadow(plain, 300, 100);
            EXPECT_TRUE(SameRegion(100, 100, 300, 100, kSize * 3 / 2, kSize));
        }
    }
    GXHostSetThreads(1);
}

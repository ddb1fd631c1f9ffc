// Texel formats decoded from hand-made bytes, wrapping, filtering and mip
// selection, drawn one texel per pixel through a replacing combiner stage.
#include <cstring>
#include <functional>
#include <vector>

#include "host/gx/sw/SwControls.h"
#include "support/GXTestUtil.h"
#include "host/Framebuffer.h"

using namespace gxtest;

namespace {

void TextureStage() {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
}

void Load(GXTexObj& obj, GXTexFilter filter = GX_NEAR) {
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// Draws the texture one texel per pixel at the origin and reads texel (x, y).
struct Drawn {
    int w, h;
    GXColor At(int x, int y) const { return Peek(x, y); }
};

Drawn Draw(const void* bytes, int w, int h, uint32_t format, const GXTlutObj* tlut = nullptr) {
    Reset2D();
    TextureStage();
    GXTexObj obj;
    if (tlut) {
        GXInitTexObjCI(&obj, bytes, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                       static_cast<GXCITexFmt>(format), GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
        GXLoadTlut(tlut, GX_TLUT3);
    } else {
        GXInitTexObj(&obj, bytes, static_cast<uint16_t>(w), static_cast<uint16_t>(h), format, GX_CLAMP, GX_CLAMP,
                     GX_FALSE);
    }
    Load(obj);
    GXInvalidateTexAll();
    Quad(0, 0, static_cast<float>(w), static_cast<float>(h), GXColor{255, 255, 255, 255});
    return Drawn{w, h};
}

}  // namespace

TEST(GxTexture, IntensityFormats) {
    {
        uint8_t t[32] = {};
        t[0] = 0x1F;  // texels (0,0) = 1, (1,0) = 15
        t[4] = 0x80;  // texel (0,1) = 8
        const Drawn d = Draw(t, 8, 8, GX_TF_I4);
        EXPECT_EQ(d.At(0, 0), (GXColor{17, 17, 17, 17}));
        EXPECT_EQ(d.At(1, 0), (GXColor{255, 255, 255, 255}));
        EXPECT_EQ(d.At(0, 1), (GXColor{136, 136, 136, 136}));
    }
    {
        uint8_t t[64] = {};  // two 8 × 4 tiles across: 16 × 4
        t[5] = 0x80;       // (5, 0)
        t[8] = 0x40;       // (0, 1)
        t[32] = 0x33;      // second tile: (8, 0)
        const Drawn d = Draw(t, 16, 4, GX_TF_I8);
        EXPECT_EQ(d.At(5, 0), (GXColor{128, 128, 128, 128}));
        EXPECT_EQ(d.At(0, 1), (GXColor{64, 64, 64, 64}));
        EXPECT_EQ(d.At(8, 0), (GXColor{51, 51, 51, 51}));
    }
    {
        uint8_t t[32] = {};
        t[0] = 0xA5;  // alpha 10, intensity 5
        const Drawn d = Draw(t, 8, 4, GX_TF_IA4);
        EXPECT_EQ(d.At(0, 0), (GXColor{85, 85, 85, 170}));
    }
    {
        uint8_t t[32] = {};
        t[2] = 0x40, t[3] = 0x90;  // texel (1, 0): alpha first
        const Drawn d = Draw(t, 4, 4, GX_TF_IA8);
        EXPECT_EQ(d.At(1, 0), (GXColor{0x90, 0x90, 0x90, 0x40}));
    }
}

TEST(GxTexture, ColourFormats) {
    {
        uint8_t t[32] = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0x84, 0x10};
        const Drawn d = Draw(t, 4, 4, GX_TF_RGB565);
        EXPECT_EQ(d.At(0, 0), (GXColor{255, 0, 0, 255}));
        EXPECT_EQ(d.At(1, 0), (GXColor{0, 255, 0, 255}));
        EXPECT_EQ(d.At(2, 0), (GXColor{0, 0, 255, 255}));
        EXPECT_EQ(d.At(3, 0), (GXColor{132, 130, 132, 255}));
    }
    {
        // Top bit set: RGB555 opaque; clear: 3-bit alpha and RGB444.
        uint8_t t[32] = {0xFC, 0x00, 0x3F, 0x00, 0x70, 0x5A};
        const Drawn d = Draw(t, 4, 4, GX_TF_RGB5A3);
        EXPECT_EQ(d.At(0, 0), (GXColor{255, 0, 0, 255}));
        EXPECT_EQ(d.At(1, 0), (GXColor{255, 0, 0, 109}));
        EXPECT_EQ(d.At(2, 0), (GXColor{0, 85, 170, 255}));
    }
    {
        // RGBA8: 32 bytes of alpha-red pairs, then 32 of green-blue pairs.
        uint8_t t[64] = {};
        t[0] = 0x11, t[1] = 0x22, t[32] = 0x33, t[33] = 0x44;
        t[30] = 0x55, t[31] = 0x66, t[62] = 0x77, t[63] = 0x88;  // texel (3, 3)
        const Drawn d = Draw(t, 4, 4, GX_TF_RGBA8);
        EXPECT_EQ(d.At(0, 0), (GXColor{0x22, 0x33, 0x44, 0x11}));
        EXPECT_EQ(d.At(3, 3), (GXColor{0x66, 0x77, 0x88, 0x55}));
    }
}

TEST(GxTexture, CompressedFormat) {
    uint8_t t[32] = {};
    // Block 0 (top left): red > blue: four-colour mode; row 0 indices 0,1,2,3.
    const uint8_t b0[8] = {0xF8, 0x00, 0x00, 0x1F, 0x1B, 0, 0, 0};
    // Block 1 (top right): c0 <= c1: three colours and transparent; row 0 = 2, 3.
    const uint8_t b1[8] = {0x00, 0x1F, 0xF8, 0x00, 0xB0, 0, 0, 0};
    // Block 2 (bottom left): all index 1 = green.
    const uint8_t b2[8] = {0x00, 0x00, 0x07, 0xE0, 0x55, 0x55, 0x55, 0x55};
    std::memcpy(t, b0, 8), std::memcpy(t + 8, b1, 8), std::memcpy(t + 16, b2, 8);
    const Drawn d = Draw(t, 8, 8, GX_TF_CMPR);
    EXPECT_EQ(d.At(0, 0), (GXColor{255, 0, 0, 255}));
    EXPECT_EQ(d.At(1, 0), (GXColor{0, 0, 255, 255}));
    EXPECT_EQ(d.At(2, 0), (GXColor{170, 0, 85, 255}));
    EXPECT_EQ(d.At(3, 0), (GXColor{85, 0, 170, 255}));
    EXPECT_EQ(d.At(4, 0), (GXColor{127, 0, 127, 255}));
    EXPECT_EQ(d.At(5, 0), (GXColor{0, 0, 0, 0}));
    EXPECT_EQ(d.At(2, 6), (GXColor{0, 255, 0, 255}));
    EXPECT_EQ(d.At(0, 1), (GXColor{255, 0, 0, 255}));  // row 1 indices 0
}

TEST(GxTexture, PaletteFormats) {
    alignas(32) const uint8_t pal565[8] = {0x00, 0x00, 0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F};
    alignas(32) const uint8_t palIA8[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    GXTlutObj tl;
    {
        GXInitTlutObj(&tl, pal565, GX_TL_RGB565, 4);
        uint8_t t[32] = {0x12, 0x39};  // indices 1, 2, 3, 9 (outside the palette)
        const Drawn d = Draw(t, 8, 8, GX_TF_C4, &tl);
        EXPECT_EQ(d.At(0, 0), (GXColor{255, 0, 0, 255}));
        EXPECT_EQ(d.At(1, 0), (GXColor{0, 255, 0, 255}));
        EXPECT_EQ(d.At(2, 0), (GXColor{0, 0, 255, 255}));
        EXPECT_EQ(d.At(3, 0), (GXColor{0, 0, 0, 0}));
    }
    {
        GXInitTlutObj(&tl, palIA8, GX_TL_IA8, 4);
        uint8_t t[32] = {3, 0};
        const Drawn d = Draw(t, 8, 4, GX_TF_C8, &tl);
        EXPECT_EQ(d.At(0, 0), (GXColor{0x80, 0x80, 0x80, 0x70}));
        EXPECT_EQ(d.At(1, 0), (GXColor{0x20, 0x20, 0x20, 0x10}));
    }
    {
        GXInitTlutObj(&tl, pal565, GX_TL_RGB565, 4);
        uint8_t t[32] = {0xC0, 0x02};  // the top two bits are not part of the index
        const Drawn d = Draw(t, 4, 4, GX_TF_C14X2, &tl);
        EXPECT_EQ(d.At(0, 0), (GXColor{0, 255, 0, 255}));
    }
}

TEST(GxTexture, WrapModes) {
    // A 4 × 4 RGB565 texture whose 5-bit red is the column (8-bit: 0, 8, 16, 24).
    uint8_t t[32] = {};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t[(y * 4 + x) * 2] = static_cast<uint8_t>(x << 3);
    struct Case {
        GXTexWrapMode mode;
        int texel[12];  // texel column for pixel columns 0..11 (u from -1 to 2)
    };
    const Case cases[] = {
        {GX_CLAMP, {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}},
        {GX_REPEAT, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {GX_MIRROR, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        Reset2D();
        TextureStage();
        GXTexObj obj;
        GXInitTexObj(&obj, t, 4, 4, GX_TF_RGB565, c.mode, c.mode, GX_FALSE);
        Load(obj);
        Quad(0, 0, 12, 4, GXColor{255, 255, 255, 255}, -0.5f, -1, 0, 2, 1);
        for (int x = 0; x < 12; ++x) EXPECT_EQ(Peek(x, 0).r, c.texel[x] * 8) << c.mode << " " << x;
    }
}

TEST(GxTexture, BilinearFilteringAndMipSelection) {
    // IA8 stripes: columns 0 and 2 black, 1 and 3 white.
    uint8_t t[32] = {};
    for (int i = 0; i < 16; ++i) t[2 * i] = 255, t[2 * i + 1] = (i & 1) ? 255 : 0;
    Reset2D();
    TextureStage();
    GXTexObj obj;
    GXInitTexObj(&obj, t, 4, 4, GX_TF_IA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    Load(obj, GX_LINEAR);
    Quad(0, 0, 8, 8, GXColor{255, 255, 255, 255});
    EXPECT_EQ(Peek(0, 0).r, 0);     // clamped at the left edge
    EXPECT_EQ(Peek(2, 0).r, 191);   // three quarters towards texel 1
    EXPECT_EQ(Peek(3, 0).r, 191);   // a quarter past texel 1 towards texel 2
    EXPECT_EQ(Peek(4, 0).r, 64);

    // Two-level RGB565 texture: level 0 (8 × 8) red, level 1 (4 × 4) green.
    std::vector<uint8_t> mip(GXGetTexBufferSize(8, 8, GX_TF_RGB565, GX_TRUE, 1));
    ASSERT_EQ(mip.size(), 128u + 32u);
    for (size_t i = 0; i < 128; i += 2) mip[i] = 0xF8, mip[i + 1] = 0;
    for (size_t i = 128; i < 160; i += 2) mip[i] = 0x07, mip[i + 1] = 0xE0;
    struct Case {
        float size;
        GXColor want;
    };
    for (const Case& c : {Case{8, {255, 0, 0, 255}}, Case{4, {0, 255, 0, 255}}, Case{2, {0, 255, 0, 255}}}) {
        Reset2D();
        TextureStage();
        GXInitTexObj(&obj, mip.data(), 8, 8, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_TRUE);
        GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        Quad(0, 0, c.size, c.size, GXColor{255, 255, 255, 255});
        EXPECT_EQ(Peek(0, 0), c.want) << c.size;
    }
}

TEST(GxTexture, ReportedWritesAreDecodedAgainAfterInvalidationAndNothingElseIsHashed) {
    // A reported write shows after the next invalidation, whether the
    // texture was drawn in the frame before or not, at every thread count
    // (with more than one, the last display copy's clear may still be
    // queued). Frames with nothing written hash nothing again.
    const GXColor white{255, 255, 255, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GXHostSetThreads(threads);
        uint8_t a[32] = {}, b[32] = {};
        a[0] = 0xF8, b[0] = 0x07, b[1] = 0xE0;  // red, green
        uint16_t pal[4] = {0xF800, 0x001F, 0, 0};  // red, blue (RGB565, big-endian bytes below)
        uint8_t palBytes[8] = {};
        auto storePal = [&] {
            for (int i = 0; i < 4; ++i) palBytes[2 * i] = uint8_t(pal[i] >> 8), palBytes[2 * i + 1] = uint8_t(pal[i]);
        };
        storePal();
        uint8_t ci[32] = {};  // 8 × 8 C4, every index 0
        Reset2D();
        TextureStage();
        GXTexObj objA, objB, objC;
        GXInitTexObj(&objA, a, 4, 4, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObj(&objB, b, 4, 4, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXTlutObj tlut;
        GXInitTlutObj(&tlut, palBytes, GX_TL_RGB565, 4);
        GXInitTexObjCI(&objC, ci, 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
        GXLoadTlut(&tlut, GX_TLUT2);
        // A frame ends with a cleared display copy, then the next begins by
        // invalidating the textures.
        platform::Framebuffer fb;
        auto nextFrame = [&] {
            GXCopyDisp(fb, GX_TRUE);
            GXInvalidateTexAll();
        };
        auto draw = [&](GXTexObj& obj) {
            Load(obj);
            Quad(0, 0, 4, 4, white);
            return Peek(0, 0);
        };
        // The set-up above reported the memory: the second frame checks it.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(draw(objA), red);
            EXPECT_EQ(draw(objB), green);
            EXPECT_EQ(draw(objC), red);
            nextFrame();
        }
        const uint64_t before = GXHostTextureRehashes();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(draw(objA), red);
            EXPECT_EQ(draw(objB), green);
            EXPECT_EQ(draw(objC), red);
            nextFrame();
        }
        EXPECT_EQ(GXHostTextureRehashes(), before) << "nothing was written";

        // Each way memory is written, then the colour it should draw.
        struct Path {
            const char* what;
            std::function<void()> write;
            GXTexObj* obj;
            GXColor want;
        };
        const Path paths[] = {
            {"texels rewritten and reported",
             [&] {
                 a[0] = 0x00, a[1] = 0x1F;
                 GXHostTexturesWritten(a, sizeof a);
             },
             &objA, blue},
            {"a new texture object over rewritten texels",
             [&] {
                 a[0] = 0x07, a[1] = 0xE0;
                 GXInitTexObj(&objA, a, 4, 4, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
             },
             &objA, green},
            {"part of a larger block reported",
             [&] {
                 a[0] = 0xF8, a[1] = 0x00;
                 GXHostTexturesWritten(a + 1, 1);
             },
             &objA, red},
            {"palette rewritten and reported",
             [&] {
                 pal[0] = 0x07E0;
                 storePal();
                 GXHostTexturesWritten(palBytes, sizeof palBytes);
             },
             &objC, green},
            {"a copy out of the frame buffer",
             [&] {
                 GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
                 GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
                 Quad(0, 0, 4, 4, blue);
                 GXSetTexCopySrc(0, 0, 4, 4);
                 GXSetTexCopyDst(4, 4, GX_TF_RGB565, GX_FALSE);
                 GXCopyTex(b, GX_FALSE);
                 TextureStage();
             },
             &objB, blue},
        };
        for (const Path& p : paths) {
            // Drawn in the frame before: its decoded form is in the cache.
            p.write();
            nextFrame();
            EXPECT_EQ(draw(*p.obj), p.want) << p.what;
            nextFrame();
            EXPECT_EQ(draw(*p.obj), p.want) << p.what;
        }
        // A frame without it, then a reported rewrite: checked when drawn again.
        nextFrame();
        EXPECT_EQ(draw(objB), blue);
        a[0] = 0x00, a[1] = 0x1F;
        GXHostTexturesWritten(a, sizeof a);
        nextFrame();
        EXPECT_EQ(draw(objA), blue);
        // Reported but unchanged: hashed once, not decoded again, still right.
        const uint64_t rehashed = GXHostTextureRehashes();
        GXHostTexturesWritten(b, sizeof b);
        nextFrame();
        EXPECT_EQ(draw(objB), blue);
        EXPECT_EQ(draw(objA), blue);
        EXPECT_EQ(GXHostTextureRehashes(), rehashed + 1);
    }
    GXHostSetThreads(1);
}

TEST(GxTexture, SwapTableTurnsAChannelIntoTextureAlpha) {
    // RGB565 texel (0, 255, 0): read through (red, green, blue, green) its
    // green becomes the alpha, as the shaders read their alpha textures.
    uint8_t t[32] = {0x07, 0xE0};
    Reset2D();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_GREEN);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXTexObj obj;
    GXInitTexObj(&obj, t, 4, 4, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP1);
    Quad(0, 0, 4, 4, GXColor{255, 255, 255, 255});
    EXPECT_EQ(Peek(0, 0), (GXColor{0, 255, 0, 255}));
    EXPECT_EQ(Peek(1, 0), (GXColor{0, 0, 0, 0}));  // black texel: alpha 0 through green
}

TEST(GxTexture, TexturesLeftUndrawnAreLetGoAndDecodeToTheSameTexels) {
    // Two textures drawn, then only one of them for many frames: the other's
    // decoded form goes, the one drawn stays, and the one let go draws the
    // same texels when it comes back.
    Reset2D();
    TextureStage();
    uint32_t kept[16 * 16], left[16 * 16];
    for (int i = 0; i < 16 * 16; ++i) kept[i] = 0x80FF4020u + uint32_t(i), left[i] = 0x1020A0FFu ^ uint32_t(i * 7);
    // RGBA8 texels in their 4x4 tiles of AR then GB pairs: any bytes will do.
    GXTexObj keptObj, leftObj;
    GXInitTexObj(&keptObj, kept, 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&leftObj, left, 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    auto draw = [&](GXTexObj& obj) {
        Load(obj);
        Quad(0, 0, 16, 16, GXColor{255, 255, 255, 255});
        std::vector<GXColor> texels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) texels.push_back(Peek(x, y));
        return texels;
    };
    auto same = [](const std::vector<GXColor>& a, const std::vector<GXColor>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(GXColor)) == 0;
    };
    // Whatever earlier tests drew is let go first.
    for (int i = 0; i < 1000; ++i) GXInvalidateTexAll();
    const size_t empty = GXHostTextureBytes();
    EXPECT_EQ(empty, 0u);
    const std::vector<GXColor> leftFirst = draw(leftObj);
    const std::vector<GXColor> keptFirst = draw(keptObj);
    const size_t both = GXHostTextureBytes();
    EXPECT_EQ(both, empty + 2 * 16 * 16 * 4);
    int frames = 0;
    while (GXHostTextureBytes() == both && frames < 2000) {
        GXInvalidateTexAll();
        EXPECT_TRUE(same(draw(keptObj), keptFirst));
        ++frames;
    }
    EXPECT_EQ(GXHostTextureBytes(), empty + 16 * 16 * 4) << "after " << frames << " frames";
    EXPECT_GT(frames, 100) << "a texture skipped for a moment stays decoded";
    EXPECT_TRUE(same(draw(leftObj), leftFirst));
    EXPECT_EQ(GXHostTextureBytes(), both);
}

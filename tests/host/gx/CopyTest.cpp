// Copies out of the EFB: texture copies in each layout the game reads back,
// the half-size copy, depth bytes, clears, and the display copy and the
// shown picture taken from its buffer.
#include <algorithm>
#include <memory>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/Framebuffer.h"
#include "support/KeepingBackend.h"
#include "host/Video.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

void CopyTo(std::vector<uint8_t>& buf, int x, int y, int w, int h, uint32_t fmt, bool halve, bool clear = false) {
    const int dw = halve ? w / 2 : w, dh = halve ? h / 2 : h;
    buf.assign(GXGetTexBufferSize(static_cast<uint16_t>(dw), static_cast<uint16_t>(dh), fmt, GX_FALSE, 0), 0xEE);
    GXSetTexCopySrc(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w),
                    static_cast<uint16_t>(h));
    GXSetTexCopyDst(static_cast<uint16_t>(dw), static_cast<uint16_t>(dh), fmt, halve ? GX_TRUE : GX_FALSE);
    GXCopyTex(buf.data(), clear ? GX_TRUE : GX_FALSE);
}

void DrawTexture(const std::vector<uint8_t>& buf, int w, int h, uint32_t fmt, float x, float y) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXTexObj obj;
    GXInitTexObj(&obj, buf.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h), fmt, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Quad(x, y, x + static_cast<float>(w), y + static_cast<float>(h), GXColor{255, 255, 255, 255});
}

}  // namespace

TEST(GxCopy, Rgba8CopyReadsBackPixelForPixel) {
    Reset2D();
    for (int i = 0; i < 8; ++i)
        Quad(static_cast<float>(i), 0, static_cast<float>(i + 1), 8,
             GXColor{static_cast<uint8_t>(i * 30), static_cast<uint8_t>(255 - i * 20), 77, static_cast<uint8_t>(i * 9)});
    std::vector<uint8_t> tex;
    CopyTo(tex, 0, 0, 8, 8, GX_TF_RGBA8, false);
    ASSERT_EQ(tex.size(), 4u * 64u);
    // First 4 × 4 tile: alpha-red pairs then green-blue pairs.
    EXPECT_EQ(tex[2], 9); EXPECT_EQ(tex[3], 30);      // texel (1, 0): A, R
    EXPECT_EQ(tex[34], 235); EXPECT_EQ(tex[35], 77);  // G, B
    DrawTexture(tex, 8, 8, GX_TF_RGBA8, 16, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Peek(16 + x, y), Peek(x, y)) << x << "," << y;
}

TEST(GxCopy, HalfSizeIntensityAndDepthCopies) {
    Reset2D();
    Quad(0, 0, 1, 1, GXColor{10, 20, 30, 40});
    Quad(1, 0, 2, 1, GXColor{20, 30, 40, 50});
    Quad(0, 1, 1, 2, GXColor{30, 40, 50, 60});
    Quad(1, 1, 2, 2, GXColor{40, 50, 60, 70});
    std::vector<uint8_t> tex;
    CopyTo(tex, 0, 0, 2, 2, GX_TF_RGBA8, true);
    // (10 + 20 + 30 + 40 + 2) / 4 = 25 for red; alpha 55.
    EXPECT_EQ(tex[0], 55); EXPECT_EQ(tex[1], 25); EXPECT_EQ(tex[32], 35); EXPECT_EQ(tex[33], 45);

    Quad(4, 0, 5, 1, GXColor{100, 150, 200, 255});
    CopyTo(tex, 4, 0, 1, 1, GX_TF_I8, false);
    EXPECT_EQ(tex[0], (77 * 100 + 150 * 150 + 29 * 200 + 128) / 256);

    // Depth as IA8: intensity the high byte, alpha the middle byte.
    GXPokeZ(8, 0, 0x123456);
    CopyTo(tex, 8, 0, 1, 1, GX_TF_Z16, false);
    EXPECT_EQ(tex[0], 0x34);
    EXPECT_EQ(tex[1], 0x12);
    DrawTexture(tex, 1, 1, GX_TF_IA8, 20, 20);
    EXPECT_EQ(Peek(20, 20), (GXColor{0x12, 0x12, 0x12, 0x34}));
    CopyTo(tex, 8, 0, 1, 1, GX_TF_Z24X8, false);
    EXPECT_EQ(tex[1], 0x12); EXPECT_EQ(tex[32], 0x34); EXPECT_EQ(tex[33], 0x56);
}

TEST(GxCopy, CopyWithClearClearsOnlyTheSourceRectangle) {
    Reset2D();
    Quad(0, 0, 8, 8, GXColor{255, 0, 0, 255});
    GXPokeZ(1, 1, 5);
    GXSetCopyClear(GXColor{0, 0, 255, 128}, 0x00ABCDEF);
    std::vector<uint8_t> tex;
    CopyTo(tex, 0, 0, 4, 4, GX_TF_RGBA8, false, true);
    EXPECT_EQ(tex[1], 255);  // copied before the clear
    EXPECT_EQ(Peek(1, 1), (GXColor{0, 0, 255, 128}));
    EXPECT_EQ(PeekZ(1, 1), 0x00ABCDEFu);
    EXPECT_EQ(Peek(4, 4), (GXColor{255, 0, 0, 255}));
}

TEST(GxCopy, CopyingOverATextureReplacesWhatDrawsFromIt) {
    Reset2D();
    Quad(0, 0, 4, 4, GXColor{255, 0, 0, 255});
    std::vector<uint8_t> tex;
    CopyTo(tex, 0, 0, 4, 4, GX_TF_RGBA8, false);
    DrawTexture(tex, 4, 4, GX_TF_RGBA8, 8, 0);
    EXPECT_EQ(Peek(8, 0), (GXColor{255, 0, 0, 255}));
    // New picture copied into the same memory, no invalidation by the caller.
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Quad(0, 0, 4, 4, GXColor{0, 255, 0, 255});
    GXSetTexCopySrc(0, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(tex.data(), GX_FALSE);
    DrawTexture(tex, 4, 4, GX_TF_RGBA8, 8, 0);
    EXPECT_EQ(Peek(8, 0), (GXColor{0, 255, 0, 255}));
    // Bytes the game then writes itself, and says so, are read again.
    std::fill(tex.begin(), tex.end(), uint8_t(0x40));
    GXHostTexturesWritten(tex.data(), tex.size());
    GXInvalidateTexAll();
    DrawTexture(tex, 4, 4, GX_TF_RGBA8, 8, 0);
    const GXColor written = Peek(8, 0);
    EXPECT_EQ(written.r, 0x40);
    EXPECT_EQ(written.g, 0x40);
    EXPECT_EQ(written.b, 0x40);
    // Said to be written again, then copied over whole: the copy is read.
    GXHostTexturesWritten(tex.data(), tex.size());
    GXInvalidateTexAll();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Quad(0, 0, 4, 4, GXColor{0, 0, 255, 255});
    GXCopyTex(tex.data(), GX_FALSE);
    DrawTexture(tex, 4, 4, GX_TF_RGBA8, 8, 0);
    EXPECT_EQ(Peek(8, 0), (GXColor{0, 0, 255, 255}));
}

TEST(GxCopy, DisplayCopyFillsTheFramebufferOpaque) {
    Reset2D();
    Quad(10, 10, 12, 12, GXColor{1, 2, 3, 4});
    platform::Framebuffer fb;
    GXCopyDisp(fb, GX_TRUE);
    EXPECT_EQ(fb.At(10, 10), platform::PackRGBA(1, 2, 3, 255));
    EXPECT_EQ(fb.At(12, 12), platform::PackRGBA(0, 0, 0, 255));
    EXPECT_EQ(Peek(10, 10), (GXColor{0, 0, 0, 0}));  // cleared by the copy

    // A 528-line picture is scaled to the 480 rows of the framebuffer.
    Reset2D();
    GXSetScissor(0, 0, 640, 528);
    Quad(0, 520, 1, 528, GXColor{9, 9, 9, 255});
    GXSetDispCopySrc(0, 0, 640, 528);
    GXCopyDisp(fb, GX_FALSE);
    EXPECT_EQ(fb.At(0, 479), platform::PackRGBA(9, 9, 9, 255));
    EXPECT_EQ(fb.At(0, 470), platform::PackRGBA(0, 0, 0, 255));
}

// The display copy against a pixel-by-pixel model of it: rows scaled to the
// destination height (nearest row), columns past the source width or the
// EFB black, everything opaque; the clear covers the source rectangle
// within the EFB, whatever the destination's size.
TEST(GxCopy, DisplayCopyMatchesThePerPixelModel) {
    struct Case {
        int x, y, w, h;  // source rectangle
        uint32_t dw, dh;
        bool clear;
    };
    const Case cases[] = {
        {0, 0, 640, 528, 640, 480, true},   // 528 lines onto 480
        {0, 0, 640, 480, 640, 480, true},   // one to one
        {600, 500, 100, 28, 120, 56, true},  // past the EFB's edges, rows doubled
        {8, 4, 32, 20, 40, 10, false},      // wider destination, half the rows
        {8, 4, 32, 20, 16, 30, true},       // narrower destination
    };
    for (const Case& c : cases) {
        Reset2D();
        GXSetScissor(0, 0, 640, 528);
        for (uint16_t y = 0; y < 528; ++y)
            for (uint16_t x = 0; x < 640; ++x)
                GXPokeARGB(x, y, GXColor{uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y)});
        const std::vector<uint32_t> color(GXHostEfbColor(), GXHostEfbColor() + 640 * 528);
        const std::vector<uint32_t> depth(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 528);
        GXSetCopyClear(GXColor{1, 2, 3, 4}, 0x123456);
        GXSetDispCopySrc(uint16_t(c.x), uint16_t(c.y), uint16_t(c.w), uint16_t(c.h));
        GXSetDispCopyDst(uint16_t(c.dw), uint16_t(c.dh));
        std::vector<uint32_t> dest(size_t(c.dw) * c.dh, 0x5A5A5A5Au);
        GXCopyDisp(dest.data(), c.clear ? GX_TRUE : GX_FALSE);

        std::vector<uint32_t> wantDest(dest.size());
        for (uint32_t y = 0; y < c.dh; ++y)
            for (uint32_t x = 0; x < c.dw; ++x) {
                const int sx = c.x + int(x), sy = c.y + int(uint64_t(y) * uint32_t(c.h) / c.dh);
                const bool in = int(x) < c.w && sx < 640 && sy < 528;
                wantDest[size_t(y) * c.dw + x] = (in ? color[size_t(sy) * 640 + sx] : 0) | 0xFF000000u;
            }
        std::vector<uint32_t> wantColor = color, wantDepth = depth;
        if (c.clear)
            for (int y = c.y; y < c.y + c.h && y < 528; ++y)
                for (int x = c.x; x < c.x + c.w && x < 640; ++x) {
                    wantColor[size_t(y) * 640 + x] = platform::PackRGBA(1, 2, 3, 4);
                    wantDepth[size_t(y) * 640 + x] = 0x123456;
                }
        EXPECT_TRUE(dest == wantDest) << c.x << "," << c.y << " " << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh;
        EXPECT_TRUE(std::equal(wantColor.begin(), wantColor.end(), GXHostEfbColor())) << c.x << "," << c.y;
        EXPECT_TRUE(std::equal(wantDepth.begin(), wantDepth.end(), GXHostEfbDepth())) << c.x << "," << c.y;
    }
}

TEST(GxCopy, DisplayCopiesWaitForThePictureTakenInTheBackground) {
    // One display buffer drawn every frame, as fast as it can be: each shown
    // picture is the frame drawn before its retrace, at every thread count.
    platform::VideoSetUnpaced(true);
    platform::VideoCopyInBackground(true);
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GXHostSetThreads(threads);
        auto owned = std::make_unique<hosttest::KeepingBackend>();
        hosttest::KeepingBackend* backend = owned.get();
        platform::SetBackend(std::move(owned));
        Reset2D();
        GXSetDispCopyDst(640, 480);
        static platform::Framebuffer fb;
        VISetBlack(false);
        VISetNextFrameBuffer(&fb);
        VIFlush();
        const int frames = 12;
        for (int i = 0; i < frames; ++i) {
            Quad(0, 0, 640, 480, GXColor{uint8_t(i * 20), 100, uint8_t(255 - i * 20), 255});
            GXCopyDisp(fb, GX_TRUE);
            VIWaitForRetrace();
        }
        platform::Framebuffer last;
        ASSERT_TRUE(platform::VideoLastPicture(&last));
        ASSERT_EQ(backend->kept.size(), size_t(frames));
        for (int i = 0; i < frames; ++i) {
            const auto& p = backend->kept[size_t(i)]->pixels;
            const uint32_t want = platform::PackRGBA(uint8_t(i * 20), 100, uint8_t(255 - i * 20), 255);
            EXPECT_EQ(size_t(std::count(p.begin(), p.end(), want)), p.size()) << "frame " << i;
        }
        platform::SetBackend(nullptr);
        VISetNextFrameBuffer(nullptr);
        VIFlush();
    }
    platform::VideoCopyInBackground(false);
    platform::VideoSetUnpaced(false);
    GXHostSetThreads(1);
}

// The far-focus blur in place: only pixels at or past the depth move, each
// towards the halved picture read bilinearly at its place; alpha stays.
TEST(GxCopy, DepthBlurMovesOnlyFarPixelsTowardsTheHalvedPicture) {
    Reset2D();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = x < 4 ? 0 : 255;
            GXPokeARGB(static_cast<uint16_t>(x), static_cast<uint16_t>(y), GXColor{v, v, v, 77});
            GXPokeZ(static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0x100000);
        }
    constexpr uint32_t kFar = 0xFFC900;
    GXPokeZ(3, 2, kFar);      // dark, beside the white half
    GXPokeZ(6, 2, 0xFFFFFF);  // inside the white half
    GXPokeZ(4, 4, kFar - 1);  // just short of the distance
    GXHostDepthBlur(8, 8, kFar, 155);
    // (3, 2) reads a quarter of the white: 64, then 155/255 of the way there.
    const GXColor edge = Peek(3, 2);
    EXPECT_NEAR(edge.r, 39, 1);
    EXPECT_EQ(edge.g, edge.r);
    EXPECT_EQ(edge.a, 77);
    EXPECT_EQ(Peek(6, 2), (GXColor{255, 255, 255, 77}));
    EXPECT_EQ(Peek(4, 4), (GXColor{255, 255, 255, 77}));
    EXPECT_EQ(Peek(2, 2), (GXColor{0, 0, 0, 77}));
    // No strength: nothing moves.
    GXHostDepthBlur(8, 8, 0, 0);
    EXPECT_EQ(Peek(3, 3), (GXColor{0, 0, 0, 77}));
}

// The blur's vector rows give the plain rows' bits: over a noisy picture
// with scattered far pixels, an odd halved width (the rows' tails) and the
// depths at either end (every pixel far, none far).
TEST(GxCopy, DepthBlurVectorRowsMatchThePlainOnes) {
    constexpr int kW = 46, kH = 14;
    struct Case {
        uint32_t farFrom;
        uint8_t alpha;
    };
    const Case cases[] = {{0x800000, 155}, {0x800000, 255}, {0, 1}, {0x1000000, 200}, {0xFFFFFF, 90}};
    for (const Case& c : cases) {
        std::vector<GXColor> got[2], before;
        for (int fast = 0; fast < 2; ++fast) {
            Reset2D();
            uint32_t seed = 12345;
            auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
            for (int y = 0; y < kH + 2; ++y)
                for (int x = 0; x < kW + 2; ++x) {
                    const uint32_t v = next();
                    GXPokeARGB(uint16_t(x), uint16_t(y),
                               GXColor{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(next())});
                    // Far about one pixel in three.
                    const uint32_t r = next();
                    GXPokeZ(uint16_t(x), uint16_t(y), r % 3 == 0 ? 0xFFFFFF - (r & 0xFF) : r & 0x7FFFFF);
                }
            if (fast == 0)
                for (int y = 0; y < kH + 2; ++y)
                    for (int x = 0; x < kW + 2; ++x) before.push_back(Peek(x, y));
            GXHostSetFastPaths(fast != 0);
            GXHostDepthBlur(kW, kH, c.farFrom, c.alpha);
            GXHostSetFastPaths(true);
            for (int y = 0; y < kH + 2; ++y)
                for (int x = 0; x < kW + 2; ++x) got[fast].push_back(Peek(x, y));
        }
        for (size_t i = 0; i < got[0].size(); ++i)
            ASSERT_EQ(got[1][i], got[0][i]) << "far from " << c.farFrom << ", alpha " << int(c.alpha) << ", pixel ("
                                            << i % (kW + 2) << ", " << i / (kW + 2) << ")";
        // Something moved, unless no depth reaches the distance.
        EXPECT_EQ(got[0] == before, c.farFrom > 0xFFFFFF) << "far from " << c.farFrom;
    }
}

// With drawing off, draws, copies and clears are dropped and the EFB keeps
// what was drawn before; kept draws (a texture the game composes) are made
// all the same, copies included; drawing on again draws as before.
TEST(GxCopy, DrawingOffDropsAllButKeptDraws) {
    Reset2D();
    Quad(0, 0, 8, 8, GXColor{10, 20, 30, 255});
    const GXColor before = Peek(2, 2);
    GXHostSetDrawing(false);
    Quad(0, 0, 8, 8, GXColor{200, 0, 0, 255});
    std::vector<uint8_t> tex;
    CopyTo(tex, 0, 0, 8, 8, GX_TF_RGBA8, false, true);
    EXPECT_TRUE(std::all_of(tex.begin(), tex.end(), [](uint8_t b) { return b == 0xEE; })) << "a dropped copy";
    EXPECT_EQ(Peek(2, 2), before) << "a dropped draw or clear";

    GXHostBeginKeptDraws();
    GXHostBeginKeptDraws();
    GXHostEndKeptDraws();
    Quad(0, 0, 8, 8, GXColor{0, 200, 0, 255});
    CopyTo(tex, 0, 0, 8, 8, GX_TF_RGBA8, false);
    GXHostEndKeptDraws();
    EXPECT_EQ(tex[34], 200) << "the kept draw's green, copied";
    const GXColor kept = Peek(2, 2);
    EXPECT_FALSE(kept == before);

    Quad(0, 0, 8, 8, GXColor{0, 0, 200, 255});
    EXPECT_EQ(Peek(2, 2), kept) << "the pairs closed, drawing is off again";
    GXHostSetDrawing(true);
    Quad(0, 0, 8, 8, GXColor{0, 0, 200, 255});
    EXPECT_FALSE(Peek(2, 2) == kept);
}

// The full-colour copy of whole tiles (the screen copied for a haze), shared
// among the threads: its bytes are the tile layout of the very pixels, and
// the texture drawn from it, decoded afresh or written in place by the
// next copy, shows them, at every thread count.
TEST(GxCopy, FullColourCopyOfWholeTilesAtEveryThreadCount) {
    constexpr int kX = 16, kY = 8, kW = 96, kH = 64;
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GXHostSetThreads(threads);
        Reset2D();
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        std::vector<uint8_t> tex;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            for (uint16_t y = 0; y < kH; ++y)
                for (uint16_t x = 0; x < kW; ++x)
                    GXPokeARGB(uint16_t(kX + x), uint16_t(kY + y),
                               GXColor{uint8_t(x * 3 + round), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(x + y * 2)});
            const std::vector<uint32_t> efb(GXHostEfbColor(), GXHostEfbColor() + 640 * 528);
            if (round == 0) {
                CopyTo(tex, kX, kY, kW, kH, GX_TF_RGBA8, false);
            } else {
                // Over the texture drawn from last round: written in place.
                GXSetTexCopySrc(kX, kY, kW, kH);
                GXSetTexCopyDst(kW, kH, GX_TF_RGBA8, GX_FALSE);
                GXCopyTex(tex.data(), GX_FALSE);
            }
            bool same = true;
            for (int y = 0; y < kH && same; ++y)
                for (int x = 0; x < kW && same; ++x) {
                    const uint32_t c = efb[size_t(kY + y) * 640 + size_t(kX + x)];
                    const size_t t = (size_t(y / 4) * (kW / 4) + size_t(x / 4)) * 64, i = size_t(y % 4) * 4 + x % 4;
                    same = tex[t + 2 * i] == uint8_t(c >> 24) && tex[t + 2 * i + 1] == uint8_t(c) &&
                           tex[t + 32 + 2 * i] == uint8_t(c >> 8) && tex[t + 32 + 2 * i + 1] == uint8_t(c >> 16);
                    EXPECT_TRUE(same) << x << "," << y;
                }
            DrawTexture(tex, kW, kH, GX_TF_RGBA8, 200, 200);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(Peek(200 + x, 200 + y), Peek(kX + x, kY + y)) << x << "," << y;
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        }
    }
    GXHostSetThreads(1);
}

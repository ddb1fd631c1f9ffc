// Small triangles (a few pixels across) are shaded whole by their own loop;
// their pixels must be those of the general per-pixel loop, for every
// combination the loop takes, with any thread count.
#include <cstdint>
#include <utility>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

struct SmallConfig {
    GXTevMode mode;
    GXTexFilter filter;
    bool blend;      // source alpha / inverse, else replace
    bool persp;
    bool depth;      // depth test and update
    GXCompare zFunc;
    bool alphaPlane;  // frame buffer with alpha
    bool rasFirst;   // rasterized colour as the b input, texture as c
};

// The tests' 32x16 RGB5A3 texture, repeating, as map 0.
void LoadTexture(const std::vector<uint8_t>& tex, GXTexFilter filter) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data()), 32, 16, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// Scattered triangles 1-20 pixels across (some wider than the small loop
// takes), overlapping, some at the frame buffer's left and right edges,
// both windings, in one batch.
void DrawScatter(const SmallConfig& c, int threads, bool fast, const std::vector<uint8_t>& tex) {
    Reset2D();
    GXHostSetThreads(threads);
    GXHostSetFastPaths(fast);
    GXSetPixelFmt(c.alphaPlane ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    if (c.persp) Perspective(1.3333f, 1000);
    OneTexturedStage(c.mode, c.rasFirst);
    LoadTexture(tex, c.filter);
    GXSetBlendMode(GX_BM_BLEND, c.blend ? GX_BL_SRCALPHA : GX_BL_ONE, c.blend ? GX_BL_INVSRCALPHA : GX_BL_ZERO,
                   GX_LO_CLEAR);
    GXSetZMode(c.depth ? GX_TRUE : GX_FALSE, c.zFunc, GX_TRUE);
    if (c.zFunc != GX_LEQUAL) {
        static std::vector<uint32_t> scratch(640 * 480);
        GXSetCopyClear(GXColor{10, 20, 30, 40}, 0x800000);
        GXCopyDisp(scratch.data(), GX_TRUE);
    }
    const int n = 900;
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(3 * n));
    Rand01 rnd{777u};
    for (int i = 0; i < n; ++i) {
        // Screen position and size in pixels; every 40th at an edge.
        float sx = rnd() * 640.0f, sy = rnd() * 480.0f;
        if (i % 40 == 0) sx = 637.5f - rnd() * 6.0f;
        if (i % 40 == 1) sx = rnd() * 3.0f;
        const float size = 0.6f + rnd() * (i % 5 == 0 ? 20.0f : 9.0f);
        const float u = rnd() * 4.0f - 2.0f, v = rnd() * 4.0f - 2.0f;
        const bool flip = i % 7 == 0;
        float xy[3][2] = {{sx, sy}, {sx + size, sy + size * (0.2f + rnd())}, {sx + size * (rnd() - 0.5f), sy + size}};
        if (flip) std::swap(xy[1], xy[2]);
        const float zeye = -10.0f - 40.0f * rnd();
        const uint8_t col[3][4] = {{255, static_cast<uint8_t>(i), 90, 250},
                                   {20, 255, static_cast<uint8_t>(i * 3), 100},
                                   {static_cast<uint8_t>(i * 7), 70, 255, 180}};
        for (int k = 0; k < 3; ++k) {
            float x = xy[k][0], y = xy[k][1], z = -0.1f - 0.8f * rnd();
            if (c.persp) {
                // Back from screen to eye space at depth zeye (each vertex a little apart).
                const float ze = zeye - static_cast<float>(k) * 1.5f;
                x = (x / 320.0f - 1.0f) * -ze;
                y = (1.0f - y / 240.0f) * -ze / 1.3333f;
                z = ze;
            }
            GXPosition3f32(x, y, z), GXColor4u8(col[k][0], col[k][1], col[k][2], col[k][3]),
                GXTexCoord2f32(u + 0.3f * static_cast<float>(k), v + 0.2f * static_cast<float>(k == 2));
        }
    }
    GXEnd();
}

// Tall thin triangles (1-16 pixels across, 30-200 rows): dozens of groups
// each, so a triangle's groups are shaded in several batches, a row's last
// pixels wait across a batch's end, and thread bands split the triangles.
void DrawTall(int threads, bool fast, const std::vector<uint8_t>& tex) {
    Reset2D();
    GXHostSetThreads(threads);
    GXHostSetFastPaths(fast);
    Perspective(1.3333f, 1000);
    OneTexturedStage(GX_MODULATE, false);
    LoadTexture(tex, GX_LINEAR);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    const int n = 120;
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(3 * n));
    Rand01 rnd{4242u};
    for (int i = 0; i < n; ++i) {
        const float sx = 8.0f + rnd() * 610.0f, sy = rnd() * 300.0f;
        const float w = 0.7f + rnd() * 15.0f, h = 30.0f + rnd() * 170.0f;
        float xy[3][2] = {{sx, sy}, {sx + w, sy + h * rnd()}, {sx + w * (rnd() - 0.3f), sy + h}};
        if (i % 3 == 0) std::swap(xy[1], xy[2]);
        const float zeye = -10.0f - 40.0f * rnd();
        for (int k = 0; k < 3; ++k) {
            const float ze = zeye - static_cast<float>(k) * 2.0f;
            const float x = (xy[k][0] / 320.0f - 1.0f) * -ze, y = (1.0f - xy[k][1] / 240.0f) * -ze / 1.3333f;
            GXPosition3f32(x, y, ze), GXColor4u8(static_cast<uint8_t>(i * 11), static_cast<uint8_t>(80 * k), 200, 230),
                GXTexCoord2f32(rnd() * 3.0f, rnd() * 5.0f);
        }
    }
    GXEnd();
}

}  // namespace

TEST(GxSmallTriangles, TallTrianglesMatchTheGeneralLoop) {
    std::vector<uint8_t> tex(GXGetTexBufferSize(32, 16, GX_TF_RGB5A3, GX_FALSE, 0));
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 31 + (i >> 2));
    DrawTall(1, false, tex);
    const std::vector<uint32_t> ref(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    const std::vector<uint32_t> refZ(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
    size_t drawn = 0;
    for (uint32_t c : ref) drawn += (c & 0xFFFFFFu) != 0;
    EXPECT_GT(drawn, 20000u);
    // One and four threads with 512-bit vectors where the processor has
    // them (four groups at a time), one thread with 256-bit ones and one
    // without either.
    for (int run = 0; run < 4; ++run) {
        const int threads = run == 1 ? 4 : 1;
        const bool wide = GXHostSetWideVectors(run != 3);
        const bool v512 = GXHostSetVectors512(run < 2);
        DrawTall(threads, true, tex);
        size_t diff = 0;
        for (size_t i = 0; i < ref.size(); ++i) diff += GXHostEfbColor()[i] != ref[i] || GXHostEfbDepth()[i] != refZ[i];
        EXPECT_EQ(diff, 0u) << "threads " << threads << " wide " << wide << " 512 " << v512;
    }
    GXHostSetThreads(1);
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetVectors512(true);
}

TEST(GxSmallTriangles, MatchTheGeneralLoop) {
    std::vector<uint8_t> tex(GXGetTexBufferSize(32, 16, GX_TF_RGB5A3, GX_FALSE, 0));
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 29 + (i >> 3));
    const SmallConfig configs[] = {
        {GX_MODULATE, GX_LINEAR, false, true, true, GX_LEQUAL, false, false},
        {GX_MODULATE, GX_LINEAR, true, true, true, GX_LEQUAL, true, false},
        {GX_MODULATE, GX_LINEAR, true, false, false, GX_LEQUAL, true, true},
        {GX_MODULATE, GX_NEAR, false, true, true, GX_GREATER, false, true},
        {GX_MODULATE, GX_NEAR, true, false, true, GX_LESS, true, false},
        {GX_REPLACE, GX_LINEAR, false, true, false, GX_LEQUAL, true, false},
        {GX_DECAL, GX_LINEAR, true, true, true, GX_GEQUAL, false, false},
        {GX_PASSCLR, GX_NEAR, false, true, true, GX_NEQUAL, false, false},
        {GX_PASSCLR, GX_NEAR, true, false, false, GX_LEQUAL, true, false},
        {GX_MODULATE, GX_LINEAR, false, false, true, GX_EQUAL, false, false},
    };
    for (const SmallConfig& c : configs) {
        DrawScatter(c, 1, false, tex);
        const std::vector<uint32_t> ref(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        const std::vector<uint32_t> refZ(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        size_t drawn = 0;
        for (size_t i = 0; i < ref.size(); ++i) drawn += (ref[i] & 0xFFFFFFu) != 0 && (ref[i] & 0xFFFFFFu) != 0x1E140Au;
        if (c.zFunc != GX_EQUAL) {
            EXPECT_GT(drawn, 5000u);
        }
        // One and four threads with 512-bit vectors where the processor has
        // them (groups shaded four at a time), one thread with 256-bit ones
        // (two at a time) and one without either.
        for (int run = 0; run < 4; ++run) {
            const int threads = run == 1 ? 4 : 1;
            const bool wide = GXHostSetWideVectors(run != 3);
            const bool v512 = GXHostSetVectors512(run < 2);
            DrawScatter(c, threads, true, tex);
            const std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
            const std::vector<uint32_t> z(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
            size_t diff = 0;
            for (size_t i = 0; i < img.size(); ++i) diff += img[i] != ref[i] || z[i] != refZ[i];
            EXPECT_EQ(diff, 0u) << "mode " << c.mode << " filter " << c.filter << " blend " << c.blend << " persp "
                                << c.persp << " depth " << c.depth << " func " << c.zFunc << " threads " << threads
                                << " wide " << wide << " 512 " << v512;
        }
    }
    GXHostSetThreads(1);
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetVectors512(true);
}

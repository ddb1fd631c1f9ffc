// Independent triangles and quads project each vertex once, eight at a time
// where the processor can, and send those wholly inside the clip volume
// straight to set-up. Every projected value must have the bits of the
// one-vertex form, and a scene of clipped, culled and degenerate primitives
// must give the pixels and depths of the general path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"
#include "host/gx/sw/SwSetUp.h"

namespace {

TEST(GxProject, EightAtATimeGivesTheBitsOfOneAtATime) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int counts[] = {1, 7, 8, 9, 16, 33};
    gxtest::Rand01 rnd{99u};
    for (int pass = 0; pass < 12; ++pass) {
        gx::ViewParams p = {{12.0f + pass, 8.0f, 600.0f - 3.0f * pass, 440.0f, 0.0f, 1.0f}, 1.0f, 0.0f,
                            pass % 2 == 0, counts[pass % 6]};
        if (pass % 3 == 1) p.vp[4] = 0.21f, p.vp[5] = 0.77f, p.zScale = 0.7f, p.zOffset = 0.13f;
        if (pass >= 10) p.vp[2] = 3e8f;  // positions past 32 bits of 1/16 pixels
        const int n = 8 * 5 + pass;  // groups of eight and a remainder
        std::vector<gx::XVertex> in(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            gx::XVertex& v = in[static_cast<size_t>(i)];
            const float w = 0.5f + 60.0f * rnd();
            // Mostly inside, some past each plane (guard band, near, far, w).
            const float spread = i % 5 == 0 ? 9.0f : 1.2f;
            v.clip[0] = (rnd() * 2 - 1) * spread * w;
            v.clip[1] = (rnd() * 2 - 1) * spread * w;
            v.clip[2] = -(rnd() * 1.1f) * w;
            v.clip[3] = i % 11 == 3 ? -w : w;
            for (float& f : v.vary) f = (rnd() - 0.5f) * std::ldexp(1.0f, static_cast<int>(rnd() * 30.0f) - 15);
        }
        // The awkward ones: w zero, tiny, NaN and infinite coordinates,
        // and a point whose projection overflows.
        in[1].clip[3] = 0.0f;
        in[2].clip[3] = 1e-8f;
        in[4].clip[0] = nan;
        in[6].clip[1] = inf;
        in[9].clip[2] = nan;
        in[10].clip[3] = 1e-30f, in[10].clip[0] = 1e-31f, in[10].clip[2] = 0.0f;
        in[12].clip[0] = 3e38f, in[12].clip[3] = 1e38f;
        std::vector<gx::SVertex> a(in.size()), b(in.size());
        std::vector<int64_t> ax(in.size()), ay(in.size()), bx(in.size()), by(in.size());
        std::vector<uint8_t> af(in.size()), bf(in.size());
        gx::ProjectVertices(p, in.data(), n, a.data(), ax.data(), ay.data(), af.data(), false);
        gx::ProjectVertices(p, in.data(), n, b.data(), bx.data(), by.data(), bf.data(), true);
        int inside = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(af[i], bf[i]) << "pass " << pass << " vertex " << i;
            if (af[i] & gx::kProjectFailed) continue;
            const bool same = std::memcmp(&a[i].x, &b[i].x, 4) == 0 && std::memcmp(&a[i].y, &b[i].y, 4) == 0 &&
                              std::memcmp(&a[i].z, &b[i].z, 8) == 0 && std::memcmp(&a[i].invW, &b[i].invW, 4) == 0 &&
                              std::memcmp(a[i].vary, b[i].vary, sizeof(float) * size_t(p.nv)) == 0;
            EXPECT_TRUE(same) << "pass " << pass << " vertex " << i;
            if (af[i] == 0) {
                ++inside;
                EXPECT_EQ(ax[i], bx[i]);
                EXPECT_EQ(ay[i], by[i]);
            }
        }
        EXPECT_GT(inside, n / 2);
    }
}

// Triangles and quads in front of the eye, across the near plane, past the
// guard band, behind the eye, both windings, degenerate ones and one with a
// NaN corner, drawn under each cull mode; with the fast paths (wide vectors
// on and off) and without.
void DrawScene(int path, GXCullMode cull, const std::vector<uint8_t>& tex) {
    using namespace gxtest;
    Reset2D();
    GXHostSetFastPaths(path > 0);
    GXHostSetWideVectors(path > 1);
    Perspective(1.3333f, 500);
    GXSetCullMode(cull);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    LoadPatternTexture32(tex);
    OneTexturedStage(GX_MODULATE, false);
    gxtest::Rand01 rnd{7u};
    for (int batch = 0; batch < 2; ++batch) {
        const bool quads = batch == 1;
        const int prims = quads ? 150 : 301, per = quads ? 4 : 3;
        GXBegin(quads ? GX_QUADS : GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(prims * per));
        for (int i = 0; i < prims; ++i) {
            const int kind = i % 7;
            float z = -2.0f - 40.0f * rnd();
            if (kind == 1) z = -0.6f;        // corners on both sides of the near plane
            if (kind == 2) z = 3.0f;         // behind the eye
            const float cx = (rnd() * 2 - 1) * -z * (kind == 3 ? 6.0f : 0.9f);
            const float cy = (rnd() * 2 - 1) * -z * 0.7f;
            const float s = -z * (kind == 4 ? 0.4f : 0.05f) + 0.2f;
            const float flip = i % 2 ? 1.0f : -1.0f;
            for (int k = 0; k < per; ++k) {
                const float ang = 6.2831853f * static_cast<float>(k) / static_cast<float>(per) * flip;
                float x = cx + s * std::cos(ang), y = cy + s * std::sin(ang);
                float vz = z + (kind == 1 ? (k == 0 ? -3.0f : 0.5f) : 0.0f);
                if (kind == 5) y = cy;                      // degenerate
                if (kind == 6 && k == 1 && i % 3 == 0) x = std::numeric_limits<float>::quiet_NaN();
                GXPosition3f32(x, y, vz);
                GXColor4u8(static_cast<uint8_t>(40 * k + 30), static_cast<uint8_t>(i), 200, 255);
                GXTexCoord2f32(rnd() * 41.0f, rnd() * 37.0f);
            }
        }
        GXEnd();
    }
}

TEST(GxProject, ScenesOfClippedAndCulledPrimitivesMatchTheGeneralPath) {
    const std::vector<uint8_t> tex = gxtest::PatternTexture32();
    const GXCullMode culls[] = {GX_CULL_NONE, GX_CULL_BACK, GX_CULL_FRONT};
    for (GXCullMode cull : culls) {
        DrawScene(0, cull, tex);
        const std::vector<uint32_t> refC(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        const std::vector<uint32_t> refZ(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        size_t drawn = 0;
        for (uint32_t c : refC) drawn += c != 0;
        EXPECT_GT(drawn, 20000u);
        for (int path = 1; path <= 2; ++path) {
            DrawScene(path, cull, tex);
            size_t diff = 0;
            for (size_t i = 0; i < refC.size(); ++i)
                diff += GXHostEfbColor()[i] != refC[i] || GXHostEfbDepth()[i] != refZ[i];
            EXPECT_EQ(diff, 0u) << "cull " << int(cull) << " path " << path;
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
}

}  // namespace

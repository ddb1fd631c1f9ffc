// The vector forms of the vertex stage (four and eight vertices at a time,
// the lights sixteen at a time) must give every varying the bits of the
// one-vertex form, for every kind of light, colour source, matrix mix and
// texture-coordinate generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/GX.h"
#include "host/gx/GXState.h"
#include "host/gx/sw/SwVertexStage.h"

namespace {

// One row of the test's table. StageState turns it into GX state and a DrawState, and Vertices
// reads the projection and index fields to shape matching input. The diffuse, attenuation,
// material and ambient choices reach colour 0 and alpha 0 alone; the second channel is set up the
// same way for each row.
struct StageConfig {
    GXDiffuseFn diff;
    GXAttnFn attn;
    GXColorSrc mat, amb;
    bool alphaLit;
    int chans;
    int matrices;   // 0: the current one; n: per-vertex indices among n, in runs
    bool persp;
    int texMode;    // 0 coordinates passed through, 1 from a matrix, 2 from colour 0 with a post matrix
    bool texIndex;  // per-vertex texture matrix indices
    bool fog;
};

// Seeded once and not per configuration, so the vertices of a row depend on the rows run before
// it. The comparison does not suffer, because the four paths of a row read the same input vector.
gxtest::Rand01 g_rand{1u};
float Rnd(float lo, float hi) { return lo + (hi - lo) * g_rand(); }

// Sets the global GX state first and then describes the same setup in the returned DrawState, so
// the two must agree: a changed number of channels, generators or fog has to be changed in both.
gx::DrawState StageState(const StageConfig& c) {
    GXResetForHost();
    Mtx44 p = {};
    if (c.persp) {
        p[0][0] = 1, p[1][1] = 1.3333f, p[2][2] = -1.0f / 999.0f, p[2][3] = -1000.0f / 999.0f, p[3][2] = -1;
        GXSetProjection(p, GX_PERSPECTIVE);
    } else {
        p[0][0] = 2.0f / 640.0f, p[0][3] = -1, p[1][1] = -2.0f / 480.0f, p[1][3] = 1, p[2][2] = 1, p[3][3] = 1;
        GXSetProjection(p, GX_ORTHOGRAPHIC);
    }
    // Four clearly different matrix pairs, so a vertex transformed by its neighbour's matrix shows
    // up in the bits. Each takes three rows, hence ids three apart: matrix 2 is GX_PNMTX0 + 6.
    for (int m = 0; m < 4; ++m) {
        const float s = 1.0f + 0.13f * static_cast<float>(m);
        Mtx pm = {{s, 0.05f * m, 0.01f, 3.0f * m}, {-0.05f, s, 0.02f * m, -1.5f}, {0.01f, 0, s, -0.25f * m}};
        Mtx nm = {{1, 0.1f * m, 0, 0}, {0, 1, 0.05f, 0}, {0.02f * m, 0, 1, 0}};
        GXLoadPosMtxImm(pm, GX_PNMTX0 + 3 * m);
        GXLoadNrmMtxImm(nm, GX_PNMTX0 + 3 * m);
    }
    // Matrix 1 is the one used by vertices whose pnMtx stays 0xFF, which is the case when
    // c.matrices is 0.
    GXSetCurrentMtx(GX_PNMTX0 + 3);
    // The fourth light sits on vertex 5 (a zero-length light vector): the
    // origin under matrix 1.
    gxtest::LoadTestLights(4);
    GXSetNumChans(static_cast<uint8_t>(c.chans));
    // Colour 0 sums four lights and alpha 0 just two of them, so the two halves of one channel
    // need separate light masks.
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, c.amb, c.mat, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT5 | GX_LIGHT7, c.diff, c.attn);
    GXSetChanCtrl(GX_ALPHA0, c.alphaLit ? GX_TRUE : GX_FALSE, c.amb, c.mat, GX_LIGHT1 | GX_LIGHT5, c.diff, c.attn);
    // Independent of the configuration: in the table's second row this signed specular channel
    // runs beside clamped spot lighting in channel 0.
    GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT5 | GX_LIGHT7, GX_DF_SIGN, GX_AF_SPEC);
    GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 60});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{200, 180, 160, 140});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{10, 20, 30, 40});
    GXSetChanMatColor(GX_COLOR1A1, GXColor{250, 240, 230, 220});
    Mtx tm = {{1.5f, 0.25f, 0.125f, 0.5f}, {-0.25f, 2.0f, 0.0625f, 0.75f}, {0.1f, 0.2f, 0.3f, 1.0f}};
    GXLoadTexMtxImm(tm, GX_TEXMTX0, GX_MTX3x4);
    GXLoadTexMtxImm(tm, GX_PTTEXMTX0, GX_MTX3x4);
    GXSetNumTexGens(2);
    if (c.texMode == 0) {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    } else if (c.texMode == 1) {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0);
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    } else {
        // Coordinate 0 starts from the colour of the vertex, is normalised and then goes through
        // the post matrix, while coordinate 1 stays a plain pass-through.
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_COLOR0, GX_IDENTITY, GX_TRUE, GX_PTTEXMTX0);
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    }
    if (c.fog) GXSetFog(GX_FOG_LIN, 18.0f, 31.0f, 1.0f, 1000.0f, GXColor{30, 200, 90, 255});

    gx::DrawState d;
    d.numChans = c.chans;
    d.numTex = 2;
    // Varyings are packed as four floats per channel, six for the two texture coordinates, then
    // one for fog. With two channels and fog, texOff is 8, fogOff 14 and numVary 15; without fog,
    // fogOff is -1 and numVary 14.
    d.colOff = 0;
    d.texOff = 4 * c.chans;
    d.fogOff = c.fog ? d.texOff + 6 : -1;
    d.numVary = d.texOff + 6 + (c.fog ? 1 : 0);
    d.perspective = c.persp;
    return d;
}

std::vector<gx::Vertex> Vertices(const StageConfig& c, int n) {
    std::vector<gx::Vertex> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        gx::Vertex& x = v[static_cast<size_t>(i)];
        std::memset(&x, 0, sizeof x);
        // In perspective w is the negated z, and z of at most -2 keeps it positive under all four
        // matrices for these random positions.
        x.pos[0] = Rnd(-30, 30), x.pos[1] = Rnd(-20, 20), x.pos[2] = c.persp ? Rnd(-80, -2) : Rnd(-1, 0);
        x.nrm[0] = Rnd(-1, 1), x.nrm[1] = Rnd(-1, 1), x.nrm[2] = Rnd(-1, 1);
        for (int k = 0; k < 2; ++k)
            x.clr[k] = GXColor{static_cast<uint8_t>(Rnd(0, 256)), static_cast<uint8_t>(Rnd(0, 256)),
                               static_cast<uint8_t>(Rnd(0, 256)), static_cast<uint8_t>(Rnd(0, 256))};
        for (int t = 0; t < 8; ++t) x.tex[t][0] = Rnd(-4, 4), x.tex[t][1] = Rnd(-4, 4);
        // Runs of 24 vertices share a matrix, then 8 mixed ones.
        x.pnMtx = 0xFF;
        // The index is a row number, hence the factor 3. With three matrices, vertices 0 to 23 use
        // matrix 0, 24 to 31 cycle through 0, 1 and 2, 32 to 47 use matrix 1 and 48 to 55 matrix
        // 2. Groups with one shared matrix and groups with several both occur.
        if (c.matrices > 0) {
            const int run = i / 24 % c.matrices;
            x.pnMtx = static_cast<uint8_t>(3 * (i % 32 < 24 ? run : i % c.matrices));
        }
        std::memset(x.texMtx, 0xFF, sizeof x.texMtx);
        // Vertices 41 to 49, 91 to 99 and so on carry their own index, so the group 40 to 47 holds
        // both kinds.
        if (c.texIndex && i % 50 > 40) x.texMtx[0] = GX_TEXMTX0;
    }
    // Vertex 5 at the last light.
    if (n > 5) {
        // Index 3 and the current matrix are both matrix 1, so either way the origin lands on its
        // translation, (3, -1.5, -0.25).
        gx::Vertex& x = v[5];
        x.pnMtx = c.matrices > 0 ? 3 : 0xFF;
        x.pos[0] = x.pos[1] = x.pos[2] = 0.0f;
    }
    return v;
}

}  // namespace

TEST(GxVertexStage, VectorFormsGiveTheBitsOfOneAtATime) {
    const StageConfig configs[] = {
        {GX_DF_CLAMP, GX_AF_SPOT, GX_SRC_REG, GX_SRC_VTX, false, 1, 0, true, 0, false, false},
        {GX_DF_CLAMP, GX_AF_SPOT, GX_SRC_VTX, GX_SRC_REG, true, 2, 3, true, 0, false, true},
        {GX_DF_SIGN, GX_AF_SPEC, GX_SRC_REG, GX_SRC_VTX, true, 2, 0, false, 1, false, false},
        {GX_DF_NONE, GX_AF_NONE, GX_SRC_VTX, GX_SRC_VTX, false, 1, 2, true, 2, false, true},
        {GX_DF_CLAMP, GX_AF_SPEC, GX_SRC_VTX, GX_SRC_REG, true, 1, 0, false, 0, true, true},
        {GX_DF_SIGN, GX_AF_SPOT, GX_SRC_REG, GX_SRC_REG, false, 2, 4, true, 0, true, false},
        {GX_DF_NONE, GX_AF_SPOT, GX_SRC_VTX, GX_SRC_VTX, true, 0, 0, true, 0, false, true},
    };
    for (const StageConfig& c : configs) {
        const gx::DrawState d = StageState(c);
        // 211 leaves a remainder of three after groups of 4, 8 or 16, so the leftover vertices are
        // checked too.
        const std::vector<gx::Vertex> in = Vertices(c, 211);
        std::vector<gx::XVertex> out[4];
        for (int path = 0; path < 4; ++path) {
            out[path].resize(in.size());
            std::memset(out[path].data(), 0, out[path].size() * sizeof(gx::XVertex));
            gx::TransformVertices(d, gx::Ctx(), in.data(), out[path].data(), static_cast<uint32_t>(in.size()), path);
        }
        // Path 0 is the reference. Comparing bytes rather than floats makes 0 and -0 differ, and
        // just the first numVary varyings count. The scan stops at the first differing vertex,
        // whose index the failure prints.
        for (int path = 1; path < 4; ++path) {
            int bad = -1;
            for (size_t i = 0; i < in.size() && bad < 0; ++i)
                if (std::memcmp(out[path][i].clip, out[0][i].clip, sizeof out[0][i].clip) != 0 ||
                    std::memcmp(out[path][i].vary, out[0][i].vary, sizeof(float) * size_t(d.numVary)) != 0)
                    bad = static_cast<int>(i);
            EXPECT_EQ(bad, -1) << "path " << path << ": " << c.diff << " " << c.attn << " " << c.mat << " " << c.amb
                               << " " << c.alphaLit << " " << c.chans << " " << c.matrices << " " << c.persp << " "
                               << c.texMode << " " << c.texIndex << " " << c.fog;
        }
    }
}

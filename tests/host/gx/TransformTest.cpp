// Vertices are transformed and lit four or eight at a time where they share
// a position matrix; the results must be those of one at a time. The lit
// colours also drive a texture coordinate scaled far up, so a difference in
// their last bits moves texels.
#include <cstdint>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

struct LightConfig {
    GXDiffuseFn diff;
    GXAttnFn attn;
    GXColorSrc mat, amb;
    bool alphaLit;
    bool secondChannel;  // colour 1 lit too and fed to the coordinates
    bool mixedMatrices;  // per-vertex position matrices
    bool persp;
    bool passTex = false;  // vertex coordinates passed through, and fog
};

// path 0: one vertex at a time, 1: four, 2: eight where the processor can.
void DrawLitMesh(const LightConfig& c, int path, const std::vector<uint8_t>& tex) {
    Reset2D();
    GXHostSetFastPaths(path > 0);
    GXHostSetWideVectors(path > 1);
    if (c.persp) Perspective(1.3333f, 1000);
    for (int m = 0; m < 3; ++m) {
        const float s = 1.0f + 0.1f * static_cast<float>(m);
        Mtx pm = {{s, 0.05f, 0, 3.0f * m}, {-0.05f, s, 0, 0}, {0, 0, 1, 0}};
        Mtx nm = {{1, 0.1f * m, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(pm, GX_PNMTX0 + 3 * m);
        GXLoadNrmMtxImm(nm, GX_PNMTX0 + 3 * m);
    }
    LoadTestLights(3);
    GXSetNumChans(c.secondChannel ? 2 : 1);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, c.amb, c.mat, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT5, c.diff, c.attn);
    GXSetChanCtrl(GX_ALPHA0, c.alphaLit ? GX_TRUE : GX_FALSE, c.amb, c.mat, GX_LIGHT1 | GX_LIGHT5, c.diff, c.attn);
    GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT5, GX_DF_SIGN, GX_AF_SPEC);
    GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 60});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{200, 180, 160, 140});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{10, 20, 30, 40});
    GXSetChanMatColor(GX_COLOR1A1, GXColor{250, 240, 230, 220});
    // Coordinates from the lit colour, scaled so that its last bits show.
    Mtx tm = {{997.0f, 0, 0, 0}, {0, 991.0f, 0, 0}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(tm, GX_TEXMTX0, GX_MTX2x4);
    GXSetNumTexGens(1);
    if (c.passTex) {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetFog(GX_FOG_LIN, 18.0f, 31.0f, 1.0f, 1000.0f, GXColor{30, 200, 90, 255});
    } else {
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, c.secondChannel ? GX_TG_COLOR1 : GX_TG_COLOR0, GX_TEXMTX0);
    }
    LoadPatternTexture32(tex);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);

    GXClearVtxDesc();
    if (c.mixedMatrices) GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    if (c.passTex) {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }
    // A grid of quads over the screen with normals turning across it; an
    // odd vertex count leaves a remainder after the groups.
    const int cols = 16, rows = 12;
    GXBegin(GX_TRIANGLES, GX_VTXFMT2, static_cast<uint16_t>(cols * rows * 6 + 27));
    auto vertex = [&](int gx, int gy, int m) {
        const float fx = static_cast<float>(gx) / cols, fy = static_cast<float>(gy) / rows;
        if (c.mixedMatrices) GXMatrixIndex1x8(static_cast<uint8_t>(3 * m));
        if (c.persp)
            GXPosition3f32((fx * 2 - 1) * 20.0f, (1 - fy * 2) * 15.0f, -20.0f - 10.0f * fx * fy);
        else
            GXPosition3f32(fx * 600.0f, fy * 440.0f, -0.5f);
        GXNormal3f32(fx - 0.5f, 0.4f - fy, fx * fy + 0.05f);
        GXColor4u8(static_cast<uint8_t>(gx * 15), static_cast<uint8_t>(255 - gy * 20), 200, static_cast<uint8_t>(gx * gy));
        GXColor4u8(90, static_cast<uint8_t>(gy * 21), static_cast<uint8_t>(gx * 16), 255);
        if (c.passTex) GXTexCoord2f32(fx * 37.3f + fy, fy * 29.1f - fx);
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int m = (x + y) % 3;
            vertex(x, y, m), vertex(x + 1, y, (m + 1) % 3), vertex(x + 1, y + 1, m);
            vertex(x, y, m), vertex(x + 1, y + 1, m), vertex(x, y + 1, m);
        }
    // A last slice of three groups of eight and a remainder.
    for (int k = 0; k < 9; ++k) vertex(k, 0, 0), vertex(k + 3, 0, 0), vertex(k, 3, 0);
    GXEnd();
}

}  // namespace

TEST(GxTransform, FourAndEightAtATimeMatchOneAtATime) {
    const std::vector<uint8_t> tex = PatternTexture32();
    const LightConfig configs[] = {
        {GX_DF_CLAMP, GX_AF_SPOT, GX_SRC_VTX, GX_SRC_REG, false, false, false, true},
        {GX_DF_CLAMP, GX_AF_SPOT, GX_SRC_VTX, GX_SRC_REG, true, false, true, true},
        {GX_DF_SIGN, GX_AF_SPEC, GX_SRC_REG, GX_SRC_VTX, true, true, false, false},
        {GX_DF_NONE, GX_AF_NONE, GX_SRC_VTX, GX_SRC_VTX, false, true, true, true},
        {GX_DF_CLAMP, GX_AF_SPEC, GX_SRC_VTX, GX_SRC_REG, true, false, false, false},
        {GX_DF_SIGN, GX_AF_SPOT, GX_SRC_REG, GX_SRC_REG, false, false, false, true},
        {GX_DF_CLAMP, GX_AF_SPOT, GX_SRC_REG, GX_SRC_VTX, true, true, false, true, true},
        {GX_DF_SIGN, GX_AF_SPEC, GX_SRC_VTX, GX_SRC_REG, false, false, true, true, true},
    };
    for (const LightConfig& c : configs) {
        DrawLitMesh(c, 0, tex);
        const std::vector<uint32_t> ref(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        size_t drawn = 0;
        for (size_t i = 0; i < ref.size(); ++i) drawn += ref[i] != 0;
        EXPECT_GT(drawn, 50000u);
        for (int path = 1; path <= 2; ++path) {
            DrawLitMesh(c, path, tex);
            const std::vector<uint32_t> img(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
            size_t diff = 0;
            for (size_t i = 0; i < img.size(); ++i) diff += img[i] != ref[i];
            EXPECT_EQ(diff, 0u) << "path " << path << ": " << c.diff << " " << c.attn << " " << c.mat << " " << c.amb
                                << " " << c.alphaLit << " " << c.secondChannel << " " << c.mixedMatrices << " "
                                << c.persp << " " << c.passTex;
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
}

#pragma once
// Small scenes for the GPU tests: pixel-space orthographic set-up and flat
// quads with one colour and optional texture coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/gx/GX.h"
#include "host/gx/sw/SwControls.h"

namespace gxtest {

// Floats in [0, 1) from a fixed linear congruential sequence, so a scene
// is the same on every run and every path.
struct Rand01 {
    uint32_t seed;
    float operator()() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
};

// An RGBA8 texture of w x h texels whose bytes follow a pattern of the seed,
// for tests that compare the rasterizer's loops over the same texels.
struct SeededTexture {
    std::vector<uint8_t> data;
    uint16_t w, h;
};

inline SeededTexture MakeSeededTexture(uint16_t w, uint16_t h, int seed) {
    SeededTexture t{std::vector<uint8_t>(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0)), w, h};
    for (size_t i = 0; i < t.data.size(); ++i) t.data[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * seed + seed);
    return t;
}

// Fresh state; 2D orthographic view where vertex (x, y) is the pixel corner
// (x, y) and eye z in [-1, 0] maps to depth 0..1 (z = -1 nearest).
inline void Reset2D() {
    GXResetForHost();
    GXHostSetThreads(1);
    Mtx44 p = {};
    p[0][0] = 2.0f / 640.0f;
    p[0][3] = -1.0f;
    p[1][1] = -2.0f / 480.0f;
    p[1][3] = 1.0f;
    p[2][2] = 1.0f;
    p[2][3] = 0.0f;
    p[3][3] = 1.0f;
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    static std::vector<uint32_t> scratch(640 * 480);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXCopyDisp(scratch.data(), GX_TRUE);  // clears the EFB to transparent black
}

// Perspective projection with the near plane at 1, the far plane at far and
// sy the vertical scale (the horizontal one is 1).
inline void Perspective(float sy, float far) {
    Mtx44 p = {};
    p[0][0] = 1, p[1][1] = sy, p[2][2] = -1.0f / (far - 1.0f), p[2][3] = -far / (far - 1.0f), p[3][2] = -1;
    GXSetProjection(p, GX_PERSPECTIVE);
}

// The first count (up to four) of the lighting tests' lights, loaded into
// slots 0, 1, 5 and 7: one far off, a spot with distance attenuation, one
// among the vertices and one at (3, -1.5, -0.25).
inline void LoadTestLights(int count) {
    const GXLightID slots[4] = {GX_LIGHT0, GX_LIGHT1, GX_LIGHT5, GX_LIGHT7};
    const GXColor colors[4] = {{220, 200, 180, 255}, {60, 90, 250, 120}, {255, 40, 10, 30}, {7, 77, 177, 217}};
    const float pos[4][3] = {{-1e5f, 1e5f, 1e5f}, {5, -3, -10}, {320, 240, 50}, {3, -1.5f, -0.25f}};
    GXLightObj l[4];
    for (int i = 0; i < count; ++i) {
        GXInitLightColor(&l[i], colors[i]);
        GXInitLightPos(&l[i], pos[i][0], pos[i][1], pos[i][2]);
        GXInitLightDir(&l[i], 0.2f * i, 0.1f, -1);
        GXInitLightAttn(&l[i], 0.5f, 0.6f, 0.3f, 1.0f, 0.01f * i, 0.002f);
    }
    GXInitLightSpot(&l[1], 60, GX_SP_COS2);
    GXInitLightDistAttn(&l[1], 20, 0.5f, GX_DA_MEDIUM);
    for (int i = 0; i < count; ++i) GXLoadLightObjImm(&l[i], slots[i]);
}

// A 32x32 RGB5A3 texture of a fixed byte pattern, and loading it as map 0,
// repeating and point-sampled.
inline std::vector<uint8_t> PatternTexture32() {
    std::vector<uint8_t> tex(GXGetTexBufferSize(32, 32, GX_TF_RGB5A3, GX_FALSE, 0));
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 131 + (i >> 4) * 7);
    return tex;
}

inline void LoadPatternTexture32(const std::vector<uint8_t>& tex) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data()), 32, 32, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

// One stage combining texture map 0 with colour channel 0 by mode; with
// rasFirst the rasterized colour is the b input and the texture the c input.
inline void OneTexturedStage(GXTevMode mode, bool rasFirst) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, mode);
    if (rasFirst) {
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
    }
}

// A quad with corners (x0, y0) .. (x1, y1) in clockwise screen order, one
// colour, texture coordinates (u0, v0) .. (u1, v1), at eye depth z.
inline void Quad(float x0, float y0, float x1, float y1, GXColor c, float z = -0.5f, float u0 = 0, float v0 = 0,
                 float u1 = 1, float v1 = 1) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, z), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(u0, v0);
    GXPosition3f32(x1, y0, z), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(u1, v0);
    GXPosition3f32(x1, y1, z), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(u1, v1);
    GXPosition3f32(x0, y1, z), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(u0, v1);
    GXEnd();
}

inline GXColor Peek(int x, int y) {
    GXColor c;
    GXPeekARGB(static_cast<uint16_t>(x), static_cast<uint16_t>(y), &c);
    return c;
}

inline uint32_t PeekZ(int x, int y) {
    uint32_t z;
    GXPeekZ(static_cast<uint16_t>(x), static_cast<uint16_t>(y), &z);
    return z;
}

inline void Fill(GXColor c, uint32_t z = 0xFFFFFF) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            GXPokeARGB(static_cast<uint16_t>(x), static_cast<uint16_t>(y), c);
            GXPokeZ(static_cast<uint16_t>(x), static_cast<uint16_t>(y), z);
        }
}

}  // namespace gxtest

inline bool operator==(const GXColor& a, const GXColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& os, const GXColor& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

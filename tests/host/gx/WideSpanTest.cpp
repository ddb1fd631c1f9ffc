// The 256- and 512-bit span loops against the four-pixel loop and the
// general loop: the same scenes give the same pixels through each.
#include <cmath>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

struct TexImage {
    std::vector<uint8_t> data;
    uint16_t w, h;
    GXTexFmt fmt;
};

TexImage MakeTexture(uint16_t w, uint16_t h, GXTexFmt fmt, int seed) {
    TexImage t{std::vector<uint8_t>(GXGetTexBufferSize(w, h, fmt, GX_FALSE, 0)), w, h, fmt};
    for (size_t i = 0; i < t.data.size(); ++i) t.data[i] = static_cast<uint8_t>(i * 53 + (i >> 2) * seed + seed);
    return t;
}

// The combiner and the colour of the textured shapes: the colour and alpha
// inputs (zero, zero, zero, d or zero, b, c, zero) and whether the colour
// varies from corner to corner.
struct Look {
    GXTevColorArg cb, cc, cd;
    GXTevAlphaArg ab, ac, ad;
    bool shaded;
};

const Look kModulate{GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, false};

GXColor Corner(GXColor c, int i, bool shaded) {
    if (!shaded) return c;
    return GXColor{static_cast<uint8_t>(c.r ^ (i * 70)), static_cast<uint8_t>(c.g + i * 50),
                   static_cast<uint8_t>(c.b - i * 30), static_cast<uint8_t>(c.a ^ (i * 90))};
}

// A triangle with texture coordinates given per corner.
void Tri(const float (&p)[3][4], GXColor c, bool shaded) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (int i = 0; i < 3; ++i) {
        const GXColor k = Corner(c, i, shaded);
        GXPosition3f32(p[i][0], p[i][1], -0.5f), GXColor4u8(k.r, k.g, k.b, k.a), GXTexCoord2f32(p[i][2], p[i][3]);
    }
    GXEnd();
}

// An axis-aligned quad, coordinates (u0, v0) .. (u1, v1).
void TexQuad(float x0, float y0, float x1, float y1, GXColor c, bool shaded, float u0, float v0, float u1, float v1) {
    const float p[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        const GXColor k = Corner(c, i, shaded);
        GXPosition3f32(p[i][0], p[i][1], -0.5f), GXColor4u8(k.r, k.g, k.b, k.a), GXTexCoord2f32(p[i][2], p[i][3]);
    }
    GXEnd();
}

// Shaded background, then textured shapes over it: screen-aligned quads
// (a texture row constant along each span), rotated and sheared triangles,
// spans of one to a few pixels, spans running into the right edge of the
// frame buffer, far-out and negative coordinates.
void DrawScene(const TexImage& tex, GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXPixelFmt fmt, GXColor c,
               const Look& look) {
    GXSetPixelFmt(fmt, GX_ZC_LINEAR);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0, 0, -0.5f), GXColor4u8(250, 10, 90, 30), GXTexCoord2f32(0, 0);
    GXPosition3f32(640, 0, -0.5f), GXColor4u8(20, 240, 60, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(640, 120, -0.5f), GXColor4u8(90, 30, 250, 140), GXTexCoord2f32(0, 0);
    GXPosition3f32(0, 120, -0.5f), GXColor4u8(0, 0, 0, 0), GXTexCoord2f32(0, 0);
    GXEnd();

    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, look.cb, look.cc, look.cd);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, look.ab, look.ac, look.ad);
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data.data()), tex.w, tex.h, tex.fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetBlendMode(mode, src, dst, GX_LO_CLEAR);

    const bool sh = look.shaded;
    TexQuad(0, 0, 640, 40, c, sh, 0.013f, 0.2f, 2.5f, 0.9f);
    TexQuad(3.3f, 20.5f, 301.7f, 70, c, sh, -1.3f, -3.1f, 4.1f, 0.7f);
    TexQuad(633, 30, 640, 60, c, sh, 0.0f, 0.0f, 0.1f, 1.0f);    // seven pixels to the edge
    TexQuad(400, 44, 401, 64, c, sh, 0.5f, 0.5f, 0.6f, 0.7f);    // one pixel wide
    TexQuad(500, 44, 505, 64, c, sh, 2.0f, 1.0f, -2.0f, 3.0f);   // five wide, s decreasing
    TexQuad(-20, 75, 90, 95, c, sh, 1.0e6f, 3.0f, 2.0e6f, 3.5f); // far out: clamped coordinates
    const float texelsPerPixel = 1.0f / static_cast<float>(tex.w);  // one texel per pixel
    TexQuad(17, 96, 217, 119, c, sh, 0.3f, 0.1f, 0.3f + 200 * texelsPerPixel, 0.4f);
    TexQuad(300, 96, 390, 119, c, sh, -0.7f, 0.1f, -0.7f + 90 * texelsPerPixel, -0.4f);
    // Texel centres on pixel centres: every bilinear weight 0.
    TexQuad(430, 70, 494, 70.0f + tex.h, c, sh, 0.0f, 0.0f, 64 * texelsPerPixel, 1.0f);
    const float rot[][3][4] = {
        {{20, 60, 0.0f, 0.0f}, {210, 80, 3.1f, -0.4f}, {60, 118, -0.6f, 2.7f}},
        {{330, 58, -5.5f, 7.25f}, {646, 66, 1.0f, 0.5f}, {600, 119, 9.0f, -2.0f}},
        {{250, 100, 0.3f, 0.3f}, {262, 101, 0.31f, 0.9f}, {251, 119, 0.9f, 0.31f}},
        {{100, 2, 0.0f, 0.0f}, {700, 5, 40.0f, 1.0f}, {110, 12, 0.5f, 30.0f}},  // minified
    };
    for (const auto& t : rot) Tri(t, c, sh);
    // A little over one texel per pixel: a group's columns reach one past
    // its width.
    TexQuad(520, 100, 630, 119, c, sh, 0.1f, 0.2f, 0.1f + 110 * 1.03f * texelsPerPixel, 0.6f);
}

// Draws through the general loop, the four-pixel loop and the eight- and
// sixteen-pixel loops this processor has, and expects the general loop's
// pixels (the top 120 rows) from each; n names the case.
template <typename Draw>
void ExpectEveryLoopAlike(const Draw& draw, int n) {
    const bool have[4] = {true, true, GXHostSetWideVectors(true), GXHostSetVectors512(true)};
    std::vector<uint32_t> out[4];
    for (int path = 0; path < 4; ++path) {
        if (!have[path]) continue;
        Reset2D();
        GXHostSetFastPaths(path != 0);
        GXHostSetWideVectors(path >= 2);
        GXHostSetVectors512(path == 3);
        draw();
        out[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 120);
    }
    for (int path = 1; path < 4; ++path) {
        if (have[path]) {
            EXPECT_TRUE(out[path] == out[0]) << "case " << n << ", path " << path;
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetVectors512(true);
}

}  // namespace

TEST(GxWideSpan, MatchesTheFourPixelAndGeneralLoops) {
    const TexImage textures[] = {MakeTexture(16, 8, GX_TF_RGB5A3, 3), MakeTexture(64, 32, GX_TF_RGBA8, 7)};
    struct Case {
        int tex;
        GXBlendMode mode;
        GXBlendFactor src, dst;
        GXPixelFmt fmt;
        GXColor c;
        Look look;
    };
    const GXColor k1{200, 120, 60, 230}, k2{255, 255, 255, 255}, k3{255, 128, 127, 1}, k4{0, 255, 90, 128};
    const Look rasFirst{GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO, true};
    const Look replace{GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, false};
    const Look colourRasAlpha{GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, true};
    const Look rasColourTexAlpha{GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, false};
    const Look texColourShadedAlpha{GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO, true};
    Look shaded = kModulate;
    shaded.shaded = true;
    const Case cases[] = {
        // The texture modulated by one flat colour, every blend and frame buffer.
        {0, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, k1, kModulate},
        {0, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, k2, kModulate},
        {0, GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGB8_Z24, k3, kModulate},
        {0, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGBA6_Z24, k4, kModulate},
        {1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, k1, kModulate},
        {1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, k2, kModulate},
        {1, GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGB8_Z24, k3, kModulate},
        {1, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGBA6_Z24, k4, kModulate},
        // Other combiner choices, and colours shaded across the shapes.
        {0, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, k1, shaded},
        {1, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGB8_Z24, k1, shaded},
        {1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, k4, rasFirst},
        {0, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, k1, replace},
        {1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, k3, colourRasAlpha},
        {0, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGBA6_Z24, k1, rasColourTexAlpha},
        {1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, k2, texColourShadedAlpha},
    };
    for (const Case& c : cases) {
        const TexImage& tex = textures[c.tex];
        ExpectEveryLoopAlike([&] { DrawScene(tex, c.mode, c.src, c.dst, c.fmt, c.c, c.look); },
                             static_cast<int>(&c - cases));
    }
}

TEST(GxWideSpan, FlatTranslucentColourMatchesTheOtherLoops) {
    // One colour blended over the scene without texture or depth (a fade of
    // the screen): spans of every length up to twenty from several starts,
    // whole rows and spans running into the right edge, at alphas from none
    // to nearly opaque, with and without an alpha plane.
    const TexImage tex = MakeTexture(64, 32, GX_TF_RGBA8, 9);
    struct Case {
        GXPixelFmt fmt;
        GXColor c;
    };
    const Case cases[] = {
        {GX_PF_RGB8_Z24, GXColor{0, 0, 0, 40}},
        {GX_PF_RGBA6_Z24, GXColor{0, 0, 0, 40}},
        {GX_PF_RGB8_Z24, GXColor{250, 7, 130, 0}},
        {GX_PF_RGBA6_Z24, GXColor{255, 255, 255, 254}},
        {GX_PF_RGB8_Z24, GXColor{90, 200, 15, 129}},
    };
    for (const Case& c : cases) {
        ExpectEveryLoopAlike(
            [&] {
                DrawScene(tex, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, c.fmt, GXColor{200, 120, 60, 230},
                          kModulate);
                GXSetNumTevStages(1);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                auto quad = [&](float x0, float y0, float x1, float y1) {
                    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                    const float p[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                    for (const auto& q : p)
                        GXPosition3f32(q[0], q[1], -0.5f), GXColor4u8(c.c.r, c.c.g, c.c.b, c.c.a), GXTexCoord2f32(0, 0);
                    GXEnd();
                };
                for (int len = 1; len <= 20; ++len)
                    for (int start = 0; start < 3; ++start) {
                        const float x = 3.0f + 31.0f * start + len % 7;
                        quad(x, 2.0f * len, x + len, 2.0f * len + 2);
                    }
                quad(0, 50, 640, 70);       // whole rows
                quad(611.5f, 72, 640, 90);  // into the right edge
                quad(100, 90, 300, 119);    // over the shapes
            },
            static_cast<int>(&c - cases));
    }
}

TEST(GxWideSpan, SamePixelsOnAnyThreadCount) {
    // Spans ending short of a group of eight at the right edge sit next to
    // the following row, which may be another thread's.
    const TexImage tex = MakeTexture(64, 32, GX_TF_RGBA8, 5);
    std::vector<uint32_t> out[2];
    for (int i = 0; i < 2; ++i) {
        Reset2D();
        GXHostSetThreads(i == 0 ? 1 : 4);
        DrawScene(tex, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, GXColor{200, 120, 60, 230},
                  kModulate);
        out[i].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 120);
    }
    GXHostSetThreads(1);
    EXPECT_TRUE(out[0] == out[1]);
}

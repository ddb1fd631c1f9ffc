// The 256-bit span loop against the four-pixel loop and the general loop:
// the same scenes give the same pixels through each.
#include <cmath>

#include "GXTestUtil.h"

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

// A triangle with one colour and texture coordinates given per corner.
void Tri(const float (&p)[3][4], GXColor c) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (const auto& v : p) GXPosition3f32(v[0], v[1], -0.5f), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(v[2], v[3]);
    GXEnd();
}

// Shaded background, then textured shapes over it: screen-aligned quads
// (a texture row constant along each span), rotated and sheared triangles,
// spans of one to a few pixels, spans running into the right edge of the
// frame buffer, far-out and negative coordinates.
void DrawScene(const TexImage& tex, GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXPixelFmt fmt, GXColor c) {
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
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data.data()), tex.w, tex.h, tex.fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetBlendMode(mode, src, dst, GX_LO_CLEAR);

    Quad(0, 0, 640, 40, c, -0.5f, 0.013f, 0.2f, 2.5f, 0.9f);
    Quad(3.3f, 20.5f, 301.7f, 70, c, -0.5f, -1.3f, -3.1f, 4.1f, 0.7f);
    Quad(633, 30, 640, 60, c, -0.5f, 0.0f, 0.0f, 0.1f, 1.0f);    // seven pixels to the edge
    Quad(400, 44, 401, 64, c, -0.5f, 0.5f, 0.5f, 0.6f, 0.7f);    // one pixel wide
    Quad(500, 44, 505, 64, c, -0.5f, 2.0f, 1.0f, -2.0f, 3.0f);   // five wide, s decreasing
    Quad(-20, 75, 90, 95, c, -0.5f, 1.0e6f, 3.0f, 2.0e6f, 3.5f); // far out: clamped coordinates
    const float texelsPerPixel = 1.0f / static_cast<float>(tex.w);  // one texel per pixel
    Quad(17, 96, 217, 119, c, -0.5f, 0.3f, 0.1f, 0.3f + 200 * texelsPerPixel, 0.4f);
    Quad(300, 96, 390, 119, c, -0.5f, -0.7f, 0.1f, -0.7f + 90 * texelsPerPixel, -0.4f);
    // Texel centres on pixel centres: every bilinear weight 0.
    Quad(430, 70, 494, 70.0f + tex.h, c, -0.5f, 0.0f, 0.0f, 64 * texelsPerPixel, 1.0f);
    const float rot[][3][4] = {
        {{20, 60, 0.0f, 0.0f}, {210, 80, 3.1f, -0.4f}, {60, 118, -0.6f, 2.7f}},
        {{330, 58, -5.5f, 7.25f}, {646, 66, 1.0f, 0.5f}, {600, 119, 9.0f, -2.0f}},
        {{250, 100, 0.3f, 0.3f}, {262, 101, 0.31f, 0.9f}, {251, 119, 0.9f, 0.31f}},
        {{100, 2, 0.0f, 0.0f}, {700, 5, 40.0f, 1.0f}, {110, 12, 0.5f, 30.0f}},  // minified
    };
    for (const auto& t : rot) Tri(t, c);
}

}  // namespace

TEST(GxWideSpan, MatchesTheFourPixelAndGeneralLoops) {
    const TexImage textures[] = {MakeTexture(16, 8, GX_TF_RGB5A3, 3), MakeTexture(64, 32, GX_TF_RGBA8, 7)};
    struct Case {
        GXBlendMode mode;
        GXBlendFactor src, dst;
        GXPixelFmt fmt;
        GXColor c;
    };
    const Case cases[] = {
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGBA6_Z24, GXColor{200, 120, 60, 230}},
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_PF_RGB8_Z24, GXColor{255, 255, 255, 255}},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGB8_Z24, GXColor{255, 128, 127, 1}},
        {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_PF_RGBA6_Z24, GXColor{0, 255, 90, 128}},
    };
    const bool haveWide = GXHostSetWideVectors(true);
    for (const TexImage& tex : textures)
        for (const Case& c : cases) {
            // General loop, four-pixel loop, eight-pixel loop.
            std::vector<uint32_t> out[3];
            for (int path = 0; path < 3; ++path) {
                if (path == 2 && !haveWide) break;  // processor without it: two paths to compare
                Reset2D();
                GXHostSetFastPaths(path != 0);
                GXHostSetWideVectors(path == 2);
                DrawScene(tex, c.mode, c.src, c.dst, c.fmt, c.c);
                out[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 120);
            }
            EXPECT_TRUE(out[1] == out[0]) << tex.w << " " << c.mode << " " << c.src << " " << c.fmt;
            if (haveWide) {
                EXPECT_TRUE(out[2] == out[1]) << tex.w << " " << c.mode << " " << c.src << " " << c.fmt;
            }
        }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
}

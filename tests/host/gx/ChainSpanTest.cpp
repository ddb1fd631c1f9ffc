// The two-stage loop (colour times a constant into a register, texture times
// the register, fog, depth, blending), and fogged one-stage programs (texture
// times colour) run through it, against the general loop: the same scenes
// give the same colour and depth through both.
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

using namespace gxtest;

namespace {

struct Case {
    bool persp;
    GXFogType fog;
    float fogStart, fogEnd;
    int tex;  // index into the textures below
    GXTexWrapMode wrap;
    GXTexFilter filter;
    bool rasFirst, texFirst;  // the colour (stage 0) and the texture (stage 1) as the b input
    GXColor konst;
    GXBlendMode blend;
    GXPixelFmt fmt;
    GXCompare zFunc;
    bool zEarly, zUpdate;
    int threads;
    // One stage instead: texture times colour (texFirst: the texture is the
    // b input), alpha 0 the colour's, 1 the texture's, 2 the product with
    // the texture as b, 3 with the colour as b.
    bool oneStage = false;
    int alpha = 0;
    // Every vertex colour at full alpha, as the town's lit scenery has it.
    bool opaque = false;
    // Added to the picture (one plus one), as the sky's layers are.
    bool additive = false;
};

void Vertex(float x, float y, float z, GXColor c, float s, float t) {
    GXPosition3f32(x, y, z), GXColor4u8(c.r, c.g, c.b, c.a), GXTexCoord2f32(s, t);
}

// Shapes in eye space for the perspective view (x and y over -z), or in
// pixels with eye depth -z in [0, 1] for the orthographic one.
struct Shape {
    float p[4][5];  // x, y, z, s, t
    int n;
};

void DrawShape(const Shape& sh, bool persp, bool opaque = false) {
    const uint8_t a[4] = {uint8_t(opaque ? 255 : 200), uint8_t(opaque ? 255 : 90), 255, uint8_t(opaque ? 255 : 0)};
    const GXColor cols[4] = {{250, 30, 90, a[0]}, {20, 240, 160, a[1]}, {120, 110, 250, a[2]}, {5, 60, 10, a[3]}};
    GXBegin(sh.n == 4 ? GX_QUADS : GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(sh.n));
    for (int i = 0; i < sh.n; ++i) {
        const float* v = sh.p[i];
        Vertex(persp ? v[0] * 0.01f : v[0], persp ? v[1] * 0.01f : v[1], v[2], cols[i], v[3], v[4]);
    }
    GXEnd();
}

// Stage's colour: x times y, x the b input when xFirst (else the c input).
void Product(GXTevStageID stage, GXTevColorArg x, GXTevColorArg y, bool xFirst) {
    GXSetTevColorIn(stage, GX_CC_ZERO, xFirst ? x : y, xFirst ? y : x, GX_CC_ZERO);
}

// The program, texture, fog, blending and depth test of case c.
void SetChainState(const Case& c, const SeededTexture& tex) {
    GXSetNumTevStages(c.oneStage ? 1 : 2);
    if (c.oneStage) {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Product(GX_TEVSTAGE0, GX_CC_TEXC, GX_CC_RASC, c.texFirst);
        const GXTevAlphaArg alphaIn[4][4] = {{GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA},
                                             {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA},
                                             {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO},
                                             {GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO}};
        const GXTevAlphaArg* a = alphaIn[c.alpha];
        GXSetTevAlphaIn(GX_TEVSTAGE0, a[0], a[1], a[2], a[3]);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    } else {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevKColor(GX_KCOLOR1, c.konst);
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K1);
        Product(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_KONST, c.rasFirst);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        Product(GX_TEVSTAGE1, GX_CC_TEXC, GX_CC_C1, c.texFirst);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data.data()), tex.w, tex.h, GX_TF_RGBA8, c.wrap, c.wrap, GX_FALSE);
    GXInitTexObjLOD(&obj, c.filter, c.filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetFog(c.fog, c.fogStart, c.fogEnd, 1.0f, 200.0f, GXColor{90, 160, 230, 255});
    GXSetBlendMode(c.blend, c.blend == GX_BM_LOGIC || c.additive ? GX_BL_ONE : GX_BL_SRCALPHA,
                   c.blend == GX_BM_LOGIC ? GX_BL_ZERO : c.additive ? GX_BL_ONE : GX_BL_INVSRCALPHA, GX_LO_XOR);
    GXSetZMode(GX_TRUE, c.zFunc, c.zUpdate ? GX_TRUE : GX_FALSE);
    GXSetZCompLoc(c.zEarly ? GX_TRUE : GX_FALSE);
}

void DrawScene(const Case& c, const SeededTexture& tex) {
    Reset2D();
    GXHostSetThreads(c.threads);
    if (c.persp) {
        Perspective(1.333f, 200.0f);
        GXSetViewport(0, 0, 640, 480, 0, 1);
    }
    GXSetPixelFmt(c.fmt, GX_ZC_LINEAR);
    // A shaded background written with depth, so the shapes meet both
    // nearer and farther pixels and equal depths.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    const float bz = c.persp ? -20.0f : -0.5f;
    auto px = [&](float x, float y, float z) {  // a screen pixel at eye depth z
        if (!c.persp) return std::pair<float, float>{x, y};
        return std::pair<float, float>{(x - 320.0f) / 320.0f * -z * 100.0f, (240.0f - y) / 240.0f * -z * 100.0f / 1.333f};
    };
    {
        const auto a = px(0, 0, bz), b = px(640, 480, bz);
        const Shape bg{{{a.first, a.second, bz, 0, 0}, {b.first, a.second, bz, 0, 0}, {b.first, b.second, bz, 0, 0},
                        {a.first, b.second, bz, 0, 0}},
                       4};
        DrawShape(bg, c.persp);
    }

    SetChainState(c, tex);

    std::vector<Shape> shapes;
    if (c.persp) {
        // Ground and a wall receding into the fog, a wall at the
        // background's depth (ties), one reaching past the right edge.
        shapes.push_back({{{-300, -100, -1.5f, 0, 0}, {300, -100, -1.5f, 6, 0}, {300, -100, -150, 6, 40},
                           {-300, -100, -150, 0, 40}},
                          4});
        shapes.push_back({{{-900, -150, -3, -1.3f, 2}, {-900, 300, -3, -1.3f, -1}, {-900, 300, -120, 7.7f, -1},
                           {-900, -150, -120, 7.7f, 2}},
                          4});
        const auto a = px(300, 100, bz), b = px(460, 180, bz);
        shapes.push_back({{{a.first, a.second, bz, 0.1f, 0.1f}, {b.first, a.second, bz, 0.9f, 0.2f},
                           {b.first, b.second, bz, 0.8f, 1.1f}, {a.first, b.second, bz, 0.0f, 0.9f}},
                          4});
        shapes.push_back({{{100, 50, -2, 0, 0}, {8000, 90, -60, 30, 3}, {150, 260, -9, 2, 9}, {0, 0, 0, 0, 0}}, 3});
    } else {
        // Slanted in depth (fog and depth vary along the rows), a
        // screen-aligned quad at the background's depth (ties), spans of one
        // to a few pixels, a span into the right edge, far-out coordinates.
        shapes.push_back({{{10, 10, -0.05f, 0, 0}, {630, 20, -0.95f, 3.3f, 0.2f}, {620, 200, -0.6f, 2.9f, 3.1f},
                           {5, 190, -0.1f, -0.4f, 2.7f}},
                          4});
        shapes.push_back({{{200, 210, -0.5f, 0, 0}, {455, 210, -0.5f, 4, 0}, {455, 300, -0.5f, 4, 1},
                           {200, 300, -0.5f, 0, 1}},
                          4});
        shapes.push_back({{{400, 310, -0.2f, 0.5f, 0.5f}, {401, 310, -0.2f, 0.6f, 0.5f}, {401, 330, -0.9f, 0.6f, 0.7f},
                           {400, 330, -0.9f, 0.5f, 0.7f}},
                          4});
        shapes.push_back({{{500, 310, -0.7f, 2, 1}, {503, 310, -0.7f, -2, 1}, {503, 330, -0.3f, -2, 3},
                           {500, 330, -0.3f, 2, 3}},
                          4});
        shapes.push_back({{{633, 340, -0.1f, 0, 0}, {640, 340, -0.9f, 0.1f, 0}, {640, 370, -0.9f, 0.1f, 1},
                           {633, 370, -0.1f, 0, 1}},
                          4});
        shapes.push_back({{{-20, 380, -0.3f, 1.0e6f, 3}, {300, 380, -0.3f, 2.0e6f, 3}, {300, 470, -0.6f, 2.0e6f, 3.5f},
                           {-20, 470, -0.6f, 1.0e6f, 3.5f}},
                          4});
        shapes.push_back({{{320, 372, -0.8f, 0.3f, 0.3f}, {646, 390, -0.2f, 9.0f, -2.0f}, {360, 479, -0.4f, -5.5f, 7.25f},
                           {0, 0, 0, 0, 0}},
                          3});
    }
    for (const Shape& s : shapes) DrawShape(s, c.persp, c.opaque);
    // The same shapes again: equal depths everywhere.
    for (const Shape& s : shapes) DrawShape(s, c.persp, c.opaque);
}

}  // namespace

TEST(GxChainSpan, MatchesTheGeneralLoop) {
    const SeededTexture textures[] = {MakeSeededTexture(64, 64, 3), MakeSeededTexture(32, 16, 9), MakeSeededTexture(24, 20, 5)};
    const GXColor white{255, 255, 255, 255}, dim{200, 96, 129, 7};
    const GXBlendMode bl = GX_BM_BLEND, none = GX_BM_NONE;
    const GXPixelFmt rgb = GX_PF_RGB8_Z24, rgba = GX_PF_RGBA6_Z24;
    const Case cases[] = {
        // The town's case: linear fog, bilinear repeat, blended, early depth.
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1},
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 4},
        {true, GX_FOG_PERSP_LIN, 30, 30, 1, GX_REPEAT, GX_NEAR, false, false, dim, bl, rgba, GX_LESS, false, true, 1},
        {true, GX_FOG_PERSP_EXP2, 5, 60, 0, GX_REPEAT, GX_LINEAR, true, false, dim, none, rgb, GX_LEQUAL, true, false, 1},
        {true, GX_FOG_PERSP_REVEXP, 5, 60, 2, GX_REPEAT, GX_LINEAR, false, true, white, bl, rgba, GX_GEQUAL, true, true, 1},
        {true, GX_FOG_NONE, 0, 0, 1, GX_CLAMP, GX_LINEAR, true, true, dim, bl, rgb, GX_EQUAL, true, true, 1},
        {true, GX_FOG_PERSP_LIN, 2, 8, 0, GX_MIRROR, GX_NEAR, true, true, white, GX_BM_LOGIC, rgb, GX_LESS, true, true, 1},
        // Orthographic: fog from the eye depth along slanted rows.
        {false, GX_FOG_ORTHO_LIN, 0.2f, 0.8f, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1},
        {false, GX_FOG_ORTHO_LIN, 0.8f, 0.2f, 1, GX_REPEAT, GX_NEAR, true, false, dim, none, rgba, GX_LESS, false, true, 1},
        {false, GX_FOG_ORTHO_EXP, 0.1f, 0.9f, 2, GX_CLAMP, GX_NEAR, false, true, dim, bl, rgba, GX_NEQUAL, true, true, 1},
        {false, GX_FOG_NONE, 0, 0, 0, GX_REPEAT, GX_LINEAR, true, true, dim, bl, rgb, GX_GREATER, true, false, 4},
        {false, GX_FOG_ORTHO_REVEXP2, 0.3f, 0.6f, 2, GX_MIRROR, GX_LINEAR, true, true, white, bl, rgba, GX_ALWAYS, true, true, 1},
        // One fogged stage, each alpha, either input order.
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1, true, 2},
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgba, GX_LEQUAL, true, true, 4, true, 3},
        {true, GX_FOG_PERSP_EXP, 5, 60, 1, GX_REPEAT, GX_NEAR, true, false, white, bl, rgba, GX_LESS, false, true, 1, true, 0},
        {true, GX_FOG_PERSP_LIN, 30, 30, 2, GX_CLAMP, GX_LINEAR, true, false, white, none, rgba, GX_LEQUAL, true, true, 1, true, 1},
        {false, GX_FOG_ORTHO_LIN, 0.2f, 0.8f, 0, GX_REPEAT, GX_LINEAR, true, false, white, bl, rgba, GX_LEQUAL, true, true, 1, true, 2},
        {false, GX_FOG_ORTHO_EXP2, 0.1f, 0.9f, 1, GX_MIRROR, GX_NEAR, true, true, white, bl, rgb, GX_GREATER, true, false, 1, true, 3},
        // Blended at full alpha (the blend left out), over either format.
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1, false, 0, true},
        {true, GX_FOG_PERSP_LIN, 10, 90, 1, GX_REPEAT, GX_NEAR, true, false, dim, bl, rgba, GX_LESS, true, true, 4, false, 0, true},
        {false, GX_FOG_ORTHO_LIN, 0.2f, 0.8f, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgba, GX_LEQUAL, true, true, 1, true, 2, true},
        // Added to the picture, saturating, over either format.
        {true, GX_FOG_NONE, 0, 0, 0, GX_REPEAT, GX_LINEAR, true, true, dim, bl, rgba, GX_LEQUAL, true, false, 1, false, 0, false, true},
        {true, GX_FOG_NONE, 0, 0, 1, GX_REPEAT, GX_NEAR, false, true, white, bl, rgb, GX_LEQUAL, true, false, 4, false, 0, true, true},
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, false, white, bl, rgba, GX_LESS, true, true, 1, true, 2, false, true},
    };
    // The general loop, then the fast loop four pixels at a time and eight
    // at a time where the processor has it.
    const bool wide = GXHostSetWideVectors(true);
    for (const Case& c : cases) {
        std::vector<uint32_t> color[3], depth[3];
        for (int path = 0; path < (wide ? 3 : 2); ++path) {
            GXHostSetFastPaths(path != 0);
            GXHostSetWideVectors(path == 2);
            DrawScene(c, textures[c.tex]);
            color[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
            depth[path].assign(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        }
        const int n = static_cast<int>(&c - cases);
        for (int path = 1; path < (wide ? 3 : 2); ++path) {
            EXPECT_TRUE(color[path] == color[0]) << "case " << n << (path == 2 ? ", eight lanes" : ", four lanes");
            EXPECT_TRUE(depth[path] == depth[0]) << "case " << n << (path == 2 ? ", eight lanes" : ", four lanes");
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetThreads(1);
}

// Draws of the loop whose constants differ (colour, texture and its size,
// filter, wrap, fog, blending, one stage or two) in turns, a quad each:
// every span takes its own draw's constants and its own triangle's steps,
// however the draws share the threads' bands.
TEST(GxChainSpan, DrawsInTurnMatchTheGeneralLoop) {
    const SeededTexture textures[] = {MakeSeededTexture(64, 64, 3), MakeSeededTexture(32, 16, 9), MakeSeededTexture(24, 20, 5)};
    const GXColor white{255, 255, 255, 255}, dim{200, 96, 129, 7};
    const GXBlendMode bl = GX_BM_BLEND, none = GX_BM_NONE;
    const GXPixelFmt rgb = GX_PF_RGB8_Z24;
    const Case states[] = {
        {true, GX_FOG_PERSP_LIN, 10, 90, 0, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1},
        {true, GX_FOG_PERSP_LIN, 3, 40, 1, GX_REPEAT, GX_NEAR, false, false, dim, none, rgb, GX_LEQUAL, true, true, 1},
        {true, GX_FOG_NONE, 0, 0, 2, GX_CLAMP, GX_LINEAR, true, false, dim, bl, rgb, GX_LEQUAL, true, true, 1},
        {true, GX_FOG_PERSP_EXP, 5, 60, 1, GX_REPEAT, GX_LINEAR, true, true, white, bl, rgb, GX_LEQUAL, true, true, 1,
         true, 2},
    };
    auto draw = [&](int threads) {
        Reset2D();
        GXHostSetThreads(threads);
        Perspective(1.333f, 200.0f);
        GXSetViewport(0, 0, 640, 480, 0, 1);
        GXSetPixelFmt(rgb, GX_ZC_LINEAR);
        Rand01 rnd{99u};
        for (int i = 0; i < 160; ++i) {
            const Case& c = states[i % 4];
            SetChainState(c, textures[c.tex]);
            // Quads (two triangles) 2-120 pixels across at eye depths 2-100, overlapping.
            const float z = -2.0f - 98.0f * rnd(), size = (2.0f + 118.0f * rnd()) * -z / 320.0f * 100.0f;
            const float x = (rnd() * 2.0f - 1.0f) * -z * 100.0f, y = (rnd() * 2.0f - 1.0f) * -z * 75.0f;
            const Shape sh{{{x, y, z, rnd(), rnd()},
                            {x + size, y + size * (rnd() - 0.5f), z - 3.0f * rnd(), 4.0f * rnd(), rnd()},
                            {x + size * (rnd() + 0.5f), y + size, z + 1.5f, rnd(), 3.0f * rnd()},
                            {x + size * (rnd() - 0.5f), y + size * (rnd() + 0.5f), z + 0.5f, 2.0f * rnd(), rnd()}},
                           4};
            DrawShape(sh, true, i % 3 == 0);
        }
    };
    const bool wide = GXHostSetWideVectors(true);
    for (const int threads : {1, 4}) {
        std::vector<uint32_t> color[3], depth[3];
        for (int path = 0; path < (wide ? 3 : 2); ++path) {
            GXHostSetFastPaths(path != 0);
            GXHostSetWideVectors(path == 2);
            draw(threads);
            color[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
            depth[path].assign(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        }
        for (int path = 1; path < (wide ? 3 : 2); ++path) {
            EXPECT_TRUE(color[path] == color[0]) << threads << " threads, path " << path;
            EXPECT_TRUE(depth[path] == depth[0]) << threads << " threads, path " << path;
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetThreads(1);
}

// What draw leaves in the frame buffer through the general loop ([0]) and
// through the fast loops ([1]).
struct Efb {
    std::vector<uint32_t> color, depth;
};
template <class Draw>
void ThroughBothLoops(Draw draw, Efb out[2]) {
    for (int path = 0; path < 2; ++path) {
        GXHostSetFastPaths(path == 1);
        draw();
        out[path].color.assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        out[path].depth.assign(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
    }
    GXHostSetFastPaths(true);
}

TEST(GxFastSpan, FlatAlphaTestedSpansMatchTheGeneralLoop) {
    // One colour over each quad (its alpha passes or fails the test for the
    // whole span), and a quad shaded in alpha from corner to corner.
    const GXColor flats[] = {{250, 30, 90, 0}, {20, 240, 160, 101}, {120, 110, 250, 100}, {5, 60, 10, 255}};
    // Depth tested before texturing is written even where alpha fails.
    const struct {
        GXBlendMode mode;
        bool zEarly;
    } cases[] = {{GX_BM_BLEND, false}, {GX_BM_NONE, false}, {GX_BM_BLEND, true}};
    for (const auto& c : cases) {
        const GXBlendMode mode = c.mode;
        Efb efb[2];
        ThroughBothLoops(
            [&] {
                Reset2D();
                GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
                Quad(0, 0, 640, 480, GXColor{40, 80, 120, 255});
                GXSetBlendMode(mode, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
                if (c.zEarly) {
                    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
                    GXSetZCompLoc(GX_TRUE);
                }
                for (int i = 0; i < 4; ++i) Quad(10.0f + 150.0f * i, 10, 150.0f + 150.0f * i + 0.5f, 200, flats[i]);
                Quad(633, 210, 640, 230, flats[1]);  // to the right edge
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                Vertex(10, 250, -0.5f, flats[0], 0, 0), Vertex(630, 250, -0.5f, flats[1], 0, 0);
                Vertex(630, 470, -0.5f, flats[3], 0, 0), Vertex(10, 470, -0.5f, flats[2], 0, 0);
                GXEnd();
            },
            efb);
        EXPECT_TRUE(efb[1].color == efb[0].color) << "blend mode " << mode << ", early depth " << c.zEarly;
        EXPECT_TRUE(efb[1].depth == efb[0].depth) << "blend mode " << mode << ", early depth " << c.zEarly;
    }
}

TEST(GxFastSpan, FlatBackdropsMatchTheGeneralLoop) {
    // A flat colour over a shaded picture without depth or alpha tests: at
    // full alpha (blended or not) every pixel gets one value; below it the
    // blend reads what lies under. Spans of one pixel, into the right edge.
    const GXColor flats[] = {{250, 30, 90, 255}, {20, 240, 160, 254}, {120, 110, 250, 0}, {5, 60, 10, 255}};
    const struct {
        GXBlendMode mode;
        GXPixelFmt fmt;
    } cases[] = {{GX_BM_BLEND, GX_PF_RGB8_Z24}, {GX_BM_BLEND, GX_PF_RGBA6_Z24}, {GX_BM_NONE, GX_PF_RGBA6_Z24}};
    for (const auto& c : cases) {
        Efb efb[2];
        ThroughBothLoops(
            [&] {
                Reset2D();
                GXSetPixelFmt(c.fmt, GX_ZC_LINEAR);
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                Vertex(0, 0, -0.5f, {250, 0, 40, 10}, 0, 0), Vertex(640, 0, -0.5f, {0, 250, 90, 250}, 0, 0);
                Vertex(640, 480, -0.5f, {90, 10, 250, 130}, 0, 0), Vertex(0, 480, -0.5f, {30, 30, 30, 60}, 0, 0);
                GXEnd();
                GXSetBlendMode(c.mode, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                for (int i = 0; i < 4; ++i) Quad(10.0f + 150.0f * i, 10, 150.0f + 150.0f * i + 0.5f, 200, flats[i]);
                Quad(633, 210, 640, 230, flats[0]);
                Quad(300, 240, 301, 260, flats[3]);
                Quad(0, 300, 640, 480, flats[0]);
            },
            efb);
        EXPECT_TRUE(efb[1].color == efb[0].color) << "blend mode " << c.mode << ", format " << c.fmt;
    }
}

TEST(GxFastSpan, ClampedTexturesMatchTheGeneralLoop) {
    // Coordinates inside, across and far outside the texture's edges, on
    // both sides; sizes that are not powers of two (a movie picture's).
    const SeededTexture textures[] = {MakeSeededTexture(128, 128, 4), MakeSeededTexture(32, 20, 6), MakeSeededTexture(100, 36, 2),
                                 MakeSeededTexture(324, 240, 8)};
    const Shape shapes[] = {
        {{{10, 10, -0.5f, -0.3f, -0.2f}, {630, 20, -0.5f, 1.4f, -0.1f}, {620, 200, -0.5f, 1.2f, 1.3f},
          {5, 190, -0.5f, -0.4f, 1.1f}},
         4},
        {{{20, 210, -0.5f, 0, 0}, {276, 210, -0.5f, 1, 0}, {276, 300, -0.5f, 1, 1}, {20, 300, -0.5f, 0, 1}}, 4},
        {{{300, 210, -0.5f, -1.0e6f, 3}, {500, 210, -0.5f, 2.0e6f, -3}, {500, 300, -0.5f, 2.0e6f, 1.0e6f},
          {300, 300, -0.5f, -1.0e6f, 0.5f}},
         4},
        {{{633, 310, -0.5f, 0.9f, 0}, {640, 310, -0.5f, 1.1f, 0}, {640, 330, -0.5f, 1.1f, 1}, {633, 330, -0.5f, 0.9f, 1}},
         4},
        {{{320, 340, -0.5f, 0.3f, 0.3f}, {646, 360, -0.5f, 9.0f, -2.0f}, {340, 479, -0.5f, -5.5f, 7.25f}, {}}, 3},
        {{{100, 320, -0.5f, 0.98f, 0.5f}, {101, 320, -0.5f, 0.99f, 0.5f}, {101, 340, -0.5f, 0.99f, 0.6f},
          {100, 340, -0.5f, 0.98f, 0.6f}},
         4},
    };
    const GXTexFilter filters[] = {GX_LINEAR, GX_NEAR};
    const GXBlendMode modes[] = {GX_BM_BLEND, GX_BM_NONE};
    for (const SeededTexture& tex : textures) {
        for (const GXTexFilter filter : filters) {
            for (const GXBlendMode mode : modes) {
                std::vector<uint32_t> color[2];
                for (int path = 0; path < 2; ++path) {
                    GXHostSetFastPaths(path == 1);
                    Reset2D();
                    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
                    Quad(0, 0, 640, 480, GXColor{40, 80, 120, 255});
                    OneTexturedStage(GX_MODULATE, false);
                    GXTexObj obj;
                    GXInitTexObj(&obj, const_cast<uint8_t*>(tex.data.data()), tex.w, tex.h, GX_TF_RGBA8, GX_CLAMP,
                                 GX_CLAMP, GX_FALSE);
                    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
                    GXLoadTexObj(&obj, GX_TEXMAP0);
                    GXSetBlendMode(mode, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                    for (const Shape& s : shapes) DrawShape(s, false);
                    color[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
                }
                EXPECT_TRUE(color[1] == color[0])
                    << tex.w << "x" << tex.h << ", filter " << filter << ", blend mode " << mode;
            }
        }
    }
    GXHostSetFastPaths(true);
}

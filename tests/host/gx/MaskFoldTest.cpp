// Programs that take a texture's alpha from a second, mask texture (the
// models' masked textures, the sky's haze): with the fast paths their mask
// stage is joined to the colour stage, and every pixel must keep the bits
// the general loop gives it with both textures, whatever the form of the
// program, the sampling, the tests and blending; a mask rewritten between
// frames shows in the next.
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/sw/SwControls.h"

namespace mask_fold_test {

using namespace gxtest;

namespace {

enum Form {
    kLit,        // the texture times the colour into a register, then the mask stage
    kPreLit,     // a colour stage first, then the texture times it, then the mask stage
    kMaskFirst,  // the mask stage with the mask's alpha as its b input
    kMaskPrev,   // the first stage writes the output register itself
};

struct Case {
    Form form;
    int mask;  // index into the textures below; 0-1 the colour's size, 2 another
    GXTexFilter filter;
    GXTexWrapMode wrap;
    GXTexFilter maskFilter;
    bool blend, fog, alphaTest;
    GXPixelFmt fmt;
    int threads;
};

void Colour(GXTevStageID s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevRegID out) {
    GXSetTevColorIn(s, a, b, c, d);
    GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
}
void Alpha(GXTevStageID s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d, GXTevRegID out) {
    GXSetTevAlphaIn(s, a, b, c, d);
    GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
}

void LoadTexture(const SeededTexture& t, GXTexMapID map, GXTexWrapMode wrap, GXTexFilter filter) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<uint8_t*>(t.data.data()), t.w, t.h, GX_TF_RGBA8, wrap, wrap, GX_FALSE);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}

void SetProgram(const Case& c, const SeededTexture& colour, const SeededTexture& mask) {
    // Swap table 1 reads the mask's green as its alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_GREEN);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXTevStageID texStage = GX_TEVSTAGE0, maskStage = GX_TEVSTAGE1;
    if (c.form == kPreLit) {
        GXSetTevKColor(GX_KCOLOR0, GXColor{230, 140, 200, 255});
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Colour(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO, GX_TEVREG1);
        Alpha(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_TEVREG1);
        texStage = GX_TEVSTAGE1, maskStage = GX_TEVSTAGE2;
        GXSetTevOrder(texStage, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        Colour(texStage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO, GX_TEVREG1);
        Alpha(texStage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1, GX_TEVREG1);
    } else {
        const GXTevRegID reg = c.form == kMaskPrev ? GX_TEVPREV : GX_TEVREG1;
        GXSetTevOrder(texStage, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Colour(texStage, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO, reg);
        Alpha(texStage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, reg);
    }
    const bool prev = c.form == kMaskPrev;
    GXSetTevOrder(maskStage, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevSwapMode(maskStage, GX_TEV_SWAP1, GX_TEV_SWAP1);
    Colour(maskStage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, prev ? GX_CC_CPREV : GX_CC_C1, GX_TEVPREV);
    const GXTevAlphaArg reg = prev ? GX_CA_APREV : GX_CA_A1;
    if (c.form == kMaskFirst)
        Alpha(maskStage, GX_CA_ZERO, GX_CA_TEXA, reg, GX_CA_ZERO, GX_TEVPREV);
    else
        Alpha(maskStage, GX_CA_ZERO, reg, GX_CA_TEXA, GX_CA_ZERO, GX_TEVPREV);
    GXSetNumTevStages(c.form == kPreLit ? 3 : 2);
    LoadTexture(colour, GX_TEXMAP0, c.wrap, c.filter);
    LoadTexture(mask, GX_TEXMAP1, c.wrap, c.maskFilter);
    GXSetFog(c.fog ? GX_FOG_ORTHO_LIN : GX_FOG_NONE, 0.2f, 0.8f, 0.0f, 1.0f, GXColor{90, 160, 230, 255});
    if (c.blend)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    else
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    if (c.alphaTest)
        GXSetAlphaCompare(GX_GEQUAL, 90, GX_AOP_AND, GX_ALWAYS, 0);
    else
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

void Quad(const float (&p)[4][5], bool opaque) {
    const GXColor cols[4] = {{250, 30, 90, uint8_t(opaque ? 255 : 200)},
                             {20, 240, 160, uint8_t(opaque ? 255 : 90)},
                             {120, 110, 250, 255},
                             {5, 60, 10, uint8_t(opaque ? 255 : 0)}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(p[i][0], p[i][1], p[i][2]);
        GXColor4u8(cols[i].r, cols[i].g, cols[i].b, cols[i].a);
        GXTexCoord2f32(p[i][3], p[i][4]);
    }
    GXEnd();
}

// A shaded background with depth, then quads slanted in depth, a
// screen-aligned one, thin ones and one with far-out coordinates, twice.
void DrawScene(const Case& c, const SeededTexture& colour, const SeededTexture& mask) {
    Reset2D();
    GXHostSetThreads(c.threads);
    GXSetPixelFmt(c.fmt, GX_ZC_LINEAR);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    const float bg[4][5] = {{0, 0, -0.5f, 0, 0}, {640, 0, -0.5f, 0, 0}, {640, 480, -0.5f, 0, 0}, {0, 480, -0.5f, 0, 0}};
    Quad(bg, false);
    SetProgram(c, colour, mask);
    const float shapes[][4][5] = {
        {{10, 10, -0.05f, 0, 0}, {630, 20, -0.95f, 3.3f, 0.2f}, {620, 200, -0.6f, 2.9f, 3.1f}, {5, 190, -0.1f, -0.4f, 2.7f}},
        {{200, 210, -0.5f, 0, 0}, {455, 210, -0.5f, 4, 0}, {455, 300, -0.5f, 4, 1}, {200, 300, -0.5f, 0, 1}},
        {{400, 310, -0.2f, 0.5f, 0.5f}, {401, 310, -0.2f, 0.6f, 0.5f}, {401, 330, -0.9f, 0.6f, 0.7f}, {400, 330, -0.9f, 0.5f, 0.7f}},
        {{500, 310, -0.7f, 2, 1}, {509, 310, -0.7f, -2, 1}, {509, 330, -0.3f, -2, 3}, {500, 330, -0.3f, 2, 3}},
        {{-20, 380, -0.3f, 1.0e6f, 3}, {300, 380, -0.3f, 2.0e6f, 3}, {300, 470, -0.6f, 2.0e6f, 3.5f}, {-20, 470, -0.6f, 1.0e6f, 3.5f}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& s : shapes) Quad(s, pass == 1);
    }
}

}  // namespace

TEST(GxMaskFold, MaskedProgramsMatchTheGeneralLoop) {
    const SeededTexture textures[] = {MakeSeededTexture(64, 64, 3), MakeSeededTexture(64, 64, 11), MakeSeededTexture(32, 64, 7)};
    const SeededTexture& colour = textures[0];
    const GXTexFilter lin = GX_LINEAR, near = GX_NEAR;
    const GXPixelFmt rgb = GX_PF_RGB8_Z24, rgba = GX_PF_RGBA6_Z24;
    const Case cases[] = {
        // The sky's haze: bilinear, repeated, blended.
        {kLit, 1, lin, GX_REPEAT, lin, true, false, false, rgb, 1},
        {kLit, 1, lin, GX_REPEAT, lin, true, false, false, rgba, 4},
        {kLit, 1, near, GX_CLAMP, near, true, true, false, rgb, 1},
        {kLit, 1, lin, GX_MIRROR, lin, false, false, true, rgba, 1},
        {kPreLit, 1, lin, GX_REPEAT, lin, true, true, false, rgb, 1},
        {kPreLit, 1, near, GX_REPEAT, near, true, false, true, rgba, 4},
        {kMaskFirst, 1, lin, GX_REPEAT, lin, true, false, false, rgb, 1},
        {kMaskPrev, 1, lin, GX_CLAMP, lin, true, false, false, rgba, 1},
        // The mask sampled otherwise than the colour: left as two textures.
        {kLit, 2, lin, GX_REPEAT, lin, true, false, false, rgb, 1},
        {kLit, 1, lin, GX_REPEAT, near, true, false, false, rgb, 1},
        // The mask is the colour texture itself.
        {kLit, 0, lin, GX_REPEAT, lin, true, false, false, rgb, 1},
    };
    const bool wide = GXHostSetWideVectors(true);
    for (const Case& c : cases) {
        std::vector<uint32_t> color[3], depth[3];
        for (int path = 0; path < (wide ? 3 : 2); ++path) {
            GXHostSetFastPaths(path != 0);
            GXHostSetWideVectors(path == 2);
            DrawScene(c, colour, textures[c.mask]);
            color[path].assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
            depth[path].assign(GXHostEfbDepth(), GXHostEfbDepth() + 640 * 480);
        }
        const int n = static_cast<int>(&c - cases);
        for (int path = 1; path < (wide ? 3 : 2); ++path) {
            EXPECT_TRUE(color[path] == color[0]) << "case " << n << ", path " << path;
            EXPECT_TRUE(depth[path] == depth[0]) << "case " << n << ", path " << path;
        }
    }
    GXHostSetFastPaths(true);
    GXHostSetWideVectors(true);
    GXHostSetThreads(1);
}

TEST(GxMaskFold, ARewrittenMaskShowsInTheNextFrame) {
    SeededTexture colour = MakeSeededTexture(64, 64, 3), mask = MakeSeededTexture(64, 64, 11);
    const Case c{kLit, 1, GX_LINEAR, GX_REPEAT, GX_LINEAR, true, false, false, GX_PF_RGB8_Z24, 1};
    auto frame = [&](bool fast) {
        GXHostSetFastPaths(fast);
        DrawScene(c, colour, mask);
        return std::vector<uint32_t>(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    };
    const std::vector<uint32_t> before = frame(true);
    for (uint8_t& b : mask.data) b = static_cast<uint8_t>(255 - b);
    GXHostTexturesWritten(mask.data.data(), mask.data.size());
    GXInvalidateTexAll();
    const std::vector<uint32_t> after = frame(true);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == frame(false));
    GXHostSetFastPaths(true);
}

}  // namespace mask_fold_test

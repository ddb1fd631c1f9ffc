// Vertex lighting: channel sources, diffuse functions, spot and distance
// attenuation as the scene's light set-up programs them.
#include "support/GXTestUtil.h"

using namespace gxtest;

namespace {

// Draws a 2×2 quad whose four vertices share one normal (0, 0, nz) and one colour, so the sign of
// nz turns the whole surface towards or away from a light on the +z side. Green 128 and alpha 200
// differ from full scale, which shows whether the vertex colour entered the result.
void LitQuad(float nz) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    const float xy[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    GXBegin(GX_QUADS, GX_VTXFMT3, 4);
    for (const auto& p : xy) {
        GXPosition3f32(p[0], p[1], -0.5f);
        GXNormal3f32(0, 0, nz);
        GXColor4u8(255, 128, 255, 200);
    }
    GXEnd();
}

// Sets the coefficients a = (1, 0, 0) and k = (1, 0, 0), which hold both angle and distance
// attenuation at 1. A test that wants a fall-off must call GXInitLightSpot or GXInitLightDistAttn
// afterwards, since this call overwrites both sets.
void Light(GXLightObj& l, GXColor c, float x, float y, float z) {
    l = GXLightObj{};
    GXInitLightColor(&l, c);
    GXInitLightPos(&l, x, y, z);
    GXInitLightDir(&l, 0, 0, -1);
    GXInitLightAttn(&l, 1, 0, 0, 1, 0, 0);
}

}  // namespace

TEST(GxLighting, DirectionalDiffuseOverAmbientTimesMaterial) {
    struct Case {
        float nz;
        GXDiffuseFn fn;
        GXColor want;
    };
    // The light sum is clamped to 0..255 before it multiplies the vertex colour. In the first row
    // 50 + (100, 150, 255) gives (150, 200, 255), with blue held at 255, and green then becomes
    // 200 × 128 / 255 = 100. In the last row red is 50 - 100, below zero, so 0.
    const Case cases[] = {
        {1.0f, GX_DF_CLAMP, {150, 100, 255, 200}},  // (ambient + light) × vertex colour
        {-1.0f, GX_DF_CLAMP, {50, 25, 50, 200}},    // facing away: ambient only
        {-1.0f, GX_DF_NONE, {150, 100, 255, 200}},  // no diffuse term: full light
        {-1.0f, GX_DF_SIGN, {0, 0, 0, 200}},        // negative light removes the ambient
    };
    for (const Case& c : cases) {
        Reset2D();
        GXLightObj l;
        // At this distance the direction to the light is practically +z from every vertex, which
        // makes the diffuse term equal to nz.
        Light(l, GXColor{100, 150, 255, 255}, 0, 0, 1000000.0f);
        GXLoadLightObjImm(&l, GX_LIGHT2);
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT2, c.fn, GX_AF_NONE);
        // Alpha is unlit, so the vertex alpha 200 comes through unchanged in all four rows.
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{50, 50, 50, 0});
        LitQuad(c.nz);
        EXPECT_EQ(Peek(0, 0), c.want) << c.nz << " " << c.fn;
    }
}

TEST(GxLighting, RegisterSourcesAndSecondChannel) {
    Reset2D();
    GXSetNumChans(2);
    // Channel 0 unlit from the material register; channel 1 lit with no
    // lights: ambient register × vertex colour.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{10, 20, 30, 40});
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{255, 255, 0, 255});
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
    // With a, b and c zero a stage outputs its d input: stage 1 replaces the colour with channel
    // 1's, while its alpha input APREV carries on what stage 0 passed.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    const float xy[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    // The white of colour 0 must not show, because channel 0 takes its material from the register.
    // The 7 of colour 1 must not show either, because stage 1 ignores the rasterized alpha.
    for (const auto& p : xy) GXPosition3f32(p[0], p[1], -0.5f), GXColor1u32(0xFFFFFFFF), GXColor4u8(100, 200, 50, 7);
    GXEnd();
    // Colour from channel 1: (100, 200, 0); alpha from channel 0's register.
    EXPECT_EQ(Peek(0, 0), (GXColor{100, 200, 0, 40}));
}

TEST(GxLighting, SpotAndDistanceAttenuation) {
    // Cone of 60° with the cosine-squared fall-off: a = (0, -1, 2).
    GXLightObj l;
    // The factor is 2·cos² - cos: 1 on the axis, and 2 × 0.25 - 0.5 = 0 at the edge of the cone,
    // where the cosine is 0.5.
    GXInitLightSpot(&l, 60.0f, GX_SP_COS2);
    EXPECT_NEAR(l.a[0], 0.0f, 1e-6);
    EXPECT_NEAR(l.a[1], -1.0f, 1e-5);
    EXPECT_NEAR(l.a[2], 2.0f, 1e-5);
    GXInitLightSpot(&l, 0.0f, GX_SP_COS2);  // no cone: no angle attenuation
    EXPECT_EQ(l.a[0], 1.0f);
    EXPECT_EQ(l.a[1], 0.0f);
    GXInitLightDistAttn(&l, 10.0f, 1.0f, GX_DA_MEDIUM);  // brightness 1: no fall-off
    EXPECT_EQ(l.k[0], 1.0f);
    EXPECT_EQ(l.k[1], 0.0f);
    EXPECT_EQ(l.k[2], 0.0f);
    // The gentle curve is linear in distance: k1 = (1 - 0.5) / (0.5 × 10) = 0.1, so at distance 10
    // the factor is 1 / (1 + 1) = 0.5.
    GXInitLightDistAttn(&l, 10.0f, 0.5f, GX_DA_GENTLE);
    EXPECT_NEAR(l.k[1], 0.1f, 1e-6);

    struct Case {
        float lightX;  // light 10 above the quad plane, shifted sideways
        GXSpotFn spot;
        int wantRed;
    };
    const Case cases[] = {
        {1.0f, GX_SP_OFF, 100},   // half brightness at distance 10
        {1.0f, GX_SP_COS2, 97},   // near the axis: cos 0.99 gives 2·0.98 - 0.99
        {30.0f, GX_SP_COS2, 0},   // 71° off the axis: outside the 60° cone
    };
    for (const Case& c : cases) {
        Reset2D();
        // This has to precede the spot and distance calls, which replace its constant
        // coefficients.
        Light(l, GXColor{200, 200, 200, 255}, c.lightX, 1.0f, 9.5f);
        GXInitLightSpot(&l, 60.0f, c.spot);
        GXInitLightDistAttn(&l, 10.0f, 0.5f, GX_DA_GENTLE);
        GXLoadLightObjImm(&l, GX_LIGHT0);
        // No diffuse term, a white material and black ambient leave just light colour ×
        // attenuation.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPOT);
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
        LitQuad(1.0f);
        // Lighting is computed at the corners, which for lightX 1 lie √102 ≈ 10.1 from the light:
        // 200 / 2.01 is about 99.5, within the tolerance of 100.
        EXPECT_NEAR(Peek(1, 1).r, c.wantRed, 2) << c.lightX << " " << c.spot;
    }
}

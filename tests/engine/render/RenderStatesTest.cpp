/*
 * Sets render states through the generic set and get calls and checks the cached values, the
 * return codes and, for alpha testing and blending, the pixels drawn. A set stores the value in
 * static members, and some values reach GX only when a related switch is turned on. Small values
 * travel cast to a pointer-sized argument, while floats and colours are passed by address and
 * copied.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/RenderTestSupport.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"

namespace {

using RenderStatesTest = rendertest::RenderWorldTest;
using rendertest::StateValue;

TEST_F(RenderStatesTest, RefusedStatesChangeNothing) {
    // The list mixes gaps inside the valid range with numbers beyond either end. The marker value
    // 77 shows that a refused get leaves the caller's variable alone.
    for (int s : {0, 3, 4, 5, 22, 27, 32, 37, 40, 1000, -1}) {
        SCOPED_TRACE(s);
        int32_t out = 77;
        EXPECT_EQ(QvlRenderStateSet(QvlRenderState(s), QvlRSValue(1)), 0);
        EXPECT_EQ(QvlRenderStateGet(QvlRenderState(s), &out), 0);
        EXPECT_EQ(out, 77);
    }
    // State 9 is refused by Set but answered (with nothing written) by Get.
    int32_t out = 77;
    EXPECT_EQ(QvlRenderStateSet(QVLRS_RESERVED9, QvlRSValue(1)), 0);
    // A return of 1 does not prove that the output was written, so callers should initialise it
    // before asking.
    EXPECT_EQ(QvlRenderStateGet(QVLRS_RESERVED9, &out), 1);
    EXPECT_EQ(out, 77);
}

TEST_F(RenderStatesTest, ReservedSevenAlwaysReadsTwo) {
    // The set reports success, but the stored 5 never shows: reads give 2 whatever was written.
    EXPECT_EQ(QvlRenderStateSet(QVLRS_RESERVED7, QvlRSValue(5)), 1);
    EXPECT_EQ(StateValue(QVLRS_RESERVED7), 2);
    QvlRenderStateSet(QVLRS_RESERVED7, QvlRSValue(0));
    EXPECT_EQ(StateValue(QVLRS_RESERVED7), 2);
}

TEST_F(RenderStatesTest, ByteStatesKeepTheLowByteAndFlagsNormalise) {
    for (QvlRenderState s : {QVLRS_DSTALPHAREF, QVLRS_ALPHAREF0, QVLRS_ALPHAREF1}) {
        // 0x1FF does not fit in a byte, and its low eight bits are 0xFF.
        QvlRenderStateSet(s, QvlRSValue(0x1FF));
        EXPECT_EQ(StateValue(s), 0xFF) << s;
    }
    // Flags turn any nonzero value into 1, so 42 does not read back as 42.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(42));
    EXPECT_EQ(StateValue(QVLRS_ZWRITE), 1);
}

TEST_F(RenderStatesTest, ValuesByPointerAreCopied) {
    float start = 12.5f;
    GXColor fog{1, 2, 3, 4};
    QvlRenderStateSet(QVLRS_FOGSTART, &start);
    QvlRenderStateSet(QVLRS_FOGCOLOR, &fog);
    // Changing the sources after the calls shows that the cache holds its own copies and not their
    // addresses.
    start = 99.0f;
    fog.r = 200;
    float f = 0;
    GXColor c{};
    QvlRenderStateGet(QVLRS_FOGSTART, &f);
    QvlRenderStateGet(QVLRS_FOGCOLOR, &c);
    EXPECT_EQ(f, 12.5f);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.a, 4);
}

TEST_F(RenderStatesTest, TexturePointerSurvivesGetAndSet) {
    // The full host pointer travels through the save areas.
    auto* fake = reinterpret_cast<CTexture*>(uintptr_t(0x7F1234567890));
    // The value needs more than 32 bits, so a 32-bit save slot would cut it to 0x34567890. It
    // points to no real texture: nothing may be drawn while it is set, and it is cleared at the
    // end.
    QvlRenderStateSet(QVLRS_TEXTURE, fake);
    NrRenderer::PushRenderState(QVLRS_TEXTURE);
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    NrRenderer::PopRenderState();
    EXPECT_EQ(RenderStates::m_pCurTexture, fake);
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

TEST_F(RenderStatesTest, AlphaCompareWaitsForTheTestAndMovesTheDepthCompare) {
    // Neither valid setting is -1, so any change proves that a depth compare location was sent.
    RenderStates::m_sZCompLoc = -1;
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(GX_GREATER));
    EXPECT_EQ(RenderStates::m_aeAlphaCompare[0], int(GX_GREATER));
    EXPECT_EQ(RenderStates::m_sZCompLoc, -1) << "nothing sent while the test is off";
    // An alpha test that can reject pixels needs the depth compare after texturing (0). Done
    // earlier, it would write depth for pixels that are then discarded. Turning the test off moves
    // it back in front (1).
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    EXPECT_EQ(RenderStates::m_sZCompLoc, 0) << "depth compare behind texturing";
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    EXPECT_EQ(RenderStates::m_sZCompLoc, 1);
}

TEST_F(RenderStatesTest, AlphaTestWithBothComparesAlwaysLeavesTheDepthCompare) {
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(0));
    ASSERT_EQ(RenderStates::m_sZCompLoc, 1);
    // No compare is set here, so the test relies on starting compares that pass every pixel.
    // Nothing can then be discarded, and the depth compare may stay early.
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    EXPECT_EQ(RenderStates::m_sZCompLoc, 1);
}

TEST_F(RenderStatesTest, AlphaTestDiscardsPixelsOnlyOnceEnabled) {
    rendertest::SetUp2dProjection();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(GX_GREATER));
    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(128));
    // Both quads have alpha 100, below the reference of 128. The left one is drawn before the test
    // is enabled and the right one after, so only the switch separates them.
    NrRenderer::DrawQuad2d(0, 0, 0.5f, 1, 200, 0, 0, 100, nullptr, false, 0, 0);
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    NrRenderer::DrawQuad2d(0.5f, 0, 0.5f, 1, 0, 200, 0, 100, nullptr, false, 0, 0);
    GXColor left = rendertest::EfbPixel(100, 240), right = rendertest::EfbPixel(540, 240);
    EXPECT_EQ(left.r, 200) << "alpha 100 passes while the test is off";
    EXPECT_EQ(right.g, 0) << "alpha 100 fails greater-than-128 once on";
}

TEST_F(RenderStatesTest, FogRangeChangedWhileOffIsUsedWhenTurnedOn) {
    float start = 5.0f;
    QvlRenderStateSet(QVLRS_FOGSTART, &start);
    EXPECT_FALSE(RenderStates::m_bFogEnable);
    // Enabling fog must pick up the start distance cached while it was off, not reset it.
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(1));
    float out = 0;
    QvlRenderStateGet(QVLRS_FOGSTART, &out);
    EXPECT_EQ(out, 5.0f);
}

TEST_F(RenderStatesTest, ForceStateUpdateRestoresBlendingAfterForeignChanges) {
    rendertest::SetUp2dProjection();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ONE);
    // Foreign code (a movie) leaves GX with other blending.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_OR);
    // The cache still holds one and one while GX now has one and zero. This call sends the cached
    // states to GX again.
    QvlForceStateUpdate();
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 60, 0, 0, 255, nullptr, false, 0, 0);
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 60, 0, 0, 255, nullptr, false, 0, 0);
    // Two additive draws give 60 + 60 = 120. With the foreign blending the second would replace
    // the first and leave 60.
    EXPECT_EQ(rendertest::EfbPixel(320, 240).r, 120) << "additive blending back in force";
}

TEST_F(RenderStatesTest, BlendFunctionsMapToFactors) {
    struct Case {
        QvlBlendFunction fn;
        GXBlendFactor factor;
    } cases[] = {{QVLBLEND_ZERO, GX_BL_ZERO},          {QVLBLEND_ONE, GX_BL_ONE},
                 {QVLBLEND_SRCCOLOR, GX_BL_SRCCLR},    {QVLBLEND_INVSRCCOLOR, GX_BL_INVSRCCLR},
                 {QVLBLEND_SRCALPHA, GX_BL_SRCALPHA},  {QVLBLEND_INVSRCALPHA, GX_BL_INVSRCALPHA},
                 {QVLBLEND_DESTALPHA, GX_BL_DSTALPHA}, {QVLBLEND_INVDESTALPHA, GX_BL_INVDSTALPHA},
                 {QVLBLEND_DESTCOLOR, GX_BL_DSTCLR},   {QVLBLEND_INVDESTCOLOR, GX_BL_INVDSTCLR}};
    for (const Case& c : cases) {
        GXBlendFactor f;
        int valid;
        // The factor and a validity flag both come back through reference arguments.
        RenderStates::GetBlendValue(c.fn, f, valid);
        EXPECT_EQ(f, c.factor) << c.fn;
        EXPECT_EQ(valid, 1);
    }
    GXBlendFactor f;
    int valid;
    RenderStates::GetBlendValue(QvlBlendFunction(11), f, valid);
    // For an unknown function only the flag is checked, so callers must test it before using the
    // factor.
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(RenderStates::TranslateAlphaOp(QVLLOGIC_XNOR), GX_AOP_XNOR);
    // The two translators below have no validity flag. Unknown inputs fall back to a default
    // instead: AND for the logic operation and no fog for the fog type.
    EXPECT_EQ(RenderStates::TranslateAlphaOp(QvlLogicOperation(3)), GX_AOP_AND);
    EXPECT_EQ(RenderStates::TranslateFogMode(QvlFogType(7)), GX_FOG_NONE);
    EXPECT_EQ(RenderStates::TranslateFogMode(QVLFOG_EXP2), GX_FOG_PERSP_EXP2);
}

}  // namespace

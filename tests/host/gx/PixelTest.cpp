// The pixel engine and what precedes it: alpha test, depth, fog, blending
// and the write masks, each on one pixel over a known destination.
#include "support/GXTestUtil.h"

using namespace gxtest;

namespace {

// The components differ from one another and from those of kDst, so swapped channels or operands
// can be told apart.
const GXColor kSrc{200, 100, 40, 128};
const GXColor kDst{20, 60, 220, 64};

}  // namespace

TEST(GxPixel, BlendModes) {
    // For example, red with source-alpha blending is (200·128 + 20·127 + 127) / 255 = 28267 / 255,
    // cut to 110. Sums clamp at 255, as blue 40 + 220 does. Subtract takes the source from the
    // destination and stops at 0: red 20 - 200 gives 0, blue 220 - 40 gives 180. The row with
    // blending off has two zero factors and still expects the source, so factors must not count
    // there.
    struct Case {
        GXBlendMode mode;
        GXBlendFactor src, dst;
        GXLogicOp op;
        GXColor want;
    };
    // (s·fs + d·fd + 127) / 255 per component.
    const Case cases[] = {
        {GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR, kSrc},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR, kSrc},
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR, {110, 80, 130, 96}},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR, {220, 160, 255, 192}},
        {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_CLEAR, {16, 24, 35, 32}},
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, GX_LO_CLEAR, {16, 24, 35, 32}},
        {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR, {65, 70, 175, 80}},
        {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR, {0, 0, 180, 0}},
        {GX_BM_LOGIC, GX_BL_ONE, GX_BL_ONE, GX_LO_XOR, {200 ^ 20, 100 ^ 60, 40 ^ 220, 128 ^ 64}},
        {GX_BM_LOGIC, GX_BL_ONE, GX_BL_ONE, GX_LO_INVCOPY, {55, 155, 215, 127}},
    };
    for (const Case& c : cases) {
        Reset2D();
        Fill(kDst);
        GXSetBlendMode(c.mode, c.src, c.dst, c.op);
        Quad(0, 0, 2, 2, kSrc);
        EXPECT_EQ(Peek(0, 0), c.want) << c.mode << " " << c.src << " " << c.dst << " " << c.op;
    }
}

TEST(GxPixel, TwoCompareAlphaTest) {
    struct Case {
        GXCompare c0;
        uint8_t r0;
        GXAlphaOp op;
        GXCompare c1;
        uint8_t r1;
        // XOR passes when exactly one comparison holds: beside ALWAYS, 128 > 100 rejects the pixel
        // and 128 > 200 lets it through. XNOR passes when both agree, also when both fail.
        bool drawn;  // for alpha 128
    };
    const Case cases[] = {
        {GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0, true},   {GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0, false},
        {GX_GEQUAL, 128, GX_AOP_AND, GX_LESS, 129, true},    {GX_GEQUAL, 128, GX_AOP_AND, GX_LESS, 128, false},
        {GX_LESS, 10, GX_AOP_OR, GX_EQUAL, 128, true},       {GX_LESS, 10, GX_AOP_OR, GX_NEVER, 0, false},
        {GX_ALWAYS, 0, GX_AOP_XOR, GX_GREATER, 100, false},  {GX_ALWAYS, 0, GX_AOP_XOR, GX_GREATER, 200, true},
        {GX_NEQUAL, 128, GX_AOP_XNOR, GX_NEVER, 0, true},    {GX_NEQUAL, 127, GX_AOP_XNOR, GX_NEVER, 0, false},
    };
    for (const Case& c : cases) {
        Reset2D();
        GXSetAlphaCompare(c.c0, c.r0, c.op, c.c1, c.r1);
        Quad(0, 0, 2, 2, kSrc);
        // A pixel counts as drawn if it equals kSrc exactly, so the check relies on Reset2D
        // leaving some other colour there.
        EXPECT_EQ(Peek(0, 0) == kSrc, c.drawn) << c.c0 << " " << int(c.r0) << " " << c.op << " " << c.c1;
    }
}

TEST(GxPixel, DepthCompareAndWrite) {
    // Quad at eye z -0.5 → depth 0x7FFFFF (8388607).
    const uint32_t zq = 8388607;
    struct Case {
        GXCompare func;
        uint32_t stored;
        bool drawn;
    };
    // The quad's depth is the left operand: LESS fails against zq and passes against zq + 1.
    // Stored values one step away from zq expose swapped operands and off-by-one depths.
    const Case cases[] = {
        {GX_LESS, zq, false},    {GX_LESS, zq + 1, true},   {GX_LEQUAL, zq, true},  {GX_EQUAL, zq, true},
        {GX_EQUAL, zq + 1, false}, {GX_GREATER, zq - 1, true}, {GX_GEQUAL, zq + 1, false}, {GX_NEQUAL, zq, false},
        {GX_NEVER, 0xFFFFFF, false}, {GX_ALWAYS, 0, true},
    };
    for (const Case& c : cases) {
        Reset2D();
        Fill(kDst, c.stored);
        GXSetZMode(GX_TRUE, c.func, GX_TRUE);
        Quad(0, 0, 2, 2, kSrc);
        EXPECT_EQ(Peek(0, 0) == kSrc, c.drawn) << c.func << " " << c.stored;
        // A rejected pixel must keep its stored depth as well as its colour.
        EXPECT_EQ(PeekZ(0, 0), c.drawn ? zq : c.stored) << c.func;
    }
    // Depth test on, writes off.
    Reset2D();
    Fill(kDst, 0xFFFFFF);
    // The quad passes against the far depth, so its colour must arrive while the stored depth
    // stays at 0xFFFFFF.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    Quad(0, 0, 2, 2, kSrc);
    EXPECT_EQ(Peek(0, 0), kSrc);
    EXPECT_EQ(PeekZ(0, 0), 0xFFFFFFu);
}

TEST(GxPixel, DepthBeforeTexturingIsWrittenEvenWhenTheAlphaTestFails) {
    for (GXBool early : {GX_TRUE, GX_FALSE}) {
        Reset2D();
        Fill(kDst, 0xFFFFFF);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetZCompLoc(early);
        // Source alpha 128 is not above 200, so the alpha test rejects the pixel in both rounds.
        // With the early comparison the depth has already been written by then; with the late one
        // the rejection comes first and the old depth stays.
        GXSetAlphaCompare(GX_GREATER, 200, GX_AOP_AND, GX_ALWAYS, 0);
        Quad(0, 0, 2, 2, kSrc);
        EXPECT_EQ(Peek(0, 0), kDst);
        EXPECT_EQ(PeekZ(0, 0), early ? 8388607u : 0xFFFFFFu);
    }
}

TEST(GxPixel, CoPlanarTrianglesTakeTheDepthPlaneSetUpBeforeThem) {
    Reset2D();
    Fill(kDst, 0xFFFFFF);
    // ALWAYS lets the later quads write whatever depth is stored, so the values read back show the
    // plane in use and not the outcome of a comparison.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Quad(0, 0, 2, 2, kSrc, -0.25f);
    const uint32_t small = PeekZ(0, 0);
    GXSetCoPlanar(GX_TRUE);
    Quad(0, 0, 8, 8, kSrc, -0.75f);  // a larger quad, elsewhere in depth
    GXSetCoPlanar(GX_FALSE);
    // Pixels 3 and 7 lie outside the first 2×2 quad, so its plane has to be extended to them. That
    // quad has one z throughout, hence the same value everywhere.
    for (int p : {0, 3, 7}) EXPECT_EQ(PeekZ(p, p), small) << p << ": the first quad's depth everywhere";
    Quad(0, 0, 8, 8, kSrc, -0.75f);
    EXPECT_NE(PeekZ(3, 3), small) << "off again, a quad has its own depth";
}

TEST(GxPixel, ZScaleOffsetShiftsDepth) {
    Reset2D();
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    // Scale 1 keeps the quad's own 0.25 and the offset lifts it to 0.5, the depth that is stored
    // as 8388607.
    GXSetZScaleOffset(1.0f, 0.25f);
    Quad(0, 0, 2, 2, kSrc, -0.75f);  // depth 0.25 + 0.25
    EXPECT_EQ(PeekZ(0, 0), 8388607u);
}

TEST(GxPixel, WriteMasksDestinationAlphaAndFormats) {
    Reset2D();
    Fill(kDst);
    // Colour and alpha have separate masks: here the source alpha 128 still lands, and in the next
    // block the colour lands while the alpha keeps 64.
    GXSetColorUpdate(GX_FALSE);
    Quad(0, 0, 2, 2, kSrc);
    EXPECT_EQ(Peek(0, 0), (GXColor{20, 60, 220, 128}));

    Reset2D();
    Fill(kDst);
    GXSetAlphaUpdate(GX_FALSE);
    Quad(0, 0, 2, 2, kSrc);
    EXPECT_EQ(Peek(0, 0), (GXColor{200, 100, 40, 64}));

    Reset2D();
    // The constant 7 replaces the alpha as it is stored, in place of the source's 128.
    GXSetDstAlpha(GX_TRUE, 7);
    Quad(0, 0, 2, 2, kSrc);
    EXPECT_EQ(Peek(0, 0), (GXColor{200, 100, 40, 7}));

    // Without an alpha plane the frame buffer reads and stores alpha 255.
    Reset2D();
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // The destination alpha must read as 255, a factor of 1, which leaves the source colour whole.
    // If the 64 given to Fill were used, red would fall to about 50.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ZERO, GX_LO_CLEAR);
    Fill(kDst);
    Quad(0, 0, 2, 2, kSrc);
    EXPECT_EQ(Peek(0, 0), (GXColor{200, 100, 40, 255}));
}

TEST(GxPixel, FogCurves) {
    // Perspective view; the quad lies at eye distance 10; fog from 0 to 20
    // gives z' = 0.5. Fog colour white, fragment black.
    struct Case {
        GXFogType type;
        uint8_t want;  // red of the result
    };
    const Case cases[] = {
        {GX_FOG_NONE, 0},
        {GX_FOG_PERSP_LIN, 128},           // 0.5
        {GX_FOG_PERSP_EXP, 240},           // 1 - 2^-4 = 0.9375
        {GX_FOG_PERSP_EXP2, 191},          // 1 - 2^-2 = 0.75
        {GX_FOG_PERSP_REVEXP, 16},         // 2^-4
        {GX_FOG_PERSP_REVEXP2, 64},        // 2^-2
    };
    for (const Case& c : cases) {
        Reset2D();
        // Near 1 and far 100 must match the last two distances given to GXSetFog, from which fog
        // recovers the eye distance out of the depth.
        Perspective(1, 100);
        GXSetViewport(0, 0, 16, 16, 0, 1);
        GXSetFog(c.type, 0.0f, 20.0f, 1.0f, 100.0f, GXColor{255, 255, 255, 255});
        Quad(-20, 20, 20, -20, GXColor{0, 0, 0, 255}, -10.0f);
        // White fog over black makes red 255 × the fog factor: 0.9375 gives 239.06 and 0.75 gives
        // 191.25, so a tolerance of 1 covers the rounding.
        EXPECT_NEAR(Peek(8, 8).r, c.want, 1) << c.type;
        EXPECT_EQ(Peek(8, 8).a, 255) << c.type;  // fog leaves alpha alone
    }
}

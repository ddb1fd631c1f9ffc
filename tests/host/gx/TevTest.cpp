// The texture-environment combiner on flat colours: one pixel per case,
// expected values worked out by hand from the combiner formula
// out = (d ± lerp(a, b, c) + bias) × scale.
#include "support/GXTestUtil.h"

using namespace gxtest;

namespace {

// Red and blue are larger in C0 and green is larger in C1, so a subtraction or comparison of the
// two gives different outcomes per channel. The alphas differ from the colours, so a mixed-up
// source shows.
const GXColor kC0{200, 100, 50, 40};
const GXColor kC1{50, 150, 10, 90};
const GXColor kRas{128, 255, 0, 200};

// The colour half of one combiner stage, in the argument order of GXSetTevColorIn and then
// GXSetTevColorOp, so that the tables below can list it as a plain initializer.
struct StageSetup {
    GXTevColorArg a, b, c, d;
    GXTevOp op;
    GXTevBias bias;
    GXTevScale scale;
    GXBool clamp;
    GXTevRegID out;
};

// Sets one stage without a texture. Its alpha half passes the vertex alpha to GX_TEVPREV whatever
// the colour half does, which is why most expected colours end in 200. A test that needs another
// alpha set-up must apply it after this call.
void SetStage(GXTevStageID s, const StageSetup& c) {
    GXSetTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(s, c.a, c.b, c.c, c.d);
    GXSetTevColorOp(s, c.op, c.bias, c.scale, c.clamp, c.out);
    GXSetTevAlphaIn(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// Draws with the state set so far, so registers and stages must be ready before the call. The quad
// has one flat colour, which makes a single pixel enough.
GXColor DrawPixel() {
    Quad(0, 0, 2, 2, kRas);
    return Peek(0, 0);
}

void Registers() {
    GXSetTevColor(GX_TEVREG0, kC0);
    GXSetTevColor(GX_TEVREG1, kC1);
}

}  // namespace

// The factor c is stretched from 0..255 to 0..256 by adding its top bit, and the product is
// rounded. C0 x RASC in red: 128 becomes 129, and (200 * 129 + 128) >> 8 = 101. The half lerp in
// red: (200 * 127 + 50 * 129 + 128) >> 8 = 124.
TEST(GxTev, SingleStageColourOperations) {
    struct Case {
        const char* name;
        StageSetup s;
        GXColor want;
    };
    // Bias comes before scale, and the clamp last: (100 - 128) x 2 is negative and gives 0, while
    // 150 x 4 = 600 gives 255. The R8 comparison decides on red alone and then adds c to d in all
    // three channels, or leaves d; the RGB8 ones decide per channel, so 100 > 150 fails in green
    // only.
    const Case cases[] = {
        {"C0 x RASC", {GX_CC_ZERO, GX_CC_C0, GX_CC_RASC, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {101, 100, 0, 200}},
        {"lerp C0..C1 by half", {GX_CC_C0, GX_CC_C1, GX_CC_HALF, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {124, 125, 30, 200}},
        {"C0 - C1 clamped", {GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_C0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {150, 0, 40, 200}},
        {"(C0 - half) x 2", {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2, 1, GX_TEVPREV},
         {144, 0, 0, 200}},
        {"(C1 + half) / 2", {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_DIVIDE_2, 1, GX_TEVPREV},
         {89, 139, 69, 200}},
        {"C1 x 4 saturates", {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, 1, GX_TEVPREV},
         {200, 255, 40, 200}},
        {"alpha of C0 broadcast", {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_A0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {40, 40, 40, 200}},
        {"red compare: 200 > 50 adds C", {GX_CC_C0, GX_CC_C1, GX_CC_RASC, GX_CC_ZERO, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {128, 255, 0, 200}},
        {"red compare: 50 > 200 fails", {GX_CC_C1, GX_CC_C0, GX_CC_RASC, GX_CC_ONE, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {255, 255, 255, 200}},
        {"per-channel compare", {GX_CC_C0, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO, GX_TEV_COMP_RGB8_GT, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {255, 0, 255, 200}},
        {"per-channel equal", {GX_CC_C0, GX_CC_C0, GX_CC_RASC, GX_CC_ZERO, GX_TEV_COMP_RGB8_EQ, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV},
         {128, 255, 0, 200}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state. The stage count is not set here, so it is the one
        // Reset2D leaves.
        Reset2D();
        Registers();
        SetStage(GX_TEVSTAGE0, c.s);
        EXPECT_EQ(DrawPixel(), c.want) << c.name;
    }
}

// Green shows the difference: -50 + 128 = 78, where a clamp in stage 0 would have given 0 + 128 =
// 128. Red reaches 278 and is clamped to 255 by stage 1.
TEST(GxTev, UnclampedRegistersCarryNegativeValuesToTheNextStage) {
    Reset2D();
    Registers();
    GXSetNumTevStages(2);
    // Stage 0: C0 - C1 unclamped into register 2: (150, -50, 40).
    SetStage(GX_TEVSTAGE0, {GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_C0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE,
                            GX_TEVREG2});
    // Stage 1: C2 + 128.
    SetStage(GX_TEVSTAGE1, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C2, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1,
                            GX_TRUE, GX_TEVPREV});
    EXPECT_EQ(DrawPixel(), (GXColor{255, 78, 168, 200}));
}

// Stage 0 outputs its constant input unchanged, so the pixel shows what the selector picked. The
// components of K1 and K3 all differ, so a wrong register or channel cannot pass.
TEST(GxTev, ConstantSelectionsAndSwapTables) {
    struct Case {
        GXTevKColorSel sel;
        GXColor want;
    };
    const Case cases[] = {
        {GX_TEV_KCSEL_1, {255, 255, 255, 200}},   {GX_TEV_KCSEL_1_4, {64, 64, 64, 200}},
        {GX_TEV_KCSEL_K1, {11, 22, 33, 200}},     {GX_TEV_KCSEL_K1_G, {22, 22, 22, 200}},
        {GX_TEV_KCSEL_K1_A, {44, 44, 44, 200}},   {GX_TEV_KCSEL_K3_B, {7, 7, 7, 200}},
    };
    for (const Case& c : cases) {
        Reset2D();
        GXSetTevKColor(GX_KCOLOR1, GXColor{11, 22, 33, 44});
        GXSetTevKColor(GX_KCOLOR3, GXColor{5, 6, 7, 8});
        SetStage(GX_TEVSTAGE0,
                 {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
        // The constant is chosen per stage, separately from the GX_CC_KONST input that reads it;
        // SetStage does not touch this choice.
        GXSetTevKColorSel(GX_TEVSTAGE0, c.sel);
        EXPECT_EQ(DrawPixel(), c.want) << c.sel;
    }

    // Raster swap: table 2 = (red, red, red, alpha) turns the vertex colour's
    // red into grey; the alpha comes through the same table.
    Reset2D();
    SetStage(GX_TEVSTAGE0,
             {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
    // The fourth entry feeds alpha from green, so the expected alpha is kRas's green, 255, and not
    // its own 200.
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_GREEN);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP2, GX_TEV_SWAP0);
    EXPECT_EQ(DrawPixel(), (GXColor{128, 128, 128, 255}));
}

TEST(GxTev, AlphaCompareOperationOfTheCombiner) {
    // alpha = RASA when A0 > KA else 0; then alpha = A1 when APREV == A1.
    struct Case {
        uint8_t kalpha;
        uint8_t want;
    };
    // A0 is 40 and the comparison is strict: 40 > 39 adds RASA to zero and gives 200, while 40 >
    // 40 fails and leaves d, which is 0.
    for (const Case& c : {Case{39, 200}, Case{40, 0}}) {
        Reset2D();
        Registers();
        GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 0, c.kalpha});
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
        SetStage(GX_TEVSTAGE0,
                 {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
        // Must follow SetStage, which would otherwise put back its own alpha inputs and operation.
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A0, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_COMP_A8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        EXPECT_EQ(DrawPixel().a, c.want) << int(c.kalpha);
    }
}

// Stage 0 overwrites register 1 before stage 2 reads it, so the sum is (101 + 200, 100 + 100, 0 +
// 50), with red clamped to 255. Had stage 2 seen the C1 loaded by Registers, the result would be
// (250, 250, 60).
TEST(GxTev, LaterStagesReadEarlierResultsAndOnlyPrevIsOutput) {
    Reset2D();
    Registers();
    GXSetNumTevStages(3);
    // R1 = C0 × RASC; R2 = C1; PREV = R1 + R2.
    SetStage(GX_TEVSTAGE0,
             {GX_CC_ZERO, GX_CC_C0, GX_CC_RASC, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG1});
    SetStage(GX_TEVSTAGE1,
             {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG2});
    // Only the operation and output register of this set-up last; the colour inputs are replaced
    // just below, before anything is drawn.
    SetStage(GX_TEVSTAGE2,
             {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
    // Stage 2: register 1 (101, 100, 0 from stage 0) + register 2 (C0 from stage 1).
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_C2, GX_CC_ONE, GX_CC_C1);
    EXPECT_EQ(DrawPixel(), (GXColor{255, 200, 50, 200}));
}

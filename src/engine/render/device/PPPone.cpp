/*
 * Builds, for each pass, a TEV program that combines a full-size and a blurred picture with
 * optional effects, using the settings in ColourRamp. The running picture stays in PREV, the
 * adjusted blurred picture in register 1, and register 2 is scratch. Every block starts at the
 * next free stage s and advances it, so disabled effects cost no stages. Register 1 must survive
 * until the last block, as three of the effects read it.
 */
#include "engine/render/device/PPPone.h"

#include "engine/render/device/ColourRamp.h"
#include "engine/render/device/RenderStates.h"

// Stage count of the latest pass, stored by beginPass.
int PPPone::ms_iLastStages = 0;

namespace {

constexpr GXTevStageID Stage(int s) { return static_cast<GXTevStageID>(s); }

// Saturates instead of wrapping: 300 becomes 255, where a plain cast would give 44.
uint8_t Byte(uint32_t v) { return uint8_t(v > 255 ? 255 : v); }

// One stage's inputs and selectors; everything a previous program may have
// left on the stage is set again.
void Inputs(int s, GXTexCoordID coord, uint32_t map, GXChannelID chan, GXTevSwapSel ras = GX_TEV_SWAP0,
            GXTevSwapSel tex = GX_TEV_SWAP0, GXTevKColorSel kc = GX_TEV_KCSEL_1,
            GXTevKAlphaSel ka = GX_TEV_KASEL_1) {
    GXSetTevOrder(Stage(s), coord, map, chan);
    GXSetTevDirect(Stage(s));
    GXSetTevSwapMode(Stage(s), ras, tex);
    GXSetTevKColorSel(Stage(s), kc);
    GXSetTevKAlphaSel(Stage(s), ka);
}

// For stages that work only on registers and constants: no texture is sampled and no vertex colour
// is read.
void NoInputs(int s, GXTevKColorSel kc = GX_TEV_KCSEL_1, GXTevKAlphaSel ka = GX_TEV_KASEL_1) {
    Inputs(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_TEV_SWAP0, GX_TEV_SWAP0, kc, ka);
}

// d + a × (1 − c) + b × c (or d − that with sub), clamped.
void Colour(int s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevRegID out,
            GXTevOp op = GX_TEV_ADD, GXTevScale scale = GX_CS_SCALE_1) {
    GXSetTevColorIn(Stage(s), a, b, c, d);
    GXSetTevColorOp(Stage(s), op, GX_TB_ZERO, scale, GX_TRUE, out);
}

// With the compare operations the result is d plus c where the test on a and b holds, and d alone
// elsewhere. The depth test below relies on this.
void Alpha(int s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d, GXTevRegID out,
           GXTevOp op = GX_TEV_ADD) {
    GXSetTevAlphaIn(Stage(s), a, b, c, d);
    GXSetTevAlphaOp(Stage(s), op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
}

// With the first three inputs zero only the fourth remains, so these copy x into the output
// register.
void ColourPass(int s, GXTevColorArg x, GXTevRegID out) { Colour(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, x, out); }
void AlphaPass(int s, GXTevAlphaArg x, GXTevRegID out) { Alpha(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, x, out); }

// The colour adjustment of one picture: (coord, map) read on stage s into out.
int Adjust(int s, int mode, GXTexCoordID coord, GXTexMapID map, GXTevRegID out) {
    if (mode == 0) {  // add: tex + tex × colour
        Inputs(s, coord, map, GX_COLOR0A0);
        // A texel of 100 with a colour of 128 gives about 100 + 50 = 150; sums above 255 clamp.
        Colour(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_TEXC, out);
        AlphaPass(s, GX_CA_KONST, out);
        return s + 1;
    }
    if (mode == 1) {  // modulate: tex × colour + tex × (1 − alpha)
        Inputs(s, coord, map, GX_COLOR0A0);
        // The product waits in register 2 while the second stage adds the unmodulated share, so
        // the caller must not keep anything there.
        Colour(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_TEVREG2);
        AlphaPass(s, GX_CA_ZERO, GX_TEVREG2);
        Inputs(s + 1, coord, map, GX_COLOR0A0, GX_TEV_SWAP0, GX_TEV_SWAP0, GX_TEV_KCSEL_K2_A);
        // The constant is the alpha of K2 spread over all three channels. With it at 255 only the
        // modulated part remains; at 0 the whole texel is added to it.
        Colour(s + 1, GX_CC_TEXC, GX_CC_ZERO, GX_CC_KONST, GX_CC_C2, out);
        AlphaPass(s + 1, GX_CA_A2, out);
        return s + 2;
    }
    // Any other mode copies the texel unchanged, with full alpha.
    Inputs(s, coord, map, GX_COLOR0A0);
    ColourPass(s, GX_CC_TEXC, out);
    AlphaPass(s, GX_CA_KONST, out);
    return s + 1;
}

}  // namespace

int PPPone::bind() {
    // Only lighting is set here; the program itself waits for beginPass, so it picks up the
    // settings in force at that moment.
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    return 1;
}

int PPPone::beginPass(unsigned long) {
    using CR = ColourRamp;
    setTextureStage(m_pTexture, 0);
    // The four channels are unrelated numbers packed together, each picked out later by its own
    // selector: K0_R, K0_G, K0_B and K0_A.
    GXSetTevKColor(GX_KCOLOR0, GXColor{Byte(CR::m_uDOFDist), Byte(CR::m_uMBStr), Byte(CR::m_uBloomMinIntensity),
                                       Byte(CR::m_uBloomStr)});
    const uint8_t oof = Byte(CR::m_uOOFStr);
    // The alpha of 254 is not a strength but the threshold of the first depth comparison.
    GXSetTevKColor(GX_KCOLOR1, GXColor{oof, oof, oof, 254});
    GXSetTevKColor(GX_KCOLOR2, GXColor{Byte(CR::m_uOOFBrightRed), Byte(CR::m_uOOFBrightGreen),
                                       Byte(CR::m_uOOFBrightBlue), Byte(CR::m_uColStrAlpha)});
    // All four coordinates come unchanged from the vertex's first one, so the quad needs to send
    // only a single texture coordinate.
    for (int i = 0; i < 4; ++i)
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(i), GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE,
                          GX_PTIDENTITY);

    // Colour adjustment: register 1 takes the half-size (blurred) picture,
    // PREV the full one.
    const int mode = CR::GetColorAdjustMode();
    // Each call uses one stage, or two in mode 1, so the effects begin at stage 2 or 4.
    int s = Adjust(0, mode, GX_TEXCOORD1, GX_TEXMAP0, GX_TEVREG1);
    s = Adjust(s, mode, GX_TEXCOORD0, GX_TEXMAP1, GX_TEVPREV);

    if (CR::m_bMBEnable) {
        // Towards the previous picture by the strength (times the mask).
        NoInputs(s, GX_TEV_KCSEL_1, GX_TEV_KASEL_K0_G);
        // This stage leaves the picture alone and only loads the strength into PREV's alpha, where
        // the blend reads it.
        ColourPass(s, GX_CC_CPREV, GX_TEVPREV);
        AlphaPass(s, GX_CA_KONST, GX_TEVPREV);
        ++s;
        if (CR::m_pMBMaskTex) {
            // Copies red into every channel, so the mask's red can be read as alpha. A strength of
            // 128 under a mask of 128 leaves about 64.
            GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
            Inputs(s, GX_TEXCOORD3, GX_TEXMAP7, GX_COLOR_NULL, GX_TEV_SWAP3, GX_TEV_SWAP3);
            ColourPass(s, GX_CC_CPREV, GX_TEVPREV);
            Alpha(s, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO, GX_TEVPREV);
            ++s;
        }
        Inputs(s, GX_TEXCOORD0, GX_TEXMAP6, GX_COLOR_NULL);
        // An alpha of 64 keeps about three quarters of the current picture and takes one quarter
        // of the previous one.
        Colour(s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO, GX_TEVPREV);
        AlphaPass(s, GX_CA_APREV, GX_TEVPREV);
        ++s;
    }

    if (CR::m_bDOFEnable) {
        // Where the depth copy's high byte is past 254 and its middle byte
        // past the distance, towards the blurred picture by 255 − strength.
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
        Inputs(s, GX_TEXCOORD0, GX_TEXMAP2, GX_COLOR0A0, GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_KCSEL_1,
               GX_TEV_KASEL_K1_A);
        ColourPass(s, GX_CC_CPREV, GX_TEVPREV);
        // Passes the vertex alpha where the texel's red exceeds 254, which only 255 does, and 0
        // elsewhere.
        Alpha(s, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO, GX_TEVPREV, GX_TEV_COMP_A8_GT);
        ++s;
        Inputs(s, GX_TEXCOORD0, GX_TEXMAP2, GX_COLOR0A0, GX_TEV_SWAP0, GX_TEV_SWAP2, GX_TEV_KCSEL_1,
               GX_TEV_KASEL_K0_R);
        ColourPass(s, GX_CC_ZERO, GX_TEVREG2);
        // The same test on the texel's alpha channel against the distance in K0_R, kept in
        // register 2 so that both results can be compared.
        Alpha(s, GX_CA_TEXA, GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO, GX_TEVREG2, GX_TEV_COMP_A8_GT);
        ++s;
        NoInputs(s);
        ColourPass(s, GX_CC_CPREV, GX_TEVPREV);
        // Equality serves as a logical AND: each input is either 0 or the vertex alpha, so they
        // match with a non-zero value only when both tests passed. Two zeros also match but yield
        // 0.
        Alpha(s, GX_CA_APREV, GX_CA_A2, GX_CA_A2, GX_CA_ZERO, GX_TEVPREV, GX_TEV_COMP_A8_EQ);
        ++s;
        NoInputs(s);
        // Where both tests passed, the vertex alpha sets the share of the blurred picture: 51
        // mixes in one fifth.
        Colour(s, GX_CC_CPREV, GX_CC_C1, GX_CC_APREV, GX_CC_ZERO, GX_TEVPREV);
        AlphaPass(s, GX_CA_APREV, GX_TEVPREV);
        ++s;
    }

    if (CR::m_bOOFEnable) {
        // The blurred picture in the brightness colour, over the picture by
        // the strength (times the mask).
        if (CR::m_pOOFMaskTex) {
            // Set again here because the earlier block that uses this swap table may have been
            // skipped.
            GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
            Inputs(s, GX_TEXCOORD2, GX_TEXMAP3, GX_COLOR_NULL, GX_TEV_SWAP3, GX_TEV_SWAP3, GX_TEV_KCSEL_1,
                   GX_TEV_KASEL_K1_R);
            ColourPass(s, GX_CC_ZERO, GX_TEVREG2);
            Alpha(s, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO, GX_TEVREG2);
        } else {
            NoInputs(s, GX_TEV_KCSEL_1, GX_TEV_KASEL_K1_R);
            ColourPass(s, GX_CC_ZERO, GX_TEVREG2);
            AlphaPass(s, GX_CA_KONST, GX_TEVREG2);
        }
        ++s;
        Inputs(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_TEV_SWAP0, GX_TEV_SWAP0, GX_TEV_KCSEL_K2);
        // Tints the blurred picture by K2 while carrying the blend amount along in alpha; a tint
        // of 255 in each channel leaves it unchanged.
        Colour(s, GX_CC_ZERO, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO, GX_TEVREG2);
        AlphaPass(s, GX_CA_A2, GX_TEVREG2);
        ++s;
        NoInputs(s);
        Colour(s, GX_CC_CPREV, GX_CC_C2, GX_CC_A2, GX_CC_ZERO, GX_TEVPREV);
        AlphaPass(s, GX_CA_A2, GX_TEVPREV);
        ++s;
    }

    // Needs two stages of the hardware's 16, so s may be at most 14. The blocks above use at most
    // 4 + 3 + 4 + 3 = 14, which just leaves room; a further stage there would switch this effect
    // off in the fullest case.
    if (CR::m_bBloomEnable && s - 1 < 14) {
        // What of the blurred picture is above the threshold, doubled, added
        // by the strength.
        NoInputs(s, GX_TEV_KCSEL_K0_B, GX_TEV_KASEL_K0_A);
        // Subtracts the threshold, doubles and clamps: with a threshold of 150, a value of 200
        // gives 100 and a value of 100 gives 0.
        Colour(s, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_TEVREG2, GX_TEV_SUB, GX_CS_SCALE_2);
        AlphaPass(s, GX_CA_KONST, GX_TEVREG2);
        ++s;
        NoInputs(s);
        // The picture is the added term here, so this can only brighten it.
        Colour(s, GX_CC_ZERO, GX_CC_C2, GX_CC_A2, GX_CC_CPREV, GX_TEVPREV);
        AlphaPass(s, GX_CA_APREV, GX_TEVPREV);
        ++s;
    }

    if (s > 16) s = 16;
    ms_iLastStages = s;
    // The hardware runs exactly this many stages, so the count must cover every stage set above
    // and none left by an earlier program.
    GXSetNumTevStages(uint8_t(s));
    // Must match the number of coordinates generated in the loop above.
    GXSetNumTexGens(4);
    GXSetNumChans(1);
    return 1;
}

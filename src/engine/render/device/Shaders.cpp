/*
 * Programs the GX texture combiner (TEV) for a set of fixed shader classes. The texture is set
 * after bind and before beginPass; beginPass answers 1 once the pass is ready, or -1 when a pass
 * filter leaves it out, and endPass follows the draw. Small helpers write one stage each, and the
 * beginPass methods chain them through registers 1, 2 and GX_TEVPREV. The last stage must write
 * GX_TEVPREV, which is what goes on to the pixel. Stage settings, constants and swap tables are
 * global GX state, so what one shader writes stays there for the next.
 */
#include "engine/render/device/Shaders.h"

#include "engine/render/RenderHooks.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/render/scenegraph/Texture.h"

// Lit_SingleTexture and PreLit_SingleTexture obey these two filters. With both set, every texture
// fails one of them and those shaders draw nothing.
bool Shader::m_bRenderOnlyOpaque = false;
bool Shader::m_bRenderOnlyAlpha = false;
// Lets PreLit_SingleTexture::getNumPasses split a masked texture into two passes by alpha.
bool Shader::m_bDualAlphaPass = false;
// Lit_EnvironmentMap multiplies the alpha by this colour's alpha too, so 255 leaves it unchanged.
GXColor Shader::m_oAmbientLight = {0, 0, 0, 255};

namespace {

constexpr GXTevStageID Stage(int s) { return static_cast<GXTevStageID>(s); }

// One stage's colour and alpha: d + a × (1 − c) + b × c, with add, no bias,
// scale 1 and clamping unless given otherwise.
void Colour(int s, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
            GXTevRegID out = GX_TEVPREV, GXTevScale scale = GX_CS_SCALE_1, GXTevOp op = GX_TEV_ADD) {
    GXSetTevColorIn(Stage(s), a, b, c, d);
    // The scale applies after the sum and before the clamp: a sum of 0.3 is stored as 0.6 with
    // GX_CS_SCALE_2, and 0.7 saturates at 1.
    GXSetTevColorOp(Stage(s), op, GX_TB_ZERO, scale, GX_TRUE, out);
}

// Same equation as Colour, with the scale fixed at 1. Unclamped, the register keeps the wider
// signed range of GX; the callers that ask for this pass a single input already within 0 to 1, so
// their result is the same either way.
void Alpha(int s, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d,
           GXTevRegID out = GX_TEVPREV, bool clamp = true) {
    GXSetTevAlphaIn(Stage(s), a, b, c, d);
    GXSetTevAlphaOp(Stage(s), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp ? GX_TRUE : GX_FALSE, out);
}

// x × y as a combiner input set.
void ColourMul(int s, GXTevColorArg x, GXTevColorArg y, GXTevRegID out = GX_TEVPREV) {
    // Zero for a and d leaves only the b × c term.
    Colour(s, GX_CC_ZERO, x, y, GX_CC_ZERO, out);
}
void ColourPass(int s, GXTevColorArg x, GXTevRegID out = GX_TEVPREV) {
    // d enters the sum unweighted, so with the other inputs at zero it comes through as it is.
    Colour(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, x, out);
}
void AlphaMul(int s, GXTevAlphaArg x, GXTevAlphaArg y, GXTevRegID out = GX_TEVPREV) {
    Alpha(s, GX_CA_ZERO, x, y, GX_CA_ZERO, out);
}
void AlphaPass(int s, GXTevAlphaArg x, GXTevRegID out = GX_TEVPREV, bool clamp = true) {
    Alpha(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, x, out, clamp);
}

void Order(int s, GXTexCoordID coord, uint32_t map, GXChannelID chan) {
    GXSetTevOrder(Stage(s), coord, map, chan);
    // Turns indirect texturing off for the stage; an earlier draw could have left it on.
    GXSetTevDirect(Stage(s));
}

// Table 0 is used as the plain channel order and is not written here. Tables 1 and 2 are rewritten
// by the passes that read them.
void Swap(int s, GXTevSwapSel ras, GXTevSwapSel tex) { GXSetTevSwapMode(Stage(s), ras, tex); }

// Swap table 1 reads the mask image's green channel as alpha.
void MaskSwapTable() { GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_GREEN); }
// Swap table 1 reads the mask image's blue channel into every channel.
void BlueMaskSwapTable() { GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE); }

// The stage after a masked texture's colour: that colour through, its alpha
// times the mask image (map 1) read through swap table 1 as the table
// function sets it.
void MaskStage(int s, GXChannelID chan, GXTevColorArg colour, GXTevAlphaArg alpha,
               void (*swapTable)() = MaskSwapTable) {
    // Table 1 has to be set again each time, because shaders fill it differently: green as alpha,
    // blue everywhere, or red everywhere in Unlit_SampleTexture.
    swapTable();
    // Map 1 is where setTextureStage puts the alpha image of a texture loaded at stage 0. Both
    // images share texture coordinate 0.
    Order(s, GX_TEXCOORD0, GX_TEXMAP1, chan);
    Swap(s, GX_TEV_SWAP1, GX_TEV_SWAP1);
    ColourPass(s, colour);
    AlphaMul(s, alpha, GX_CA_TEXA);
}

// The stage count must match the stages just written: a lower one cuts off the end of the chain, a
// higher one runs stages left over from another shader.
void Finish(int stages, int texGens, int chans) {
    GXSetNumTevStages(uint8_t(stages));
    GXSetNumTexGens(uint8_t(texGens));
    GXSetNumChans(uint8_t(chans));
}

// A null texture counts as having no mask, so the opaque pass keeps it and the translucent pass
// skips it.
bool HasMask(const CTexture* tex) { return tex && tex->HasAlphaTexture(); }

// The opaque pass skips textures with a separate alpha image, the
// translucent pass those without.
bool SkippedByPassFilter(const CTexture* tex) {
    if (Shader::m_bRenderOnlyOpaque && HasMask(tex)) return true;
    if (Shader::m_bRenderOnlyAlpha && !HasMask(tex)) return true;
    return false;
}

// Clamps before the cast, because converting a float outside the byte's range is undefined. The
// fraction is dropped: 0.5 becomes 127.5 and then 127.
uint8_t ToByte(float v) {
    float scaled = 255.0f * v;
    if (scaled <= 0.0f) return 0;
    if (scaled >= 255.0f) return 255;
    return uint8_t(scaled);
}

GXColor TimeOfDayColour() {
    const float* l = CQvlLights::ms_afTimeOfDayColour;
    return GXColor{ToByte(l[0]), ToByte(l[1]), ToByte(l[2]), 255};
}

// Without a hook the time is 0, which VertexColourIndex puts in class 0, so no blending takes
// place.
float NormalizedTime() { return GetRenderHooks().normalizedTime ? GetRenderHooks().normalizedTime() : 0.0f; }
bool BleachedSeason() { return GetRenderHooks().bleachedSeason && GetRenderHooks().bleachedSeason(); }

// The same byte in red, green and blue makes the constant a single blend weight for the whole
// colour: a time of 0.25 gives 63.
GXColor NormalizedTimeGrey() {
    uint8_t t = ToByte(NormalizedTime());
    return GXColor{t, t, t, 255};
}

// Uses table 2 because the mask stage of the same pass needs table 1. Copying red into green and
// blue turns a vertex colour grey; its alpha stays.
void RedAsGreySwapTable() { GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA); }

// Day colours tinted by the time-of-day light, into register 1.
int JustDay() {
    GXSetTevKColorSel(Stage(0), GX_TEV_KCSEL_K0);
    GXSetTevKColor(GX_KCOLOR0, TimeOfDayColour());
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(0, GX_CC_RASC, GX_CC_KONST, GX_TEVREG1);
    AlphaPass(0, GX_CA_RASA, GX_TEVREG1);
    GXSetNumChans(1);
    // The answer is the index of the last stage used, not a count; beginPass puts the texture on
    // the stage after it. The other three colour routines answer the same way.
    return 0;
}

// Blends the two vertex colour channels by time and then tints the result. A stage can read only
// one rasterized channel, so stage 0 parks channel 1 in register 1 before stage 1 mixes channel 0
// with it.
int BlendDayNight() {
    GXSetTevKColorSel(Stage(1), GX_TEV_KCSEL_K0);
    GXSetTevKColorSel(Stage(2), GX_TEV_KCSEL_K1);
    GXSetTevKColor(GX_KCOLOR0, NormalizedTimeGrey());
    GXSetTevKColor(GX_KCOLOR1, TimeOfDayColour());
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourPass(0, GX_CC_RASC, GX_TEVREG1);
    // This alpha never shows: stage 1 replaces it with the alpha of channel 0.
    AlphaPass(0, GX_CA_KONST, GX_TEVREG1);
    Order(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // Channel 0 × (1 − t) + channel 1 × t. At t = 0.25, values of 200 and 100 give about 175.
    Colour(1, GX_CC_RASC, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO, GX_TEVREG1);
    AlphaPass(1, GX_CA_RASA, GX_TEVREG1, false);
    Order(2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    Swap(2, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(2, GX_CC_C1, GX_CC_KONST, GX_TEVREG1);
    AlphaPass(2, GX_CA_A1, GX_TEVREG1);
    GXSetNumChans(2);
    return 2;
}

// Makes the vertex colour grey from its red, lifts it by 12 and tints it. The lift and the tint
// need different constants and a stage selects one constant colour, hence two stages.
int JustDayWithBleaching() {
    GXSetTevKColorSel(Stage(0), GX_TEV_KCSEL_K0);
    GXSetTevKColorSel(Stage(1), GX_TEV_KCSEL_K1);
    GXSetTevKColor(GX_KCOLOR0, GXColor{12, 12, 12, 255});
    GXSetTevKColor(GX_KCOLOR1, TimeOfDayColour());
    RedAsGreySwapTable();
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP2, GX_TEV_SWAP0);
    // With b and c at zero, a keeps its full weight and the stage adds: red 100 becomes 112 in all
    // three channels, and 250 stops at 255.
    Colour(0, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEVREG1);
    AlphaPass(0, GX_CA_RASA, GX_TEVREG1);
    Order(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    Swap(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(1, GX_CC_C1, GX_CC_KONST, GX_TEVREG1);
    AlphaPass(1, GX_CA_A1, GX_TEVREG1);
    GXSetNumChans(1);
    return 1;
}

// Bleaches each vertex colour channel in a stage of its own, then blends and tints as
// BlendDayNight does. Register 1 holds the grey of channel 1, register 2 that of channel 0.
int BlendDayNightWithBleaching() {
    // The lift sits in constant 3, which leaves constants 0 and 1 for the time and the tint, as in
    // BlendDayNight.
    GXSetTevKColorSel(Stage(0), GX_TEV_KCSEL_K3);
    GXSetTevKColorSel(Stage(1), GX_TEV_KCSEL_K3);
    GXSetTevKColorSel(Stage(2), GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(Stage(2), GX_TEV_KASEL_K0_A);
    GXSetTevKColorSel(Stage(3), GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(Stage(3), GX_TEV_KASEL_K1_A);
    GXSetTevKColor(GX_KCOLOR3, GXColor{12, 12, 12, 255});
    GXSetTevKColor(GX_KCOLOR0, NormalizedTimeGrey());
    GXSetTevKColor(GX_KCOLOR1, TimeOfDayColour());
    RedAsGreySwapTable();
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
    Swap(0, GX_TEV_SWAP2, GX_TEV_SWAP0);
    Colour(0, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEVREG1);
    AlphaPass(0, GX_CA_KONST, GX_TEVREG1);
    Order(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(1, GX_TEV_SWAP2, GX_TEV_SWAP0);
    Colour(1, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEVREG2);
    AlphaPass(1, GX_CA_KONST, GX_TEVREG2);
    Order(2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    Swap(2, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // Register 2 has the weight 1 − t and register 1 the weight t; swapping them would run the
    // blend backwards.
    Colour(2, GX_CC_C2, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO, GX_TEVREG1);
    AlphaPass(2, GX_CA_KONST, GX_TEVREG1, false);
    Order(3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(3, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(3, GX_CC_C1, GX_CC_KONST, GX_TEVREG1);
    // The final alpha is that of channel 0; the alphas written by stages 0 to 2 are all replaced
    // here.
    AlphaPass(3, GX_CA_RASA, GX_TEVREG1);
    GXSetNumChans(2);
    return 3;
}

}  // namespace

// ---- Shader base -------------------------------------------------------------

void Shader::setTextureStage(const CTexture* tex, unsigned long stage) {
    // A texture with an alpha image takes two map slots, stage and stage + 1, so the next slot
    // must be free. Loaded at 0 it fills maps 0 and 1, the pair the mask stages rely on.
    if (tex) {
        GXLoadTexObj(tex->GetTexObj(0), static_cast<GXTexMapID>(stage));
        if (tex->HasAlphaTexture()) GXLoadTexObj(tex->GetTexObj(1), static_cast<GXTexMapID>(stage + 1));
        return;
    }
    GXSetTevOrder(Stage(int(stage)), static_cast<GXTexCoordID>(stage), uint32_t(stage) | GX_TEX_DISABLE, GX_COLOR0A0);
}

// Must run before unbind, which clears m_pTexture; without a texture there is nothing to mark. The
// cast is needed because the shader holds a const pointer.
int TexturedShader::endPass() {
    if (m_pTexture) const_cast<CTexture*>(m_pTexture)->Bind();
    return -1;
}

// ---- Unlit_NoTexture ---------------------------------------------------------

int Unlit_NoTexture::bind() {
    // Lighting stays off after this shader, as its unbind does not turn it back on.
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    return 1;
}

int Unlit_NoTexture::beginPass(unsigned long) {
    Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourPass(0, GX_CC_RASC);
    AlphaPass(0, GX_CA_RASA);
    Finish(1, 0, 1);
    return 1;
}

// ---- Unlit_SingleTexture and Lit_TexReconfig ------------------------------------

namespace {

// Texture × vertex colour, with the mask image's green as alpha when the
// texture has one. Answers the number of stages.
int TextureTimesVertex(const CTexture* tex) {
    // With a mask, the colour image's own alpha is ignored and the result is vertex alpha × mask;
    // without one, it is texture alpha × vertex alpha.
    Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(0, GX_CC_TEXC, GX_CC_RASC);
    if (!HasMask(tex)) {
        AlphaMul(0, GX_CA_TEXA, GX_CA_RASA);
        return 1;
    }
    AlphaPass(0, GX_CA_RASA);
    MaskStage(1, GX_COLOR0A0, GX_CC_CPREV, GX_CA_APREV);
    return 2;
}

}  // namespace

int Unlit_SingleTexture::bind() {
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    return 1;
}

int Unlit_SingleTexture::beginPass(unsigned long) {
    setTextureStage(m_pTexture, 0);
    int stages = TextureTimesVertex(m_pTexture);
    Finish(stages, 1, 1);
    return 1;
}

int Lit_TexReconfig::beginPass(unsigned long) {
    // The wrap of render state 2 on loaded copies of the objects; the
    // texture's own objects keep their settings.
    GXTexWrapMode wrap = static_cast<GXTexWrapMode>(RenderStates::m_eTexAddrMode);
    const CTexture* tex = m_pTexture;
    if (tex) {
        // The alpha image goes to map 1, the same layout as setTextureStage, so that MaskStage
        // finds it.
        int count = tex->HasAlphaTexture() ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            GXTexObj copy = *tex->GetTexObj(i);
            GXInitTexObjWrapMode(&copy, wrap, wrap);
            GXInitTexObjFilter(&copy, GX_NEAR, GX_LINEAR);
            GXInitTexObjMaxAniso(&copy, GX_ANISO_1);
            GXLoadTexObj(&copy, static_cast<GXTexMapID>(i));
        }
    } else {
        setTextureStage(nullptr, 0);
    }
    int stages = 1;
    Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    if (!HasMask(tex)) {
        ColourMul(0, GX_CC_TEXC, GX_CC_RASC);
        AlphaMul(0, GX_CA_TEXA, GX_CA_RASA);
    } else {
        // The mask's blue channel is its alpha here. The constant alpha of
        // stage 0 is pinned to 1.0 so that the result does not depend on the
        // shader bound before.
        GXSetTevKAlphaSel(Stage(0), GX_TEV_KASEL_1);
        ColourMul(0, GX_CC_TEXC, GX_CC_RASC, GX_TEVREG1);
        AlphaMul(0, GX_CA_KONST, GX_CA_RASA, GX_TEVREG1);
        MaskStage(1, GX_COLOR0A0, GX_CC_C1, GX_CA_A1, BlueMaskSwapTable);
        stages = 2;
    }
    Finish(stages, 1, 1);
    return 1;
}

// ---- Lit_SingleTexture ------------------------------------------------------------

int Lit_SingleTexture::beginPass(unsigned long) {
    setTextureStage(m_pTexture, 0);
    // The texture is loaded by now but no stage has been written, so the combiner still holds an
    // earlier program and the pass must not be drawn.
    if (SkippedByPassFilter(m_pTexture)) return -1;
    int stages = 1;
    Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    if (!HasMask(m_pTexture)) {
        // The lit colour's alpha only: the texture's own alpha is not used.
        ColourMul(0, GX_CC_RASC, GX_CC_TEXC);
        AlphaPass(0, GX_CA_RASA);
    } else {
        ColourMul(0, GX_CC_RASC, GX_CC_TEXC, GX_TEVREG1);
        AlphaPass(0, GX_CA_RASA, GX_TEVREG1);
        MaskStage(1, GX_COLOR0A0, GX_CC_C1, GX_CA_A1);
        stages = 2;
    }
    Finish(stages, 1, 1);
    return 1;
}

// ---- Lit_EnvironmentMap -------------------------------------------------------------

int Lit_EnvironmentMap::beginPass(unsigned long) {
    setTextureStage(m_pTexture, 0);
    GXSetTevKColorSel(Stage(0), GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(Stage(0), GX_TEV_KASEL_K0_A);
    // Constant 0 carries the ambient light for both branches below.
    GXSetTevKColor(GX_KCOLOR0, m_oAmbientLight);
    int stages;
    if (!HasMask(m_pTexture)) {
        Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
        ColourMul(0, GX_CC_TEXC, GX_CC_KONST, GX_TEVREG1);
        AlphaMul(0, GX_CA_RASA, GX_CA_KONST, GX_TEVREG1);
        Order(1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Swap(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        // Adds texture × light to the texture × ambient held in register 1, then doubles the sum.
        // Texture 0.5 with light and ambient of 0.25 each gives (0.125 + 0.125) × 2 = 0.5.
        Colour(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_C1, GX_TEVPREV, GX_CS_SCALE_2);
        AlphaMul(1, GX_CA_TEXA, GX_CA_A1);
        stages = 2;
    } else {
        Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
        // The mask takes a stage of its own, so light and ambient are added first and the texture
        // multiplies their sum once. That sum is clamped at 1 before the texture comes in.
        Colour(0, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
        AlphaMul(0, GX_CA_RASA, GX_CA_KONST);
        Order(1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        Swap(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        ColourMul(1, GX_CC_TEXC, GX_CC_CPREV);
        AlphaPass(1, GX_CA_APREV);
        MaskSwapTable();
        Order(2, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
        Swap(2, GX_TEV_SWAP1, GX_TEV_SWAP1);
        // The doubling waits for the last stage and touches the colour alone; the alpha keeps
        // scale 1.
        Colour(2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_TEVPREV, GX_CS_SCALE_2);
        AlphaMul(2, GX_CA_TEXA, GX_CA_APREV);
        stages = 3;
    }
    Finish(stages, 1, 1);
    return 1;
}

// ---- PreLit_SingleTexture --------------------------------------------------------------

int PreLit_SingleTexture::bind() {
    // The vertex colour is the ambient source and no light is selected, so each channel yields
    // vertex colour × material register. Both channels are needed, as the blending routines read
    // channel 1 as well.
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    // With lighting disabled the alpha is the material register's; the vertex alpha plays no part.
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    return 1;
}

// Zero means the pass filter rejects the texture. The answer depends on the texture and the static
// flags, so these must not change between beginPass and endPass.
uint32_t PreLit_SingleTexture::getNumPasses() const {
    bool mask = HasMask(m_pTexture);
    if (m_bRenderOnlyOpaque && mask) return 0;
    if (m_bRenderOnlyAlpha && !mask) return 0;
    return (m_bDualAlphaPass && mask) ? 2 : 1;
}

// Class 0 is a time of 0 or less, class 1 a time of 1 or more, class 2 anything between. Season 1
// at time 0.5 gives 1 × 3 + 2 = 5.
int PreLit_SingleTexture::VertexColourIndex(int season, float t) {
    int timeClass = t >= 1.0f ? 1 : t > 0.0f ? 2 : 0;
    return season * 3 + timeClass;
}

int PreLit_SingleTexture::beginPass(unsigned long pass) {
    // Kept for endPass, which restores the render states after the second pass only.
    m_uCurrentPass = uint32_t(pass);
    if (getNumPasses() == 2) {
        if (pass == 0) {
            QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
            QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(GX_GEQUAL));
            // Both passes share this reference: a pixel with alpha 200 is drawn now and writes
            // depth, one with alpha 100 waits for pass 1, which writes none.
            QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(190));
            QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
            QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
        } else {
            // The second pass keeps pass 0's combiner program.
            QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(GX_LESS));
            QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
            // Neither texture nor stages are set again, so pass 1 must follow pass 0 with no other
            // shader in between.
            return 1;
        }
    }
    if (SkippedByPassFilter(m_pTexture)) return -1;
    setTextureStage(m_pTexture, 0);

    int n;
    // Index 2 blends, 3 and 4 bleach, 5 does both, and 0 and 1 share the plain routine. Each
    // leaves its colour in register 1 and the index of its last stage in n.
    switch (VertexColourIndex(BleachedSeason() ? 1 : 0, NormalizedTime())) {
        case 2: n = BlendDayNight(); break;
        case 3:
        case 4: n = JustDayWithBleaching(); break;
        case 5: n = BlendDayNightWithBleaching(); break;
        default: n = JustDay(); break;
    }
    int stages;
    // The texture multiplies register 1 in the next free stage. After BlendDayNight n is 2, so the
    // texture takes stage 3, a mask stage 4, and the count is 5.
    Order(n + 1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    Swap(n + 1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    if (!HasMask(m_pTexture)) {
        ColourMul(n + 1, GX_CC_TEXC, GX_CC_C1);
        AlphaPass(n + 1, GX_CA_A1);
        stages = n + 2;
    } else {
        ColourMul(n + 1, GX_CC_TEXC, GX_CC_C1, GX_TEVREG1);
        AlphaPass(n + 1, GX_CA_A1, GX_TEVREG1);
        MaskStage(n + 2, GX_COLOR_NULL, GX_CC_C1, GX_CA_A1);
        stages = n + 3;
    }
    // Finish is not used here, because the colour routine has already set the channel count to 1
    // or 2.
    GXSetNumTevStages(uint8_t(stages));
    GXSetNumTexGens(1);
    return 1;
}

int PreLit_SingleTexture::endPass() {
    // Undoes the compare, reference and depth write changes of the two-pass draw. Skipping this
    // would leave later draws with the inverted alpha test and no depth writes.
    if (getNumPasses() == 2 && m_uCurrentPass == 1) {
        QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(GX_GREATER));
        QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(10));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    }
    return TexturedShader::endPass();
}

// ---- Unlit_SampleTexture ------------------------------------------------------------------

int Unlit_SampleTexture::bind() {
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    return 1;
}

// Loads no texture itself: map 0, and map 1 when masked, must already hold the images.
int Unlit_SampleTexture::beginPass(unsigned long) {
    GXSetNumChans(1);
    int main = 0;
    int texGens = 1;
    if (m_bMaskTexture) {
        texGens = 2;
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        // Red goes into every channel, so the mask's red can be read as alpha in stage 0.
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
        Order(0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
        Swap(0, GX_TEV_SWAP1, GX_TEV_SWAP1);
        ColourPass(0, GX_CC_ZERO);
        AlphaPass(0, GX_CA_TEXA);
        main = 1;
    }
    Order(main, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Swap(main, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(main, GX_CC_TEXC, GX_CC_RASC);
    // Stage 0 left the mask in the previous alpha; its colour was zero and is not read.
    if (m_bMaskTexture) AlphaMul(main, GX_CA_APREV, GX_CA_RASA);
    else AlphaPass(main, GX_CA_RASA);
    GXSetNumTexGens(uint8_t(texGens));
    GXSetNumTevStages(uint8_t(main + 1));
    return 1;
}

// ---- Unlit_ShadowCaster --------------------------------------------------------------------

int Unlit_ShadowCaster::bind() {
    // Both channels output their material register, so neither vertex colours nor lights reach the
    // shadow.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    return 1;
}

int Unlit_ShadowCaster::beginPass(unsigned long) {
    if (!HasMask(m_pTexture)) {
        // White and opaque, as the unlit channel's white material colour,
        // set here after the material and the lights have had their say: a
        // plain pass of the rasterized colour is the rasterizer's quick way.
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        Order(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
        ColourPass(0, GX_CC_RASC);
        AlphaPass(0, GX_CA_RASA);
        Finish(1, 0, 1);
        return 1;
    }
    setTextureStage(m_pTexture, 0);
    MaskSwapTable();
    // Reads only the alpha image; the colour is a constant 1, so the mask alone shapes the shadow.
    Order(0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    ColourPass(0, GX_CC_ONE);
    AlphaPass(0, GX_CA_TEXA);
    // No stage reads a rasterized colour here, hence zero channels.
    Finish(1, 1, 0);
    return 1;
}

// ---- Unlit_GlowBeam -------------------------------------------------------------------------

int Unlit_GlowBeam::bind() {
    // As in PreLit_SingleTexture::bind, the vertex colour comes in as the ambient source. The
    // alpha channel's control is left as it was.
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    return 1;
}

int Unlit_GlowBeam::beginPass(unsigned long) {
    setTextureStage(m_pTexture, 0);
    Order(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Swap(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ColourMul(0, GX_CC_TEXC, GX_CC_RASC);
    // The texture shapes the colour only; its alpha is not used.
    AlphaPass(0, GX_CA_RASA);
    Finish(1, 1, 1);
    return 1;
}

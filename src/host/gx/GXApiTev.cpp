// Texture-environment, pixel-engine, texture-object and copy-setting calls.
#include <cmath>
#include "host/gx/GXTiming.h"

#include "host/Framebuffer.h"
#include "host/Video.h"
#include "host/gx/GXState.h"
#include "host/gx/sw/TexCache.h"

using gx::Ctx;
using gx::Touch;

namespace {

// Gives null for a stage number outside the array. The per-stage setters test for it and return
// before writing or calling Touch, so a bad stage number changes nothing.
gx::TevStage* Stage(GXTevStageID s) { return s < GX_MAX_TEVSTAGE ? &Ctx().tev.stage[s] : nullptr; }

// A texture object set up over memory may be the first to read what was
// just put there (a block freed and filled again at the same place).
void ReportTexObjMemory(const GXTexObj& obj) {
    if (!obj.image) return;
    // The mipmap bit is read from the object itself, so flags, size and format must be set before
    // this runs.
    const bool mip = (obj.flags & kTexObjMipmap) != 0;
    // With mipmaps the reported range covers the smaller levels as well as the base image, so a
    // stale lower level is not missed.
    GXHostTexturesWritten(obj.image, GXGetTexBufferSize(obj.width, obj.height, obj.format, mip ? GX_TRUE : GX_FALSE, 10));
}

// Converts a level of detail to 4.4 fixed point, limited to 0 to 10. For example 1.3 gives 20.8,
// plus 0.5 is 21.3, stored as 21; anything from 10 up gives 160, which still fits the byte.
uint8_t LodTo16(float v) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(v > 0.0f)) return 0;
    if (v > 10.0f) v = 10.0f;
    return static_cast<uint8_t>(v * 16.0f + 0.5f);
}

}  // namespace

// ---- Texture environment ----------------------------------------------------

void GXSetNumTevStages(uint8_t n) {
    // At least one stage stays active: 0 becomes 1, and 20 becomes 16, the length of the stage
    // array.
    Ctx().tev.numStages = n < 1 ? 1 : (n > 16 ? 16 : n);
    Touch();
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->texCoord = static_cast<uint8_t>(coord);
    // The map is kept in 16 bits where its neighbours take 8, so a value with bits above 255 is
    // not cut down to a plain map number.
    s->texMap = static_cast<uint16_t>(map);
    s->channel = static_cast<uint8_t>(color);
    Touch();
}

// The four slots are the inputs of the stage formula d + (1 - c) * a + c * b, so their order
// matters. Four bits cover the sixteen colour sources.
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->colorIn[0] = static_cast<uint8_t>(a & 15);
    s->colorIn[1] = static_cast<uint8_t>(b & 15);
    s->colorIn[2] = static_cast<uint8_t>(c & 15);
    s->colorIn[3] = static_cast<uint8_t>(d & 15);
    Touch();
}

// Same a, b, c, d order as for colour, but there are only eight alpha sources, hence three bits.
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->alphaIn[0] = static_cast<uint8_t>(a & 7);
    s->alphaIn[1] = static_cast<uint8_t>(b & 7);
    s->alphaIn[2] = static_cast<uint8_t>(c & 7);
    s->alphaIn[3] = static_cast<uint8_t>(d & 7);
    Touch();
}

// Sets what happens to the combined colour: operation, bias, scale, clamp and the register that
// receives it. The masks keep each value within its hardware field; four bits for the operation
// leave room for the compare operations, which start at 8.
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->colorOp = static_cast<uint8_t>(op & 15);
    s->colorBias = static_cast<uint8_t>(bias & 3);
    s->colorScale = static_cast<uint8_t>(scale & 3);
    s->colorClamp = clamp != 0;
    s->colorOut = static_cast<uint8_t>(out & 3);
    Touch();
}

// Alpha has its own operation and output register, so one stage can write its colour and its alpha
// to different places.
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->alphaOp = static_cast<uint8_t>(op & 15);
    s->alphaBias = static_cast<uint8_t>(bias & 3);
    s->alphaScale = static_cast<uint8_t>(scale & 3);
    s->alphaClamp = clamp != 0;
    s->alphaOut = static_cast<uint8_t>(out & 3);
    Touch();
}

// Expands a preset mode into the four detailed setters. A stage number out of range needs no check
// here because each of those setters rejects it.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    // Stage 0 has no stage before it, so it takes the rasterised colour where later stages take
    // the previous result.
    const GXTevColorArg prevC = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg prevA = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
        case GX_MODULATE:
            // With a and d at zero the formula leaves b * c, texture times previous: 0.5 and 0.5
            // give 0.25.
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, prevC, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, prevA, GX_CA_ZERO);
            break;
        case GX_DECAL:
            // Mixes from the previous colour to the texture colour by texture alpha, and passes
            // the previous alpha through unchanged.
            GXSetTevColorIn(stage, prevC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, prevA);
            break;
        case GX_BLEND:
            // The texture colour is the mixing weight towards one: previous 0.5 and texture 0.5
            // give 0.5 * 0.5 + 0.5 = 0.75. Alpha is multiplied as in GX_MODULATE.
            GXSetTevColorIn(stage, prevC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, prevA, GX_CA_ZERO);
            break;
        case GX_REPLACE:
            // Only d is non-zero, so the texture passes straight through and the previous result
            // is dropped.
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            break;
        default:
            // Any other mode passes the previous colour and alpha on untouched.
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, prevC);
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, prevA);
            break;
    }
    // Plain add, no bias and scale 1 leave the formula as it is. The output must be GX_TEVPREV,
    // because the next stage set up by GXSetTevOp reads its input from there.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevColor(GXTevRegID reg, GXColor c) {
    // The 0 to 255 channels widen into the signed type and lie well inside its limits, so the
    // clamp in GXSetTevColorS10 leaves them alone.
    GXSetTevColorS10(reg, GXColorS10{c.r, c.g, c.b, c.a});
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
    if (reg >= GX_MAX_TEVREG) return;
    // The registers hold signed 11-bit values, -1024 to 1023. Clamping keeps 2000 at 1023, where
    // cutting off bits would change its sign or size.
    auto clamp = [](int16_t v) { return static_cast<int16_t>(v < -1024 ? -1024 : (v > 1023 ? 1023 : v)); };
    Ctx().tev.reg[reg] = GXColorS10{clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)};
    Touch();
}

void GXSetTevKColor(GXTevKColorID id, GXColor c) {
    if (id >= GX_MAX_KCOLOR) return;
    // Constant colours live apart from the TEV registers and stay at 8 bits per channel, so no
    // clamp is needed.
    Ctx().tev.konst[id] = c;
    Touch();
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    // Five bits hold the whole selector range, 0 to 31; the alpha selector below uses the same
    // width.
    s->kcsel = static_cast<uint8_t>(sel & 31);
    Touch();
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->kasel = static_cast<uint8_t>(sel & 31);
    Touch();
}

// The stage keeps only the numbers of two swap tables, one for the rasterised colour and one for
// the texture colour. The contents come from GXSetTevSwapModeTable, so the two calls may come in
// either order.
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel ras, GXTevSwapSel tex) {
    gx::TevStage* s = Stage(stage);
    if (!s) return;
    s->rasSwap = static_cast<uint8_t>(ras & 3);
    s->texSwap = static_cast<uint8_t>(tex & 3);
    Touch();
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a) {
    if (table >= GX_MAX_TEVSWAP) return;
    // Entry n names the source channel that feeds output n, in the order red, green, blue, alpha.
    // Passing GX_CH_ALPHA for the first three spreads alpha over the colour.
    uint8_t* t = Ctx().tev.swapTable[table];
    t[0] = static_cast<uint8_t>(r & 3), t[1] = static_cast<uint8_t>(g & 3);
    t[2] = static_cast<uint8_t>(b & 3), t[3] = static_cast<uint8_t>(a & 3);
    Touch();
}

// Indirect texturing is not used by the game: the settings are kept only.
void GXSetTevDirect(GXTevStageID) {}
// Zero is allowed here, unlike the count of TEV stages; anything above 4 becomes 4.
void GXSetNumIndStages(uint8_t n) { Ctx().tev.numIndStages = n > 4 ? 4 : n; }
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale s, GXIndTexScale t) {
    if (stage >= GX_MAX_INDTEXSTAGE) return;
    Ctx().tev.indScale[stage][0] = static_cast<uint8_t>(s);
    Ctx().tev.indScale[stage][1] = static_cast<uint8_t>(t);
}

// A pixel passes when (alpha comp0 ref0) op (alpha comp1 ref1) holds. GX_GEQUAL 128, GX_AOP_AND,
// GX_LEQUAL 200 keeps alphas 128 to 200. The settings are stored with the TEV state, not with the
// pixel engine.
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
    gx::TevState& t = Ctx().tev;
    t.alphaComp0 = static_cast<uint8_t>(comp0 & 7);
    t.alphaRef0 = ref0;
    t.alphaOp = static_cast<uint8_t>(op & 3);
    t.alphaComp1 = static_cast<uint8_t>(comp1 & 7);
    t.alphaRef1 = ref1;
    Touch();
}

void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
    gx::FogState& f = Ctx().tev.fog;
    f.type = static_cast<uint8_t>(type & 15);
    // Each distance is checked by itself: NaN or infinity becomes 0 and the other values are kept,
    // so no non-finite number gets into the fog state.
    f.start = std::isfinite(startZ) ? startZ : 0.0f;
    f.end = std::isfinite(endZ) ? endZ : 0.0f;
    f.nearZ = std::isfinite(nearZ) ? nearZ : 0.0f;
    f.farZ = std::isfinite(farZ) ? farZ : 0.0f;
    f.color = color;
    Touch();
}

void GXSetFogColor(GXColor color) {
    // Replaces the colour alone; the fog type and distances from the last GXSetFog stay in force.
    Ctx().tev.fog.color = color;
    Touch();
}

// ---- Pixel engine ---------------------------------------------------------------

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    // All four values are stored whatever the type is, so factors set along with a logic or
    // disabled mode are kept but are replaced by the next call.
    gx::PeState& pe = Ctx().pe;
    pe.blendType = static_cast<uint8_t>(type & 3);
    pe.blendSrc = static_cast<uint8_t>(src & 7);
    pe.blendDst = static_cast<uint8_t>(dst & 7);
    pe.logicOp = static_cast<uint8_t>(op & 15);
    Touch();
}

// The compare function and the update flag are recorded even when the test is off.
void GXSetZMode(GXBool enable, GXCompare func, GXBool update) {
    gx::PeState& pe = Ctx().pe;
    pe.zEnable = enable != 0;
    pe.zFunc = static_cast<uint8_t>(func & 7);
    pe.zUpdate = update != 0;
    Touch();
}

// On the hardware an early depth test can write depth for a pixel that the alpha compare later
// drops, so cut-out textures normally want this off.
void GXSetZCompLoc(GXBool before) {
    Ctx().pe.zBeforeTex = before != 0;
    Touch();
}

void GXSetCoPlanar(GXBool enable) {
    Ctx().pe.coPlanar = enable != 0;
    Touch();
}

void GXSetColorUpdate(GXBool e) {
    Ctx().pe.colorUpdate = e != 0;
    Touch();
}

void GXSetAlphaUpdate(GXBool e) {
    Ctx().pe.alphaUpdate = e != 0;
    Touch();
}

void GXSetDstAlpha(GXBool e, uint8_t alpha) {
    Ctx().pe.dstAlphaEnable = e != 0;
    Ctx().pe.dstAlpha = alpha;
    Touch();
}

// The formats are only recorded here; neither value is checked or masked.
void GXSetPixelFmt(GXPixelFmt pix, GXZFmt16 z) {
    Ctx().pe.pixelFmt = static_cast<uint8_t>(pix);
    Ctx().pe.zFmt = static_cast<uint8_t>(z);
    Touch();
}

// Frames are rendered at 8 bits per channel: there is nothing to dither.
void GXSetDither(GXBool) {}

void GXPokeARGB(uint16_t x, uint16_t y, GXColor c) {
    const uint32_t v = platform::PackRGBA(c.r, c.g, c.b, c.a);
    // The null pointer tells the backend to leave depth alone. GXPokeZ passes the pointers the
    // other way round to leave colour alone.
    gx::ActiveBackend().Poke(x, y, &v, nullptr);
}

void GXPeekARGB(uint16_t x, uint16_t y, GXColor* c) {
    // Starts at zero so that the caller gets transparent black if the backend writes nothing.
    uint32_t v = 0;
    // Red sits in the lowest byte, so 0x80FF0010 unpacks to r 0x10, g 0, b 0xFF, a 0x80. This must
    // stay in step with the packing used in GXPokeARGB.
    gx::ActiveBackend().Peek(x, y, &v, nullptr);
    *c = GXColor{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
}

void GXPokeZ(uint16_t x, uint16_t y, uint32_t z) {
    // Depth has 24 bits; higher bits are dropped, not clamped, so 0x1000000 becomes 0.
    const uint32_t v = z & 0xFFFFFFu;
    gx::ActiveBackend().Poke(x, y, nullptr, &v);
}

void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z) {
    *z = 0;
    gx::ActiveBackend().Peek(x, y, nullptr, z);
}

// ---- Copy settings ------------------------------------------------------------------

void GXSetCopyClear(GXColor color, uint32_t z) {
    // The copy settings in this section do not call Touch. The copy calls hand the whole context
    // to the backend, which therefore gets whatever is current at that moment.
    Ctx().pe.clearColor = color;
    Ctx().pe.clearZ = z & 0xFFFFFFu;
}

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    // The fourth entry, the height, is also the base for GXSetDispCopyYScale, so set the source
    // before the scale.
    int* s = Ctx().pe.dispSrc;
    s[0] = left, s[1] = top, s[2] = width, s[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height) {
    Ctx().pe.dispDstWidth = width;
    Ctx().pe.dispDstHeight = height;
}

// Derives the destination height from the source height and returns it. It overwrites the height
// given to GXSetDispCopyDst, so whichever of the two calls comes last wins.
uint32_t GXSetDispCopyYScale(float yScale) {
    gx::PeState& pe = Ctx().pe;
    // Scales outside 1 to 2 fall back to 1; the negated test catches NaN too.
    if (!(yScale >= 1.0f) || yScale > 2.0f) yScale = 1.0f;
    // The fraction is cut off, not rounded: 320 lines at 1.5 give 480, and 5 lines at 1.5 give 7.
    const uint32_t lines = static_cast<uint32_t>(static_cast<float>(pe.dispSrc[3]) * yScale);
    pe.dispDstHeight = static_cast<uint16_t>(lines > 1024 ? 1024 : lines);
    return pe.dispDstHeight;
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
    // Avoids dividing by zero. Otherwise 240 to 480 lines gives 2.0, the largest scale that
    // GXSetDispCopyYScale accepts.
    if (efbHeight == 0) return 1.0f;
    return static_cast<float>(xfbHeight) / static_cast<float>(efbHeight);
}

// Gamma 1.0 is the only value the game uses; the copy filters, field copies
// and clamps shape TV output and have no PC equivalent.
void GXSetDispCopyGamma(GXGamma) {}
void GXSetDispCopyFrame2Field(GXCopyMode) {}
void GXSetCopyFilter(GXBool, const uint8_t[12][2], GXBool, const uint8_t[7]) {}
void GXSetCopyClamp(uint32_t) {}

// Four bytes per pixel, as GXCopyDisp writes 32-bit pixels: 640 by 480 needs 1,228,800. The width
// is widened first so that the product is worked out in 32 bits unsigned.
uint32_t GXGetDispBufferSize(uint16_t width, uint16_t height) { return uint32_t(width) * height * 4u; }

// Copies to plain memory at the size set by GXSetDispCopyDst or GXSetDispCopyYScale; dest must
// have room for that many 32-bit pixels. With a null dest the clear is skipped as well.
void GXCopyDisp(void* dest, GXBool clear) {
    if (!dest) return;
    const gx::PeState& pe = Ctx().pe;
    gx::RasterTimer timer;
    gx::ActiveBackend().CopyDisp(Ctx(), static_cast<uint32_t*>(dest), pe.dispDstWidth, pe.dispDstHeight,
                                 clear != 0);
}

// Fills the whole framebuffer at its fixed size, so the destination size in the copy settings
// plays no part here.
void GXCopyDisp(platform::Framebuffer& fb, GXBool clear) {
    platform::VideoFinishCopyOf(&fb);  // the picture shown from it may still be being taken
    // Created after the wait above, so that time spent waiting for the video side is not counted
    // as raster time.
    gx::RasterTimer timer;
    gx::ActiveBackend().CopyDisp(Ctx(), fb.pixels.data(), platform::Framebuffer::kWidth,
                                 platform::Framebuffer::kHeight, clear != 0);
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    int* s = Ctx().pe.texSrc;
    s[0] = left, s[1] = top, s[2] = width, s[3] = height;
}

// Recorded as given. GXCopyTex passes no size or format of its own, so this call and
// GXSetTexCopySrc must come before it.
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool halve) {
    Ctx().pe.texDstWidth = width;
    Ctx().pe.texDstHeight = height;
    Ctx().pe.texDstFmt = format;
    Ctx().pe.texHalve = halve != 0;
}

void GXCopyTex(void* dest, GXBool clear) {
    // Nothing is copied and nothing is cleared without a destination.
    if (!dest) return;
    gx::RasterTimer timer;
    gx::ActiveBackend().CopyTex(Ctx(), dest, clear != 0);
}

// ---- Texture objects ---------------------------------------------------------------

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
    *obj = GXTexObj{};
    // The object has just been reset to defaults, so user data, palette and LOD settings from an
    // earlier use are gone. Calls that set those must follow this one.
    obj->image = image;
    obj->width = width;
    obj->height = height;
    obj->format = static_cast<uint8_t>(format);
    obj->wrapS = static_cast<uint8_t>(wrapS);
    obj->wrapT = static_cast<uint8_t>(wrapT);
    obj->flags = mipmap ? (kTexObjMipmap | kTexObjEdgeLod) : 0;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->minLod16 = 0;
    // 160 is level 10.0 in the sixteenths that LodTo16 produces; without mipmaps the range stays
    // at level 0.
    obj->maxLod16 = mipmap ? 160 : 0;
    // Has to come last, since it works out the memory range from the fields filled in above.
    ReportTexObjMemory(*obj);
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlutName) {
    GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
    // Set after GXInitTexObj, which would otherwise wipe it. The name refers to a slot filled by
    // GXLoadTlut.
    obj->tlutName = tlutName;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso) {
    obj->minFilter = static_cast<uint8_t>(minFilter);
    obj->magFilter = static_cast<uint8_t>(magFilter);
    obj->minLod16 = LodTo16(minLod);
    obj->maxLod16 = LodTo16(maxLod);
    // NaN must be removed before the limits below, since it would pass both comparisons and reach
    // the integer cast.
    if (!std::isfinite(lodBias)) lodBias = 0.0f;
    if (lodBias < -4.0f) lodBias = -4.0f;
    if (lodBias > 3.99f) lodBias = 3.99f;
    // Stored in 1/256 steps with the fraction cut off: -4 gives -1024 and 3.99 gives 1021.
    obj->lodBias256 = static_cast<int16_t>(lodBias * 256.0f);
    // Only the mipmap bit survives, as it describes the image data; the edge and bias-clamp bits
    // are replaced by the arguments.
    obj->flags = static_cast<uint8_t>((obj->flags & kTexObjMipmap) | (edgeLod ? kTexObjEdgeLod : 0) |
                                      (biasClamp ? kTexObjBiasClamp : 0));
    obj->maxAniso = static_cast<uint8_t>(maxAniso);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
    obj->wrapS = static_cast<uint8_t>(s);
    obj->wrapT = static_cast<uint8_t>(t);
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter) {
    obj->minFilter = static_cast<uint8_t>(minFilter);
    obj->magFilter = static_cast<uint8_t>(magFilter);
}

void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy a) { obj->maxAniso = static_cast<uint8_t>(a); }
// Swaps the image but keeps size, format and flags, so the object must already be initialised for
// an image of the same layout.
void GXInitTexObjData(GXTexObj* obj, const void* image) {
    obj->image = image;
    ReportTexObjMemory(*obj);
}
void GXInitTexObjUserData(GXTexObj* obj, uint32_t userData) { obj->userData = userData; }

void GXInitTexObjTlutData(GXTexObj* obj, const void* tlut, GXTlutFmt format, uint16_t entries) {
    obj->tlutData = tlut;
    obj->tlutFormat = static_cast<uint8_t>(format);
    obj->tlutEntries = entries;
    // Palette entries are two bytes each, so 256 entries report 512 bytes. A null palette or zero
    // entries is ignored by the callee.
    GXHostTexturesWritten(tlut, size_t(entries) * 2);
}

uint16_t GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }
uint16_t GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }
uint32_t GXGetTexObjFmt(const GXTexObj* obj) { return obj->format; }
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj) { return static_cast<GXTexWrapMode>(obj->wrapS); }
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj) { return static_cast<GXTexWrapMode>(obj->wrapT); }
GXBool GXGetTexObjMipMap(const GXTexObj* obj) { return (obj->flags & kTexObjMipmap) ? GX_TRUE : GX_FALSE; }
const void* GXGetTexObjData(const GXTexObj* obj) { return obj->image; }

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id) {
    if (id >= GX_MAX_TEXMAP || !obj) return;
    // The whole object is copied into the slot, so later changes to obj have no effect until it is
    // loaded again. The image itself is not copied, only its address, and the memory must stay
    // valid.
    Ctx().tex.map[id] = *obj;
    Ctx().tex.loaded[id] = true;
    Touch();
}

void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, uint16_t entries) {
    tlut->data = lut;
    tlut->format = format;
    tlut->entries = entries;
    // Reported when the object is set up, not when GXLoadTlut puts it into a slot.
    GXHostTexturesWritten(lut, size_t(entries) * 2);
}

void GXHostTexturesWritten(const void* data, size_t bytes) {
    if (!data || bytes == 0) return;
    // Passes the range as start and one past the end, so the byte at data + bytes is not part of
    // it.
    gx::TexCache::Written(data, static_cast<const uint8_t*>(data) + bytes);
}

void GXLoadTlut(const GXTlutObj* tlut, uint32_t name) {
    if (name >= GX_MAX_TLUT || !tlut) return;
    // Copies the description, not the entries: the slot still points at the caller's palette
    // memory.
    Ctx().tex.tlut[name] = *tlut;
    Touch();
}

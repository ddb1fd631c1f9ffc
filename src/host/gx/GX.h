#pragma once
// The host GPU layer: the console graphics library's calls, carried out by a
// deterministic software rasterizer into an embedded frame buffer (EFB) of
// up to 640 × 528 pixels. GXCopyDisp moves the finished picture into a
// platform::Framebuffer (or any RGBA8 display buffer); GXCopyTex writes
// texel data in the console's tiled layouts.
//
// All calls are made from one thread at a time (the holder of the graphics
// lock). Drawing happens when a primitive ends (GXEnd, or the end of each
// draw command of a display list): the pixels are in the EFB when the call
// returns. GXDrawDone, GXPixModeSync and the draw-sync tokens therefore never
// wait.
#include <cstddef>
#include <cstdint>

#include "host/gx/GXEnums.h"
#include "host/gx/GXImmediate.h"

namespace platform { struct Framebuffer; }

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];
typedef float (*Mtx44Ptr)[4];

struct GXColor {
    uint8_t r, g, b, a;
};

struct GXColorS10 {
    int16_t r, g, b, a;
};

// A texture image description. Plain data: callers copy it freely (a
// texture keeps two of them). The image pointer is not owned.
struct GXTexObj {
    const void* image;      // texel data in the console layout
    const void* tlutData;   // colour-index palette carried by the object (TPL), else null
    uint16_t width, height;
    uint8_t format;         // GXTexFmt or GXCITexFmt
    uint8_t wrapS, wrapT;   // GXTexWrapMode
    uint8_t minFilter, magFilter;  // GXTexFilter
    uint8_t minLod16, maxLod16;    // LOD range in 1/16 steps
    uint8_t flags;          // kTexObjMipmap | kTexObjEdgeLod | kTexObjBiasClamp
    int16_t lodBias256;     // LOD bias in 1/256 steps
    uint8_t maxAniso;       // GXAnisotropy (stored only)
    uint8_t tlutFormat;     // GXTlutFmt of tlutData
    uint16_t tlutEntries;   // entries of tlutData
    uint32_t tlutName;      // GXTlut used when tlutData is null
    uint32_t userData;
};
constexpr uint8_t kTexObjMipmap = 1, kTexObjEdgeLod = 2, kTexObjBiasClamp = 4;

struct GXTlutObj {
    const void* data;  // big-endian 16-bit entries
    uint32_t format;   // GXTlutFmt
    uint16_t entries;
};

struct GXLightObj {
    GXColor color;
    float pos[3];
    float dir[3];
    float a[3];  // angle attenuation a0 + a1·cos + a2·cos²
    float k[3];  // distance attenuation k0 + k1·d + k2·d²
};

struct GXFifoObj {
    void* base;
    uint32_t size;
};

struct GXRenderModeObj {
    uint32_t tvMode;        // VITVMode
    uint16_t fbWidth;       // EFB and display-buffer width
    uint16_t efbHeight;
    uint16_t xfbHeight;     // display-buffer height
    uint16_t viXOrigin, viYOrigin, viWidth, viHeight;
    uint32_t xfbMode;       // VIXFBMode
    uint8_t fieldRendering;
    uint8_t antiAliasing;
    uint8_t samplePattern[12][2];
    uint8_t verticalFilter[7];
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480Prog;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXMpal480Prog;

// ---- Set-up -------------------------------------------------------------
GXFifoObj* GXInit(void* fifoBase, uint32_t fifoSize);
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver);
void GXFlush();
void GXDrawDone();
void GXPixModeSync();
void GXSetDrawSync(uint16_t token);
uint16_t GXReadDrawSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();

// ---- Vertex description (command processor) -----------------------------
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
// Packed form used by stored geometry: two bits per attribute from the
// matrix index (bits 0-1) through texture coordinate 7 (bits 24-25).
void GXSetVtxDescPacked(uint32_t packed);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac);
// Arrays hold big-endian data, as stored on the disc.
void GXSetArray(GXAttr attr, const void* base, uint8_t stride);
// Host addition: the byte size of the array last set for attr. Indexed
// reads beyond it give zeros instead of reading past the data. 0 = unknown.
void GXSetArraySize(GXAttr attr, uint32_t bytes);

// ---- Immediate vertices ---------------------------------------------------
void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nverts);
void GXEnd();
inline void GXMatrixIndex1x8(uint8_t i) { gx::ImmPut(i); }
inline void GXPosition3f32(float x, float y, float z) { gx::ImmPut(x, y, z); }
inline void GXPosition2f32(float x, float y) { gx::ImmPut(x, y); }
inline void GXPosition3s16(int16_t x, int16_t y, int16_t z) { gx::ImmPut(x, y, z); }
inline void GXPosition3u16(uint16_t x, uint16_t y, uint16_t z) { gx::ImmPut(x, y, z); }
inline void GXPosition3s8(int8_t x, int8_t y, int8_t z) { gx::ImmPut(x, y, z); }
inline void GXPosition3u8(uint8_t x, uint8_t y, uint8_t z) { gx::ImmPut(x, y, z); }
inline void GXPosition2s16(int16_t x, int16_t y) { gx::ImmPut(x, y); }
inline void GXPosition1x16(uint16_t i) { gx::ImmPut(i); }
inline void GXPosition1x8(uint8_t i) { gx::ImmPut(i); }
inline void GXNormal3f32(float x, float y, float z) { gx::ImmPut(x, y, z); }
inline void GXNormal3s16(int16_t x, int16_t y, int16_t z) { gx::ImmPut(x, y, z); }
inline void GXNormal3s8(int8_t x, int8_t y, int8_t z) { gx::ImmPut(x, y, z); }
inline void GXNormal1x16(uint16_t i) { gx::ImmPut(i); }
inline void GXNormal1x8(uint8_t i) { gx::ImmPut(i); }
inline void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { gx::ImmPut(r, g, b, a); }
inline void GXColor3u8(uint8_t r, uint8_t g, uint8_t b) { gx::ImmPut(r, g, b); }
inline void GXColor1u32(uint32_t rgba) { gx::ImmPut(rgba); }
inline void GXColor1u16(uint16_t v) { gx::ImmPut(v); }
inline void GXColor1x16(uint16_t i) { gx::ImmPut(i); }
inline void GXColor1x8(uint8_t i) { gx::ImmPut(i); }
inline void GXTexCoord2f32(float s, float t) { gx::ImmPut(s, t); }
inline void GXTexCoord1f32(float s) { gx::ImmPut(s); }
inline void GXTexCoord2s16(int16_t s, int16_t t) { gx::ImmPut(s, t); }
inline void GXTexCoord2u16(uint16_t s, uint16_t t) { gx::ImmPut(s, t); }
inline void GXTexCoord2s8(int8_t s, int8_t t) { gx::ImmPut(s, t); }
inline void GXTexCoord2u8(uint8_t s, uint8_t t) { gx::ImmPut(s, t); }
inline void GXTexCoord1x16(uint16_t i) { gx::ImmPut(i); }
inline void GXTexCoord1x8(uint8_t i) { gx::ImmPut(i); }

// Runs a block of commands in the console's display-list format: draw
// commands (with the vertex data of the current descriptor and format),
// NOPs and vertex-cache invalidations are carried out; register loads are
// skipped over. A malformed list stops at the bad command.
void GXCallDisplayList(const void* list, uint32_t nbytes);

// ---- Transform ----------------------------------------------------------
void GXSetProjection(const Mtx44 mtx, GXProjectionType type);
void GXSetProjectionv(const float* values);  // type, then six parameters
void GXGetProjectionv(float* values);        // seven floats
void GXLoadPosMtxImm(const Mtx mtx, uint32_t id);
void GXLoadNrmMtxImm(const Mtx mtx, uint32_t id);
void GXLoadTexMtxImm(const Mtx mtx, uint32_t id, GXTexMtxType type);
void GXSetCurrentMtx(uint32_t id);
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ);
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                         uint32_t field);
void GXGetViewportv(float* values);  // left, top, width, height, near, far
// Depth after the viewport = depth × scale + offset (offset in 0-1 depth units).
void GXSetZScaleOffset(float scale, float offset);
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXSetCullMode(GXCullMode mode);
void GXSetClipMode(uint32_t mode);  // 0 clipping on, 1 off (kept on: the rasterizer always clips)
void GXSetLineWidth(uint8_t width6ths, uint32_t texOffsets);
void GXSetPointSize(uint8_t size6ths, uint32_t texOffsets);
void GXProject(float x, float y, float z, const Mtx mtx, const float* projection, const float* viewport,
               float* sx, float* sy, float* sz);

// ---- Texture coordinates -------------------------------------------------
void GXSetNumTexGens(uint8_t n);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                       GXBool normalize, uint32_t postMtx);

// ---- Lighting -------------------------------------------------------------
void GXSetNumChans(uint8_t n);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz);
void GXInitSpecularDir(GXLightObj* light, float nx, float ny, float nz);
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2);
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2);
void GXInitLightSpot(GXLightObj* light, float cutoffDegrees, GXSpotFn fn);
void GXInitLightDistAttn(GXLightObj* light, float refDistance, float refBrightness, GXDistAttnFn fn);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// ---- Textures ---------------------------------------------------------------
void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlutName);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter);
void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso);
void GXInitTexObjData(GXTexObj* obj, const void* image);
void GXInitTexObjUserData(GXTexObj* obj, uint32_t userData);
// Host addition: attach a palette directly (texture-palette files carry one per image).
void GXInitTexObjTlutData(GXTexObj* obj, const void* tlut, GXTlutFmt format, uint16_t entries);
uint16_t GXGetTexObjWidth(const GXTexObj* obj);
uint16_t GXGetTexObjHeight(const GXTexObj* obj);
uint32_t GXGetTexObjFmt(const GXTexObj* obj);
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj);
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj);
GXBool GXGetTexObjMipMap(const GXTexObj* obj);
const void* GXGetTexObjData(const GXTexObj* obj);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, uint16_t entries);
void GXLoadTlut(const GXTlutObj* tlut, uint32_t tlutName);
// Bytes of a texture of that size and format; with mipmap, levels 0 to maxLod.
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod);

// ---- Texture environment --------------------------------------------------
void GXSetNumTevStages(uint8_t n);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a);
void GXSetTevDirect(GXTevStageID stage);
void GXSetNumIndStages(uint8_t n);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
void GXSetFogColor(GXColor color);

// ---- Pixel engine -----------------------------------------------------------
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetZCompLoc(GXBool beforeTexture);
// While on, every triangle takes the depth plane of the last triangle set up
// before the mode was switched on (a quad over the whole screen then lies at
// that triangle's depth everywhere).
void GXSetCoPlanar(GXBool enable);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, uint8_t alpha);
void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt);
void GXSetDither(GXBool enable);
void GXPokeARGB(uint16_t x, uint16_t y, GXColor color);
void GXPeekARGB(uint16_t x, uint16_t y, GXColor* color);
void GXPokeZ(uint16_t x, uint16_t y, uint32_t z);
void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z);

// ---- Copies out of the EFB ------------------------------------------------
void GXSetCopyClear(GXColor color, uint32_t clearZ);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
uint32_t GXSetDispCopyYScale(float yScale);
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetDispCopyFrame2Field(GXCopyMode mode);
void GXSetCopyFilter(GXBool antiAliasing, const uint8_t samplePattern[12][2], GXBool verticalFilter,
                     const uint8_t filter[7]);
void GXSetCopyClamp(uint32_t clamp);
// Display copy: writes the source rectangle, scaled vertically to the
// destination height, as RGBA8 words (platform::PackRGBA order), one row of
// the destination width after the other. dest must hold width × height × 4
// bytes (GXGetDispBufferSize). With clear the EFB source rectangle is then
// cleared to the copy clear colour and depth.
void GXCopyDisp(void* dest, GXBool clear);
void GXCopyDisp(platform::Framebuffer& dest, GXBool clear);
uint32_t GXGetDispBufferSize(uint16_t width, uint16_t height);
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
// halve: box-filter 2 × 2 source pixels into one texel (a half-size copy).
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool halve);
// Texture copy into dest in the tiled layout of the destination format.
// Depth copies: GX_TF_Z16 stores depth bits 15-8 in the first byte of each
// texel and bits 23-16 in the second, so that the image read as IA8 gives
// the high depth byte as intensity and the middle byte as alpha. GX_TF_Z8
// stores bits 23-16; GX_TF_Z24X8 read as RGBA8 gives R = bits 23-16,
// G = 15-8, B = 7-0 and A = 255. Intensity copies (I4, I8, IA4, IA8) store
// (77 R + 150 G + 29 B + 128) / 256.
void GXCopyTex(void* dest, GXBool clear);
// Host addition: GXCopyTex for a texture drawn into a corner of the EFB
// each frame and read back at once (a shadow). The bytes at dest are those
// GXCopyTex writes. A texture of 4-bit intensity already decoded over the
// destination takes the copied texels in place rather than being decoded
// again, and only the tiles the drawn pixels or its last lit texels fall
// in are written. box (may be null) gets the rectangle of the destination
// holding every texel that is not zero: x0, y0, x1, y1, the last two
// exclusive, all zero when none is. With clear, only the part of the
// source that differs from the copy clear colour is cleared (colour and
// depth): the corner is drawn without depth. Formats other than 4-bit
// intensity and sources reaching outside the EFB are copied as GXCopyTex,
// with the whole destination as box.
void GXHostCopyTexKept(void* dest, GXBool clear, uint16_t box[4]);

// ---- Host access -------------------------------------------------------------
// Resets every state to the values of a freshly initialised GPU and clears
// the EFB; tests start from here.
void GXResetForHost();
// Read access to the EFB colour (RGBA8 words, platform::PackRGBA order) and
// depth (24-bit), 640 × 528 with a row stride of 640.
const uint32_t* GXHostEfbColor();
const uint32_t* GXHostEfbDepth();
// Host addition: bytes texels or palettes may be read from were written by
// the CPU (a dictionary loaded, a movie frame decoded). Textures read from
// them are checked against their bytes after the next GXInvalidateTexAll;
// textures whose memory nobody reports are not read again. Setting up a
// texture or palette object over memory reports it too. Any thread.
void GXHostTexturesWritten(const void* data, size_t bytes);
// Host addition: the draws and copies made between these two calls make a
// texture the game keeps (a composed skin), so they are drawn even in a run
// that draws no pictures (GXHostSetDrawing in gx/sw/SwControls.h). Pairs
// nest.
void GXHostBeginKeptDraws();
void GXHostEndKeptDraws();
// (The software rasterizer's own controls, threads, fast paths and vector
// widths, are in gx/sw/SwControls.h.)

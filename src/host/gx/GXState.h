#pragma once
// The GPU's state, kept as plain records named after the units that own it.
// The GX calls only write these records; a backend reads them when it draws
// or copies, so another backend can be put behind the same calls.
#include <cstdint>

#include "host/gx/GX.h"

namespace gx {

constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 528;
constexpr int kNumDescAttrs = 21;  // matrix indices, position ... texture coordinate 7

// Command processor: how vertices are laid out and where indexed data lives.
struct VtxAttrFmt {
    uint8_t cnt = 0;
    uint8_t type = 0;
    uint8_t frac = 0;
};

struct CpState {
    uint8_t desc[kNumDescAttrs] = {};  // GXAttrType per attribute
    bool nbt = false;                  // normal carries binormal and tangent
    uint8_t nbtIndex3 = 0;             // NBT3: three indices per normal
    VtxAttrFmt fmt[GX_MAX_VTXFMT][kNumDescAttrs] = {};
    const uint8_t* arrayBase[kNumDescAttrs] = {};
    uint32_t arrayStride[kNumDescAttrs] = {};
    uint32_t arraySize[kNumDescAttrs] = {};  // 0: unknown
};

// Transform unit: matrix memory, projection, viewport, texture generation.
struct TexGen {
    uint8_t func = GX_TG_MTX2x4;
    uint8_t src = GX_TG_TEX0;
    uint8_t mtx = GX_IDENTITY;
    bool normalize = false;
    uint8_t postMtx = GX_PTIDENTITY;
};

struct XfState {
    float posMem[64][4] = {};   // position and texture matrices, by row (ids 0-63)
    float nrmMem[32][3] = {};   // normal matrices, by row (id / 3 × 3)
    float postMem[64][4] = {};  // post-transform texture matrices (ids 64-127)
    uint8_t currentPnMtx = 0;
    uint8_t currentTexMtx[8] = {};
    uint32_t projType = GX_PERSPECTIVE;
    float proj[6] = {1, 0, 1, 0, -1, 0};
    float viewport[6] = {0, 0, 640, 480, 0, 1};
    float zScale = 1.0f, zOffset = 0.0f;
    uint8_t numTexGens = 1;
    TexGen texGen[8];
    int scissor[4] = {0, 0, 640, 480};  // left, top, width, height
    uint8_t cullMode = GX_CULL_BACK;
    uint8_t lineWidth = 6, pointSize = 6;  // sixths of a pixel
};

// Lighting: the two colour and two alpha channels and the eight lights.
struct ChanCtrl {
    bool enable = false;
    uint8_t ambSrc = GX_SRC_REG;
    uint8_t matSrc = GX_SRC_VTX;
    uint8_t lightMask = 0;
    uint8_t diffFn = GX_DF_NONE;
    uint8_t attnFn = GX_AF_NONE;
};

struct LightingState {
    uint8_t numChans = 0;
    ChanCtrl ctrl[4];  // colour 0, colour 1, alpha 0, alpha 1
    GXColor amb[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    GXColor mat[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    GXLightObj lights[8] = {};
};

// Texture environment: the sixteen combiner stages, their registers,
// constants and swap tables, then the alpha compare and fog that follow.
struct TevStage {
    uint8_t texCoord = GX_TEXCOORD_NULL;
    uint16_t texMap = GX_TEXMAP_NULL;
    uint8_t channel = GX_COLOR_NULL;
    uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV};
    uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV};
    uint8_t colorOp = GX_TEV_ADD, colorBias = GX_TB_ZERO, colorScale = GX_CS_SCALE_1, colorOut = GX_TEVPREV;
    bool colorClamp = true;
    uint8_t alphaOp = GX_TEV_ADD, alphaBias = GX_TB_ZERO, alphaScale = GX_CS_SCALE_1, alphaOut = GX_TEVPREV;
    bool alphaClamp = true;
    uint8_t kcsel = GX_TEV_KCSEL_1;
    uint8_t kasel = GX_TEV_KASEL_1;
    uint8_t rasSwap = 0, texSwap = 0;
};

struct FogState {
    uint8_t type = GX_FOG_NONE;
    float start = 0, end = 0, nearZ = 0, farZ = 0;
    GXColor color = {0, 0, 0, 0};
};

struct TevState {
    uint8_t numStages = 1;
    TevStage stage[16];
    GXColorS10 reg[4] = {};  // PREV, REG0, REG1, REG2 at the start of each pixel
    GXColor konst[4] = {};
    uint8_t swapTable[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    uint8_t alphaComp0 = GX_ALWAYS, alphaRef0 = 0, alphaOp = GX_AOP_AND, alphaComp1 = GX_ALWAYS, alphaRef1 = 0;
    FogState fog;
    uint8_t numIndStages = 0;
    uint8_t indScale[4][2] = {};
};

// Texture unit: the objects loaded into the eight maps and the palettes.
struct TexState {
    GXTexObj map[8] = {};
    bool loaded[8] = {};
    GXTlutObj tlut[GX_MAX_TLUT] = {};
};

// Pixel engine: depth, blending, write masks, frame-buffer format, copies.
struct PeState {
    uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    bool zEnable = true, zUpdate = true;
    uint8_t zFunc = GX_LEQUAL;
    bool zBeforeTex = true;
    bool coPlanar = false;
    bool colorUpdate = true, alphaUpdate = true;
    bool dstAlphaEnable = false;
    uint8_t dstAlpha = 0;
    uint8_t pixelFmt = GX_PF_RGB8_Z24;
    uint8_t zFmt = GX_ZC_LINEAR;
    GXColor clearColor = {0, 0, 0, 0};
    uint32_t clearZ = GX_MAX_Z24;
    int dispSrc[4] = {0, 0, 640, 480};
    uint16_t dispDstWidth = 640, dispDstHeight = 480;
    int texSrc[4] = {0, 0, 0, 0};
    uint16_t texDstWidth = 0, texDstHeight = 0;
    uint32_t texDstFmt = GX_TF_RGBA8;
    bool texHalve = false;
    uint16_t drawSyncToken = 0;
};

struct GXContext {
    CpState cp;
    XfState xf;
    LightingState light;
    TevState tev;
    TexState tex;
    PeState pe;
    uint32_t generation = 1;  // bumped by every state change; backends cache on it
};

GXContext& Ctx();
inline void Touch() { ++Ctx().generation; }

// A vertex as read from the command stream, before any transform.
struct Vertex {
    float pos[3];
    float nrm[3];
    float binrm[3];
    float tan[3];
    GXColor clr[2];
    float tex[8][2];
    uint8_t pnMtx;
    uint8_t texMtx[8];
};

// What a drawing backend must provide. Every GX call that draws, copies,
// clears or touches the EFB goes to the active backend through these calls
// (from the thread that holds the graphics lock); the backend reads the
// records above. The controls of a particular backend (the software
// rasterizer's threads, fast paths and vector widths) are its own business
// and are not part of this interface.
class Backend {
public:
    virtual ~Backend() = default;
    // A batch of count vertices is about to be sent (GXBegin): a backend may
    // get ready while its vertices are written.
    virtual void Expect(uint32_t count) = 0;
    // Draws count vertices of vertex format fmt, vsize bytes each, as the
    // command stream holds them (GXEnd, and each draw of a display list).
    // rewritten: the caller writes its next batch over these bytes.
    virtual void DrawStream(const GXContext& ctx, uint32_t prim, uint32_t fmt, const uint8_t* data,
                            uint32_t count, uint32_t vsize, bool rewritten) = 0;
    virtual void CopyDisp(const GXContext& ctx, uint32_t* dest, uint32_t destWidth, uint32_t destHeight,
                          bool clear) = 0;
    virtual void CopyTex(const GXContext& ctx, void* dest, bool clear) = 0;
    // GXHostCopyTexKept.
    virtual void CopyTexKept(const GXContext& ctx, void* dest, bool clear, uint16_t* box) = 0;
    virtual void Poke(uint32_t x, uint32_t y, const uint32_t* rgba, const uint32_t* z) = 0;
    virtual void Peek(uint32_t x, uint32_t y, uint32_t* rgba, uint32_t* z) = 0;
    // Clears the whole EFB to the copy clear colour and depth.
    virtual void Clear(const GXContext& ctx) = 0;
    // Texture memory may have changed (GXInvalidateTexAll).
    virtual void InvalidateTextures() = 0;
    // The EFB colour and depth planes, 640 × 528 with a row stride of 640,
    // with every draw made so far in them.
    virtual const uint32_t* Color() = 0;
    virtual const uint32_t* Depth() = 0;
};

// The backend every GX call goes to: the software rasterizer (gx/sw/), the
// one backend built.
Backend& ActiveBackend();

}  // namespace gx

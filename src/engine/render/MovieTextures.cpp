// The movie's frame memory and its drawing: one block holding every frame
// buffer (each its Y, A, Cr and Cb planes, then its picture texture), the
// colour conversion of a finished buffer into the picture, and the quad.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/MemoryMgr.h"
#include "engine/render/Movie.h"
#include "engine/render/device/Gu.h"
#include "host/Framebuffer.h"
#include "host/gx/TexCodec.h"

namespace {

// Applied to the start of the block and to each plane and picture size, so every part laid end to
// end starts on this boundary. GX needs 32-byte alignment for textures, which this covers.
constexpr uint32_t kAlign = 128;
// Draw-sync token of buffer 0; buffer 1 uses the next value. Draw_Bink_textures sends the token
// before its quad and 0 after it, so reading a buffer's token means its quad is still being drawn.
constexpr uint16_t kDrawSyncBase = 0x4444;
// A plane wider than this cannot be a texture.
constexpr uint32_t kMaxPitch = 1024;

// Rounds up to a multiple of `to`, which must not be zero: 641 to a multiple of 4 gives 644, and
// 640 stays as it is.
uint32_t RoundUp(uint32_t n, uint32_t to) { return (n + to - 1) / to * to; }

struct Layout {
    uint32_t y = 0, a = 0, c = 0;  // plane sizes, rounded
    uint32_t yaPitch = 0, cPitch = 0;
    uint32_t picture = 0;          // the picture texture's bytes
    uint32_t frame = 0;            // per frame buffer
};

// Reads which planes are wanted from buffer 0 and uses the result for all buffers, which holds
// because BinkGetFrameBuffersInfo sets them alike. A 640 x 480 movie without alpha takes 307200
// bytes of Y, twice 76800 of chroma and 1228800 of picture, 1689600 per buffer.
Layout CalcLayout(const BINKTEXTURESET& set) {
    const BINKFRAMEBUFFERS& b = set.bink_buffers;
    const BINKFRAMEPLANESET& p = b.Frames[0];
    Layout l;
    if (p.YPlane.Allocate) l.y = RoundUp(b.YABufferWidth * b.YABufferHeight, kAlign);
    if (p.APlane.Allocate) l.a = RoundUp(b.YABufferWidth * b.YABufferHeight, kAlign);
    if (p.cRPlane.Allocate) l.c = RoundUp(b.cRcBBufferWidth * b.cRcBBufferHeight, kAlign);
    l.yaPitch = (p.YPlane.Allocate || p.APlane.Allocate) ? b.YABufferWidth : 0;
    l.cPitch = b.cRcBBufferWidth;
    // RGBA8 textures are stored in tiles of 4 x 4 texels, so both sides are rounded up before the
    // size is taken.
    l.picture = RoundUp(gx::TexLevelSize(RoundUp(b.YABufferWidth, 4), RoundUp(b.YABufferHeight, 4), GX_TF_RGBA8), kAlign);
    l.frame = l.y + l.a + 2 * l.c + l.picture;
    return l;
}

// The clamp is needed because the colour conversion can leave 0..1 for strong chroma. Adding a
// half rounds to the nearest level.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Y uses its full range, so with neutral chroma 0 is black and 255 is white. Chroma of 128 is
// neutral to within one level: Y, Cr and Cb all at 128 give 129, 127, 128.
uint32_t MovieYCrCbToRgba(uint8_t y, uint8_t cr, uint8_t cb, uint8_t a) {
    const float fy = float(y) / 255.0f;
    const float fr = float(cr) / 255.0f;
    const float fb = float(cb) / 255.0f;
    const float r = fy + 1.6f * fr - 0.8f;
    const float g = fy - 0.39216f * fb - 0.81569f * fr + 0.60392f;
    const float b = fy + 2.0f * fb - 1.00392f;
    return platform::PackRGBA(ToByte(r), ToByte(g), ToByte(b), a);
}

// Expects the sizes from BinkGetFrameBuffersInfo to be in the set already. When it fails it leaves
// no block and no plane pointers behind; when it succeeds the caller must call Free_Bink_textures.
bool Create_Bink_textures(BINKTEXTURESET* set) {
    const Layout l = CalcLayout(*set);
    BINKFRAMEBUFFERS& b = set->bink_buffers;
    if (l.yaPitch > kMaxPitch || b.TotalFrames <= 0 || b.TotalFrames > BINKMAXFRAMEBUFFERS) {
        Free_Bink_textures(set);
        return false;
    }
    {
        CMemIdScope id(11);
        // The extra 127 bytes leave room to move the start up to the next boundary.
        set->base = static_cast<uint8_t*>(MemoryMgrMalloc(size_t(l.frame) * uint32_t(b.TotalFrames) + kAlign - 1));
    }
    if (set->base == nullptr) {
        Free_Bink_textures(set);
        return false;
    }
    set->framesize = l.frame;
    set->pictureWidth = RoundUp(b.YABufferWidth, 4);
    set->pictureHeight = RoundUp(b.YABufferHeight, 4);
    // Only the working pointer is aligned. The set keeps the address as allocated, because that is
    // what has to be freed.
    uint8_t* p = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(set->base) + kAlign - 1) / kAlign * kAlign);
    // Texture objects are set up under the GPU lock.
    cGu::WaitUntilHeld();
    for (int i = 0; i < b.TotalFrames; ++i) {
        BINKFRAMEPLANESET& planes = b.Frames[i];
        uint8_t* at = p;
        planes.YPlane.Buffer = planes.YPlane.Allocate ? at : nullptr;
        planes.YPlane.BufferPitch = l.yaPitch;
        at += l.y;
        planes.APlane.Buffer = planes.APlane.Allocate ? at : nullptr;
        planes.APlane.BufferPitch = l.yaPitch;
        at += l.a;
        planes.cRPlane.Buffer = planes.cRPlane.Allocate ? at : nullptr;
        planes.cRPlane.BufferPitch = l.cPitch;
        at += l.c;
        planes.cBPlane.Buffer = planes.cRPlane.Allocate ? at : nullptr;
        planes.cBPlane.BufferPitch = l.cPitch;
        at += l.c;
        // The picture follows the planes in the same block, so a decode into this buffer and its
        // conversion share no memory with the other buffer.
        set->pictureMemory[i] = at;
        std::fill(at, at + l.picture, uint8_t(0));
        GXInitTexObj(&set->picture[i], at, uint16_t(set->pictureWidth), uint16_t(set->pictureHeight), GX_TF_RGBA8,
                     GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&set->picture[i], GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        set->drawing[i] = false;
        p += l.frame;
    }
    cGu::Release();
    return true;
}

// May be called on a set that holds nothing, as the failure paths of Create_Bink_textures do.
// Clearing the pointers makes Sync_Bink_textures and Draw_Bink_textures return early afterwards.
void Free_Bink_textures(BINKTEXTURESET* set) {
    if (set->base != nullptr) MemoryMgrFree(set->base);
    set->base = nullptr;
    for (int i = 0; i < BINKMAXFRAMEBUFFERS; ++i) {
        set->pictureMemory[i] = nullptr;
        set->drawing[i] = false;
        BINKFRAMEPLANESET& planes = set->bink_buffers.Frames[i];
        planes.YPlane.Buffer = planes.APlane.Buffer = planes.cRPlane.Buffer = planes.cBPlane.Buffer = nullptr;
    }
}

void Wait_for_Bink_textures(BINKTEXTURESET* set) {
    const BINKFRAMEBUFFERS& b = set->bink_buffers;
    if (b.TotalFrames <= 0) return;
    // Must pick the same buffer as BinkDoFrame will, or the wait would guard the wrong one.
    uint32_t next = b.FrameNum + 1;
    if (next >= uint32_t(b.TotalFrames)) next = 0;
    // A buffer that has not been drawn since it was last waited for needs no wait, which covers
    // the first frames.
    if (!set->drawing[next]) return;
    // Drawing is synchronous here, so the token has moved on already; the
    // wait is kept for the order it promises.
    while (GXReadDrawSync() == uint16_t(kDrawSyncBase + next)) GXDrawDone();
    set->drawing[next] = false;
}

void Sync_Bink_textures(BINKTEXTURESET* set) {
    // The buffer Bink has finished becomes the picture the quad samples.
    const BINKFRAMEBUFFERS& b = set->bink_buffers;
    const uint32_t index = b.FrameNum;
    if (set->base == nullptr || index >= uint32_t(BINKMAXFRAMEBUFFERS)) return;
    const BINKFRAMEPLANESET& planes = b.Frames[index];
    const uint8_t* y = static_cast<const uint8_t*>(planes.YPlane.Buffer);
    const uint8_t* cr = static_cast<const uint8_t*>(planes.cRPlane.Buffer);
    const uint8_t* cb = static_cast<const uint8_t*>(planes.cBPlane.Buffer);
    const uint8_t* a = static_cast<const uint8_t*>(planes.APlane.Buffer);
    // Y and both chroma planes are required; a missing alpha plane is allowed and makes each pixel
    // opaque.
    if (y == nullptr || cr == nullptr || cb == nullptr) return;
    // Starts as transparent black, which is what stays in the padding columns and rows beyond the
    // movie's own size.
    std::vector<uint32_t> rgba(size_t(set->pictureWidth) * set->pictureHeight, platform::PackRGBA(0, 0, 0, 0));
    for (uint32_t row = 0; row < b.YABufferHeight; ++row) {
        const uint8_t* yRow = y + size_t(row) * planes.YPlane.BufferPitch;
        // Each chroma row serves two picture rows, and each sample two columns: rows 0 and 1 read
        // chroma row 0, rows 2 and 3 read row 1.
        const uint8_t* crRow = cr + size_t(row / 2) * planes.cRPlane.BufferPitch;
        const uint8_t* cbRow = cb + size_t(row / 2) * planes.cBPlane.BufferPitch;
        const uint8_t* aRow = a ? a + size_t(row) * planes.APlane.BufferPitch : nullptr;
        uint32_t* out = rgba.data() + size_t(row) * set->pictureWidth;
        for (uint32_t col = 0; col < b.YABufferWidth; ++col)
            out[col] = MovieYCrCbToRgba(yRow[col], crRow[col / 2], cbRow[col / 2], aRow ? aRow[col] : 255);
    }
    // The pixels were built row by row; this writes them in the tiled layout that GX samples.
    gx::EncodeLevel(rgba.data(), set->pictureWidth, set->pictureHeight, GX_TF_RGBA8, set->pictureMemory[index]);
    // Reports the rewritten memory, since the texture object still has the same address and size
    // as for the frame before.
    GXHostTexturesWritten(set->pictureMemory[index], gx::TexLevelSize(set->pictureWidth, set->pictureHeight, GX_TF_RGBA8));
}

void Draw_Bink_textures(BINKTEXTURESET* set, uint32_t width, uint32_t height, float x, float y, float xScale,
                        float yScale, float alpha) {
    // Values close to either end snap to it, so 0.99 counts as fully opaque and can take the
    // unblended path below. Between them the value is rounded: 0.5 gives 128.
    uint8_t alphaByte;
    if (alpha >= 0.99f) alphaByte = 255;
    else if (alpha <= 0.01f) alphaByte = 0;
    else alphaByte = uint8_t(alpha * 255.0f + 0.5f);
    const uint32_t index = set->bink_buffers.FrameNum;
    if (set->base == nullptr || index >= uint32_t(BINKMAXFRAMEBUFFERS)) return;
    // Tells Wait_for_Bink_textures that this buffer must be waited for before it is decoded into
    // again.
    set->drawing[index] = true;
    GXSetDrawSync(uint16_t(kDrawSyncBase + index));

    GXLoadTexObj(&set->picture[index], GX_TEXMAP0);
    const bool movieAlpha = set->bink_buffers.Frames[index].APlane.Allocate != 0;
    // Blending is used when the movie has alpha or is being faded. Otherwise the quad simply
    // overwrites what is there.
    if (movieAlpha || alphaByte != 255) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    else GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    // The picture's colour as it is; its alpha times the vertex alpha.
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The stage computes d + (1 - c) * a + c * b. With the first three inputs zero, the texture
    // colour passes through unchanged.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Here b is the texture's alpha and c the vertex's, so the result is their product.
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // Describes the vertices in format 3, the one GXBegin names below, and leaves format 0 as
    // Draw_Init set it.
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    // The picture texture is rounded up to whole tiles: sample the movie's part.
    const float u = float(width) / float(set->pictureWidth);
    const float v = float(height) / float(set->pictureHeight);
    // Positions are whole units, cut off towards zero. The far corner is worked out from the
    // unrounded start: y = 60 with 480 lines at 0.75 ends at 420.
    const int16_t x0 = int16_t(x);
    const int16_t y0 = int16_t(y);
    const int16_t x1 = int16_t(x + float(width) * xScale);
    const int16_t y1 = int16_t(y + float(height) * yScale);
    GXBegin(GX_QUADS, GX_VTXFMT3, 4);
    GXPosition3s16(x0, y0, 0);
    // Only the alpha matters here, as the combiner above ignores the vertex colour. All four
    // corners carry the same value, so the fade is even.
    GXColor4u8(alphaByte, alphaByte, alphaByte, alphaByte);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3s16(x1, y0, 0);
    GXColor4u8(alphaByte, alphaByte, alphaByte, alphaByte);
    GXTexCoord2f32(u, 0.0f);
    GXPosition3s16(x1, y1, 0);
    GXColor4u8(alphaByte, alphaByte, alphaByte, alphaByte);
    GXTexCoord2f32(u, v);
    GXPosition3s16(x0, y1, 0);
    GXColor4u8(alphaByte, alphaByte, alphaByte, alphaByte);
    GXTexCoord2f32(0.0f, v);
    GXEnd();
    // Replaces the buffer's token once the quad has been processed, which is what ends the loop in
    // Wait_for_Bink_textures.
    GXSetDrawSync(0);
}

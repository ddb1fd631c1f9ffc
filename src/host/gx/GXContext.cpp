// The state records, the video-mode table and the calls that only
// synchronise (drawing is finished when each call returns).
#include "host/gx/GXState.h"
#include "host/gx/GXTiming.h"

#include "host/Framebuffer.h"

namespace gx {

namespace {
// The one context behind Ctx(); the GX calls share it, so a setting lasts until it is set again or
// GXResetForHost runs.
GXContext g_ctx;
GXFifoObj g_fifo;
}  // namespace

GXContext& Ctx() { return g_ctx; }

}  // namespace gx

using gx::Ctx;

namespace {

// Builds a video mode from the values that differ between modes; the width of 640 and the
// horizontal origin of 40 are common to them.
constexpr GXRenderModeObj MakeMode(uint32_t tv, uint16_t efbH, uint16_t xfbH, uint16_t viY, uint16_t viH,
                                   uint32_t xfb, bool prog) {
    GXRenderModeObj m{};
    m.tvMode = tv;
    m.fbWidth = 640;
    m.efbHeight = efbH;
    m.xfbHeight = xfbH;
    m.viXOrigin = 40;
    m.viYOrigin = viY;
    m.viWidth = 640;
    m.viHeight = viH;
    m.xfbMode = xfb;
    m.fieldRendering = 0;
    m.antiAliasing = 0;
    for (auto& p : m.samplePattern) p[0] = p[1] = 6;
    // Both weight sets add up to 64, so they differ in how far lines are blended, not in total
    // brightness. Progressive modes use the narrow one.
    const uint8_t flicker[7] = {8, 8, 10, 12, 10, 8, 8};
    const uint8_t sharp[7] = {0, 0, 21, 22, 21, 0, 0};
    for (int i = 0; i < 7; ++i) m.verticalFilter[i] = prog ? sharp[i] : flicker[i];
    return m;
}

}  // namespace

GXRenderModeObj GXNtsc480IntDf = MakeMode(VI_TVMODE_NTSC_INT, 480, 480, 0, 480, VI_XFBMODE_DF, false);
GXRenderModeObj GXNtsc480Prog = MakeMode(VI_TVMODE_NTSC_PROG, 480, 480, 0, 480, VI_XFBMODE_SF, true);
// The taller mode: 528 lines, starting 23 lines down.
GXRenderModeObj GXPal528IntDf = MakeMode(VI_TVMODE_PAL_INT, 528, 528, 23, 528, VI_XFBMODE_DF, false);
GXRenderModeObj GXEurgb60Hz480IntDf = MakeMode(VI_TVMODE_EURGB60_INT, 480, 480, 0, 480, VI_XFBMODE_DF, false);
GXRenderModeObj GXEurgb60Hz480Prog = MakeMode(VI_TVMODE_EURGB60_PROG, 480, 480, 0, 480, VI_XFBMODE_SF, true);
GXRenderModeObj GXMpal480IntDf = MakeMode(VI_TVMODE_MPAL_INT, 480, 480, 0, 480, VI_XFBMODE_DF, false);
GXRenderModeObj GXMpal480Prog = MakeMode(VI_TVMODE_MPAL_PROG, 480, 480, 0, 480, VI_XFBMODE_SF, true);

void GXResetForHost() {
    gx::GXContext& c = Ctx();
    // The counter is saved across the reset and then raised. Starting again from its default could
    // repeat an earlier number and make changed state look unchanged.
    const uint32_t gen = c.generation;
    c = gx::GXContext{};
    c.generation = gen + 1;
    for (int s = 0; s < 16; ++s) {
        gx::TevStage& st = c.tev.stage[s];
        // Stages 0 to 7 use the coordinate and map of their own number; stages 8 to 15 start with
        // neither.
        st.texCoord = static_cast<uint8_t>(s < 8 ? s : int(GX_TEXCOORD_NULL));
        st.texMap = static_cast<uint16_t>(s < 8 ? s : int(GX_TEXMAP_NULL));
        st.channel = GX_COLOR0A0;
    }
    for (auto& f : c.cp.fmt) {
        // Every attribute first gets a float format; normals and the two colours are then
        // corrected, so this loop must run first.
        for (auto& a : f) a = gx::VtxAttrFmt{1, GX_F32, 0};
        f[GX_VA_NRM].cnt = GX_NRM_XYZ;
        f[GX_VA_CLR0] = f[GX_VA_CLR1] = gx::VtxAttrFmt{GX_CLR_RGBA, GX_RGBA8, 0};
    }
    gx::ActiveBackend().InvalidateTextures();
    gx::RasterTimer timer;
    // Comes after the defaults are in place, since the clear is given the new context.
    gx::ActiveBackend().Clear(c);
}

// Drops all earlier GX state. The FIFO memory is only noted down, and the returned object is a
// static one that the caller must not free.
GXFifoObj* GXInit(void* fifoBase, uint32_t fifoSize) {
    GXResetForHost();
    gx::g_fifo.base = fifoBase;
    gx::g_fifo.size = fifoSize;
    return &gx::g_fifo;
}

void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver) {
    if (!in || !out) return;
    // Works on a copy, so in and out may be the same object.
    GXRenderModeObj m = *in;
    const uint16_t h2 = static_cast<uint16_t>(hor * 2), v2 = static_cast<uint16_t>(ver * 2);
    // All sizes must stay above zero, or the mode is passed on unchanged. With hor 16 and ver 8, a
    // 640 by 480 mode becomes 608 by 464 and its origin moves from 40, 0 to 56, 8.
    if (h2 < m.fbWidth && v2 < m.efbHeight && v2 < m.xfbHeight && h2 < m.viWidth && v2 < m.viHeight) {
        m.fbWidth = static_cast<uint16_t>(m.fbWidth - h2);
        m.efbHeight = static_cast<uint16_t>(m.efbHeight - v2);
        m.xfbHeight = static_cast<uint16_t>(m.xfbHeight - v2);
        m.viXOrigin = static_cast<uint16_t>(m.viXOrigin + hor);
        m.viYOrigin = static_cast<uint16_t>(m.viYOrigin + ver);
        m.viWidth = static_cast<uint16_t>(m.viWidth - h2);
        m.viHeight = static_cast<uint16_t>(m.viHeight - v2);
    }
    *out = m;
}

// Every read of the EFB waits for the draws before it (the backend's
// business): nothing to wait for here.
void GXFlush() {}
void GXDrawDone() {}
void GXPixModeSync() {}
// The token can be read back at once, as no queued drawing has to reach it first.
void GXSetDrawSync(uint16_t token) { Ctx().pe.drawSyncToken = token; }
uint16_t GXReadDrawSync() { return Ctx().pe.drawSyncToken; }
void GXInvalidateVtxCache() {}
void GXInvalidateTexAll() { gx::ActiveBackend().InvalidateTextures(); }

const uint32_t* GXHostEfbColor() { return gx::ActiveBackend().Color(); }
const uint32_t* GXHostEfbDepth() { return gx::ActiveBackend().Depth(); }

/*
 * Takes the display from the choice of video mode to the flip of each finished frame.
 * InitRenderMode fills sm_oRenderMode, from which Init takes its sizes, so it has to run first. A
 * frame then goes through Begin, the draws and End, which copies the picture into the buffer at
 * sm_NextFrontBufferIndex and lets SwapBuffers show it, pace the frame and turn the index over.
 * smDrawList is -1 whenever no frame is open. The wait and release methods go through the
 * BlockedRendering lock, which keeps threads from using the GPU at the same time.
 */
#include "engine/render/device/Gu.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/render/BlockedRendering.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "host/Framebuffer.h"
#include "host/Panic.h"
#include "host/Settings.h"
#include "host/OSTime.h"
#include "host/Video.h"
#include "engine/render/device/DMABuffer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/homemenu/HomeButtonMenu.h"

GXRenderModeObj cGu::sm_oRenderMode{};
uint8_t* cGu::sm_pFifo = nullptr;
uint32_t cGu::sm_uFrameBufferSize = 0;
platform::Framebuffer* cGu::sm_pDrawBuffer[2] = {nullptr, nullptr};
int cGu::sm_NextFrontBufferIndex = 0;
uint32_t cGu::smWidth = 0;
uint32_t cGu::smHeight = 0;
uint32_t cGu::smStride = 0;
uint8_t* cGu::m_pPrevBackBuffer = nullptr;
uint8_t* cGu::m_pBackBuffer = nullptr;
uint8_t* cGu::m_pDownSample = nullptr;
uint8_t* cGu::m_pZBuffer = nullptr;
bool g_IsLockFPS30 = false;
bool cGu::sm_bFirstFrameRendered = false;
bool cGu::sm_bIsPAL60Mode = false;
bool cGu::sm_bDither = false;
uint32_t cGu::smFrame = 0;
int cGu::smDrawList = -1;
float cGu::sm_fFrameStartTime = 0.0f;
float cGu::sm_fGuFrameTotalTimeMSec = 0.0f;
uint32_t cGu::sm_uGuFrameCounter = 0;
float cGu::sm_fGuAverageFps = 0.0f;
float (*cGu::sm_pfnClock)() = CTimer::GetCurrentTimeInMilliseconds;
uint32_t cGu::sm_uLockReportMs = 10000;

namespace {

// The render mode's own origin, from which the screen position moves it.
uint16_t s_BaseOrigin[2] = {0, 0};

// Waits on the lock run on any thread.
std::atomic<uint32_t> g_lockReports{0};

// The device's buffers live for the whole run: allocated by the first Init
// and kept by any later one.
uint8_t* AllocateOnce(uint8_t*& slot, uint32_t size, bool firstBankOnly, const char* what) {
    if (slot) return slot;
    InitMemoryMgr();  // does nothing once the heaps exist
    slot = static_cast<uint8_t*>(firstBankOnly ? MemOneMalloc(size) : MemOneTwoMalloc(size));
    if (!slot) OS_PANIC("cGu::Init: no memory for the %s (%u bytes)", what, size);
    return slot;
}

void DisplayCopyInto(int index) {
    // The copy also clears the EFB to the colour and depth set by GXSetCopyClear, so anything that
    // still needs the picture in the EFB must read it before this.
    GXCopyDisp(*cGu::sm_pDrawBuffer[index], GX_TRUE);
}

// The two display buffers: the window's pictures.
platform::Framebuffer* AllocateDisplayBuffer(platform::Framebuffer*& slot) {
    if (!slot) slot = new (std::nothrow) platform::Framebuffer;
    if (!slot) OS_PANIC("cGu::Init: no memory for a display buffer");
    return slot;
}

}  // namespace

void cGu::InitRenderMode() {
    // Progressive needs both the user's setting and a cable that can carry it.
    bool progressive = SCGetProgressiveMode() == 1 && VIGetDTVStatus() == 1;
    bool rgb60 = SCGetEuRgb60Mode() != 0;
    uint32_t tv = VIGetTvFormat();
    bool currentProgressive = VIGetScanMode() == VI_SCANMODE_PROG;
    // True when the picture on screen now differs in scan or refresh rate from the one wanted, for
    // example a PAL signal at 50 Hz with the 60 Hz setting on.
    bool changes = progressive != currentProgressive || (tv == VI_TVFORMAT_PAL && rgb60) ||
                   (tv == VI_TVFORMAT_EURGB60 && !rgb60);

    const GXRenderModeObj* mode = nullptr;
    sm_bIsPAL60Mode = false;
    switch (tv) {
        case VI_TVFORMAT_NTSC: mode = progressive ? &GXNtsc480Prog : &GXNtsc480IntDf; break;
        case VI_TVFORMAT_PAL:
        case VI_TVFORMAT_EURGB60:
            if (rgb60) {
                sm_bIsPAL60Mode = true;
                mode = progressive ? &GXEurgb60Hz480Prog : &GXEurgb60Hz480IntDf;
            } else {
                // PAL at 50 Hz has the one interlaced mode here, whatever the progressive setting
                // says.
                mode = &GXPal528IntDf;
            }
            break;
        case VI_TVFORMAT_MPAL: mode = progressive ? &GXMpal480Prog : &GXMpal480IntDf; break;
        default: OSPanic("Gu", __LINE__, "cGu::InitRenderMode: invalid TV format\n");
    }
    GXAdjustForOverscan(mode, &sm_oRenderMode, 0, 0);
    // Kept before SetVideoOffset can overwrite the origin, since later shifts are measured from
    // here.
    s_BaseOrigin[0] = sm_oRenderMode.viXOrigin;
    s_BaseOrigin[1] = sm_oRenderMode.viYOrigin;
    platform::VideoSetPictureShift(0, 0);
    VIConfigure(&sm_oRenderMode);
    VIFlush();
    VIWaitForRetrace();
    if (changes) {
        // Gives the television time to lock on to the new signal: 100 retraces are about 1.7
        // seconds at 60 Hz and 2 seconds at 50 Hz.
        for (int i = 0; i < 100; ++i) VIWaitForRetrace();
    } else if (sm_oRenderMode.tvMode & 1) {
        VIWaitForRetrace();
    }
}

// The arguments are ignored; every size comes from sm_oRenderMode.
void cGu::Init(eDisplayMode, eDisplayTypes, int, int, int, bool) {
    sm_bFirstFrameRendered = false;
    smWidth = sm_oRenderMode.fbWidth;
    smHeight = sm_oRenderMode.efbHeight;
    // Rounds up to a multiple of 16: 640 stays 640, while 650 would become 656.
    smStride = (smWidth + 15u) & ~15u;
    // The host display buffers are the window's 640 × 480 RGBA pictures; the
    // display copy scales the EFB to them.
    sm_uFrameBufferSize = uint32_t(sizeof(uint32_t) * platform::Framebuffer::kWidth * platform::Framebuffer::kHeight);
    AllocateOnce(sm_pFifo, kFifoSize, true, "command FIFO");
    AllocateDisplayBuffer(sm_pDrawBuffer[0]);
    AllocateDisplayBuffer(sm_pDrawBuffer[1]);

    GXInit(sm_pFifo, kFifoSize);
    VISetNextFrameBuffer(sm_pDrawBuffer[sm_NextFrontBufferIndex]);

    // The result is kept because the hold may be refused, and only a hold that was taken may be
    // given back at the end.
    bool held = BlockedRendering::getInstance().holdGraphics("Gu", __LINE__);
    uint16_t xfbHeight = sm_oRenderMode.xfbHeight;
    QvlSetViewport(0.0f, 0.0f, float(smWidth), float(smHeight), 0.0f, 1.0f);
    GXSetScissor(0, 0, smWidth, smHeight);
    GXSetDispCopySrc(0, 0, uint16_t(smWidth), uint16_t(smHeight));
    GXSetDispCopyDst(uint16_t(smWidth), xfbHeight);
    GXSetDispCopyYScale(GXGetYScaleFactor(uint16_t(smHeight), xfbHeight));
    GXSetCopyFilter(sm_oRenderMode.antiAliasing, sm_oRenderMode.samplePattern, GX_TRUE,
                    sm_oRenderMode.verticalFilter);
    GXSetDispCopyGamma(GX_GM_1_0);
    // Antialiasing works only with the 16-bit colour and depth format, so it costs colour
    // precision.
    if (sm_oRenderMode.antiAliasing) GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
    else GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    VIFlush();
    VIWaitForRetrace();

    // Black at the farthest depth, so that whatever is drawn first passes the depth test.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    DisplayCopyInto(sm_NextFrontBufferIndex);
    GXSetDither(GX_TRUE);

    VISetNextFrameBuffer(sm_pDrawBuffer[sm_NextFrontBufferIndex]);
    VIFlush();
    VIWaitForRetrace();
    VISetBlack(false);
    VIFlush();
    sm_bFirstFrameRendered = true;
    VIWaitForRetrace();
    // The first copy cleared the EFB, so this second one fills the same buffer with plain black.
    DisplayCopyInto(sm_NextFrontBufferIndex);
    VISetNextFrameBuffer(sm_pDrawBuffer[sm_NextFrontBufferIndex]);
    VIFlush();
    VIWaitForRetrace();
    // From here the index names the buffer that is not on screen, which the first frame will fill.
    sm_NextFrontBufferIndex = 1 - sm_NextFrontBufferIndex;

    smDrawList = -1;
    VIWaitForRetrace();
    smFrame = 0;

    CMatrix identity;
    QvlSetWorldMatrix(identity, 0);
    ShaderManager::getInstance();
    DMABuffer::getInstance();

    // At 640 by 480 a colour buffer takes 4 bytes a texel, 1,228,800 in all, and the depth buffer
    // 2 bytes a texel, 614,400.
    uint32_t colourSize = GXGetTexBufferSize(uint16_t(smWidth), uint16_t(smHeight), GX_TF_RGBA8, GX_FALSE, 0);
    uint32_t depthSize = GXGetTexBufferSize(uint16_t(smWidth), uint16_t(smHeight), GX_TF_Z16, GX_FALSE, 0);
    AllocateOnce(m_pPrevBackBuffer, colourSize, false, "previous back buffer");
    AllocateOnce(m_pBackBuffer, colourSize, false, "back buffer");
    AllocateOnce(m_pZBuffer, depthSize, false, "depth copy buffer");
    AllocateOnce(m_pDownSample, colourSize, false, "down-sample buffer");

    SetDefaultRenderState();

    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    // Started last, so that the time spent in Init does not count towards the first frame.
    sm_fFrameStartTime = sm_pfnClock();
    sm_fGuFrameTotalTimeMSec = 0.0f;
    sm_uGuFrameCounter = 0;
    if (held) BlockedRendering::getInstance().releaseGraphics();
}

void cGu::SetDefaultRenderState() {
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    // Less-or-equal lets a later pass draw over the same surface at equal depth.
    QvlRenderStateSet(QVLRS_ZCOMPARE, QvlRSValue(GX_LEQUAL));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    GXSetZScaleOffset(1.0f, 0.0f);
}

void cGu::Begin() {
    GXSetDither(sm_bDither);
    if (!sm_oRenderMode.fieldRendering) {
        QvlSetViewport(0.0f, 0.0f, float(smWidth), float(smHeight), 0.0f, 1.0f);
    } else {
        // With field rendering each field holds every other line, so the viewport is shifted
        // according to the field that comes next.
        GXSetViewportJitter(0.0f, 0.0f, float(smWidth), float(smHeight), 0.0f, 1.0f,
                            VIGetNextField());
    }
    GXSetScissor(0, 0, smWidth, smHeight);
    // The CPU may have rewritten vertices or textures since the last frame, and the GPU caches
    // would still serve the old data.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    ++smFrame;
    // A second Begin without an End keeps the open list, although smFrame still counts up. The
    // first frame after Init has smFrame 1 and so list 1.
    if (smDrawList == -1) smDrawList = int(smFrame & 1);
}

void cGu::End() {
    // Without an open frame there is nothing to copy or flip, so a stray call does nothing.
    if (smDrawList == -1) return;
    smDrawList = -1;
    // Drawn before the copy so that the menu is part of the picture shown.
    CHomeButtonMenu::getInstance()->Render();
    DisplayCopyInto(sm_NextFrontBufferIndex);
    // The flip must wait until the GPU has finished the copy, or a half-written buffer could reach
    // the screen.
    GXDrawDone();
    SwapBuffers();
}

void cGu::Sync() {
    if (HasBegun()) End();
}

// The low two bits of tvMode hold the scan mode, so dividing by four leaves the TV format.
bool cGu::IsPal50() { return sm_oRenderMode.tvMode / 4 == VI_TVFORMAT_PAL && !sm_bIsPAL60Mode; }

// At 60 Hz an average of 62 gives two waits, or one with the menu shown; 45 gives one wait, or
// none with the menu; exactly 30 gives none, because the lower limit must be exceeded.
int cGu::PacingRetraces(float averageFps, bool pal50, bool homeMenuShown) {
    float lower = pal50 ? 25.0f : 30.0f;
    float upper = pal50 ? 50.0f : 60.0f;
    int waits = 0;
    if (averageFps >= upper) ++waits;
    if (!homeMenuShown && averageFps > lower) ++waits;
    return waits;
}

void cGu::SwapBuffers() {
    VISetNextFrameBuffer(sm_pDrawBuffer[sm_NextFrontBufferIndex]);
    if (!sm_bFirstFrameRendered) {
        VISetBlack(false);
        sm_bFirstFrameRendered = true;
    }
    VIFlush();

    float now = sm_pfnClock();
    // The start time is taken after the pacing waits, so the sum holds only the work of each
    // frame. Five frames totalling 40 ms average 5 * 1000 / 40 = 125 a second, well above the
    // refresh rate, and that is how PacingRetraces sees there is time to spare.
    sm_fGuFrameTotalTimeMSec += now - sm_fFrameStartTime;
    ++sm_uGuFrameCounter;
    // A sum of 0.0 keeps the last average and goes on summing; the average
    // then covers the frames actually summed.
    if (sm_uGuFrameCounter >= 5 && sm_fGuFrameTotalTimeMSec != 0.0f) {
        sm_fGuAverageFps = float(sm_uGuFrameCounter) * 1000.0f / sm_fGuFrameTotalTimeMSec;
        sm_fGuFrameTotalTimeMSec = 0.0f;
        sm_uGuFrameCounter = 0;
    }

    if (g_IsLockFPS30 && !OSIsFixedClock()) {
        // Whatever the frame took of its two retraces is not waited again.
        static uint32_t s_lastSwapRetrace = 0;
        // Waits at least once. If the last swap was at retrace 100 and the count is now 100, it
        // waits twice, to 102; if the count is already 103, it waits once, to 104. The unsigned
        // difference stays right when the counter wraps.
        do {
            VIWaitForRetrace();
        } while (VIGetRetraceCount() - s_lastSwapRetrace < 2u);
        s_lastSwapRetrace = VIGetRetraceCount();
    } else {
        int waits = PacingRetraces(sm_fGuAverageFps, IsPal50(), CHomeButtonMenu::getInstance()->isActive());
        for (int i = 0; i < waits; ++i) VIWaitForRetrace();
    }

    sm_fFrameStartTime = sm_pfnClock();
    sm_NextFrontBufferIndex = 1 - sm_NextFrontBufferIndex;
}

// Tries the lock about once a millisecond and returns only when it is held. The report timer
// starts with the wait, so a wait shorter than the interval prints nothing.
void cGu::WaitForLock(const char* file, unsigned long line) {
    BlockedRendering& lock = BlockedRendering::getInstance();
    // Going on without the lock would let the caller free or rewrite what
    // another thread is drawing with, so the wait has no end; a holder that
    // never lets go is named at every report interval instead.
    auto lastReport = std::chrono::steady_clock::now();
    while (!lock.holdGraphics(file, line)) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReport >= std::chrono::milliseconds(sm_uLockReportMs)) {
            lastReport = now;
            BlockedRendering::Owner owner = lock.getOwner();
            std::fprintf(stderr, "cGu: still waiting for the graphics lock, held by %s:%lu (%d holds)\n",
                         owner.file ? owner.file : "(unknown)", owner.line, owner.holds);
            // Atomic because several threads can be waiting here at once.
            ++g_lockReports;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uint32_t cGu::GetLockReportCount() { return g_lockReports.load(); }

// The hold is requested under this file's name and line, not those of the caller.
void cGu::WaitUntilHeld() { WaitForLock("Gu", __LINE__); }

void cGu::WaitAndHold() {
    WaitForLock("Gu", __LINE__);
    // Comes after the lock, so no other thread that respects it can queue work between the GPU
    // falling idle and the return. The caller still has the hold and must call Release.
    GXDrawDone();
}

void cGu::Release() { BlockedRendering::getInstance().releaseGraphics(); }

// The hold is gone on return, so this only promises that work queued earlier has finished; another
// thread may queue more at once. Use WaitAndHold when the GPU has to stay idle.
void cGu::WaitUntilIdle() {
    WaitAndHold();
    Release();
}

void cGu::SetVideoOffset(unsigned short x, unsigned short y) {
    sm_oRenderMode.viXOrigin = x;
    sm_oRenderMode.viYOrigin = y;
    // The host's picture moves by the offset from the mode's own origin.
    platform::VideoSetPictureShift(int(x) - int(s_BaseOrigin[0]), int(y) - int(s_BaseOrigin[1]));
    VIConfigure(&sm_oRenderMode);
    VIFlush();
}

// Puts the GX state back to plain values after a movie has been drawn: no indirect texturing, no
// channel swaps and an identity world matrix.
void cGu::PostMovieRender() {
    // Widths are in sixths of a pixel, so 6 is one pixel.
    GXSetLineWidth(6, 0);
    GXSetPointSize(6, 0);
    GXSetNumTexGens(1);
    GXClearVtxDesc();
    GXInvalidateVtxCache();
    GXSetNumChans(0);
    GXInvalidateTexAll();
    for (uint32_t s = 0; s < 16; ++s) {
        GXTevStageID stage = static_cast<GXTevStageID>(s);
        GXSetTevKColorSel(stage, GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(stage, GX_TEV_KASEL_1);
        GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect(stage);
    }
    for (uint32_t t = 0; t < 4; ++t) {
        // All four tables pass the channels straight through, so a stage gets unswapped colours
        // whichever one it selects.
        GXSetTevSwapModeTable(static_cast<GXTevSwapSel>(t), GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    }
    GXSetNumIndStages(0);
    for (uint32_t i = 0; i < 4; ++i) {
        GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(i), GX_ITS_1, GX_ITS_1);
    }
    CMatrix identity;
    QvlSetWorldMatrix(identity, 0);
    // Comes last, after the GX calls above have changed state directly.
    QvlForceStateUpdate();
}

void cGu::ReInitAfterBink(bool) {
    PostMovieRender();
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // Done for its clear, which removes the movie's last picture from the EFB. The buffer it
    // writes is not flipped to here, and the next End copies over it.
    DisplayCopyInto(sm_NextFrontBufferIndex);
    GXSetDispCopyFrame2Field(GX_COPY_PROGRESSIVE);
}

void cGu::WaitVBlank() { VIWaitForRetrace(); }


// Play_Video: the movie player's loop, its skip rule and its scaling.
#include "engine/render/Movie.h"

#include "base/Trace.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "host/OSSystem.h"
#include "host/Video.h"

// The busy wait's step (MovieBink.cpp).
void MovieIdle();

namespace {

// Added to the clock reading taken just before the first frame. A button release counts only when
// the clock is strictly past that sum; an earlier one is read and dropped.
constexpr uint32_t kSkipAfterMs = 2000;
// BinkOpen in MovieBink.cpp leaves its flags parameter unnamed, so this value does not change how
// the host decoder opens a movie.
constexpr uint32_t kOpenFlags = 0x100400;

// Without a clock hook, time is the count of shown frames: 120 frames at 60 Hz give 2000 ms. The
// product is 64-bit because frames times 1000 would overflow 32 bits. MovieBink.cpp falls back in
// the same way, so the skip rule and the frame due times share one clock.
uint32_t MovieNowMs() {
    const MovieHooks& hooks = GetMovieHooks();
    if (hooks.nowMs) return hooks.nowMs();
    const uint32_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
    return uint32_t(uint64_t(platform::VideoShownFrames()) * 1000 / hz);
}

void HandleResets() {
    if (GetMovieHooks().handleResets) GetMovieHooks().handleResets();
}

// The hook's result is dropped. Callers learn that the movie was lost by testing the global Bink
// afterwards.
void HandleDiscErrors(bool forceTest) {
    if (GetMovieHooks().handleDiscErrors) GetMovieHooks().handleDiscErrors(forceTest);
}

bool SkipReleased() { return GetMovieHooks().skipReleased ? GetMovieHooks().skipReleased() : false; }

// Prints nothing for a movie that ended or was skipped, as BinkIsBroken then returns null. After a
// failed decode FrameNum has not moved on, so it names the frame that failed.
void ReportBroken(const char* fileName) {
    if (Bink == nullptr) return;
    if (const char* why = BinkIsBroken(Bink)) OSReport("Movie %s: %s; stopped at frame %u\n", fileName, why, Bink->FrameNum);
}

// The frames of an open movie, until its end or a skip; the number shown.
int PlayFrames(const char* fileName, uint32_t skipTime) {
    int shown = 0;
    for (;;) {
        // Both handlers run before Bink is used in this pass, since they may replace the movie or
        // leave it null. For the same reason the loop reads the global each time and keeps no
        // copy.
        HandleDiscErrors(false);
        HandleResets();
        // A disc error may have closed the movie and failed to reopen it.
        if (Bink == nullptr) break;
        // BinkDoFrame writes into the buffer after the current one, so that buffer's drawing has
        // to be over first.
        Wait_for_Bink_textures(&texture_set);
        if (BinkDoFrame(Bink) != 0) break;
        bool broken = false;
        // Late frames are decoded but not shown.
        while (BinkShouldSkip(Bink)) {
            BinkNextFrame(Bink);
            if (BinkDoFrame(Bink) != 0) {
                broken = true;
                break;
            }
        }
        // The break above leaves only the catch-up loop, so the flag carries the failure out to
        // here.
        if (broken) break;
        // Converts the buffer that the last decode finished, so it belongs after the catch-up loop
        // and before Show_frame. Dropped frames skip this costly step.
        Sync_Bink_textures(&texture_set);
        Draw_Init();
        BinkPlayerBeforeRender();
        Show_frame(Bink, &texture_set);
        ++shown;
        while (BinkWait(Bink)) MovieIdle();
        // Reached once the following frame is due. The quad is already drawn, so the wait holds
        // back only the menu overlay and the copy to the display.
        cGu::PostMovieRender();
        QvlScreenSpaceBegin();
        QvlScreenSpaceEnd();
        CHomeButtonMenu::getInstance()->Render();
        QvlForceStateUpdate();
        Draw_Init();
        BinkPlayerDoneRender(1);
        // FrameNum counts from 1, so equality means the last frame has been shown. With
        // Loop_current non-zero, BinkNextFrame wraps to frame 1 and play goes on.
        if (Loop_current == 0 && Bink->FrameNum == Bink->Frames) break;
        // Read on every shown frame, ahead of the time test, so that a release in the first two
        // seconds is taken now and not left for later.
        const bool released = SkipReleased();
        if (released && MovieNowMs() > skipTime) break;
        CHomeButtonMenu::getInstance()->Update();
        BinkNextFrame(Bink);
    }
    ReportBroken(fileName);
    return shown;
}

}  // namespace

int Play_Video(char* fileName) {
    MARROWFEN_TRACE("Play_Video", fileName);
    g_bBinkMoviePlaying = true;
    CHomeButtonMenu::EnableHomeButtonMenu(false);
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));
    ShaderManager* shaders = ShaderManager::getInstance();
    shaders->bind(SHADER_UNLIT_SINGLETEXTURE);
    shaders->unbind();
    QvlForceStateUpdate();
    Draw_Init();
    // The first copy also clears the framebuffer, so the second puts a cleared picture out before
    // the movie opens.
    BinkPlayerDoneRender(1);
    BinkPlayerDoneRender(1);
    BinkPlayerInit();

    // A movie that does not open gets one disc check (a disc error is shown
    // until the disc reads again) and one more try; then it is skipped.
    Bink = BinkOpen(fileName, kOpenFlags);
    if (Bink == nullptr) {
        HandleDiscErrors(true);
        Bink = BinkOpen(fileName, kOpenFlags);
    }
    int shown = 0;
    if (Bink == nullptr) {
        OSReport("Movie %s: %s; skipped\n", fileName, BinkGetError());
    } else {
        // Resets the resume point to this movie's first frame before the disc check below can need
        // it.
        g_uBinkMovieLastFrame = Bink->FrameNum;
        HandleResets();
        HandleDiscErrors(false);
        // Taken after the disc check, so time spent on an error screen does not count. A clock of
        // 5000 gives 7000, and a release at 7001 skips.
        const uint32_t skipTime = MovieNowMs() + kSkipAfterMs;
        // The result is discarded: this uses up a release left over from before the movie.
        SkipReleased();
        if (Bink != nullptr) {
            // The order matters: this fills in the plane sizes, Create_Bink_textures allocates
            // from them and sets the plane pointers, and registering lets BinkDoFrame write there.
            BinkGetFrameBuffersInfo(Bink, &texture_set.bink_buffers);
            if (Create_Bink_textures(&texture_set)) {
                BinkRegisterFrameBuffers(Bink, &texture_set.bink_buffers);
                set_up_scaling_for_resolution();
                shown = PlayFrames(fileName, skipTime);
                Free_Bink_textures(&texture_set);
            } else {
                OSReport("Movie %s: its %u x %u frames cannot be held; skipped\n", fileName, Bink->Width,
                         Bink->Height);
            }
        }
        // Bink may be null here after a disc error; BinkClose accepts that, as deleting null does
        // nothing.
        BinkClose(Bink);
        Bink = nullptr;
    }
    BinkPlayerDoneRender(1);
    BinkPlayerDoneRender(1);
    g_bBinkMoviePlaying = false;
    return shown > 0 ? 1 : 0;
}

void set_up_scaling_for_resolution() {
    float v = 1.0f;
    // A 480-line movie is shown 360 lines high on a 4:3 screen.
    if (!CHomeButtonMenu::getInstance()->IsWideScreen() && Bink != nullptr && Bink->Height > 0)
        v = 360.0f / float(Bink->Height);
    if (g_binkState == 2) v = 1.0f;
    // The factor may shrink a movie but not enlarge it: 480 lines give 0.75, while 240 lines would
    // give 1.5 and stay at 1.
    Video_adjust = v < 1.0f ? v : 1.0f;
    Width_scale = 1.0f;
    Height_scale = 1.0f;
}

void Show_frame(HBINK bink, BINKTEXTURESET* set) {
    MARROWFEN_TRACE("Show_frame", bink->FrameNum);
    const float w = float(bink->Width);
    const float h = float(bink->Height);
    const float xs = Width_scale;
    const float ys = Height_scale * Video_adjust;
    const float screenWidth = float(cGu::smWidth);
    const float screenHeight = float(cGu::sm_oRenderMode.xfbHeight);
    // Centres the scaled picture, then shifts it by a fraction of its own drawn size. With no
    // shift, a 480-line movie at 0.75 on a 480-line screen is 360 high and starts at y = 60.
    const float x = X_adjust * xs * w + (screenWidth - xs * w) * 0.5f;
    const float y = Y_adjust * ys * h + (screenHeight - ys * h) * 0.5f;
    Draw_Bink_textures(set, bink->Width, bink->Height, x, y, xs, ys, Alpha_level);
}

void Draw_Init() {
    // Orthographic over 640 × 480, top 0, whatever the screen size.
    Mtx44 projection = {};
    const float l = 0.0f, r = 640.0f, t = 0.0f, b = 480.0f, n = 0.0f, f = 10000.0f;
    projection[0][0] = 2.0f / (r - l);
    projection[0][3] = -(r + l) / (r - l);
    // Dividing by t - b, which is negative, makes y grow downwards: 0 maps to 1 and 480 to -1.
    projection[1][1] = 2.0f / (t - b);
    projection[1][3] = -(t + b) / (t - b);
    projection[2][2] = -1.0f / (f - n);
    projection[2][3] = -f / (f - n);
    projection[3][3] = 1.0f;
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // A starting state only: Draw_Bink_textures replaces this combiner with its own before it
    // draws.
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void BinkPlayerInit() {
    // Every later copy with GX_TRUE clears to this opaque black and to the farthest 24-bit depth.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    Draw_Init();
}

void BinkPlayerBeforeRender() {
    const float width = float(cGu::smWidth);
    const float height = float(cGu::smHeight);
    if (cGu::sm_oRenderMode.fieldRendering) GXSetViewportJitter(0.0f, 0.0f, width, height, 0.0f, 1.0f, VIGetNextField());
    else GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
    // Sync_Bink_textures has just rewritten the picture memory, so texels cached from the previous
    // frame would be stale.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

void BinkPlayerDoneRender(int swap) {
    GXCopyDisp(*cGu::sm_pDrawBuffer[cGu::sm_NextFrontBufferIndex], GX_TRUE);
    // Drawing is synchronous on this host: the draw-done wait returns at once.
    GXDrawDone();
    // The swap follows the finished copy, so the buffer handed to the display holds a whole
    // picture.
    if (swap) cGu::SwapBuffers();
}

/*
 * Applies full-screen effects to the finished frame and keeps a 256-step brightness table per
 * colour channel. Effects are requested through setters that only store static state; Apply then
 * copies the frame buffer into textures, draws the picture back through them and clears the
 * requests, so an effect has to be requested again for the next frame. The kept copy of the
 * previous picture feeds motion blur, wobble and heat haze. The tables run separately: init fills
 * them with a straight ramp, setRamp and setGamma choose a new target, and update moves the tables
 * there over the fade time. Until init has run, update changes no table.
 */
#include "engine/render/device/ColourRamp.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/gx/TexCodec.h"
#include "host/gx/sw/SwControls.h"

// Requests for the coming Apply. ClearRequests resets the enable flags alone, so colours,
// strengths and mask pointers keep their last values until a setter or ResetToInitialValues
// replaces them.
bool ColourRamp::m_bAddEnable = false;
RGBA ColourRamp::m_AddRGBA;
bool ColourRamp::m_bModulateEnable = false;
RGBA ColourRamp::m_ModulateRGBA;
bool ColourRamp::m_bMonoEnable = false;
RGBA ColourRamp::m_MonoRGBA;
bool ColourRamp::m_bMBEnable = false;
uint32_t ColourRamp::m_uMBStr = 0;
// Borrowed pointer, not freed here: the texture must outlive the Apply that uses it.
CTexture* ColourRamp::m_pMBMaskTex = nullptr;
bool ColourRamp::m_bMudEnable = false;
uint32_t ColourRamp::m_uMudStr = 0;
bool ColourRamp::m_bDOFEnable = false;
uint32_t ColourRamp::m_uDOFStr = 0;
uint32_t ColourRamp::m_uDOFDist = 0;
bool ColourRamp::m_bOOFEnable = false;
uint32_t ColourRamp::m_uOOFStr = 0;
uint32_t ColourRamp::m_uOOFBrightness = 0;
CTexture* ColourRamp::m_pOOFMaskTex = nullptr;
bool ColourRamp::m_bOOFGreen = false;
uint32_t ColourRamp::m_uOOFBrightRed = 128;
uint32_t ColourRamp::m_uOOFBrightGreen = 128;
uint32_t ColourRamp::m_uOOFBrightBlue = 128;
bool ColourRamp::m_bBloomEnable = false;
uint32_t ColourRamp::m_uBloomMinIntensity = 0;
uint32_t ColourRamp::m_uBloomStr = 0;
bool ColourRamp::m_bWobbleEnable = false;
float ColourRamp::m_fWobbleSpeed = 0.0f;
float ColourRamp::m_fWobbleStr = 0.0f;
bool ColourRamp::m_bHeathazeEnable = false;
bool ColourRamp::m_bHeathazeStr = false;
uint32_t ColourRamp::m_uColStrAlpha = 0;

// Descriptions of the cGu buffers, filled in again after a copy. mDownSampleTexObj changes size:
// half the screen after InitPostProcess, the full screen after CopyBackBuffer.
GXTexObj ColourRamp::mPrevBackBufferTexObj;
GXTexObj ColourRamp::mBackBufferTexObj;
GXTexObj ColourRamp::mBackBufferMonoTexObj;
GXTexObj ColourRamp::mDownSampleTexObj;
GXTexObj ColourRamp::mZBufferTexObj;

// Entries are packed with channel 0 in the top byte, and each table fills its own channel only,
// with 0xFF in the low byte. Step 128 of the straight ramp is 0x800000FF in table 0 and 0x008000FF
// in table 1.
uint32_t ColourRamp::m_auRamp[3][256];
// Null until init has run, so it also serves as the sign that the tables are ready.
float (*ColourRamp::m_pafFadeFrom)[256][4] = nullptr;
float ColourRamp::m_afBlurColourFrom[4];
RGBA ColourRamp::m_BlurColour;
CTexture* ColourRamp::m_pRampTex = nullptr;
int ColourRamp::m_iRampRow = 0;
float ColourRamp::m_fGamma = 0.0f;
float ColourRamp::m_fFadeDuration = 0.0f;
float ColourRamp::m_fFadeLeft = 0.0f;
bool ColourRamp::m_bRampDirty = false;

namespace {

// The composed quad is skipped until a frame has been through the pass.
bool g_colcheck = false;
// The previous back buffer holds the picture of the last frame (the
// copy is skipped in frames without effects).
bool g_prevValid = false;

// The screen row the wobble is centred on, and the direction it is travelling.
float g_wobblePhase = 0.0f;
bool g_wobbleDown = false;

constexpr int kMaxHazeColumns = 16;
float rHaze = 3.0f;
float rHazeWobble = 0.5f;
int HeatHazeYOffs[kMaxHazeColumns];
int HeatHazeWad[kMaxHazeColumns];
int g_hazeColumns = 0;
// A sideways nudge of 0 to 2 pixels shared by the haze columns.
int xodd = 0;
bool g_hhfirst = true;
uint8_t g_heathazecol = 255;

uint32_t Width() { return cGu::smWidth; }
uint32_t Height() { return cGu::smHeight; }

// Two pixels each way is the least that still gives the half-size copy one pixel.
bool BuffersReady() {
    return cGu::m_pPrevBackBuffer && cGu::m_pBackBuffer && cGu::m_pDownSample && cGu::m_pZBuffer && Width() >= 2 &&
           Height() >= 2;
}

// Truncation toward zero that stays defined for any float.
int Trunc(float v) {
    // The negated comparison also catches NaN, which becomes 0; converting a float outside the
    // range of int would be undefined.
    if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return static_cast<int>(v);
}

uint8_t Byte(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
// With the int version alone, a very large unsigned value would turn negative and come out as 0
// instead of 255.
uint8_t Byte(uint32_t v) { return uint8_t(v > 255 ? 255 : v); }

// A random integer 0 to k - 1 from the program-wide generator.
int RandomBelow(int k) { return int((int64_t(base::Random()) * k) >> 31); }

// Describes memory already holding a picture and copies no pixels. Coordinates clamp at the edges
// and there are no mipmaps.
void InitView(GXTexObj* obj, void* image, uint32_t w, uint32_t h, uint32_t format, GXTexFilter filter) {
    GXInitTexObj(obj, image, uint16_t(w), uint16_t(h), format, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(obj, filter, filter);
}

// Copies the whole screen and leaves the frame buffer uncleared, so drawing can go on over it.
// With halve set the hardware averages blocks of two by two pixels, so w and h must then be half
// the screen size.
void CopyPicture(void* dest, uint32_t w, uint32_t h, uint32_t format, bool halve) {
    GXSetTexCopySrc(0, 0, uint16_t(Width()), uint16_t(Height()));
    GXSetTexCopyDst(uint16_t(w), uint16_t(h), format, halve ? GX_TRUE : GX_FALSE);
    GXCopyTex(dest, GX_FALSE);
}

}  // namespace

// ---- Requests ------------------------------------------------------------------

void ColourRamp::SetAddEffect(bool enable, RGBA colour) {
    m_bAddEnable = enable;
    m_AddRGBA = colour;
}

void ColourRamp::SetModulateEffect(bool enable, RGBA colour) {
    m_bModulateEnable = enable;
    m_ModulateRGBA = colour;
}

// A null tint keeps the colour of an earlier request.
void ColourRamp::SetMonochromeEffect(bool enable, RGBA* tint) {
    m_bMonoEnable = enable;
    if (tint) m_MonoRGBA = *tint;
}

void ColourRamp::SetMBEffect(bool enable, int strength, float, CTexture* mask, int, float, bool) {
    m_bMBEnable = enable;
    m_pMBMaskTex = mask;
    float f = float(strength) / 128.0f;
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 0.95f) f = 0.95f;
    m_uMBStr = uint32_t(255.0f * f);
}

// Mud goes through the motion blur request and replaces it, mask included, so a call with enable
// false also cancels a blur requested earlier in the frame.
void ColourRamp::SetMudEffect(bool enable, int strength) {
    m_bMudEnable = enable;
    m_uMudStr = uint32_t(strength < 0 ? 0 : strength);
    SetMBEffect(enable, strength, 0.0f, nullptr, 1, 0.0f, false);
}

void ColourRamp::SetDOFEffect(bool enable, unsigned char strength, unsigned char distance) {
    m_bDOFEnable = enable;
    m_uDOFStr = strength;
    m_uDOFDist = distance;
}

// The per-channel brightness is worked out later, in ApplyColorRampEffect, and follows these
// values only when a mask is given.
void ColourRamp::SetOutOfFocusEffect(bool enable, int strength, CTexture* mask, int brightness, bool green) {
    m_bOOFEnable = enable;
    m_uOOFStr = Byte(strength);
    m_pOOFMaskTex = mask;
    m_uOOFBrightness = Byte(brightness);
    m_bOOFGreen = green;
}

void ColourRamp::SetWobbleEffect(bool enable, float speed, float strength) {
    m_bWobbleEnable = enable;
    m_fWobbleSpeed = speed;
    m_fWobbleStr = strength;
}

void ColourRamp::SetHeatHazeEffect(bool enable, bool strong) {
    m_bHeathazeEnable = enable;
    m_bHeathazeStr = strong;
}

void ColourRamp::SetBloomEffect(bool enable, int minIntensity, int strength, int, int, bool) {
    m_bBloomEnable = enable;
    m_uBloomMinIntensity = Byte(minIntensity);
    m_uBloomStr = Byte(strength);
}

// The first enabled request wins, and 3 means none. The answer holds only while requests stand:
// after ClearRequests it is 3.
int ColourRamp::GetColorAdjustMode() {
    if (m_bAddEnable) return 0;
    if (m_bModulateEnable) return 1;
    if (m_bMonoEnable) return 2;
    return 3;
}

void ColourRamp::ClearRequests() {
    m_bMudEnable = m_bHeathazeEnable = m_bMonoEnable = m_bAddEnable = m_bModulateEnable = false;
    m_bWobbleEnable = m_bBloomEnable = m_bOOFEnable = m_bDOFEnable = m_bMBEnable = false;
}

// ---- The pass ------------------------------------------------------------------------

void ColourRamp::Apply() {
    // Adding or modulating at alpha 0 gives the picture back as it is (the
    // time cycle asks for it so outdoors by day): no full-screen pass for it.
    if (m_bAddEnable && m_AddRGBA.alpha == 0) m_bAddEnable = false;
    if (m_bModulateEnable && m_ModulateRGBA.alpha == 0) m_bModulateEnable = false;
    // These effects share the one composed quad; monochrome, wobble and haze do their own drawing.
    const bool compose =
        m_bAddEnable || m_bModulateEnable || m_bMBEnable || m_bDOFEnable || m_bOOFEnable || m_bBloomEnable;
    const bool any = compose || m_bMonoEnable || m_bWobbleEnable || m_bHeathazeEnable;
    if (!any || !BuffersReady()) {
        // With no effect the composed quad would give back the picture as it
        // is: the copies and the quad are skipped, and only the states the
        // pass leaves behind are set.
        QvlRenderStateSetValue(QVLRS_ZTEST, 0);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ALPHATEST, 1);
        // Set here too, so that the first frame with an effect after a plain one draws its quad at
        // once.
        g_colcheck = true;
        // No copy was made this frame, so the stored picture is out of date and must not feed the
        // motion blur.
        g_prevValid = false;
        ClearRequests();
        return;
    }

    QvlScreenSpaceBegin();
    NrRenderer::PushRenderStateBlend();
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    NrRenderer::PushAndSetRenderState(QVLRS_FOGENABLE, QvlRSValue(0));

    // Monochrome comes first so that the copies made by InitPostProcess hold the tinted picture
    // and later effects build on it. It borrows the down-sample buffer, which InitPostProcess
    // overwrites, so the quad has to be drawn before that.
    if (m_bMonoEnable) {
        CopyPicture(cGu::m_pDownSample, Width(), Height(), GX_TF_I8, false);
        InitView(&mBackBufferMonoTexObj, cGu::m_pDownSample, Width(), Height(), GX_TF_I8, GX_LINEAR);
        GXLoadTexObj(&mBackBufferMonoTexObj, GX_TEXMAP0);
        // One and zero replace the picture outright instead of mixing with it.
        NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
        NrRenderer::DrawQuad2d(0.0f, 0.0f, 1.0f, 1.0f, m_MonoRGBA.red, m_MonoRGBA.green, m_MonoRGBA.blue,
                               m_MonoRGBA.alpha, nullptr, false, 3, 0);
    }

    // Depth of field alone (outdoors, most frames) is done on the frame
    // buffer in place: the same picture as the composed quad without its
    // three copies and its full-screen program.
    const bool dofOnly = m_bDOFEnable && !m_bAddEnable && !m_bModulateEnable && !m_bMBEnable && !m_bOOFEnable &&
                         !m_bBloomEnable;
    if (dofOnly) {
        // Read before the next call, which sets g_colcheck; reading it afterwards would let the
        // blur run on the very first frame.
        const bool blur = g_colcheck;
        // Draws nothing without compose, but still updates the states and derived values.
        ApplyColorRampEffect(false);
        // The distance forms a 24-bit depth limit: 0 gives 0xFF0100 and 254 gives 0xFFFF00. A
        // distance of 255 would give 0x1000000, past the largest 24-bit depth, so it is left out.
        if (blur && m_uDOFDist < 255) {
            GXHostDepthBlur(Width(), Height(), 0xFF0000u + ((m_uDOFDist + 1u) << 8), uint8_t(255 - Byte(m_uDOFStr)));
        }
    } else {
        if (compose) {
            // Motion blur after a frame without effects has no previous picture:
            // it blends this one with itself.
            if (m_bMBEnable && g_colcheck && !g_prevValid) CopyToPrevious();
            InitPostProcess();
        }
        ApplyColorRampEffect(compose);
    }

    // The previous picture is kept for the wobble, the haze and next frame's
    // motion blur; after a frame of depth of field alone the blur starts
    // from its own picture, as after a frame without effects.
    if (!dofOnly || m_bWobbleEnable || m_bHeathazeEnable) CopyToPrevious();
    else g_prevValid = false;

    // Wobble and haze both sample the copy taken just before, so the haze does not pick up the
    // wobble, and next frame's motion blur starts from a picture without either.
    if (m_bWobbleEnable) ApplyWobbleEffect();
    if (m_bHeathazeEnable) ApplyHeatHaze(m_bHeathazeStr);

    NrRenderer::PopRenderStateBlend();
    NrRenderer::PopRenderStateAll();
    QvlScreenSpaceEnd();
    ClearRequests();
}

// Takes the three inputs of the composed quad: the full picture, a half-size one and the depth. It
// must run before ApplyColorRampEffect(true), which binds them.
void ColourRamp::InitPostProcess() {
    const uint32_t w = Width(), h = Height();
    CopyPicture(cGu::m_pBackBuffer, w, h, GX_TF_RGBA8, false);
    CopyPicture(cGu::m_pDownSample, w / 2, h / 2, GX_TF_RGBA8, true);
    CopyPicture(cGu::m_pZBuffer, w, h, GX_TF_Z16, false);
    // Makes the copies finish before later drawing samples them.
    GXPixModeSync();
    InitView(&mDownSampleTexObj, cGu::m_pDownSample, w / 2, h / 2, GX_TF_RGBA8, GX_LINEAR);
    InitView(&mBackBufferTexObj, cGu::m_pBackBuffer, w, h, GX_TF_RGBA8, GX_NEAR);
    // Depth is copied as Z16 but read as IA8, which has the same texel size and tiling, so a
    // shader gets the two depth bytes as intensity and alpha. Filtering stays at nearest because
    // blending the bytes separately would produce false depths.
    InitView(&mZBufferTexObj, cGu::m_pZBuffer, w, h, GX_TF_IA8, GX_NEAR);
}

void ColourRamp::CopyToPrevious() {
    CopyPicture(cGu::m_pPrevBackBuffer, Width(), Height(), GX_TF_RGBA8, false);
    InitView(&mPrevBackBufferTexObj, cGu::m_pPrevBackBuffer, Width(), Height(), GX_TF_RGBA8, GX_NEAR);
    g_prevValid = true;
}

// Puts a full-size picture in the down-sample buffer, replacing the half-size one, so that buffer
// must have room for a whole RGBA8 screen. Without buffers it does nothing.
void ColourRamp::CopyBackBuffer() {
    if (!BuffersReady()) return;
    CopyPicture(cGu::m_pDownSample, Width(), Height(), GX_TF_RGBA8, false);
    InitView(&mDownSampleTexObj, cGu::m_pDownSample, Width(), Height(), GX_TF_RGBA8, GX_NEAR);
}

void ColourRamp::ApplyColorRampEffect(bool compose) {
    GXInitTexObjFilter(&mDownSampleTexObj, GX_LINEAR, GX_LINEAR);
    if (compose) {
        GXLoadTexObj(&mDownSampleTexObj, GX_TEXMAP0);
        GXLoadTexObj(&mBackBufferTexObj, GX_TEXMAP1);
        GXLoadTexObj(&mZBufferTexObj, GX_TEXMAP2);
    }
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 0);
    QvlRenderStateSetValue(QVLRS_ALPHATEST, 0);
    // The previous picture is bound only when the quad below will be drawn, and Apply has made
    // sure by then that it holds a picture.
    if (compose && m_bMBEnable && g_colcheck) {
        GXLoadTexObj(&mPrevBackBufferTexObj, GX_TEXMAP6);
        if (m_pMBMaskTex) GXLoadTexObj(m_pMBMaskTex->GetTexObj(0), GX_TEXMAP7);
    }
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);

    RGBA c;
    if (m_bModulateEnable) c = m_ModulateRGBA;
    else if (m_bAddEnable) c = m_AddRGBA;
    if (m_bOOFEnable && m_pOOFMaskTex) {
        if (compose) GXLoadTexObj(m_pOOFMaskTex->GetTexObj(0), GX_TEXMAP3);
        const int b = int(m_uOOFBrightness);
        // The green tint raises green and lowers the other two: brightness 100 gives 90, 130, 90.
        // Byte clamps the results, so brightness 5 gives red 0, not a wrapped value.
        m_uOOFBrightRed = Byte(m_bOOFGreen ? b - 10 : b);
        m_uOOFBrightGreen = Byte(m_bOOFGreen ? b + 30 : b);
        m_uOOFBrightBlue = Byte(m_bOOFGreen ? b - 10 : b);
    } else {
        m_uOOFBrightRed = m_uOOFBrightGreen = m_uOOFBrightBlue = 128;
    }
    // Kept apart because the alpha of the quad's vertices carries the depth of field strength
    // instead.
    m_uColStrAlpha = c.alpha;

    if (compose && g_colcheck) {
        // The colour is scaled by its own alpha beforehand: red 200 at alpha 128 becomes 100.
        const uint8_t r = uint8_t(c.red * c.alpha / 255), g = uint8_t(c.green * c.alpha / 255),
                      b = uint8_t(c.blue * c.alpha / 255);
        NrRenderer::DrawQuad2d(0.0f, 0.0f, 1.0f, 1.0f, r, g, b, uint8_t(255 - Byte(m_uDOFStr)), nullptr, false, 1,
                               0);
    }
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    QvlRenderStateSetValue(QVLRS_ALPHATEST, 1);
    // Set after the quad, so the first pass since RestartPass leaves it out and later ones draw
    // it.
    g_colcheck = true;
}

// ---- Wobble and heat haze -------------------------------------------------------------

void ColourRamp::ApplyWobbleEffect() {
    const int w = int(Width()), h = int(Height());
    const float fw = float(w), fh = float(h);
    // The centre moves by the speed once per frame and turns round when it is no longer strictly
    // between the top and the bottom.
    g_wobblePhase += g_wobbleDown ? -m_fWobbleSpeed : m_fWobbleSpeed;
    if (!(g_wobblePhase < fh) || !(g_wobblePhase > 0.0f)) g_wobbleDown = !g_wobbleDown;
    // A runaway phase (a huge speed) is brought back on screen.
    if (!(g_wobblePhase > -1.0e6f && g_wobblePhase < 1.0e6f)) g_wobblePhase = 0.0f;

    GXLoadTexObj(&mPrevBackBufferTexObj, GX_TEXMAP0);
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    // The strips take the picture at full brightness (the sampling shader
    // multiplies by the vertex colour), half over the undistorted one.
    constexpr uint8_t kGrey = 255, kAlpha = 128;
    constexpr float kPi = 3.14159265358979f;
    // Strips are 64 pixels wide and start 18 pixels left of the screen: at width 640 there are 11,
    // the last running from 622 to 686.
    for (int x = -18; x < w + 18; x += 64) {
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRISTRIP;
        NrRenderer::DrawPrimitive2dBegin(nullptr);
        const float u0 = float(x) / fw, u1 = float(x + 64) / fw;
        for (int y = 0; y <= h; y += 48) {
            const int d = Trunc(std::fabs(float(y) - g_wobblePhase));
            // The shift is nothing at the centre row, grows with distance and changes sign half a
            // screen away. At height 480 and strength 0.5, a row 120 pixels off shifts by 120 *
            // 0.5 * cos(45 degrees), which truncates to 42.
            const int o = Trunc(float(d) * m_fWobbleStr * std::cos(kPi * float(d) / fh));
            const int q = o >> 4;
            const float left = int64_t(x) + q < 0 ? 0.0f : float(int64_t(x) + o);
            const float right = int64_t(x) + q + 64 > w ? float(x + 64) : float(int64_t(x) + 64 + o);
            const float v = float(y) / fh;
            // Positions are shifted while texture coordinates are not; that difference is what
            // bends the picture.
            NrRenderer::DrawVertex2dSetAll(left / fw, v, u0, v, kGrey, kGrey, kGrey, kAlpha, true);
            NrRenderer::DrawVertex2dSetAll(right / fw, v, u1, v, kGrey, kGrey, kGrey, kAlpha, true);
        }
        NrRenderer::DrawPrimitive2dEnd(3, 0);
    }
}

void ColourRamp::HeatHazeSetup() {
    // Columns stand 96 pixels apart: width 640 gives 13 / 2 + 1 = 7. The cap protects the fixed
    // arrays and first takes effect at width 1536, where the sum gives 17.
    g_hazeColumns = int(Width() / 48) / 2 + 1;
    if (g_hazeColumns > kMaxHazeColumns) g_hazeColumns = kMaxHazeColumns;
    // A zero offset makes each column draw fresh values on the first haze frame, since at least 1
    // is subtracted before the test.
    std::memset(HeatHazeYOffs, 0, sizeof HeatHazeYOffs);
    std::memset(HeatHazeWad, 0, sizeof HeatHazeWad);
}

// Draws narrow strips of the stored picture that drift upwards, pinched and widened row by row.
// Needs CopyToPrevious to have run in this pass.
void ColourRamp::ApplyHeatHaze(bool strong) {
    // The column count is worked out once and then kept until RestartPass asks for a new setup.
    if (g_hhfirst) {
        HeatHazeSetup();
        g_hhfirst = false;
    }
    rHaze += rHazeWobble;
    const float m = strong ? 4.0f : 2.0f;
    if (rHaze > m || rHaze < -(m - 1.0f)) rHazeWobble = -rHazeWobble;
    const int k = strong ? 11 : 4;
    for (int c = 0; c < g_hazeColumns; ++c) {
        // A column rises 1 to 4 pixels a frame, or 1 to 11 when strong.
        HeatHazeYOffs[c] -= RandomBelow(k) + 1;
        if (HeatHazeYOffs[c] > 0) continue;
        // 64 is also the spacing of the strip's rows, so a restarted column puts its rows back on
        // the same grid. The extra width of 0 to 39 makes the sampled strip 48 to 87 pixels wide,
        // inside the 96 between columns.
        HeatHazeYOffs[c] = 64;
        HeatHazeWad[c] = RandomBelow(40);
        if (c == 0) {
            const int32_t v = (base::Random() & 0xFFFF) ^ 0x3FFF;
            // Keeping just the low bit of the old value before adding 0 or 1 holds the nudge at 0
            // to 2.
            xodd = (xodd & 1) + (((v >> 1) - (v & 0x3FFF)) < 0 ? 1 : 0);
        }
    }

    GXLoadTexObj(&mPrevBackBufferTexObj, GX_TEXMAP0);
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHATEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_RESERVED9, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    NrRenderer::PushAndSetRenderState(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    NrRenderer::PushAndSetRenderState(QVLRS_FOGENABLE, QvlRSValue(0));

    const int h = int(Height());
    const float fw = float(Width()), fh = float(h);
    for (int c = 0; c < g_hazeColumns; ++c) {
        const int x = xodd + 24 + 96 * c;
        const int off = HeatHazeYOffs[c], wad = HeatHazeWad[c];
        // The strip fades in and out over its travel: offset 64 gives 255, folded to 0; 33 gives
        // 131, folded to 124; 32 gives 127; 1 gives 3. The jump back to 64 and the new width
        // therefore happen while the strip is nearly invisible.
        int a = 255 * off / 64;
        if (a > 128) a = 255 - a;
        const uint8_t alpha = uint8_t(a < 0 ? 0 : (a > 128 ? 128 : a));
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRISTRIP;
        NrRenderer::DrawPrimitive2dBegin(nullptr);
        for (int y = 0; y < h; y += 64) {
            // Neighbouring rows get opposite shifts. With rHaze at 3.5 the first row gets -3 and
            // moves its edges inwards, the next gets 3 and moves them outwards, while the sampled
            // columns stay put.
            const int s = ((y / 64) & 1) ? Trunc(rHaze) : Trunc(-rHaze);
            const float py = float(y + off) / fh;
            NrRenderer::DrawVertex2dSetAll(float(x - s - 1) / fw, py, float(x) / fw, py, g_heathazecol,
                                           g_heathazecol, g_heathazecol, alpha, true);
            NrRenderer::DrawVertex2dSetAll(float(x + s + wad + 47) / fw, py, float(x + wad + 48) / fw, py,
                                           g_heathazecol, g_heathazecol, g_heathazecol, alpha, true);
        }
        NrRenderer::DrawPrimitive2dEnd(3, 0);
    }
    // Must match the seven pushes above, or the states Apply saved would be popped wrongly.
    for (int i = 0; i < 7; ++i) NrRenderer::PopRenderState();
}

// ---- Start-up values -------------------------------------------------------------------

void ColourRamp::RestartPass() {
    // Leaves requests alone. The haze arrays are not cleared here; g_hhfirst makes the next
    // ApplyHeatHaze do that through HeatHazeSetup.
    g_colcheck = g_prevValid = false;
    g_wobblePhase = 0.0f;
    g_wobbleDown = false;
    rHaze = 3.0f;
    rHazeWobble = 0.5f;
    xodd = 0;
    g_hhfirst = true;
    g_hazeColumns = 0;
}

void ColourRamp::ResetToInitialValues() {
    ClearRequests();
    m_AddRGBA = m_ModulateRGBA = m_MonoRGBA = RGBA{};
    m_uMBStr = m_uMudStr = m_uDOFStr = m_uDOFDist = m_uOOFStr = m_uOOFBrightness = 0;
    m_pMBMaskTex = m_pOOFMaskTex = nullptr;
    m_bOOFGreen = m_bHeathazeStr = false;
    m_uOOFBrightRed = m_uOOFBrightGreen = m_uOOFBrightBlue = 128;
    m_uBloomMinIntensity = m_uBloomStr = m_uColStrAlpha = 0;
    m_fWobbleSpeed = m_fWobbleStr = 0.0f;
    RestartPass();
    m_pRampTex = nullptr;
    m_iRampRow = 0;
    m_fGamma = m_fFadeDuration = m_fFadeLeft = 0.0f;
    // Lets init run again and refill the tables, which keep their old contents until then.
    m_pafFadeFrom = nullptr;
}

// ---- The colour ramp ------------------------------------------------------------------------

namespace {

float g_fadeFrom[3][256][4];

// The ramp texture's row as RGBA8 words (platform order: red in the low
// byte); false when the texture cannot be read.
bool ReadRampRow(const CTexture& tex, int row, uint32_t out[32]) {
    const GXTexObj* obj = tex.GetTexObj(0);
    // The width must be exactly 32 because out has room for 32 words.
    if (!obj->image || obj->width != 32 || row < 0 || row >= obj->height) return false;
    // The whole level is decoded to get one row, a cost update pays on each call while a fade
    // runs.
    std::vector<uint32_t> texels(size_t(obj->width) * obj->height);
    gx::Palette pal;
    pal.data = static_cast<const uint8_t*>(obj->tlutData);
    pal.format = obj->tlutFormat;
    pal.entries = obj->tlutEntries;
    gx::DecodeLevel(static_cast<const uint8_t*>(obj->image), obj->width, obj->height, obj->format, pal,
                    texels.data());
    std::memcpy(out, texels.data() + size_t(row) * 32, 32 * sizeof(uint32_t));
    return true;
}

// Channel 0 is the top byte here, whereas the words from ReadRampRow have red in the lowest:
// Component(0x112233FF, 1) is 0x22.
uint8_t Component(uint32_t packed, int ch) { return uint8_t(packed >> (24 - 8 * ch)); }

}  // namespace

void ColourRamp::init() {
    // A second call changes nothing, so a ramp already set survives it.
    if (m_pafFadeFrom) return;
    m_pafFadeFrom = g_fadeFrom;
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 256; ++i) m_auRamp[ch][i] = (uint32_t(i) << (24 - 8 * ch)) | 0xFFu;
    m_BlurColour = RGBA{0, 0, 0, 255};
    m_bRampDirty = true;
}

// Rows count from 1; row 0, a null name or an unsuitable texture selects the straight ramp and
// returns 0. The tables themselves change only in update.
int ColourRamp::setRamp(const char* name, int row, float fadeSeconds) {
    m_bRampDirty = true;
    m_fFadeDuration = m_fFadeLeft = fadeSeconds > 0.0f ? fadeSeconds : 0.0f;
    // The fade starts from the tables as they stand, even halfway through an earlier fade, so the
    // picture does not jump.
    if (m_pafFadeFrom) {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i)
                for (int k = 0; k < 4; ++k)
                    m_pafFadeFrom[ch][i][k] = float(Component(m_auRamp[ch][i], k)) / 255.0f;
    }
    const uint8_t blur[4] = {m_BlurColour.red, m_BlurColour.green, m_BlurColour.blue, m_BlurColour.alpha};
    for (int k = 0; k < 4; ++k) m_afBlurColourFrom[k] = float(blur[k]) / 255.0f;

    CTexture* tex = nullptr;
    if (name && row > 0 && GetRenderHooks().frontEndTexture) tex = GetRenderHooks().frontEndTexture(name);
    if (tex && tex->GetTexObj(0)->width == 32 && row - 1 < int(tex->GetTexObj(0)->height)) {
        m_pRampTex = tex;
        m_iRampRow = row - 1;
        return 1;
    }
    m_pRampTex = nullptr;
    m_iRampRow = 0;
    return 0;
}

void ColourRamp::setGamma(float gamma) {
    // Written as a negated test so that NaN also becomes 0.
    if (!(gamma > 0.0f)) gamma = 0.0f;
    if (gamma > 1.0f) gamma = 1.0f;
    m_fGamma = gamma;
    m_bRampDirty = true;
}

void ColourRamp::update() {
    if (m_fFadeLeft > 0.0f) {
        // A time step of 1 takes 0.02 off the remaining time.
        m_fFadeLeft -= CTimer::ms_fTimeStep / 50.0f;
        if (!(m_fFadeLeft > 0.0f)) m_fFadeLeft = 0.0f;
        m_bRampDirty = true;
    }
    if (!m_bRampDirty || !m_pafFadeFrom) return;

    uint32_t row[32];
    // If the texture cannot be read, the straight ramp is used as the target.
    const bool ramp = m_pRampTex && ReadRampRow(*m_pRampTex, m_iRampRow, row);
    // Runs from 1, the old tables, down to 0, the new ones. A zero duration gives 0 straight away
    // and avoids a division by zero.
    const float fade = m_fFadeDuration > 0.0f ? m_fFadeLeft / m_fFadeDuration : 0.0f;
    // Gamma lifts the dark end: 0 keeps the ramp, 1 takes its square root.
    const float exponent = 1.0f / (1.0f + m_fGamma);
    for (int ch = 0; ch < 3; ++ch) {
        for (int i = 0; i < 256; ++i) {
            // The ramp's 32 steps spread over the 256 entries.
            const float target = ramp ? float((row[i / 8] >> (8 * ch)) & 0xFF) : float(i);
            // Black and white stay fixed while the values between rise: at gamma 1, 64 becomes
            // 128.
            const float lifted = 255.0f * std::pow(target / 255.0f, exponent);
            const float from = 255.0f * m_pafFadeFrom[ch][i][ch];
            // Halfway through a fade from 200 to 100 this gives 150; the added 0.5 rounds to
            // nearest.
            const uint8_t v = Byte(Trunc(lifted + (from - lifted) * fade + 0.5f));
            m_auRamp[ch][i] = (uint32_t(v) << (24 - 8 * ch)) | 0xFFu;
        }
    }
    // The blur colour: how far the ramp pulls white down in each channel.
    uint8_t blur[3];
    for (int ch = 0; ch < 3; ++ch) {
        const uint8_t top = GetAdjustedColor(255, Component(m_auRamp[ch][255], ch));
        const float from = 255.0f * m_afBlurColourFrom[ch];
        blur[ch] = Byte(Trunc(float(top) + (from - float(top)) * fade + 0.5f));
    }
    m_BlurColour = RGBA{blur[0], blur[1], blur[2], 255};
    // Stays set while a fade runs; afterwards update returns early until setRamp, setGamma or init
    // marks the tables again.
    if (!(m_fFadeLeft > 0.0f)) m_bRampDirty = false;
}

// The camera manager's screen fade (with the hand-over to the loading icon),
// its field of view and the timed zoom with the lens blur it gives.
#include <cmath>
#include <cstdlib>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/BlockedRendering.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/core/LoadingDisplay.h"
#include "game/tuning/PedButes.h"

namespace {

// Taken off the length of a timed fade, in seconds, so a fade of 0.033 s or less has no time left
// to run and finishes within the call.
constexpr float kFadeLead = 0.033f;
// In alpha units of 255: a new fade that starts within this distance of its end is finished at
// once.
constexpr float kFadeSnap = 20.0f;
constexpr float kPi = 3.14159265f;

float NowSeconds() { return float(CTimer::m_snTimeInMilliseconds) / 1000.0f; }

void StopLoadIcon() {
    LoadingDisplay().LoadIconFade();
    LoadingDisplay().LoadIconStop();
}

float Eased(float t) { return 0.5f * (1.0f + std::sin(kPi * (t - 0.5f))); }

}  // namespace

// Draws one covered frame under the graphics lock and hands the screen over
// to the loading icon; nothing when the lock is held elsewhere.
void FadeLoadIconSetupAndStart(bool skipDraw) {
    BlockedRendering& blocked = BlockedRendering::getInstance();
    if (!blocked.holdGraphics("CameraFade.cpp", __LINE__)) return;
    // The frame is drawn while the lock is held; the lock is released before the icon starts.
    if (!skipDraw) GetCameraHooks().DrawCoveredFrame();
    blocked.releaseGraphics();
    LoadingDisplay().LoadIconStart(false, false, false);
}

// The alpha is also the level at which a fade counts as covered, so with 128 the screen stays half
// transparent at the end of a fade.
void CameraManager::SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_FadeColour[0] = r;
    m_FadeColour[1] = g;
    m_FadeColour[2] = b;
    m_FadeColour[3] = a;
}

void CameraManager::SetScreenFade(float seconds, int status, bool skipDraw) {
    // A repeated request for the state already reached or under way is dropped, so callers may ask
    // every frame without restarting the fade.
    if (status == m_FadeState || status == m_FadeTarget) return;
    const float colourAlpha = float(m_FadeColour[3]);
    if (seconds > 0.0f) {
        m_FadeTarget = status;
        m_fFadeDuration = seconds - kFadeLead;
        m_FadeState = FADE_RUNNING;
        m_fFadeStart = NowSeconds();
        // With a colour alpha of 255 a fade that finds the screen at 240 is done at once, since
        // 240 is above 255 - 20.
        if (status == FADE_COVERED) {
            // Already near the colour, or too short to run: done at once.
            if (m_fFadeAlpha >= colourAlpha - kFadeSnap || m_fFadeDuration <= 0.0f) {
                m_fFadeAlpha = colourAlpha;
                m_FadeState = FADE_COVERED;
                if (FadeHidesWorld()) LoadingDisplay().LoadIconStart(true, false, false);
            }
        } else {
            // The icon and the rendering block go before the fade runs, not after it, so the world
            // can show through as the colour thins.
            StopLoadIcon();
            BlockedRendering::getInstance().clearBlocked("CameraFade.cpp", __LINE__);
            if (m_fFadeAlpha <= kFadeSnap || m_fFadeDuration <= 0.0f) {
                m_fFadeAlpha = 0.0f;
                m_FadeState = FADE_CLEAR;
            }
        }
        return;
    }
    // Without a time the state and the target change together, which leaves UpdateFade nothing to
    // do.
    m_FadeState = m_FadeTarget = status;
    if (status == FADE_COVERED) {
        m_fFadeAlpha = colourAlpha;
        if (FadeHidesWorld()) FadeLoadIconSetupAndStart(skipDraw);
    } else {
        m_fFadeAlpha = 0.0f;
        StopLoadIcon();
        BlockedRendering::getInstance().clearBlocked("CameraFade.cpp", __LINE__);
    }
}

// Works the alpha out from the clock rather than adding to it per frame, so the frame rate does
// not change the length of a fade. State and target differ only while one runs.
void CameraManager::UpdateFade() {
    if (m_FadeState == m_FadeTarget) return;
    const float span = 1000.0f * m_fFadeDuration;
    // The start is kept in seconds and the clock is in milliseconds. A 0.5 s fade has a span of
    // 467 ms, so about 233 ms in t is 0.5 and the alpha 127.5.
    const float t = span > 0.0f ? (float(CTimer::m_snTimeInMilliseconds) - 1000.0f * m_fFadeStart) / span : 1.0f;
    if (m_FadeTarget == FADE_CLEAR) {
        m_fFadeAlpha = 255.0f * (1.0f - t);
        if (m_fFadeAlpha <= 0.0f) {
            m_fFadeAlpha = 0.0f;
            m_FadeState = FADE_CLEAR;
            StopLoadIcon();
        }
        return;
    }
    m_fFadeAlpha = 255.0f * t;
    const float colourAlpha = float(m_FadeColour[3]);
    // The alpha climbs at the rate of a full 255, so a colour alpha of 128 is reached after about
    // half the span.
    if (m_fFadeAlpha >= colourAlpha) {
        m_fFadeAlpha = colourAlpha;
        m_FadeState = FADE_COVERED;
        if (!m_bSkipLoadIcon && FadeHidesWorld()) FadeLoadIconSetupAndStart(false);
    }
}

// ---------------------------------------------------------------- FOV and zoom

float CameraManager::DefaultFOV() const {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    return butes != nullptr ? float(butes->m_nDefaultFov) : 60.0f;
}

// Setting a view directly ends any zoom, including a held one, but does nothing while the override
// is on.
void CameraManager::SetFOV(float fov) {
    if (m_bOverrideFOV) return;
    m_fFOV = fov;
    m_ZoomMode = ZOOM_OFF;
}

// A zoom in force wins over the debug camera's stored game view, and that wins over the plain FOV.
float CameraManager::GetGameFOV() const {
    if (m_ZoomMode != ZOOM_OFF) return m_fZoomFOV;
    if (m_Debug.m_Mode != CAMERA_NONE) return m_Debug.m_fGameFOV;
    return m_fFOV;
}

void CameraManager::SetDefaultFOV() {
    MARROWFEN_TRACE("CameraManager::SetDefaultFOV");
    // Written directly, so the override does not block it and a zoom is not ended by it.
    m_fFOV = DefaultFOV();
}

void CameraManager::SetOverrideFOV(bool on, float fov) {
    if (!on) {
        m_bOverrideFOV = false;
        return;
    }
    // The lock is lifted for a moment because SetFOV would otherwise refuse the new value when an
    // override is already on.
    m_bOverrideFOV = false;
    SetFOV(fov);
    m_bOverrideFOV = true;
}

void CameraManager::SetZoom(float fov, int ms, int mode, float blurRate, int blurScale) {
    // Read before the mode changes, so the zoom starts from the FOV in force at the call.
    m_fZoomStartFOV = GetFOV();
    m_ZoomMode = mode;
    m_ZoomStart = int32_t(CTimer::m_snTimeInMilliseconds);
    m_ZoomDuration = ms;
    m_fBlurRate = blurRate;
    m_BlurScale = blurScale;
    if (blurScale == 0) m_fBlurStrength = 0.0f;
    switch (mode) {
        case ZOOM_OFF: m_fBlurStrength = 0.0f; break;
        case ZOOM_HOLD:
            m_fZoomFOV = fov;
            m_fBlurStrength = 0.0f;
            break;
        case ZOOM_BACK: m_fZoomTargetFOV = DefaultFOV(); break;
        case ZOOM_TO: m_fZoomTargetFOV = fov; break;
        default: break;
    }
    // Run once here so that a zoom of 0 ms reaches its target within the call.
    UpdateZoom();
}

// Moves a running zoom along its curve, or lets the blur die away once there is none. The blur
// falls by a fixed amount per call, not per unit of time.
void CameraManager::UpdateZoom() {
    if (m_ZoomMode == ZOOM_OFF || m_ZoomMode == ZOOM_HOLD) {
        if (m_bBlurSign) m_fBlurStrength = std::fmin(m_fBlurStrength + m_fBlurRate, 0.0f);
        else m_fBlurStrength = std::fmax(m_fBlurStrength - m_fBlurRate, 0.0f);
        return;
    }
    if (m_ZoomMode != ZOOM_BACK && m_ZoomMode != ZOOM_TO) return;
    const float t = m_ZoomDuration != 0
                        ? float(int32_t(CTimer::m_snTimeInMilliseconds) - m_ZoomStart) / float(m_ZoomDuration)
                        : 1.0f;
    if (t < 1.0f) {
        // From 60 to 30 a quarter of the way through, s is about 0.146 and the FOV about 55.6;
        // halfway it is 45.
        const float s = Eased(t);
        m_fZoomFOV = m_fZoomStartFOV + s * (m_fZoomTargetFOV - m_fZoomStartFOV);
        // The blur is only raised here, so a stronger blur left by an earlier zoom is kept until
        // the curve passes it.
        if (std::fabs(m_fBlurStrength) < s) m_fBlurStrength = s;
        return;
    }
    m_ZoomStart = 0;
    m_fZoomFOV = m_fZoomTargetFOV;
    m_bBlurSign = false;
    // A zoom to a value holds it, so GetGameFOV keeps returning it; a zoom back switches off and
    // the plain FOV applies again.
    m_ZoomMode = m_ZoomMode == ZOOM_TO ? ZOOM_HOLD : ZOOM_OFF;
}

float CameraManager::GetLenseBlurStrength() const {
    const float v = m_fBlurStrength * float(m_BlurScale) + 0.5f;
    // Converting a value outside the int range is undefined, so such values and NaN give no blur.
    // A strength of 0.5 at scale 128 makes 64.5, which is cut to 64.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0f) return 0.0f;
    return float(std::abs(int(v)));
}

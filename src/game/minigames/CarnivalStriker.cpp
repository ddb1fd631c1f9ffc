/*
 * Runs a meter driven by shakes: Start sets the tuning and leaves the meter stopped, MeterStart
 * empties it and lets Update move it, and MeterGetLevel reads it and stops it again. A running
 * Update tests for the top first, then adds the gain of a shake, then takes off the fall.
 * SetParams has to come after Start, which overwrites all three of its values.
 */
#include "game/minigames/CarnivalStriker.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Hud.h"

namespace {

constexpr int kShakePrompt = 22;  // "icon_rem_sh_rl"

float NowSeconds() { return float(CTimer::m_snTimeInMilliseconds) * 0.001f; }

}  // namespace

CarnivalStriker::CarnivalStriker() {
    m_Category = kCarnival;
    m_Name = STRIKER;
}

void CarnivalStriker::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_bMeterStopped = true;
    m_fLevel = 0.0f;
    m_fFallSpeed = 1.8f;
    m_fRiseGain = 9.0f;
    m_fShakeWindowMin = 0.01f;
    m_fShakeWindowMax = 2.0f;
    m_fTopHold = 0.08f;
    m_fHoldTimer = 0.0f;
    m_fLastShake = NowSeconds();
}

void CarnivalStriker::End() {
    m_bRunning = false;
    m_bHUD = false;
}

void CarnivalStriker::MeterStart() {
    m_fHoldTimer = 0.0f;
    m_fLevel = 0.0f;
    m_bMeterStopped = false;
}

float CarnivalStriker::MeterGetLevel() {
    m_bMeterStopped = true;
    return m_fLevel * 100.0f;
}

void CarnivalStriker::SetParams(float fall, float gain, float topHold) {
    m_fFallSpeed = fall;
    m_fRiseGain = gain;
    m_fTopHold = topHold;
}

void CarnivalStriker::Update() {
    if (!m_bRunning || m_bMeterStopped) return;
    if (m_fLevel >= 1.0f) {
        m_bSuccess = true;
        return;
    }
    const float step = CTimer::ms_fTimeStep;
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_SHAKE_REMOTE, 0)) {
        const float now = NowSeconds();
        float gain = m_fRiseGain / 60.0f * step;
        // Equal bounds would divide by zero below, so the gain then stays unscaled. With 0.01 and
        // 2, a shake 1 second after the last keeps 1 - 0.99 / 1.99, about half of the gain.
        if (m_fShakeWindowMax > m_fShakeWindowMin) {
            // Quick shakes count fully; one after the window counts nothing.
            const float c = std::clamp(now - m_fLastShake, m_fShakeWindowMin, m_fShakeWindowMax);
            gain *= 1.0f - (c - m_fShakeWindowMin) / (m_fShakeWindowMax - m_fShakeWindowMin);
        }
        Pad* pad = CPads::GetPad(0);
        const float strength = pad != nullptr ? pad->GetRemoteMotion().GetShakeLevel() : 0.0f;
        // With a rise gain of 9, a step of 1 and a strength of 1, a quick shake adds 0.15 * 0.25 =
        // 0.0375, just more than the 0.03 that a fall speed of 1.8 takes off.
        gain *= 0.25f * strength;
        m_fLevel = std::min(1.0f, m_fLevel + gain);
        m_fLastShake = now;
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, 0)) m_bRunning = false;
    const float fall = m_fFallSpeed / 60.0f * step;
    if (m_fHoldTimer != 0.0f) {
        m_fHoldTimer -= step / 50.0f;
        if (m_fHoldTimer <= 0.0f) {
            m_fHoldTimer = 0.0f;
            m_fLevel = std::max(0.0f, m_fLevel - fall);
        }
    } else if (m_fLevel == 1.0f) {
        // The fall is skipped here, so the level is still 1 when the next Update tests for the top
        // and sets m_bSuccess.
        m_fHoldTimer = m_fTopHold;
    } else {
        m_fLevel = std::max(0.0f, m_fLevel - fall);
    }
}

void CarnivalStriker::Render2D() {
    if (!m_bHUD || m_bSuccess || m_bMeterStopped) return;
    CTexture* icon = CHud::m_HUDTexturePtrs[kShakePrompt];
    const CVector2D c =
        CSprite2d::CreatePointBasedOnAlignment(0.0f, 99.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const auto quad = [&](float hw, float hh, const CRGBA& colour) {
        CSprite2d::DrawRect(c.x - hw * px, c.y - hh * py, c.x + hw * px, c.y + hh * py, icon, colour,
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    };
    // Drawn first and a tenth larger, so that a dark rim shows around the light icon.
    quad(17.6f * 1.2f, 35.2f * 1.2f, CRGBA(16, 16, 16, 200));
    quad(16.0f * 1.2f, 32.0f * 1.2f, CRGBA(235, 235, 235, 255));
}

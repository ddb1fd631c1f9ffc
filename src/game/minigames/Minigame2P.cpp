// What the two-player games share: the count-down before play, the end
// sequence with the winner's picture and fireworks, and the sounds of a
// running game clock. Both timings read the game's millisecond clock, so a
// paused game holds them where they are.
#include <algorithm>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/minigames/Minigame.h"

namespace {

// Runs the timed overlays at both ends of a two-player game and the warning sounds of its clock.
// Enable2PCountDown and SetEndingStart record a start time, and Draw2PCountDown and Draw2PEnd work
// out the overlay's alpha and the moment to stop from the time elapsed since then. The winner's
// flicker and the fireworks follow ms_nEndFrame instead, which counts draws and not milliseconds.
// PlayTimerSounds stands apart and takes its clock value from the caller.
constexpr float kCountDownMs = 4000.0f;
constexpr float kEndingMs = 4500.0f;

SFXItem* PlayOnRemote(const char* name) {
    if (gpScreamer == nullptr) return nullptr;
    return gpScreamer->PlaySoundWii(cSfxAudioManager::ConvertFromString(name), 5, 0);
}

SFXItem* PlayInHead(const char* name) {
    if (gpScreamer == nullptr) return nullptr;
    return gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString(name), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr,
                                 nullptr, 6, true, 1.0f);
}

// The clamp comes before the cast because a float outside the range of uint8_t has no defined
// result when converted.
void DrawFullScreen(float alpha) {
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)),
                        CRGBA(0, 0, 0, uint8_t(std::clamp(alpha, 0.0f, 255.0f))));
}

// A picture centred on the screen at one and a half times its size.
void DrawCentred(CTexture* texture) {
    if (texture == nullptr) return;
    const CVector2D c = CSprite2d::CreatePointBasedOnAlignmentNoAspect(0.0f, 0.0f, HorizontalEnum::CENTRE,
                                                                       VerticalEnum::CENTRE);
    // Half extents: 0.75 of the width to each side makes one and a half widths, so 200 texels span
    // 300 units before the aspect factor.
    const float hw = 0.75f * float(texture->GetWidth()) * CSprite2d::s_gPAR_x;
    const float hh = 0.75f * float(texture->GetHeight());
    CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, texture, CRGBA(215, 215, 215, 255),
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

}  // namespace

void Minigame::Enable2PCountDown() {
    m_bCountDown = true;
    m_fCountDownStart = float(CTimer::m_snTimeInMilliseconds);
    g_CameraManager.SetScreenFade(0.0f, 0, false);
    // Each count-down sounds its own numerals, also after one that was
    // abandoned part-way.
    std::fill(std::begin(ms_bCountDownSound), std::end(ms_bCountDownSound), false);
}

void Minigame::Draw2PCountDown() {
    const float e = float(CTimer::m_snTimeInMilliseconds) - m_fCountDownStart;
    if (e > kCountDownMs) {
        PlayOnRemote("Countdown2");
        m_bCountDown = false;
        m_fCountDownStart = 0.0f;
        std::fill(std::begin(ms_bCountDownSound), std::end(ms_bCountDownSound), false);
        return;
    }
    // The black thins evenly: at 3000 ms the alpha is 63. During the first second this overlay is
    // all that shows.
    DrawFullScreen(255.0f * (1.0f - e / kCountDownMs));
    if (e <= 1000.0f) return;
    // 3, then 2, then 1: one second each.
    const int numeral = e <= 2000.0f ? 3 : e <= 3000.0f ? 2 : 1;
    // A numeral is drawn for a whole second, so the flag limits its sound to the first of those
    // draws.
    if (!ms_bCountDownSound[numeral - 1]) {
        ms_bCountDownSound[numeral - 1] = true;
        PlayOnRemote("Countdown");
    }
    DrawCentred(m_p2PTextures[numeral - 1]);
}

void Minigame::SetEndingStart(int winner, bool success) {
    m_bEnding = true;
    m_fEndingStart = float(CTimer::m_snTimeInMilliseconds);
    m_bEndingSuccess = success;
    m_nWinner = winner;
    MusicPlayer& music = MusicPlayer::Player(0);
    music.StopMusicWithFade(MUSIC_PRIORITY_NONE, -1);
    music.PlayMusic("MS_MiniStingSuccess.vkx", 1.0f, 0, MUSIC_PRIORITY_MISSION_END);
    m_FireworkWhistle.Set(PlayInHead("FireworkWhistle"));
}

void Minigame::Draw2PEnd() {
    const float e = float(CTimer::m_snTimeInMilliseconds) - m_fEndingStart;
    float alpha = 255.0f * e / kEndingMs;
    // Passes 255 only after more than 4500 ms, which is when the result is handed over.
    if (alpha > 255.0f) {
        alpha = 255.0f;
        if (m_bEndingSuccess) {
            SetSuccess();
        } else {
            m_bRunning = false;
        }
    }
    DrawFullScreen(alpha);
    if (alpha < 255.0f) {
        const int first = m_nWinner == 0 ? 3 : 5;
        // Textures 0 to 2 are the numerals, 3 and 4 the pair for winner 0, 5 and 6 the pair for
        // any other winner. The pair swaps every five draws.
        CTexture* picture = m_p2PTextures[first + (ms_nEndFrame % 10 < 5 ? 0 : 1)];
        if (ms_nEndFrame % 20 == 0) {
            m_FireworkBang.Set(PlayInHead("FireworkBang"));
            const float h = CSprite2d::s_gPAR_x;
            const float x = float(base::Random(int32_t(-300.0f / h), int32_t(300.0f / h)));
            // Doubles keep the product from overflowing an int. A random value of 1073741824 gives
            // 220 - 220 = 0, the middle of the range.
            const float y = float((double(base::Random()) * 440.0) / 2147483648.0) - 220.0f;
            SpawnEffect("Fireworks_Win", CVector2D(x, y), 0, false);
        }
        ++ms_nEndFrame;
        DrawCentred(picture);
    }
    if (!m_bRunning) {
        // Back to zero, so that the next ending opens with a firework and the first picture of its
        // pair.
        ms_nEndFrame = 0;
        g_CameraManager.SetScreenFade(0.0f, 1, false);
    }
}

void Minigame::PlayTimerSounds(float t) {
    if (!m_bTimerBellPlayed && t <= 1.0f) {
        m_bTimerBellPlayed = true;
        m_TimerWarningLoop.Release();
        m_TimerBell.Set(PlayOnRemote("TimerBell"));
    }
    // With m_fNextTick at 5 the loop sound starts at t = 6 and again at 5, 4, 3 and 2. At 0 the
    // two conditions exclude each other, so the ticking stops before the bell.
    if (t > 1.0f && t <= 1.0f + m_fNextTick) {
        m_TimerWarningLoop.Set(PlayInHead("TimerWarnLoop"));
        m_fNextTick -= 1.0f;
    }
    if (t <= 1.0f + m_fWarningTime && !m_bTimerWarningPlayed) {
        m_TimerWarning.Set(PlayOnRemote("TimerWarn"));
        m_bTimerWarningPlayed = true;
    }
}

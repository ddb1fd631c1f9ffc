/*
 * Works out how loud a sound category may be and runs timed fades of single values. A total is the
 * given volume times the category's master and, for categories coupled to the camera, a factor
 * from the screen fade. FaderType computes its value from the clock when asked, while a VolumeType
 * object borrows a fader and has UpdateFade write that value into m_fFade until the fade finishes.
 */
#include "game/audio/VolumeType.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/CameraService.h"

namespace {

constexpr float kStartMasters[VolumeType::VOLUME_TYPE_COUNT] = {0.7f, 0.6f, 0.7f, 0.6f, 0.8f, 0.8f};
constexpr bool kStartFades[VolumeType::VOLUME_TYPE_COUNT] = {false, true, true, true, true, false};

bool InRange(int category) { return category >= 0 && category < VolumeType::VOLUME_TYPE_COUNT; }

// The camera's screen fade as a factor: clear 1, covered 0, fading between.
float ScreenFactor() {
    switch (CameraService().ScreenFadeStatus()) {
        case 0: return 1.0f;
        case 1: return 0.0f;
        // Alpha 0 lets everything through and 255 nothing; 51 gives 0.8.
        case 2: return 1.0f - CameraService().FadeAlpha() / 255.0f;
        default: return 1.0f;
    }
}

}  // namespace

// The same values as kStartMasters and kStartFades, which ResetMasters copies back, so change them
// together.
float VolumeType::FrontEnd[VOLUME_TYPE_COUNT] = {0.7f, 0.6f, 0.7f, 0.6f, 0.8f, 0.8f};
bool VolumeType::FadeWithCamera[VOLUME_TYPE_COUNT] = {false, true, true, true, true, false};

void VolumeType::ResetMasters() {
    std::copy(std::begin(kStartMasters), std::end(kStartMasters), FrontEnd);
    std::copy(std::begin(kStartFades), std::end(kStartFades), FadeWithCamera);
    AllVolumeOff = false;
}

float VolumeType::GetCameraFade(int category) {
    if (!InRange(category) || AllVolumeOff) return 0.0f;
    if (!FadeWithCamera[category]) return 1.0f;
    float fade = ScreenFactor();
    // Area loading silences a coupled category even on a clear screen. GetTotalVolume does not ask
    // about loading, so the two can differ.
    if (fade == 1.0f && AreaTransitionStreaming().AreaTransitionLoading()) fade = 0.0f;
    return std::clamp(fade, 0.0f, 1.0f);
}

float VolumeType::GetTotalVolume(float volume, int category) {
    if (!InRange(category) || AllVolumeOff) return 0.0f;
    const float camera = FadeWithCamera[category] ? std::clamp(ScreenFactor(), 0.0f, 1.0f) : 1.0f;
    return camera * volume * FrontEnd[category];
}

void VolumeType::GetTotalVolumes(float* volumes, int count, int category) {
    if (!InRange(category) || AllVolumeOff) {
        for (int i = 0; i < count; ++i) volumes[i] = 0.0f;
        return;
    }
    const float camera = FadeWithCamera[category] ? std::clamp(ScreenFactor(), 0.0f, 1.0f) : 1.0f;
    for (int i = 0; i < count; ++i) volumes[i] = camera * volumes[i] * FrontEnd[category];
}

void VolumeType::SetMasterVolume(int category, float value) {
    if (InRange(category)) FrontEnd[category] = value;
}

float VolumeType::GetMasterVolume(int category) { return InRange(category) ? FrontEnd[category] : 0.0f; }

void VolumeType::SetFadeWithCamera(int category, bool on) {
    if (InRange(category)) FadeWithCamera[category] = on;
}

// The fader is borrowed and must outlive the fade; UpdateFade lets go of it at the end. m_fFade
// keeps its old value until the next update.
void VolumeType::SetFader(FaderType* fader, float from, float to, int32_t start, int32_t duration) {
    if (fader == nullptr) return;
    m_pFader = fader;
    fader->SetFade(from, to, start, duration);
}

void VolumeType::UpdateFade() {
    if (m_pFader == nullptr) return;
    if (m_pFader->GetCurValue(m_fFade)) m_pFader = nullptr;
}

void FaderType::SetFade(float from, float to, int32_t start, int32_t duration) {
    m_fFrom = from;
    m_fTo = to;
    m_nStart = start;
    m_nDuration = duration;
}

bool FaderType::GetCurValue(float& value) {
    if (std::fabs(m_fFrom - m_fTo) < 0.0001f) {
        value = m_fTo;
        m_nStart = 0;
        return true;
    }
    const int64_t now = static_cast<int64_t>(CTimer::m_snTimeInMillisecondsPauseMode);
    // Even a duration of 0 waits here until the clock has passed m_nStart.
    if (now <= m_nStart) {
        value = m_fFrom;
        return false;
    }
    // Widened to 64 bits so the sum cannot overflow. Getting past this test means the duration is
    // positive, so the division below never meets 0.
    if (now >= int64_t(m_nStart) + m_nDuration) {
        value = m_fTo;
        m_nStart = 0;
        return true;
    }
    value = m_fFrom + (m_fTo - m_fFrom) * static_cast<float>(now - m_nStart) / static_cast<float>(m_nDuration);
    return false;
}

void FaderType::RedirectFade(float from, float to, int32_t start, int32_t duration) {
    float current = from;
    // Must come before SetFade, which overwrites the fade being read.
    GetCurValue(current);
    int32_t length = 0;
    if (duration > 0 && to != from) {
        const float speed = (to - from) / static_cast<float>(duration);
        // Keeps the asked speed over the distance left: from 0.5, a fade of 1 to 0 in 1000 ms
        // takes about 500 ms.
        length = static_cast<int32_t>(std::fabs((to - current) / speed));
    }
    SetFade(current, to, start, length);
}

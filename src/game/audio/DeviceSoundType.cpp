/*
 * Works out how loud a script voice is now and frees the voice when it has ended. UpdateCue asks
 * GetPhaseVolume for the envelope, which also moves the phase on, multiplies it with the other
 * volumes and calls StopNow once the phase is finished. Attack and timed hold share one start
 * time; EnterRelease sets a new one.
 */
#include "game/audio/DeviceSoundType.h"

#include <algorithm>

#include "game/audio/AudioMath.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/VolumeType.h"

float DeviceSoundType::GetPhaseVolume() {
    if (!m_Channel.IsNull()) {
        bool playing = false;
        if (m_Channel.IsPlaying(&playing) != audiokit::kOk || !playing) {
            m_nPhase = kFinished;
            return 0.0f;
        }
    }
    const uint32_t elapsed = ScreamScriptClock() - m_nEnvelopeStart;
    for (;;) {
        switch (m_nPhase) {
            case kAttack:
                if (m_nAttack == 0) {
                    m_nPhase = m_nHold != 0 && !m_bLooping ? kTimedHold : kHold;
                    return 1.0f;
                }
                if (elapsed >= static_cast<uint32_t>(m_nAttack)) {
                    m_nPhase = m_nHold != 0 ? kTimedHold : kHold;
                    return 1.0f;
                }
                return static_cast<float>(elapsed) / static_cast<float>(m_nAttack);
            case kTimedHold:
                // The hold counts from the voice's start, not from the end of the attack: with an
                // attack of 100 and a hold of 500 the release begins once 500 has passed, after
                // 400 at full level.
                if (elapsed > static_cast<uint32_t>(m_nHold)) {
                    EnterRelease();
                    return GetPhaseVolume();
                }
                return 1.0f;
            case kHold:
                return 1.0f;
            case kRelease: {
                if (m_nRelease == 0) return 0.0f;
                if (elapsed >= static_cast<uint32_t>(m_nRelease)) {
                    m_nPhase = kFinished;
                    return 0.0f;
                }
                return std::max(0.0f, 1.0f - static_cast<float>(elapsed) / static_cast<float>(m_nRelease));
            }
            default:
                return 0.0f;
        }
    }
}

void DeviceSoundType::EnterRelease() {
    m_nPhase = kRelease;
    m_nEnvelopeStart = ScreamScriptClock();
}

void DeviceSoundType::StopNow() {
    if (!m_Channel.IsNull()) m_Channel.Stop();
    m_Channel = audiokit::Channel();
    m_pSound = nullptr;
    m_pOwner = nullptr;
    m_nPhase = kFinished;
}

void DeviceSoundType::UpdateCue() {
    if (m_nPhase == kFinished || m_Channel.IsNull()) return;
    const float volume = m_fBaseVolume * GetPhaseVolume() * m_fInstanceVolume * m_fScriptVolume *
                         VolumeType::GetCameraFade(static_cast<int>(m_nVolumeType));
    AudioMath::Apply2DVolume(m_Channel, volume);
    // Tested again because GetPhaseVolume may have finished the voice during this very call.
    if (m_nPhase == kFinished) StopNow();
}

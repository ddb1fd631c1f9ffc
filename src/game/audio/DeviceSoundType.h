#pragma once
// A voice of the sound scripts: one kit channel playing a wave, with its
// attack, hold and release envelope. 128 of them live in the script
// manager; a released voice finishes its release without an owner.
#include <cstdint>

#include "host/audio/AudioKit.h"

class ScreamScriptInstance;

class DeviceSoundType {
public:
    enum Phase : int32_t { kAttack = 0, kTimedHold = 1, kHold = 2, kRelease = 3, kFinished = 4 };

    // The envelope's level now, moving the phase on; 0 once finished.
    float GetPhaseVolume();
    // Into the release, from now.
    void EnterRelease();
    // The channel's volume for this frame; a finished voice's channel is
    // stopped and the voice freed.
    void UpdateCue();
    // Stops the channel at once and frees the voice.
    void StopNow();
    bool IsFree() const { return m_Channel.IsNull(); }

    audiokit::Sound* m_pSound = nullptr;
    audiokit::Channel m_Channel;  // null: the voice is free
    float m_fBaseVolume = 0.0f;
    float m_fInstanceVolume = 0.0f;
    float m_fScriptVolume = 1.0f;
    uint32_t m_nVolumeType = 4;
    uint8_t m_bLooping = 0;
    uint32_t m_nEnvelopeStart = 0;
    int32_t m_nAttack = 0;
    int32_t m_nHold = 0;
    int32_t m_nRelease = 0;
    int32_t m_nPhase = kFinished;
    uint8_t m_nSpeaker = 0;
    ScreamScriptInstance* m_pOwner = nullptr;
};

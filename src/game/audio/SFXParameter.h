#pragma once
// The record a sound hands to its running cue: where it is, how loud,
// which curve and category, the speaker it plays on, the cue's first
// register values and its pitch factors.
#include <cstdint>

#include "base/Vector.h"

struct tagSFXParameter {
    CVector m_vPosition;
    CVector m_vVelocity;
    // 0 to 1, the category's volume already applied.
    float m_fVolume = 0.0f;
    // A further factor: 1 from sound items; a child cue's parent's scale
    // times the child's own factor.
    float m_fVolumeScale = 1.0f;
    // Azimuth in degrees, for in-head waves that pan by the parameters.
    float m_fPan = 0.0f;
    float m_fFalloff = 60.0f;
    // The distance curve (VolumeTableEnum), the kit's roll-off of
    // positional waves.
    uint8_t m_nRollOff = 0;
    uint32_t m_nVolumeType = 4;
    // 0 to 10 the television, 11 to 14 the speaker of remote 0 to 3.
    uint8_t m_nSpeaker = 0;
    int8_t m_aRegisters[4] = {};
    float m_fPitchA = 1.0f;
    float m_fPitchB = 1.0f;
    // Written by the wave grain: the sample's frequency times the grain's
    // pitch.
    float m_fBaseFrequency = 0.0f;
};

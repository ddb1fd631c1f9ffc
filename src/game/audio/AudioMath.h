#pragma once
// The helpers that place, pan, attenuate and pitch the kit's channels for
// the sound scripts, the sound items and the streams. Each does nothing
// for a null channel.
#include "base/Vector.h"
#include "host/audio/AudioKit.h"

class AudioMath {
public:
    static void UpdateListener();
    static void Apply3DPositioning(audiokit::Channel channel, CVector position, CVector unused);
    static void Apply2DVolume(audiokit::Channel channel, float volume);
    // Pans by azimuth (degrees, 0 ahead, growing to the left): placed up to
    // 10 units to the side of the listener.
    static void Apply2DPan(audiokit::Channel channel, float azimuth);
    // The reverb send in millibels; nothing at -10000 or below.
    static void ApplyReverb(audiokit::Channel channel, float level);
    static void SetCustomRollOff(audiokit::Channel channel, int curve);
    // The frequency factor of a pitch in cents.
    static float ConvertPitch(int cents);
    // The x offset Apply2DPan gives an azimuth.
    static float PanOffset(float azimuth);
    static float GetDopplerPitchShift(float, float) { return 0.0f; }
};

/*
 * Stateless helpers that turn game values into calls on an audio channel. Panning has no control
 * of its own here: the azimuth becomes a sideways offset, which is set as a 3D position.
 */
#include "game/audio/AudioMath.h"

#include <algorithm>
#include <cmath>

#include "game/audio/AudioWii.h"
#include "game/audio/VolumeTable.h"

void AudioMath::UpdateListener() { AudioWii::SetListener(true); }

void AudioMath::Apply3DPositioning(audiokit::Channel channel, CVector position, CVector) {
    if (channel.IsNull()) return;
    // The velocity handed on is zero, whatever the caller passes as third argument.
    const audiokit::Vec3 p{position.x, position.y, position.z}, v{0, 0, 0};
    channel.Set3DAttributes(&p, &v);
}

void AudioMath::Apply2DVolume(audiokit::Channel channel, float volume) {
    if (channel.IsNull() || AudioWii::sm_System == nullptr) return;
    channel.SetVolume(volume);
}

float AudioMath::PanOffset(float a) {
    float p = 0.0f;
    if (a < 0.0f) p = 0.0f;
    else if (a <= 90.0f) p = a;
    else if (a < 270.0f) p = 180.0f - a;
    else p = -90.0f;
    return 10.0f * p / 90.0f;
}

void AudioMath::Apply2DPan(audiokit::Channel channel, float azimuth) {
    if (channel.IsNull() || AudioWii::sm_System == nullptr) return;
    const audiokit::Vec3 p{PanOffset(azimuth), 0, 0}, v{0, 0, 0};
    channel.Set3DAttributes(&p, &v);
}

void AudioMath::ApplyReverb(audiokit::Channel channel, float level) {
    if (channel.IsNull() || level <= -10000.0f) return;
    audiokit::ChannelReverbProperties p;
    // The current properties are read first so that the fields not set below keep their values.
    channel.GetReverbProperties(&p);
    // A level above 0 is cut to 0, and fractions are dropped: -1250.7 becomes -1250.
    p.Room = static_cast<int>(std::clamp(level, -10000.0f, 0.0f));
    p.Flags = 8;
    channel.SetReverbProperties(&p);
}

void AudioMath::SetCustomRollOff(audiokit::Channel channel, int curve) {
    if (channel.IsNull()) return;
    // An unknown curve falls back to the generic one, which keeps the table index in range.
    if (curve < 0 || curve >= VolumeTable::kCurves) curve = vt_generic;
    audiokit::Vec3 points[VolumeTable::kPoints];
    for (int i = 0; i < VolumeTable::kPoints; ++i) {
        points[i] = {VolumeTable::WiiTableList[curve][i][0], VolumeTable::WiiTableList[curve][i][1],
                     VolumeTable::WiiTableList[curve][i][2]};
    }
    channel.Set3DCustomRolloff(points, VolumeTable::kPoints);
}

float AudioMath::ConvertPitch(int cents) {
    if (cents == 0) return 1.0f;
    // A hundred cents make a semitone and twelve semitones double the frequency: 1200 gives 2,
    // -1200 gives 0.5 and 700 about 1.498.
    return std::pow(2.0f, static_cast<float>(cents) / 100.0f / 12.0f);
}

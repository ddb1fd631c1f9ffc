#pragma once
// Decoding a sub-sound's data into 16-bit samples, channels interleaved:
// big-endian PCM and 4-bit ADPCM, both by hand (no codec library: the
// kit's decoding loads nothing the game would not otherwise need).
#include <cstddef>
#include <cstdint>

#include "host/audio/AudioKit.h"

namespace audiokit {

// ADPCM: frames of 8 bytes holding 14 samples, in blocks of up to 1024
// frames of each channel, one channel after the other.
constexpr uint32_t kAdpcmFrameSamples = 14;
constexpr uint32_t kAdpcmFrameBytes = 8;
constexpr uint32_t kAdpcmBlockFrames = 1024;

// The bytes of data a sub-sound's frames take.
uint64_t SubSoundDataBytes(const SubSoundDesc& d);

// Decodes desc.length frames of desc.channels channels from data (the
// sub-sound's dataSize bytes) into out. False when the data does not
// decode to that many samples.
bool DecodeSubSound(const uint8_t* data, const SubSoundDesc& desc, int16_t* out);

}  // namespace audiokit

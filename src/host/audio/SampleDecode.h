#pragma once
// Decoding a sub-sound's data into 16-bit samples, channels interleaved:
// big-endian PCM by hand, 4-bit ADPCM through libavcodec (its
// THP-style decoder, the predictor pairs given as extra data).
#include <cstddef>
#include <cstdint>

#include "host/audio/AudioKit.h"

namespace audiokit {

// Decodes desc.length frames of desc.channels channels from data (the
// sub-sound's dataSize bytes) into out. False when the data does not
// decode to that many samples.
bool DecodeSubSound(const uint8_t* data, const SubSoundDesc& desc, int16_t* out);

}  // namespace audiokit

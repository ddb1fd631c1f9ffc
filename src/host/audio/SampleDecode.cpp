#include "host/audio/SampleDecode.h"

#include <algorithm>

namespace audiokit {

namespace {

constexpr uint32_t kFrameSamples = kAdpcmFrameSamples;
constexpr uint32_t kFrameBytes = kAdpcmFrameBytes;
constexpr uint32_t kBlockFrames = kAdpcmBlockFrames;

// Each frame: a byte of predictor (high nibble, 0..7) and scale (low
// nibble), then 14 signed 4-bit samples, high nibble first. A sample is the
// predictor pair's blend of the two before it (coefficients in 1/2048) plus
// the nibble shifted up by the scale, held to 16 bits; the two samples
// carry on from frame to frame and block to block of a channel.
bool DecodeAdpcm(const uint8_t* data, const SubSoundDesc& desc, int16_t* out) {
    const int channels = desc.channels;
    const uint64_t totalFrames = (uint64_t(desc.length) + kFrameSamples - 1) / kFrameSamples;
    int32_t history[2][2] = {};
    const uint8_t* at = data;
    for (uint64_t block = 0; block < totalFrames; block += kBlockFrames) {
        const uint64_t n = std::min<uint64_t>(kBlockFrames, totalFrames - block);
        for (int c = 0; c < channels; ++c) {
            int32_t h1 = history[c][0], h2 = history[c][1];
            for (uint64_t f = 0; f < n; ++f, at += kFrameBytes) {
                const int predictor = (at[0] >> 4) & 7;
                const int scale = at[0] & 0x0F;
                const int64_t c1 = desc.coefficients[c][predictor * 2];
                const int64_t c2 = desc.coefficients[c][predictor * 2 + 1];
                const uint64_t frame0 = (block + f) * kFrameSamples;
                for (uint32_t s = 0; s < kFrameSamples && frame0 + s < desc.length; ++s) {
                    const uint8_t byte = at[1 + s / 2];
                    const int nibble = (s & 1) != 0 ? (byte & 0x0F) : (byte >> 4);
                    const int32_t value = nibble >= 8 ? nibble - 16 : nibble;
                    const int64_t sample = ((h1 * c1 + h2 * c2) >> 11) + int64_t(value) * (int64_t(1) << scale);
                    const int32_t clipped = static_cast<int32_t>(std::clamp<int64_t>(sample, -32768, 32767));
                    h2 = h1;
                    h1 = clipped;
                    out[(frame0 + s) * channels + c] = static_cast<int16_t>(clipped);
                }
            }
            history[c][0] = h1;
            history[c][1] = h2;
        }
    }
    return true;
}

}  // namespace

uint64_t SubSoundDataBytes(const SubSoundDesc& d) {
    if (d.codec == kCodecAdpcm4) return (uint64_t(d.length) + kFrameSamples - 1) / kFrameSamples * kFrameBytes * d.channels;
    return uint64_t(d.length) * d.channels * sizeof(int16_t);
}

bool DecodeSubSound(const uint8_t* data, const SubSoundDesc& desc, int16_t* out) {
    if (desc.channels < 1 || desc.channels > 2 || desc.length == 0) return false;
    if (uint64_t(desc.dataSize) < SubSoundDataBytes(desc)) return false;
    if (desc.codec == kCodecPcm16Big) {
        const uint64_t n = uint64_t(desc.length) * desc.channels;
        for (uint64_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>((data[i * 2] << 8) | data[i * 2 + 1]);
        return true;
    }
    if (desc.codec == kCodecAdpcm4) return DecodeAdpcm(data, desc, out);
    return false;
}

}  // namespace audiokit

/*
 * Reads and writes sample containers and encodes 16-bit samples to ADPCM. Reading checks the
 * header, then each record against its own fields and the file's size, and hands the records over
 * once all have passed. Writing first builds every sound's data and settles its offset, then puts
 * out header, records and data in that order. EncodeAdpcm serves the writer for one channel at a
 * time, and the predictor pairs it encodes with are the ones stored in the record. The field order
 * in the reader and the writer must stay the same.
 */
#include "formats/SampleContainer.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

namespace {

// Pole pairs from flat to strongly resonant, in the decoder's 4.11 fixed
// point: enough choice for short effects and speech.
constexpr int16_t kPredictorPairs[kAdpcmCoefficients] = {
    0, 0, 2048, 0, 4096, -2048, 3584, -1600, 3072, -1152, 2560, -640, 1536, 0, 3968, -1984,
};

int16_t Clamp16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

const int16_t (&AdpcmPredictorPairs())[kAdpcmCoefficients] { return kPredictorPairs; }

// ADPCM rounds up to whole frames: 15 samples in 2 channels give (15 + 13) / 14 = 2 frames, so 2 ×
// 8 × 2 = 32 bytes. The length is widened first because the product can exceed 32 bits.
uint64_t SampleDataSize(SampleCodec codec, uint32_t channels, uint32_t length) {
    if (codec == SampleCodec::kPcm16) return uint64_t(length) * channels * 2;
    return (uint64_t(length) + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples * kAdpcmFrameBytes * channels;
}

const char* ReadSampleContainer(const uint8_t* data, size_t size, std::vector<SampleInfo>& out, std::string& why) {
    return ReadSampleContainerRecords(data, size, size, out, why);
}

// For a fault in a record the returned pointer is into why, so it holds only as long as why is
// left unchanged; faults of the header return literals and leave why empty.
const char* ReadSampleContainerRecords(const uint8_t* data, size_t size, uint64_t fileSize,
                                       std::vector<SampleInfo>& out, std::string& why) {
    out.clear();
    why.clear();
    ByteReader r(data, size);
    if (r.U32() != kSampleContainerMagic || !r.Ok()) return "not a sample container (no \"SCnt\" magic)";
    if (r.U32() != kSampleContainerVersion) return "a sample container of another version";
    const uint32_t count = r.U32();
    r.U32();
    if (!r.Ok()) return "a truncated sample container header";
    if (count > kSampleContainerMaxSounds) return "more sub-sounds than a sample container may hold";
    // Checked before the vector is sized, so a count the bytes cannot hold allocates nothing.
    if (uint64_t(count) * kSampleRecordSize > r.Remaining()) return "sub-sound records running past the end";
    std::vector<SampleInfo> sounds(count);
    for (uint32_t i = 0; i < count; ++i) {
        SampleInfo& s = sounds[i];
        s.rate = r.U32();
        s.channels = r.U16();
        const uint16_t codec = r.U16();
        s.length = r.U32();
        s.loopStart = r.U32();
        s.loopEnd = r.U32();
        s.dataOffset = r.U32();
        s.dataSize = r.U32();
        for (auto& channel : s.coefficients) {
            for (int16_t& c : channel) c = r.S16();
        }
        r.U32();
        char buffer[96];
        const char* fault = nullptr;
        if (s.rate < kSampleMinRate || s.rate > kSampleMaxRate) fault = "a sample rate outside 1000 to 192000 Hz";
        else if (s.channels < 1 || s.channels > 2) fault = "a channel count other than 1 or 2";
        else if (codec != uint16_t(SampleCodec::kPcm16) && codec != uint16_t(SampleCodec::kAdpcm)) fault = "an unknown codec";
        else if (s.length == 0) fault = "no samples";
        else if (s.loopStart > s.loopEnd || s.loopEnd >= s.length) fault = "loop points outside its samples";
        // Needs the checks above: the codec must be known before the cast, as SampleDataSize
        // counts whatever is not PCM as ADPCM.
        if (fault == nullptr) {
            s.codec = static_cast<SampleCodec>(codec);
            if (s.dataSize != SampleDataSize(s.codec, s.channels, s.length)) fault = "a data size that does not fit its length";
            else if (uint64_t(s.dataOffset) + s.dataSize > fileSize) fault = "data running past the end";
        }
        if (fault != nullptr) {
            std::snprintf(buffer, sizeof buffer, "sub-sound %u has %s", i, fault);
            why = buffer;
            return why.c_str();
        }
    }
    out = std::move(sounds);
    return nullptr;
}

// Takes every stride-th sample, so one channel can be read straight from interleaved data. Each
// frame is found by trying 8 predictors with 12 scales; a count of 0 gives no bytes.
std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t count, size_t stride,
                                 const int16_t (&coefficients)[kAdpcmCoefficients]) {
    const size_t frames = (count + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples;
    std::vector<uint8_t> out;
    out.reserve(frames * kAdpcmFrameBytes);
    int64_t h1 = 0, h2 = 0;
    for (size_t f = 0; f < frames; ++f) {
        // A short last frame is filled up with zeros.
        int32_t x[kAdpcmFrameSamples] = {};
        const size_t first = f * kAdpcmFrameSamples;
        const size_t n = std::min<size_t>(kAdpcmFrameSamples, count - first);
        for (size_t i = 0; i < n; ++i) x[i] = samples[(first + i) * stride];
        // Every predictor and scale tried against the decoder's arithmetic.
        int64_t bestError = std::numeric_limits<int64_t>::max();
        int bestPredictor = 0, bestScale = 0;
        int8_t bestNibbles[kAdpcmFrameSamples] = {};
        int64_t bestH1 = 0, bestH2 = 0;
        for (int p = 0; p < 8; ++p) {
            const int64_t c1 = coefficients[p * 2], c2 = coefficients[p * 2 + 1];
            for (int scale = 0; scale < 12; ++scale) {
                // Each trial starts from the two decoded samples that ended the previous frame, as
                // the decoder will.
                int64_t s1 = h1, s2 = h2, error = 0;
                int8_t nibbles[kAdpcmFrameSamples] = {};
                for (size_t i = 0; i < kAdpcmFrameSamples; ++i) {
                    // The pair 4096, -2048 continues a straight line: after 90 and 100 it predicts
                    // (100 × 4096 - 90 × 2048) >> 11 = 110.
                    const int64_t predicted = (s1 * c1 + s2 * c2) >> 11;
                    const int64_t step = int64_t(1) << scale;
                    const int64_t residual = x[i] - predicted;
                    // Round to the nearest step.
                    int64_t q = residual >= 0 ? (residual + step / 2) / step : -((-residual + step / 2) / step);
                    // A nibble holds -8 to 7. With step 4 a residual of 10 gives (10 + 2) / 4 = 3,
                    // while 40 gives 10 and is cut to 7.
                    q = std::clamp<int64_t>(q, -8, 7);
                    const int16_t decoded = Clamp16(predicted + q * step);
                    nibbles[i] = static_cast<int8_t>(q);
                    // The filling is encoded too but does not count in the choice.
                    if (i < n) {
                        const int64_t d = x[i] - decoded;
                        error += d * d;
                    }
                    // The history takes the decoded value, not the source sample; otherwise the
                    // encoder's predictions would drift from the decoder's.
                    s2 = s1;
                    s1 = decoded;
                    // The error only grows, so this trial can no longer win. Its unfinished
                    // nibbles are not copied, and on a tie the earlier trial stays.
                    if (error >= bestError) break;
                }
                if (error < bestError) {
                    bestError = error;
                    bestPredictor = p;
                    bestScale = scale;
                    std::copy(std::begin(nibbles), std::end(nibbles), bestNibbles);
                    bestH1 = s1;
                    bestH2 = s2;
                }
            }
        }
        // Predictor at most 7 and scale at most 11 fit four bits each: predictor 3 with scale 5
        // gives 0x35.
        out.push_back(static_cast<uint8_t>(bestPredictor << 4 | bestScale));
        for (size_t i = 0; i < kAdpcmFrameSamples; i += 2) {
            // The mask keeps the low four bits of a negative value: -3 and 2 pack to 0xD2.
            out.push_back(static_cast<uint8_t>((bestNibbles[i] & 0xF) << 4 | (bestNibbles[i + 1] & 0xF)));
        }
        h1 = bestH1;
        h2 = bestH2;
    }
    return out;
}

// An empty result means refusal; a list of no sounds still gives the 16-byte header.
std::vector<uint8_t> BuildSampleContainer(const std::vector<SampleSource>& sounds) {
    if (sounds.size() > kSampleContainerMaxSounds) return {};
    std::vector<SampleInfo> infos(sounds.size());
    std::vector<std::vector<uint8_t>> datas(sounds.size());
    // Data starts behind all the records: for two sounds at 16 + 2 × 96 = 208.
    uint64_t at = kSampleContainerHeaderSize + uint64_t(sounds.size()) * kSampleRecordSize;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SampleSource& s = sounds[i];
        SampleInfo& info = infos[i];
        if (s.channels < 1 || s.channels > 2 || s.rate < kSampleMinRate || s.rate > kSampleMaxRate) return {};
        // The channel check above keeps this divisor from being zero.
        if (s.samples.empty() || s.samples.size() % s.channels != 0) return {};
        info.rate = s.rate;
        info.channels = s.channels;
        info.codec = s.codec;
        info.length = static_cast<uint32_t>(s.samples.size() / s.channels);
        info.loopStart = s.loopStart;
        info.loopEnd = s.loopEnd == 0 ? info.length - 1 : s.loopEnd;
        if (info.loopStart > info.loopEnd || info.loopEnd >= info.length) return {};
        std::vector<uint8_t>& bytes = datas[i];
        if (s.codec == SampleCodec::kPcm16) {
            ByteWriter w;
            for (int16_t v : s.samples) w.u16(static_cast<uint16_t>(v));
            bytes = std::move(w.data());
        } else {
            std::vector<std::vector<uint8_t>> channels(s.channels);
            for (uint16_t c = 0; c < s.channels; ++c) {
                // A mono sound's second set stays zero.
                std::copy(std::begin(kPredictorPairs), std::end(kPredictorPairs), info.coefficients[c]);
                channels[c] = EncodeAdpcm(s.samples.data() + c, info.length, s.channels, kPredictorPairs);
            }
            const size_t frames = channels[0].size() / kAdpcmFrameBytes;
            // The channels have equally many frames, so the first one's count serves both. 2500
            // frames make blocks of 1024, 1024 and 452, each with the first channel's part before
            // the second's.
            for (size_t block = 0; block < frames; block += kAdpcmBlockFrames) {
                const size_t n = std::min<size_t>(kAdpcmBlockFrames, frames - block);
                for (const auto& c : channels) {
                    bytes.insert(bytes.end(), c.begin() + block * kAdpcmFrameBytes,
                                 c.begin() + (block + n) * kAdpcmFrameBytes);
                }
            }
        }
        info.dataOffset = static_cast<uint32_t>(at);
        info.dataSize = static_cast<uint32_t>(bytes.size());
        at += bytes.size();
        // Keeps the next offset within 32 bits; a data size too large for its field is refused
        // here as well.
        if (at > 0xFFFFFFFFu) return {};
    }
    ByteWriter w;
    w.u32(kSampleContainerMagic);
    w.u32(kSampleContainerVersion);
    w.u32(static_cast<uint32_t>(sounds.size()));
    w.u32(0);
    for (const SampleInfo& info : infos) {
        w.u32(info.rate);
        w.u16(info.channels);
        w.u16(static_cast<uint16_t>(info.codec));
        w.u32(info.length);
        w.u32(info.loopStart);
        w.u32(info.loopEnd);
        w.u32(info.dataOffset);
        w.u32(info.dataSize);
        for (const auto& channel : info.coefficients) {
            for (int16_t c : channel) w.u16(static_cast<uint16_t>(c));
        }
        w.u32(0);
    }
    // Must follow the order in which the offsets were given out.
    for (const auto& bytes : datas) w.append(bytes);
    return std::move(w.data());
}

}  // namespace formats

#pragma once
// The sample container: the samples of a sound bank (the part of a ".sea"
// file after its scripts) and of a stream file (".fsb"), as sub-sounds the
// audio kit plays by index. Our own layout, big-endian like every disc
// format:
//
//   offset  size  field
//   0       4     magic "SCnt"
//   4       4     version (1)
//   8       4     sub-sound count N (at most kSampleContainerMaxSounds)
//   12      4     reserved (0)
//   16      N×96  sub-sound records
//   …             sample data, where the records point
//
// Sub-sound record (96 bytes):
//   0   4   sample rate in Hz (1,000 to 192,000)
//   4   2   channels (1 or 2)
//   6   2   codec: 1 PCM, 16-bit big-endian, channels interleaved;
//               2 ADPCM, 4-bit: frames of 8 bytes (a byte of predictor
//               number × 16 + scale, then 14 samples, high nibble first),
//               in blocks of up to kAdpcmBlockFrames frames per channel,
//               each block holding its channels' frames one channel after
//               the other; a sample is ((s1 × c1 + s2 × c2) >> 11) +
//               (nibble << scale), clamped to 16 bits, from the last two
//               samples s1, s2 (0 at the start) and the predictor's pair
//   8   4   length in sample frames (at least 1)
//   12  4   loop start, in sample frames
//   16  4   loop end, in sample frames, inclusive (loop start ≤ loop end
//               < length); a sound that does not loop carries 0 and
//               length − 1
//   20  4   data offset, from the start of the container
//   24  4   data size in bytes: length × channels × 2 for PCM;
//               ceil(length / 14) × 8 × channels for ADPCM
//   28  64  ADPCM predictor pairs: for each of two channels eight pairs of
//               signed 16-bit coefficients (c1, c2), 4.11 fixed point; 0
//               for PCM and for a mono sound's second channel
//   92  4   reserved (0)
//
// The data spans lie inside the container; they may share bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr uint32_t kSampleContainerMagic = 0x53436E74u;  // "SCnt"
constexpr uint32_t kSampleContainerVersion = 1;
constexpr uint32_t kSampleContainerHeaderSize = 16;
constexpr uint32_t kSampleRecordSize = 96;
constexpr uint32_t kSampleContainerMaxSounds = 4096;
constexpr uint32_t kSampleMinRate = 1000;
constexpr uint32_t kSampleMaxRate = 192000;
constexpr uint32_t kAdpcmFrameSamples = 14;
constexpr uint32_t kAdpcmFrameBytes = 8;
constexpr uint32_t kAdpcmBlockFrames = 1024;
// Eight pairs of two coefficients for each of two channels.
constexpr uint32_t kAdpcmCoefficients = 16;

enum class SampleCodec : uint16_t { kPcm16 = 1, kAdpcm = 2 };

struct SampleInfo {
    uint32_t rate = 32000;
    uint16_t channels = 1;
    SampleCodec codec = SampleCodec::kPcm16;
    uint32_t length = 0;  // sample frames
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // inclusive
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    int16_t coefficients[2][kAdpcmCoefficients] = {};
};

// The bytes a sound's data takes.
uint64_t SampleDataSize(SampleCodec codec, uint32_t channels, uint32_t length);

// Reads the records of a container image of `size` bytes. Null when read;
// otherwise why not (the magic, version, count, a record or its data span),
// naming the sub-sound, and out empty.
const char* ReadSampleContainer(const uint8_t* data, size_t size, std::vector<SampleInfo>& out,
                                std::string& why);
// The same from the first `size` bytes of a file of fileSize bytes (a
// stream file, whose samples are read later): the records must lie in the
// bytes given, the data spans in the file.
const char* ReadSampleContainerRecords(const uint8_t* data, size_t size, uint64_t fileSize,
                                       std::vector<SampleInfo>& out, std::string& why);
// The bytes of a container's header and records for a count.
constexpr uint64_t SampleContainerRecordsSize(uint32_t count) {
    return kSampleContainerHeaderSize + uint64_t(count) * kSampleRecordSize;
}

// A sound to write: samples as 16-bit values, channels interleaved, and the
// codec to store them in. loopStart/loopEnd as in the record; a loopEnd of
// 0 stands for length − 1.
struct SampleSource {
    uint32_t rate = 32000;
    uint16_t channels = 1;
    SampleCodec codec = SampleCodec::kPcm16;
    std::vector<int16_t> samples;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

// The container of the sounds in order (sub-sound i is sounds[i]); ADPCM
// sounds are encoded here. Empty when a sound has no samples, a bad rate or
// channel count, a sample count that is not a multiple of its channels, or
// loop points outside it.
std::vector<uint8_t> BuildSampleContainer(const std::vector<SampleSource>& sounds);

// The 4-bit ADPCM of one channel with the container's fixed predictor
// pairs: ceil(n / 14) frames of 8 bytes, each frame's predictor and scale
// chosen for the least error against the decoder's own arithmetic.
std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t count, size_t stride,
                                 const int16_t (&coefficients)[kAdpcmCoefficients]);
// The predictor pairs the writer stores for every ADPCM channel.
const int16_t (&AdpcmPredictorPairs())[kAdpcmCoefficients];
}  // namespace formats

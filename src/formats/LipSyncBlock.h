#pragma once
// A lip-sync block: the index of one speech event's recorded lines (where
// each lies in the speech stream file, its length) and their mouth samples.
// Big-endian: u16 entry count N, u16 sample data size S, N 24-byte index
// records, then S bytes of 2-bit samples, four to a byte, the first in the
// top bits. A block handed over by streaming may be padded to its sectors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct LipSyncEntry {
    uint16_t key = 0;            // the line's sample number
    float length = 0.0f;         // seconds
    uint16_t sampleCount = 0;
    uint16_t sampleOffset = 0;   // into the sample data
    uint32_t streamOffset = 0;   // of the line's audio in the stream file
    uint32_t streamSize = 0;
};

struct LipSyncBlock {
    std::vector<LipSyncEntry> entries;
    std::vector<uint8_t> samples;
};

constexpr size_t kLipSyncHeaderBytes = 4;
constexpr size_t kLipSyncEntryBytes = 24;

// The mouth sample i (0..3) of packed 2-bit data.
inline unsigned LipSyncSample(const uint8_t* data, unsigned i) {
    return (data[i / 4] >> (6 - 2 * (i % 4))) & 3u;
}

// Checks the block against its size before use: every entry's samples lie
// inside the sample data, lengths are finite and not negative. False with
// a message otherwise.
bool ReadLipSyncBlock(const uint8_t* data, size_t size, LipSyncBlock& out, std::string& error);
std::vector<uint8_t> WriteLipSyncBlock(const LipSyncBlock& block);
// Packs mouth samples (0..3) four to a byte.
std::vector<uint8_t> PackLipSyncSamples(const std::vector<uint8_t>& values);

}  // namespace formats

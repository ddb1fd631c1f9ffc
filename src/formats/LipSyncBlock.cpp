/*
 * Turns a lip-sync block into entries and packed mouth samples and back. The reader settles that
 * the whole index and sample data fit before it allocates or reads them, then checks each entry's
 * own range, so a sample lookup within an accepted entry stays inside the data. PackLipSyncSamples
 * makes the 2-bit data that WriteLipSyncBlock stores as it is.
 */
#include "formats/LipSyncBlock.h"

#include <cmath>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

bool ReadLipSyncBlock(const uint8_t* data, size_t size, LipSyncBlock& out, std::string& error) {
    out = LipSyncBlock();
    ByteReader r(data, size);
    const uint16_t count = r.U16();
    const uint16_t sampleBytes = r.U16();
    if (!r.Ok()) {
        error = "lip-sync block shorter than its header";
        return false;
    }
    if (size_t(count) * kLipSyncEntryBytes + sampleBytes > r.Remaining()) {
        error = "lip-sync block of " + std::to_string(size) + " bytes cannot hold its " + std::to_string(count) +
                " entries and " + std::to_string(sampleBytes) + " sample bytes";
        return false;
    }
    // Filled aside and moved into out at the end, so a failure part way leaves out empty.
    std::vector<LipSyncEntry> entries(count);
    for (uint16_t i = 0; i < count; ++i) {
        LipSyncEntry& e = entries[i];
        e.key = r.U16();
        r.Skip(2);
        e.length = r.F32();
        e.sampleCount = r.U16();
        e.sampleOffset = r.U16();
        e.streamOffset = r.U32();
        e.streamSize = r.U32();
        r.Skip(4);
        if (!std::isfinite(e.length) || e.length < 0.0f) {
            error = "lip-sync entry " + std::to_string(i) + " has a bad length";
            return false;
        }
        // The offset is in bytes but the count is in samples, rounded up to whole bytes: 5 samples
        // at offset 10 take 2 bytes and need at least 12 bytes of data.
        if (size_t(e.sampleOffset) + (size_t(e.sampleCount) + 3) / 4 > sampleBytes) {
            error = "lip-sync entry " + std::to_string(i) + "'s samples run past the sample data";
            return false;
        }
    }
    std::vector<uint8_t> samples(sampleBytes);
    r.Bytes(samples.data(), samples.size());
    if (!r.Ok()) {
        error = "lip-sync block truncated";
        return false;
    }
    out.entries = std::move(entries);
    out.samples = std::move(samples);
    return true;
}

std::vector<uint8_t> WriteLipSyncBlock(const LipSyncBlock& block) {
    ByteWriter w;
    w.u16(static_cast<uint16_t>(block.entries.size()));
    w.u16(static_cast<uint16_t>(block.samples.size()));
    for (const LipSyncEntry& e : block.entries) {
        w.u16(e.key);
        w.u16(0);
        w.f32(e.length);
        w.u16(e.sampleCount);
        w.u16(e.sampleOffset);
        w.u32(e.streamOffset);
        w.u32(e.streamSize);
        w.zeros(4);
    }
    w.append(block.samples);
    return w.data();
}

std::vector<uint8_t> PackLipSyncSamples(const std::vector<uint8_t>& values) {
    std::vector<uint8_t> out((values.size() + 3) / 4, 0);
    // The first of four values goes to the top bits: 1, 2, 3, 0 give 0x6C. Unused low bits of the
    // last byte stay 0.
    for (size_t i = 0; i < values.size(); ++i)
        out[i / 4] = static_cast<uint8_t>(out[i / 4] | ((values[i] & 3u) << (6 - 2 * (i % 4))));
    return out;
}

}  // namespace formats

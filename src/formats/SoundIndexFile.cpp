/*
 * Reads and writes the index that ties sound ids to sub-sounds. Both sides keep the entries in
 * ascending order of hash: the writer sorts them, the reader refuses a file that is not sorted.
 * Equal hashes pass in both.
 */
#include "formats/SoundIndexFile.h"

#include <algorithm>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

const char* ReadSoundIndex(const uint8_t* data, size_t size, std::vector<SoundIndexEntry>& out) {
    out.clear();
    ByteReader r(data, size);
    const uint32_t magic = r.U32();
    const uint32_t count = r.U32();
    if (!r.Ok() || magic != kSoundIndexMagic) return "not a sound index (no \"hsaH\" magic)";
    if (count > kSoundIndexMaxEntries) return "more entries than an index may hold";
    // The match is exact: 3 entries need 60 bytes after the header, no more and no fewer. It also
    // ties the allocation below to the bytes really present.
    if (uint64_t(count) * kSoundIndexEntrySize != r.Remaining()) return "an entry count that is not the file's length";
    std::vector<SoundIndexEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        SoundIndexEntry& e = entries[i];
        e.hash = r.U32();
        e.subSound = r.U32();
        e.kept = r.U32();
        e.loopStart = r.U32();
        e.loopEnd = r.U32();
        // The table is searched by halving: it must be in order.
        if (i > 0 && e.hash < entries[i - 1].hash) return "entries out of order (they must be sorted by hash)";
    }
    // Entries reach the caller only after the last one has passed, so out stays empty on failure.
    out = std::move(entries);
    return nullptr;
}

std::vector<uint8_t> BuildSoundIndex(std::vector<SoundIndexEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SoundIndexEntry& a, const SoundIndexEntry& b) { return a.hash < b.hash; });
    ByteWriter w;
    w.u32(kSoundIndexMagic);
    w.u32(static_cast<uint32_t>(entries.size()));
    for (const SoundIndexEntry& e : entries) {
        w.u32(e.hash);
        w.u32(e.subSound);
        w.u32(e.kept);
        w.u32(e.loopStart);
        w.u32(e.loopEnd);
    }
    return std::move(w.data());
}

}  // namespace formats

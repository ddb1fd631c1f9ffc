#pragma once
// A stream container's index ".BIN" (beside its samples ".fsb" in
// "audio/PLAYLIST/"): the streams' sound ids with where each lies.
// Big-endian: the magic bytes 'h', 's', 'a', 'H', the entry count N, then N
// entries of 20 bytes in ascending order of their hash: the hash of the
// stream's name, its sub-sound index in the container, a value the stream
// player keeps, its loop start and loop end in samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr uint32_t kSoundIndexMagic = 0x68736148u;  // "hsaH"
constexpr uint32_t kSoundIndexHeaderSize = 8;
constexpr uint32_t kSoundIndexEntrySize = 20;
constexpr uint32_t kSoundIndexMaxEntries = 1u << 20;

// The sound id of a name, which keys the index (and names every sound,
// stream and cue): the one-at-a-time hash with letters lowered and back
// slashes read as forward ones, each character taken as a signed byte, over
// `length` characters. 0 for none.
constexpr uint32_t SoundIdHash(const char* name, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        signed char c = static_cast<signed char>(name[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<signed char>(c + 32);
        if (c == '\\') c = '/';
        h += static_cast<uint32_t>(static_cast<int32_t>(c));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

struct SoundIndexEntry {
    uint32_t hash = 0;
    uint32_t subSound = 0;
    uint32_t kept = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

// Reads a whole index file. Null when read; otherwise why not (magic, a
// count that is not the file's, entries out of order), out empty.
const char* ReadSoundIndex(const uint8_t* data, size_t size, std::vector<SoundIndexEntry>& out);

// The file of the entries, sorted here by hash.
std::vector<uint8_t> BuildSoundIndex(std::vector<SoundIndexEntry> entries);

}  // namespace formats

#pragma once
// The program-wide name hash: names of models, archive members, triggers,
// texts and action-tree nodes are stored and compared by this key.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// h = h * 131 + (signed) byte over the text as given, top bit cleared.
uint32_t HashStringJS(const char* text);

// The key of a name without regard to letter case (only a-z are folded).
// Names must be shorter than kMaxHashNameLength; a longer name is refused
// with key 0 (the "no name" key) instead of being cut or overrun.
uint32_t HashUCstring(const char* name);


// One character of HashUCstring's key (before the top bit is cleared), for
// loops that hash a name while copying or scanning it.
constexpr uint32_t HashUCstep(uint32_t h, char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

constexpr int kMaxHashNameLength = 1024;

namespace hash_detail {
constexpr uint32_t kP1 = 131u, kP2 = kP1 * kP1, kP4 = kP2 * kP2, kP8 = kP4 * kP4;
constexpr uint32_t kPowers[8] = {1u, kP1, kP2, kP2 * kP1, kP4, kP4 * kP1, kP4 * kP2, kP4 * kP2 * kP1};

// Eight bytes, the first in the lowest, with a-z turned to A-Z: bytes with
// the top bit set are left alone, as the stepwise fold does.
inline uint64_t FoldEight(uint64_t v) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t low = v & kLow7;
    const uint64_t atLeastA = low + 0x1F1F1F1F1F1F1F1Full;  // top bit: byte >= 'a'
    const uint64_t aboveZ = low + 0x0505050505050505ull;    // top bit: byte > 'z'
    const uint64_t lower = atLeastA & ~aboveZ & ~v & kHigh;
    return v - (lower >> 2);  // 0x20 off each lower-case letter; no borrows
}

// Sum of byte j (0-255) times 131^(7 - j), in 32 bits: pairs of bytes
// combined in 16-bit lanes, pairs of pairs in 32-bit lanes, then the two
// halves. No lane overflows: 255 * 131 + 255 < 2^16 and
// 33660 * 131^2 + 33660 < 2^32.
inline uint32_t DotEight(uint64_t v) {
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr uint64_t kEvenPairs = 0x0000FFFF0000FFFFull;
    const uint64_t pairs = (v & kEvenBytes) * kP1 + ((v >> 8) & kEvenBytes);
    const uint64_t quads = (pairs & kEvenPairs) * kP2 + ((pairs >> 16) & kEvenPairs);
    return static_cast<uint32_t>(quads) * kP4 + static_cast<uint32_t>(quads >> 32);
}

// The key's share of eight folded bytes; bytes from 0x80 count as
// negative (byte - 256), as the stepwise key reads them as signed.
inline uint32_t ShareOfEight(uint64_t folded) {
    uint32_t share = DotEight(folded);
    if (const uint64_t high = folded & 0x8080808080808080ull) share -= DotEight(high >> 7) << 8;
    return share;
}

inline uint64_t LoadEight(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}
}  // namespace hash_detail

// The same key for the first length characters of name (no terminator
// looked for). Inline: loaders key thousands of names in a row.
inline uint32_t HashUCstring(const char* name, size_t length) {
    using namespace hash_detail;
    // Eight characters to a step (h * 131^8 plus their share), the same sum
    // in 32 bits as eight single steps; a tail of fewer than eight is taken
    // from the last eight bytes with those already counted masked off.
    uint32_t h = 0;
    if (length < 4) {
        for (size_t i = 0; i < length; ++i) h = HashUCstep(h, name[i]);
        return h & 0x7FFFFFFFu;
    }
    if (length < 8) {
        // The name in the top bytes of eight from two four-byte loads that
        // overlap; where they do, they hold the same characters.
        uint32_t first, last;
        std::memcpy(&first, name, sizeof first);
        std::memcpy(&last, name + length - 4, sizeof last);
        if constexpr (std::endian::native == std::endian::big) {
            first = __builtin_bswap32(first);
            last = __builtin_bswap32(last);
        }
        const uint64_t v = (uint64_t{last} << 32) | (uint64_t{first} << (8 * (8 - length)));
        return ShareOfEight(FoldEight(v)) & 0x7FFFFFFFu;
    }
    size_t i = 0;
    for (; i + 8 <= length; i += 8) h = h * kP8 + ShareOfEight(FoldEight(LoadEight(name + i)));
    if (const size_t rest = length - i) {
        const uint64_t last = LoadEight(name + length - 8) & (~uint64_t{0} << (8 * (8 - rest)));
        h = h * kPowers[rest] + ShareOfEight(FoldEight(last));
    }
    return h & 0x7FFFFFFFu;
}

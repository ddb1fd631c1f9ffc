#pragma once
// The player's inventory in the saved game: 324 bytes, big-endian words.
// Version, size and entry number (30), then 31 (model, count) pairs ended by
// (-1, 0), then 16 words of zero padding. The item flags are not saved.
#include <cstddef>
#include <cstdint>

namespace NSaveDataStructures {

struct SWeaponSaveData {
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kSize = 324;
    static constexpr uint32_t kEntries = 30;
    static constexpr size_t kItems = 12;
    static constexpr size_t kPadding = 260;
    static constexpr size_t kPaddingWords = 16;

    // Takes a stored image; false (and this record left alone) when it is
    // not exactly kSize bytes.
    bool Assign(const uint8_t* data, size_t size);

    uint8_t bytes[kSize] = {};
};

}  // namespace NSaveDataStructures

#pragma once
// The wardrobe's record in the saved game: 7,564 bytes, big-endian, version
// 2. A header of six words (version, size and the four capacities), the
// worn items, the owned keys, the hair, the outfits, the tattoos and 256
// words of zero padding.
#include <cstddef>
#include <cstdint>

namespace NSaveDataStructures {

struct SClothingSaveData {
    static constexpr uint32_t kVersion = 2;
    static constexpr size_t kSize = 7564;
    // Field offsets.
    static constexpr size_t kWornItems = 24;
    static constexpr size_t kOwnedKeys = 96;
    static constexpr size_t kOwnedCount = 3096;
    static constexpr size_t kHair = 3100;
    static constexpr size_t kOutfits = 3112;
    static constexpr size_t kSelectedOutfit = 6052;
    static constexpr size_t kTattoos = 6056;
    static constexpr size_t kTattooCount = 6536;
    static constexpr size_t kPadding = 6540;
    static constexpr size_t kPaddingWords = 256;
    static constexpr size_t kItemSize = 12;
    static constexpr size_t kKeySize = 8;
    static constexpr size_t kOutfitSize = 84;
    static constexpr size_t kTattooSize = 12;

    uint8_t bytes[kSize] = {};
};

}  // namespace NSaveDataStructures

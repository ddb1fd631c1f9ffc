#pragma once
// The player's inventory in the saved game: 324 bytes, big-endian words.
// Version, size and entry number (30), then 31 (model, count) pairs ended by
// (-1, 0), then 16 words of zero padding. The item flags are not saved.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SWeaponSaveData : SaveRecordImage<324> {
    static constexpr uint32_t kEntries = 30;
    static constexpr size_t kItems = 12;
    static constexpr size_t kPadding = 260;
    static constexpr size_t kPaddingWords = 16;
    static constexpr SaveRecordForm kForm = {1, kSize, kEntries, kPadding, kPaddingWords};
};

}  // namespace NSaveDataStructures

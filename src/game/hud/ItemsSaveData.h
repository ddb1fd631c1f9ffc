#pragma once
// The player's carried items in the saved game: 396 bytes, big-endian
// words. Version 1, size 396, item count 80, the 80 counts in item id
// order, then 16 words of zero padding.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SItemsSaveData : SaveRecordImage<396> {
    static constexpr const char* kName = "ItemsSaveData";
    static constexpr uint32_t kItems = 80;
    static constexpr size_t kCounts = 12;
    static constexpr size_t kPadding = 332;
    static constexpr size_t kPaddingWords = 16;
    static constexpr SaveRecordForm kForm = {1, kSize, kItems, kPadding, kPaddingWords};
};

}  // namespace NSaveDataStructures

#pragma once
// The earned rewards in the saved game: 148 bytes, big-endian. Version 1,
// size 148, flag count 72, the 72 flags a byte each in reward order, then
// 16 words of zero padding.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SUpgradesSaveData : SaveRecordImage<148> {
    static constexpr const char* kName = "UpgradesSaveData";
    static constexpr uint32_t kFlags = 72;
    static constexpr size_t kFlagsAt = 12;
    static constexpr size_t kPadding = 84;
    static constexpr size_t kPaddingWords = 16;
    static constexpr SaveRecordForm kForm = {1, kSize, kFlags, kPadding, kPaddingWords};
};

}  // namespace NSaveDataStructures

#pragma once
// The statistics' record in the saved game: 1,468 bytes, big-endian. A
// header of version 1, size, 260 and 38; the 260 stored statistics; the 38
// principal cells; 65 words of zero padding.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SStatsSaveData : SaveRecordImage<1468> {
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kStats = 16;
    static constexpr size_t kPrincipal = 1056;
    static constexpr size_t kPadding = 1208;
    static constexpr size_t kPaddingWords = 65;
};

}  // namespace NSaveDataStructures

#pragma once
// The arcade high-score tables in the saved game: 1004 bytes, big-endian.
// Five header words (version 1, size 1004, table count 10, entries per
// table 5, initials length 3), the initials (10 × 5 × 4 UTF-16 code units,
// table-major), the scores (10 × 5 unsigned words), then 96 words of zero
// padding.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SMinigameSaveData : SaveRecordImage<1004> {
    static constexpr const char* kName = "MinigameSaveData";
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kTables = 10, kEntries = 5, kInitialsLength = 3;
    static constexpr size_t kHeaderWords = 5;
    static constexpr size_t kInitials = 20;
    static constexpr size_t kScores = 420;
    static constexpr size_t kPadding = 620;
    static constexpr size_t kPaddingWords = 96;
    static constexpr uint32_t kHeader[kHeaderWords] = {kVersion, kSize, kTables, kEntries, kInitialsLength};
};

// Writes the live tables into the record (header, entries, zero padding).
void WriteMinigameSaveData(SMinigameSaveData& record);
// Takes the tables from a stored record: false, said once naming the
// record, and the live tables left alone when its header, size or padding
// is not the expected one.
bool ReadMinigameSaveData(const SMinigameSaveData& record);

}  // namespace NSaveDataStructures

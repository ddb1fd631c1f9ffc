#pragma once
// The garages' record of the saved game ("GarageSaveData"): 40 bytes of
// big-endian 32-bit words. Version 1, the record size 40, the number of
// stored-vehicle slots (2), the model index of each slot (-1 empty), the
// number of slot entries (2), then four padding words that must be zero.
#include <cstddef>
#include <cstdint>

namespace formats {

struct GarageSave {
    static constexpr size_t kSize = 40;
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSlots = 2;
    // Offsets of the words.
    static constexpr size_t kVersionAt = 0;
    static constexpr size_t kSizeAt = 4;
    static constexpr size_t kSlotCountAt = 8;
    static constexpr size_t kModelsAt = 12;
    static constexpr size_t kEntryCountAt = 20;
    static constexpr size_t kPaddingAt = 24;
    static constexpr size_t kPaddingWords = 4;

    int32_t models[kSlots] = {-1, -1};
};

// Writes the whole record (padding zeroed) into out, which holds kSize bytes.
void WriteGarageSave(const GarageSave& record, uint8_t* out);

// Reads a record of `size` bytes into *out; null when it is whole, else why
// it is refused ("its version is 2, not 1", ...), *out then untouched.
const char* ReadGarageSave(const uint8_t* data, size_t size, GarageSave* out);

}  // namespace formats

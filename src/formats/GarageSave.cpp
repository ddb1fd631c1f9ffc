/*
 * Turns the garages' stored models into a fixed 40-byte big-endian record and back. The reader
 * checks the length, header words, counts, padding and listed models before it touches the
 * caller's record, so a refused buffer changes nothing there.
 */
#include "formats/GarageSave.h"

#include "base/ByteReader.h"

namespace formats {

void WriteGarageSave(const GarageSave& record, uint8_t* out) {
    // No later line writes the padding words, so this clearing gives them the zeros the reader
    // insists on.
    for (size_t i = 0; i < GarageSave::kSize; ++i) out[i] = 0;
    ByteReader::PutBE32(out + GarageSave::kVersionAt, GarageSave::kVersion);
    ByteReader::PutBE32(out + GarageSave::kSizeAt, static_cast<uint32_t>(GarageSave::kSize));
    ByteReader::PutBE32(out + GarageSave::kSlotCountAt, GarageSave::kSlots);
    for (int i = 0; i < GarageSave::kSlots; ++i) {
        // Slot 0 lands at offset 12 and slot 1 at 16, just before the entry count at 20; an empty
        // slot's -1 is stored as 0xFFFFFFFF.
        ByteReader::PutBE32(out + GarageSave::kModelsAt + 4 * size_t(i), static_cast<uint32_t>(record.models[i]));
    }
    ByteReader::PutBE32(out + GarageSave::kEntryCountAt, GarageSave::kSlots);
}

const char* ReadGarageSave(const uint8_t* data, size_t size, GarageSave* out) {
    if (data == nullptr || size < GarageSave::kSize) return "it is shorter than 40 bytes";
    if (size > GarageSave::kSize) return "it is longer than 40 bytes";
    if (ByteReader::BE32(data + GarageSave::kVersionAt) != GarageSave::kVersion) return "its version is not 1";
    if (ByteReader::BE32(data + GarageSave::kSizeAt) != GarageSave::kSize) return "its size word is not 40";
    if (ByteReader::BE32(data + GarageSave::kSlotCountAt) != GarageSave::kSlots) return "its slot count is not 2";
    // The entries that follow name at most the two slots.
    if (ByteReader::BE32(data + GarageSave::kEntryCountAt) > GarageSave::kSlots) {
        return "its entry count is above 2";
    }
    for (size_t i = 0; i < GarageSave::kPaddingWords; ++i) {
        if (ByteReader::BE32(data + GarageSave::kPaddingAt + 4 * i) != 0) return "its padding is not zero";
    }
    const uint32_t entries = ByteReader::BE32(data + GarageSave::kEntryCountAt);
    // Checked in a pass of its own, so that a bad second model cannot leave the first already
    // copied.
    for (uint32_t i = 0; i < entries; ++i) {
        const auto model = static_cast<int32_t>(ByteReader::BE32(data + GarageSave::kModelsAt + 4 * size_t(i)));
        // A model below -1 is no model and no empty mark either.
        if (model < -1) return "a slot's model index is below -1";
    }
    // With an entry count of 1 only models[0] is set, and models[1] keeps the caller's value.
    for (uint32_t i = 0; i < entries; ++i) {
        out->models[i] = static_cast<int32_t>(ByteReader::BE32(data + GarageSave::kModelsAt + 4 * size_t(i)));
    }
    return nullptr;
}

}  // namespace formats

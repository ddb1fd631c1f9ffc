#pragma once
// The shared form of the progress save records in the saved game: a fixed
// big-endian image of header words (most records: version, size in bytes,
// entry count), the entries, then padding words that must be zero. A record
// whose header differs from the expected one or whose padding is not all
// zero is ignored whole.
#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t N>
struct SaveRecordImage {
    static constexpr size_t kSize = N;

    // Takes a stored image; false (and the record left alone) when it is
    // not exactly kSize bytes.
    bool Assign(const uint8_t* data, size_t size) {
        if (data == nullptr || size != kSize) return false;
        std::memcpy(bytes, data, kSize);
        return true;
    }

    uint8_t bytes[N] = {};
};

// What a three-word header and the padding must hold.
struct SaveRecordForm {
    uint32_t version;
    uint32_t size;
    uint32_t entries;
    size_t padding;       // where the padding words start
    size_t paddingWords;  // how many
};

// Zeroes the image and writes the header; the caller writes the entries.
void WriteSaveRecordHeader(uint8_t* bytes, const SaveRecordForm& form);
// The header as expected and every padding word zero (an image of
// form.size bytes).
bool SaveRecordHeaderValid(const uint8_t* bytes, const SaveRecordForm& form);

// The same for a record of any number of header words: writing them and
// zeroing the padding (the rest of the image is left as it is), and the
// check over an image of `size` bytes, false when a word lies beyond it.
void WriteSaveRecordWords(uint8_t* bytes, const uint32_t* header, size_t headerWords, size_t padding,
                          size_t paddingWords);
bool SaveRecordWordsValid(const uint8_t* bytes, size_t size, const uint32_t* header, size_t headerWords,
                          size_t padding, size_t paddingWords);

namespace NSaveDataStructures {

// The saved game's checksum and the missions' name hash: from the last byte
// to the first, h = (h << 4) + byte, then the bits 24 to 27 folded back
// into the low byte. The result always fits in 24 bits; stored games
// depend on this exact form.
uint32_t HashData(const uint8_t* data, size_t count);

}  // namespace NSaveDataStructures

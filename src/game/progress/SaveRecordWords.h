#pragma once
// Big-endian words of the progress records in the saved game: writing one,
// and the check every record makes of its header and zero padding.
#include <cstddef>
#include <cstdint>

#include "base/ByteReader.h"

namespace SaveRecordWords {

inline void Put(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

inline uint32_t Get(const uint8_t* at) { return ByteReader::BE32(at); }

// Whether the record starts with these header words and the padding words
// at `padding` are all zero.
inline bool Check(const uint8_t* record, const uint32_t* header, size_t headerWords, size_t padding,
                  size_t paddingWords) {
    for (size_t i = 0; i < headerWords; ++i) {
        if (Get(record + i * 4) != header[i]) return false;
    }
    for (size_t i = 0; i < paddingWords; ++i) {
        if (Get(record + padding + i * 4) != 0) return false;
    }
    return true;
}

}  // namespace SaveRecordWords

#include "game/core/SaveRecord.h"

#include <cstring>

#include "base/ByteReader.h"

void WriteSaveRecordWords(uint8_t* bytes, const uint32_t* header, size_t headerWords, size_t padding,
                          size_t paddingWords) {
    for (size_t i = 0; i < headerWords; ++i) ByteReader::PutBE32(bytes + 4 * i, header[i]);
    std::memset(bytes + padding, 0, 4 * paddingWords);
}

bool SaveRecordWordsValid(const uint8_t* bytes, size_t size, const uint32_t* header, size_t headerWords,
                          size_t padding, size_t paddingWords) {
    if (bytes == nullptr) return false;
    ByteReader in(bytes, size);
    for (size_t i = 0; i < headerWords; ++i) {
        if (in.U32() != header[i]) return false;
    }
    if (!in.Seek(padding)) return false;
    for (size_t i = 0; i < paddingWords; ++i) {
        if (in.U32() != 0) return false;
    }
    return in.Ok();
}

void WriteSaveRecordHeader(uint8_t* bytes, const SaveRecordForm& form) {
    std::memset(bytes, 0, form.size);
    const uint32_t header[] = {form.version, form.size, form.entries};
    WriteSaveRecordWords(bytes, header, 3, form.padding, form.paddingWords);
}

bool SaveRecordHeaderValid(const uint8_t* bytes, const SaveRecordForm& form) {
    const uint32_t header[] = {form.version, form.size, form.entries};
    return SaveRecordWordsValid(bytes, form.size, header, 3, form.padding, form.paddingWords);
}

namespace NSaveDataStructures {

uint32_t HashData(const uint8_t* data, size_t count) {
    uint32_t h = 0;
    size_t i = count;
    while (i > 0) {
        const uint8_t b = data[i - 1];
        if (b != 0) {
            --i;
            h = (h << 4) + b;
            const uint32_t g = h & 0x0F000000u;
            if (g != 0) h = h ^ (g >> 24) ^ g;
            continue;
        }
        // A zero byte only turns the low 24 bits left by four (the fold puts
        // the nibble shifted out back at the bottom; the carry bit above is
        // shifted out), so a run of them, most of a record, is one turn by
        // four bits a byte, six bytes a whole turn.
        size_t j = i - 1;
        uint64_t word = 0;
        while (j >= 8 && (std::memcpy(&word, data + j - 8, 8), word == 0)) j -= 8;
        while (j > 0 && data[j - 1] == 0) --j;
        const unsigned turn = unsigned(4 * ((i - j) % 6));
        const uint32_t low = h & 0xFFFFFFu;
        h = turn == 0 ? low : ((low << turn) | (low >> (24 - turn))) & 0xFFFFFFu;
        i = j;
    }
    return h;
}

}  // namespace NSaveDataStructures

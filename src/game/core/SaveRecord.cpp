#include "game/core/SaveRecord.h"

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
    for (size_t i = count; i-- > 0;) {
        h = (h << 4) + data[i];
        const uint32_t g = h & 0x0F000000u;
        if (g != 0) h = h ^ (g >> 24) ^ g;
    }
    return h;
}

}  // namespace NSaveDataStructures

#include "game/core/SaveRecord.h"

#include "base/ByteReader.h"

void WriteSaveRecordHeader(uint8_t* bytes, const SaveRecordForm& form) {
    std::memset(bytes, 0, form.size);
    ByteReader::PutBE32(bytes, form.version);
    ByteReader::PutBE32(bytes + 4, form.size);
    ByteReader::PutBE32(bytes + 8, form.entries);
}

bool SaveRecordHeaderValid(const uint8_t* bytes, const SaveRecordForm& form) {
    ByteReader in(bytes, form.size);
    if (in.U32() != form.version || in.U32() != form.size || in.U32() != form.entries) return false;
    if (!in.Seek(form.padding)) return false;
    for (size_t i = 0; i < form.paddingWords; ++i) {
        if (in.U32() != 0) return false;
    }
    return in.Ok();
}

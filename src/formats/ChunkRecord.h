#pragma once
// Reading stored scene-graph records (model and texture-dictionary images)
// through per-class field tables. A record's fields are read at their stored
// byte offsets from a fixed-up relocatable chunk into a plain host struct;
// pointer words are kept as checked chunk offsets. Nothing is ever cast onto
// the image.
#include <cstddef>
#include <cstdint>

#include "base/RelocatableChunk.h"

namespace sgimage {

enum class FieldKind : uint8_t {
    U8,
    U16,
    U32,
    S32,
    F32,
    // A 32-bit word that must either be 0 (null, when the pointer table does
    // not list it) or a listed pointer into the chunk body. Kept as the
    // target's chunk offset, 0 for null.
    Pointer,
    // Zero-terminated text of at most `length` bytes; the host field holds
    // length bytes and always ends in a zero.
    Text,
};

template <class T>
struct Field {
    uint32_t offset;
    FieldKind kind;
    uint32_t length;  // Text only
    void* (*member)(T&);
};

#define SG_IMAGE_FIELD(Class, member, offset, kind)                                             \
    sgimage::Field<Class> {                                                                       \
        offset, sgimage::FieldKind::kind, 0, [](Class& o) -> void* { return &o.member; }          \
    }
#define SG_IMAGE_TEXT(Class, member, offset)                                                      \
    sgimage::Field<Class> {                                                                       \
        offset, sgimage::FieldKind::Text, sizeof(Class::member), [](Class& o) -> void* {          \
            return &o.member[0];                                                                  \
        }                                                                                         \
    }

// Why a record could not be read; empty when it was.
struct ReadError {
    const char* what = nullptr;
    uint32_t at = 0;  // chunk offset of the word in question
    explicit operator bool() const { return what != nullptr; }
};

// Reads a pointer word at chunk offset `at`: 0 (null) or the target's chunk
// offset, which lies in the body. False when the word is a non-zero value the
// pointer table does not list, or points outside the body.
bool ReadPointerWord(const base::cRelocatableChunk& chunk, uint32_t at, uint32_t& target);

// Reads one field of the record at chunk offset `record`.
bool ReadField(const base::cRelocatableChunk& chunk, uint32_t record, FieldKind kind, uint32_t offset,
               uint32_t length, void* out, ReadError& error);

// Reads every field of the table from the record of `size` stored bytes at
// chunk offset `record`. On failure `error` names the first bad word; the
// output may then hold part of the record and must not be used.
template <class T, size_t N>
bool ReadRecord(const base::cRelocatableChunk& chunk, uint32_t record, uint32_t size, const Field<T> (&fields)[N],
                T& out, ReadError& error) {
    if (!chunk.IsValid() || record < base::kChunkHeaderSize || record > chunk.GetTotalSize() ||
        chunk.GetTotalSize() - record < size) {
        error = {"record lies outside the image", record};
        return false;
    }
    for (const Field<T>& f : fields) {
        if (!ReadField(chunk, record, f.kind, f.offset, f.length, f.member(out), error)) return false;
    }
    return true;
}

}  // namespace sgimage

#pragma once
// Reading stored records of relocatable chunk images (model and
// texture-dictionary images) through per-record field tables. A record's
// fields are read at their stored byte offsets from a fixed-up chunk into a
// plain host struct; pointer words are kept as checked chunk offsets.
// Nothing is ever cast onto the image.
#include <cstddef>
#include <cstdint>

#include "base/RelocatableChunk.h"

namespace formats {

enum class ChunkFieldKind : uint8_t {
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
struct ChunkField {
    uint32_t offset;
    ChunkFieldKind kind;
    uint32_t length;  // Text only
    void* (*member)(T&);
};

#define CHUNK_FIELD(Class, member, offset, kind)                                                  \
    formats::ChunkField<Class> {                                                                  \
        offset, formats::ChunkFieldKind::kind, 0, [](Class& o) -> void* { return &o.member; }     \
    }
#define CHUNK_TEXT(Class, member, offset)                                                         \
    formats::ChunkField<Class> {                                                                  \
        offset, formats::ChunkFieldKind::Text, sizeof(Class::member), [](Class& o) -> void* {     \
            return &o.member[0];                                                                  \
        }                                                                                         \
    }

// Why a record could not be read; empty when it was.
struct ChunkReadError {
    const char* what = nullptr;
    uint32_t at = 0;  // chunk offset of the word in question
    explicit operator bool() const { return what != nullptr; }
};

// Reads one field of the record at chunk offset `record`.
bool ReadChunkField(const base::cRelocatableChunk& chunk, uint32_t record, ChunkFieldKind kind, uint32_t offset,
                    uint32_t length, void* out, ChunkReadError& error);

// Reads every field of the table from the record of `size` stored bytes at
// chunk offset `record`. On failure `error` names the first bad word; the
// output may then hold part of the record and must not be used.
template <class T, size_t N>
bool ReadChunkRecord(const base::cRelocatableChunk& chunk, uint32_t record, uint32_t size,
                     const ChunkField<T> (&fields)[N], T& out, ChunkReadError& error) {
    if (!chunk.IsValid() || record < base::kChunkHeaderSize || record > chunk.GetTotalSize() ||
        chunk.GetTotalSize() - record < size) {
        error = {"record lies outside the image", record};
        return false;
    }
    for (const ChunkField<T>& f : fields) {
        if (!ReadChunkField(chunk, record, f.kind, f.offset, f.length, f.member(out), error)) return false;
    }
    return true;
}

}  // namespace formats

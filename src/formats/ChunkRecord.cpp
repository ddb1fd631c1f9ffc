/*
 * Reads one field of a stored record into a host variable. The kind alone decides how many bytes
 * are read and which type is written through the untyped output address, so the field table must
 * pair each kind with a matching member. Each failure records the field's chunk offset in the
 * error and returns false.
 */
#include "formats/ChunkRecord.h"

#include <cstring>

#include "formats/ChunkImage.h"

namespace formats {

bool ReadChunkField(const base::cRelocatableChunk& chunk, uint32_t record, ChunkFieldKind kind, uint32_t offset,
                    uint32_t length, void* out, ChunkReadError& error) {
    const uint32_t at = record + offset;
    switch (kind) {
        case ChunkFieldKind::U8:
        case ChunkFieldKind::U16:
        case ChunkFieldKind::U32:
        case ChunkFieldKind::S32:
        case ChunkFieldKind::F32: {
            const uint32_t width = kind == ChunkFieldKind::U8 ? 1 : kind == ChunkFieldKind::U16 ? 2 : 4;
            ByteReader r = chunk.Reader(at, width);
            if (kind == ChunkFieldKind::U8) {
                *static_cast<uint8_t*>(out) = r.U8();
            } else if (kind == ChunkFieldKind::U16) {
                *static_cast<uint16_t*>(out) = r.U16();
            } else if (kind == ChunkFieldKind::U32) {
                *static_cast<uint32_t*>(out) = r.U32();
            } else if (kind == ChunkFieldKind::S32) {
                *static_cast<int32_t*>(out) = r.S32();
            } else {
                *static_cast<float*>(out) = r.F32();
            }
            // The value has already been stored here, so the output means nothing after a failure.
            if (!r.Ok()) {
                error = {"field lies outside the image", at};
                return false;
            }
            return true;
        }
        case ChunkFieldKind::Pointer:
            if (!ReadChunkPointer(chunk, at, *static_cast<uint32_t*>(out))) {
                error = {"pointer word is not a listed pointer into the image", at};
                return false;
            }
            return true;
        case ChunkFieldKind::Text: {
            char* dest = static_cast<char*>(out);
            // Clearing the whole field supplies the terminator and leaves no old characters behind
            // a short name.
            std::memset(dest, 0, length);
            ByteReader r = chunk.Reader(at, length);
            // The full length must lie in the image even if the text ends early; length 0 has no
            // room for a terminator.
            if (!r.Ok() || length == 0) {
                error = {"name lies outside the image", at};
                return false;
            }
            // Bounded: at most length - 1 characters, always terminated.
            for (uint32_t i = 0; i + 1 < length; ++i) {
                char c = static_cast<char>(r.U8());
                if (c == '\0') break;
                dest[i] = c;
            }
            return true;
        }
    }
    // Reached only by a value outside the enumeration, since every case above returns.
    error = {"unknown field kind", at};
    return false;
}

}  // namespace formats

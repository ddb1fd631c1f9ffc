#include "engine/render/scenegraph/ImageRecord.h"

#include <cstring>

#include "formats/ChunkImage.h"

namespace sgimage {

bool ReadPointerWord(const base::cRelocatableChunk& chunk, uint32_t at, uint32_t& target) {
    return formats::ReadChunkPointer(chunk, at, target);
}

bool ReadField(const base::cRelocatableChunk& chunk, uint32_t record, FieldKind kind, uint32_t offset,
               uint32_t length, void* out, ReadError& error) {
    const uint32_t at = record + offset;
    switch (kind) {
        case FieldKind::U8:
        case FieldKind::U16:
        case FieldKind::U32:
        case FieldKind::S32:
        case FieldKind::F32: {
            const uint32_t width = kind == FieldKind::U8 ? 1 : kind == FieldKind::U16 ? 2 : 4;
            ByteReader r = chunk.Reader(at, width);
            if (kind == FieldKind::U8) {
                *static_cast<uint8_t*>(out) = r.U8();
            } else if (kind == FieldKind::U16) {
                *static_cast<uint16_t*>(out) = r.U16();
            } else if (kind == FieldKind::U32) {
                *static_cast<uint32_t*>(out) = r.U32();
            } else if (kind == FieldKind::S32) {
                *static_cast<int32_t*>(out) = r.S32();
            } else {
                *static_cast<float*>(out) = r.F32();
            }
            if (!r.Ok()) {
                error = {"field lies outside the image", at};
                return false;
            }
            return true;
        }
        case FieldKind::Pointer:
            if (!ReadPointerWord(chunk, at, *static_cast<uint32_t*>(out))) {
                error = {"pointer word is not a listed pointer into the image", at};
                return false;
            }
            return true;
        case FieldKind::Text: {
            char* dest = static_cast<char*>(out);
            std::memset(dest, 0, length);
            ByteReader r = chunk.Reader(at, length);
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
    error = {"unknown field kind", at};
    return false;
}

}  // namespace sgimage

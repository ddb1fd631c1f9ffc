/*
 * Loads a texture dictionary chunk, checks its tag and returns an empty dictionary if valid; the
 * body is freed whether or not the check passes.
 */
#include "core/RelocatableChunk.h"
#include "render/TexDictionary.h"

CTexDictionary* TexDictLoad(const char* path) {
    base::sChunkHeader header;
    uint8_t* body = ChunkLoad(path, header, nullptr);
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kTexDictTag, 1, true, false);
    CTexDictionary* dictionary = chunk.IsValid() ? CTexDictionary::Create() : nullptr;
    ChunkFree(body, nullptr);
    return dictionary;
}

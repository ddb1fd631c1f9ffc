#include "engine/render/TexDictLoad.h"

#include "base/RelocatableChunk.h"

CTexDictionary* TexDictLoad(const char* path) {
    base::sChunkHeader header;
    uint8_t* body = ChunkLoad(path, header, nullptr);
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kTexDictTag, 1, true, false, path);
    CTexDictionary* dictionary = chunk.IsValid() ? CTexDictionary::Create() : nullptr;
    ChunkFree(body, nullptr);
    return dictionary;
}

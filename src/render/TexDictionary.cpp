/*
 * Keeps the current-dictionary pointer and creates, loads and destroys dictionaries; a loaded file
 * only decides whether an empty one is made.
 */
#include "render/TexDictionary.h"

#include "core/RelocatableChunk.h"

CTexDictionary* CTexDictionary::m_current = nullptr;

CTexDictionary* CTexDictionary::Create() { return new CTexDictionary; }

void CTexDictionary::Destroy(CTexDictionary* dictionary) {
    // Clearing the current pointer first keeps later name lookups away from freed memory.
    if (m_current == dictionary) m_current = nullptr;
    delete dictionary;
}

CTexDictionary* TexDictLoad(const char* path) {
    base::sChunkHeader header;
    uint8_t* body = ChunkLoad(path, header, nullptr);
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kTexDictTag, 1, true, false);
    CTexDictionary* dictionary = chunk.IsValid() ? CTexDictionary::Create() : nullptr;
    ChunkFree(body, nullptr);
    return dictionary;
}

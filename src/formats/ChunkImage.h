#pragma once
// Builds relocatable chunk images (read by base/RelocatableChunk): a body
// of big-endian words, a list of the words that hold chunk offsets, and the
// header and pointer table around them.
#include <cstdint>
#include <vector>

#include "base/RelocatableChunk.h"

namespace formats {

class ChunkBuilder {
public:
    // Offsets below are chunk offsets (the header's first byte is 0; the body
    // starts at 32).
    uint32_t AddWord(uint32_t value);
    // A word holding a chunk offset that the loader turns into an address.
    uint32_t AddPointer(uint32_t targetChunkOffset);
    uint32_t AddBytes(const std::vector<uint8_t>& bytes);
    uint32_t NextOffset() const { return base::kChunkHeaderSize + static_cast<uint32_t>(m_body.size()); }
    // Class and function entries (the words named must hold a class id or a
    // function index).
    void AddClassEntry(uint32_t wordChunkOffset) { m_classes.push_back(wordChunkOffset); }
    void AddFunctionEntry(uint32_t wordChunkOffset) { m_functions.push_back(wordChunkOffset); }

    std::vector<uint8_t> Build(uint32_t word0 = 0, uint32_t word1 = 1) const;

private:
    std::vector<uint8_t> m_body;
    std::vector<uint32_t> m_pointers;
    std::vector<uint32_t> m_classes;
    std::vector<uint32_t> m_functions;
};

// Reads the pointer word at chunk offset `at` of a relocated image: a word
// the pointer table lists gives the record it addresses (never the chunk's
// base or header, never past its end); an unlisted word must be 0 (none,
// target 0). False for anything else.
bool ReadChunkPointer(const base::cRelocatableChunk& chunk, uint32_t at, uint32_t& target);

}  // namespace formats

#pragma once
// Relocatable chunk images in tests: a relocated chunk over its own copy of
// an image's bytes, and the image's big-endian words, to read or damage it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/RelocatableChunk.h"

inline uint32_t ImageWord(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline void SetImageWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

struct ChunkOverBytes {
    ChunkOverBytes(const std::vector<uint8_t>& bytes, uint32_t tag, const char* name)
        : body(bytes.begin() + base::kChunkHeaderSize, bytes.end()) {
        uint8_t head[base::kChunkHeaderSize];
        std::memcpy(head, bytes.data(), sizeof head);
        chunk = std::make_unique<base::cRelocatableChunk>(base::sChunkHeader::Parse(head), body.data(), tag, 1, true,
                                                          false, name);
    }
    std::vector<uint8_t> body;
    std::unique_ptr<base::cRelocatableChunk> chunk;
};

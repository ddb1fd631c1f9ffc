/*
 * Assembles a chunk image in memory and reads pointer words back from a relocated one. Each Add
 * call appends to the body and returns the chunk offset it wrote at, so that later pointers or
 * class entries can name it. Build then wraps the body in header, class table and pointer table;
 * it works on a copy of the pointer list, so it can be called repeatedly.
 */
#include "formats/ChunkImage.h"

#include "formats/ByteWriter.h"

namespace formats {

uint32_t ChunkBuilder::AddWord(uint32_t value) {
    uint32_t at = NextOffset();
    ByteWriter w;
    w.u32(value);
    m_body.insert(m_body.end(), w.data().begin(), w.data().end());
    return at;
}

uint32_t ChunkBuilder::AddPointer(uint32_t targetChunkOffset) {
    uint32_t at = AddWord(targetChunkOffset);
    m_pointers.push_back(at);
    return at;
}

// Zeros pad the run to a whole word, so 5 bytes take up 8 and the next word stays aligned.
uint32_t ChunkBuilder::AddBytes(const std::vector<uint8_t>& bytes) {
    uint32_t at = NextOffset();
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
    while (m_body.size() % 4 != 0) m_body.push_back(0);
    return at;
}

std::vector<uint8_t> ChunkBuilder::Build(uint32_t word0, uint32_t word1) const {
    // Layout: header, body, class table (its entries are pointers, so they
    // join the pointer table), pointer table.
    const uint32_t classTable = base::kChunkHeaderSize + static_cast<uint32_t>(m_body.size());
    const uint32_t classEntries = static_cast<uint32_t>(m_classes.size() + m_functions.size());
    // With a 16-byte body and 2 entries, the class table starts at 48 and this one at 56.
    const uint32_t pointerTable = classTable + 4 * classEntries;
    std::vector<uint32_t> pointers = m_pointers;
    for (uint32_t i = 0; i < classEntries; ++i) pointers.push_back(classTable + 4 * i);
    const uint32_t total = pointerTable + 4 * static_cast<uint32_t>(pointers.size());

    ByteWriter w;
    w.u32(word0);
    w.u32(word1);
    w.u32(total);
    w.u32(0);
    w.u32(pointerTable);
    w.u32(static_cast<uint32_t>(pointers.size()));
    w.u32(classTable);
    w.u16(static_cast<uint16_t>(m_classes.size()));
    w.u16(static_cast<uint16_t>(m_functions.size()));
    w.append(m_body);
    for (uint32_t c : m_classes) w.u32(c);
    for (uint32_t f : m_functions) w.u32(f);
    for (uint32_t p : pointers) w.u32(p);
    return w.data();
}

bool ReadChunkPointer(const base::cRelocatableChunk& chunk, uint32_t at, uint32_t& target) {
    target = 0;
    uint32_t resolved = 0;
    if (chunk.ResolvePointer(at, resolved)) {
        if (resolved < base::kChunkHeaderSize || resolved >= chunk.GetTotalSize()) return false;
        target = resolved;
        return true;
    }
    // Ok is tested along with the value so that a failed read cannot count as a null pointer.
    ByteReader r = chunk.Reader(at, 4);
    const uint32_t word = r.U32();
    return r.Ok() && word == 0;
}

}  // namespace formats

#pragma once
// Relocatable resource chunks: models and texture dictionaries stored as an
// image of 32-bit big-endian objects whose internal pointers are offsets from
// the start of the chunk. On this host the image is never cast onto host
// objects: the fix-up checks every table entry and pointer word against the
// chunk and keeps them as checked chunk offsets, which the class loaders
// resolve through the accessors below.
#include <cstdint>
#include <vector>

#include "base/ByteReader.h"

class BufferedStream;

namespace base {

constexpr uint32_t kChunkHeaderSize = 32;

struct sChunkHeader {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t totalSize = 0;  // header included
    uint32_t word3 = 0;
    uint32_t pointerTableOffset = 0;
    uint32_t pointerCount = 0;
    uint32_t classTableOffset = 0;
    uint16_t classCount = 0;
    uint16_t functionCount = 0;

    static sChunkHeader Parse(const uint8_t (&bytes)[kChunkHeaderSize]);
};

struct sClassEntry {
    uint32_t classId = 0;
    const void* holder = nullptr;  // first word: the class's virtual table
};
extern sClassEntry sClasses[16];
extern const void* sFuncs[64];

class cRelocatableChunk {
public:
    enum : uint32_t { kTexDictTag = 0x54444354u, kClumpTag = 0x434C4D50u };

    // body holds header.totalSize - 32 bytes; it stays owned by the caller.
    // name (the file) is used in the messages about a corrupt chunk.
    cRelocatableChunk(const sChunkHeader& header, uint8_t* body, uint32_t tag, uint32_t version,
                      bool shrink, bool swap, const char* name = "chunk");

    // False when a table entry or pointer word lies outside the chunk; such a
    // chunk must not be used.
    bool IsValid() const { return m_bValid; }
    uint32_t GetTag() const { return m_nTag; }
    uint32_t GetVersion() const { return m_nVersion; }
    uint8_t* GetBody() const { return m_pBody; }
    uint32_t GetTotalSize() const { return m_header.totalSize; }

    // The chunk offset that the pointer word at chunkOffset points at, when
    // the pointer table listed that word; false otherwise. A stored 0 is the
    // chunk base, not null.
    bool ResolvePointer(uint32_t chunkOffset, uint32_t& target) const;
    // The class holder or function that replaced the word at chunkOffset.
    const void* ClassAt(uint32_t chunkOffset) const;
    const void* FunctionAt(uint32_t chunkOffset) const;
    // A reader over length bytes of the body from chunk offset chunkOffset;
    // an empty, failed reader when they are not all inside the body.
    ByteReader Reader(uint32_t chunkOffset, uint32_t length) const;

    bool Fixup(const sChunkHeader& header, uint8_t* body);
    static uint8_t* Shrink(const sChunkHeader& header, uint8_t* body);
    static bool SwapEndian(const sChunkHeader& header, uint8_t* body);

private:
    bool WordInBody(uint32_t chunkOffset) const;
    uint32_t WordAt(uint32_t chunkOffset) const;

    const char* m_pName;
    uint32_t m_nTag;
    uint32_t m_nVersion;
    uint8_t* m_pBody;
    sChunkHeader m_header;
    bool m_bValid = false;
    std::vector<uint32_t> m_pointerWords;  // sorted chunk offsets
    std::vector<std::pair<uint32_t, const void*>> m_classWords;
    std::vector<std::pair<uint32_t, const void*>> m_functionWords;
};

}  // namespace base

// Switches datSwapper on for data of the other byte order; nothing sets it.
extern bool g_ByteSwap;

// Turns a value stored in the disc's big-endian order into host order (and
// back); with g_ByteSwap set the stored order is taken as the other one.
bool DatSwapNeeded();
void datSwapper(uint16_t& value);
void datSwapper(uint32_t& value);
void datSwapper(float& value);
template <class V>
    requires requires(V v) { v.x; v.y; v.z; v.w; }
void datSwapper(V& value) {
    datSwapper(value.x);
    datSwapper(value.y);
    datSwapper(value.z);
    datSwapper(value.w);
}

// Where chunk bodies come from when the caller manages memory itself.
class IChunkAllocator {
public:
    virtual ~IChunkAllocator() = default;
    virtual void* Allocate(uint32_t size) = 0;
    virtual void Free(void* block) = 0;
};

// Reads a chunk file: its header into header and the rest into a new body.
// Null, with a message naming the file, when it does not open, its header is
// short, its total size is below the header's or beyond the file.
uint8_t* ChunkLoad(const char* path, base::sChunkHeader& header, IChunkAllocator* allocator);
// The same from the current position of an open stream (files that hold
// several chunks back to back); a stream at its end gives null silently.
uint8_t* ChunkLoadFromStream(BufferedStream* stream, const char* name, base::sChunkHeader& header,
                             IChunkAllocator* allocator);
// Gives back a body from ChunkLoad.
void ChunkFree(uint8_t* body, IChunkAllocator* allocator);

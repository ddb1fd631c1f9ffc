/*
 * Loads chunks whose internal pointers are stored as offsets from the chunk start, header
 * included, and looks those pointers up without writing addresses into the body. ChunkLoad yields
 * a parsed header and a body to hand to a cRelocatableChunk, which swaps bytes if asked and then
 * runs Fixup to check the tables and record which words are pointers, class ids or function
 * indices. The lookup methods answer from those records. sClasses and sFuncs must be filled before
 * Fixup, because an unregistered id or index rejects the chunk.
 */
#include "base/RelocatableChunk.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "base/BufferedStream.h"

bool g_ByteSwap = false;

namespace base {

sClassEntry sClasses[16];
const void* sFuncs[64];

// The fields are read strictly in stored order, 7 * 4 + 2 * 2 = 32 bytes in all, so reordering
// these lines changes their meaning.
sChunkHeader sChunkHeader::Parse(const uint8_t (&bytes)[kChunkHeaderSize]) {
    ByteReader r(bytes, kChunkHeaderSize);
    sChunkHeader h;
    h.word0 = r.U32();
    h.word1 = r.U32();
    h.totalSize = r.U32();
    h.word3 = r.U32();
    h.pointerTableOffset = r.U32();
    h.pointerCount = r.U32();
    h.classTableOffset = r.U32();
    h.classCount = r.U16();
    h.functionCount = r.U16();
    return h;
}

cRelocatableChunk::cRelocatableChunk(const sChunkHeader& header, uint8_t* body, uint32_t tag,
                                     uint32_t version, bool shrink, bool swap, const char* name)
    : m_pName(name != nullptr ? name : "chunk"), m_nTag(tag), m_nVersion(version), m_pBody(body), m_header(header) {
    // Swapping has to come first, because Fixup reads the pointer words as big-endian offsets.
    if (swap && !SwapEndian(header, body)) return;
    if (!Fixup(header, body)) return;
    if (shrink) m_pBody = Shrink(header, body);
}

bool cRelocatableChunk::WordInBody(uint32_t chunkOffset) const {
    // Comparing by subtraction keeps an offset near 2^32 from wrapping round. With totalSize 100,
    // offset 96 is the last one accepted.
    return m_pBody != nullptr && chunkOffset >= kChunkHeaderSize &&
           chunkOffset <= m_header.totalSize && m_header.totalSize - chunkOffset >= 4;
}

uint32_t cRelocatableChunk::WordAt(uint32_t chunkOffset) const {
    // The body starts after the header while offsets count from the chunk start, hence the
    // subtraction. The offset is not checked here, so callers must have checked it first.
    return ByteReader::BE32(m_pBody + (chunkOffset - kChunkHeaderSize));
}

namespace {
// Whether count 4-byte entries from chunk offset start lie in the body.
bool TableInBody(const sChunkHeader& h, uint32_t start, uint64_t count) {
    // An empty table passes whatever its offset says. The 64-bit count matters for the rest:
    // 0x40000000 entries times 4 would be 0 in 32 bits.
    if (count == 0) return true;
    return start >= kChunkHeaderSize && start <= h.totalSize &&
           count * 4 <= static_cast<uint64_t>(h.totalSize - start);
}
}  // namespace

bool cRelocatableChunk::Fixup(const sChunkHeader& header, uint8_t* body) {
    m_header = header;
    m_pBody = body;
    // Stays false until every entry has passed, so Reader hands out nothing from a chunk that
    // failed part way.
    m_bValid = false;
    m_pointerWords.clear();
    m_classWords.clear();
    m_functionWords.clear();
    if (body == nullptr || header.totalSize < kChunkHeaderSize) return false;
    if (!TableInBody(header, header.pointerTableOffset, header.pointerCount)) {
        std::fprintf(stderr, "%s: pointer table lies outside the chunk\n", m_pName);
        return false;
    }
    const uint64_t classEntries = static_cast<uint64_t>(header.classCount) + header.functionCount;
    if (!TableInBody(header, header.classTableOffset, classEntries)) {
        std::fprintf(stderr, "%s: class table lies outside the chunk\n", m_pName);
        return false;
    }
    // The table check above limits pointerCount by the chunk size, so a bad count cannot ask for a
    // huge reservation.
    m_pointerWords.reserve(header.pointerCount);
    for (uint32_t i = 0; i < header.pointerCount; ++i) {
        uint32_t word = WordAt(header.pointerTableOffset + 4 * i);
        // Each entry gives the offset of a word that itself holds a pointer. That word must lie
        // wholly in the body, while the offset stored in it only has to be at most totalSize.
        if (!WordInBody(word) || WordAt(word) > header.totalSize) {
            std::fprintf(stderr, "%s: pointer entry %u lies outside the chunk\n", m_pName, i);
            return false;
        }
        m_pointerWords.push_back(word);
    }
    // ResolvePointer does a binary search, so the list has to be sorted.
    std::sort(m_pointerWords.begin(), m_pointerWords.end());
    m_pointerWords.erase(std::unique(m_pointerWords.begin(), m_pointerWords.end()),
                         m_pointerWords.end());
    // Class and function entries name, through fixed-up pointers, the word
    // that holds a class id or a function index.
    for (uint64_t i = 0; i < classEntries; ++i) {
        uint32_t entry = header.classTableOffset + static_cast<uint32_t>(4 * i);
        uint32_t target = 0;
        // The table entry must itself be listed as a pointer word, and its target must have room
        // for a full word before that is read.
        if (!ResolvePointer(entry, target) || !WordInBody(target)) {
            std::fprintf(stderr, "%s: class entry %u is not a pointer into the chunk\n", m_pName,
                         static_cast<unsigned>(i));
            return false;
        }
        uint32_t value = WordAt(target);
        // Class and function entries share one table, classes first. With classCount 2 and
        // functionCount 1, bytes 0 and 4 of the table hold classes and byte 8 a function.
        if (i < header.classCount) {
            const sClassEntry* found = nullptr;
            for (const sClassEntry& c : sClasses) {
                // A slot without a holder counts as empty, so its id is not compared.
                if (c.holder != nullptr && c.classId == value) {
                    found = &c;
                    break;
                }
            }
            if (found == nullptr) {
                std::fprintf(stderr, "%s: class id %08X is not registered\n", m_pName, value);
                return false;
            }
            m_classWords.emplace_back(target, found->holder);
        } else {
            // The limit of 64 is the length of sFuncs; the two must change together.
            if (value >= 64 || sFuncs[value] == nullptr) {
                std::fprintf(stderr, "%s: function %u is not registered\n", m_pName, value);
                return false;
            }
            m_functionWords.emplace_back(target, sFuncs[value]);
        }
    }
    m_bValid = true;
    return true;
}

uint8_t* cRelocatableChunk::Shrink(const sChunkHeader&, uint8_t* body) { return body; }

bool cRelocatableChunk::SwapEndian(const sChunkHeader& header, uint8_t* body) {
    if (body == nullptr || header.totalSize < kChunkHeaderSize) return false;
    auto swapWord = [&](uint32_t offset) {
        uint8_t* p = body + (offset - kChunkHeaderSize);
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    };
    auto inBody = [&](uint32_t offset) {
        return offset >= kChunkHeaderSize && offset <= header.totalSize &&
               header.totalSize - offset >= 4;
    };
    if (!TableInBody(header, header.pointerTableOffset, header.pointerCount)) return false;
    for (uint32_t i = 0; i < header.pointerCount; ++i) {
        uint32_t entry = header.pointerTableOffset + 4 * i;
        // The entry is swapped before it is read, as its value tells which word to swap next. That
        // offset is then checked before anything is written through it.
        swapWord(entry);
        uint32_t word = ByteReader::BE32(body + (entry - kChunkHeaderSize));
        if (!inBody(word)) return false;
        swapWord(word);
    }
    return true;
}

bool cRelocatableChunk::ResolvePointer(uint32_t chunkOffset, uint32_t& target) const {
    if (!std::binary_search(m_pointerWords.begin(), m_pointerWords.end(), chunkOffset)) return false;
    target = WordAt(chunkOffset);
    return true;
}

// The offset is that of the word holding the class id, not of its table entry. Null means Fixup
// recorded no class there.
const void* cRelocatableChunk::ClassAt(uint32_t chunkOffset) const {
    for (const auto& [offset, holder] : m_classWords) {
        if (offset == chunkOffset) return holder;
    }
    return nullptr;
}

const void* cRelocatableChunk::FunctionAt(uint32_t chunkOffset) const {
    for (const auto& [offset, function] : m_functionWords) {
        if (offset == chunkOffset) return function;
    }
    return nullptr;
}

ByteReader cRelocatableChunk::Reader(uint32_t chunkOffset, uint32_t length) const {
    // With totalSize 100, offset 96 and length 8 fail because only 4 bytes remain. A bad range
    // gives a reader already marked as failed, so callers check the reader rather than a null.
    if (!m_bValid || chunkOffset < kChunkHeaderSize || chunkOffset > m_header.totalSize ||
        length > m_header.totalSize - chunkOffset) {
        ByteReader failed;
        failed.Fail();
        return failed;
    }
    return ByteReader(m_pBody + (chunkOffset - kChunkHeaderSize), length);
}

}  // namespace base

bool DatSwapNeeded() {
    // Data counts as big-endian while g_ByteSwap is false, so a little-endian machine swaps and a
    // big-endian one does not. Setting the flag reverses both.
    return (std::endian::native == std::endian::little) != g_ByteSwap;
}

void datSwapper(uint16_t& value) {
    if (DatSwapNeeded()) value = static_cast<uint16_t>((value >> 8) | (value << 8));
}

void datSwapper(uint32_t& value) {
    if (DatSwapNeeded()) value = __builtin_bswap32(value);
}

void datSwapper(float& value) {
    // The swap is done on an integer copy, since a byte-reversed pattern may be a NaN that does
    // not survive being handled as a float.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    datSwapper(bits);
    std::memcpy(&value, &bits, sizeof bits);
}

uint8_t* ChunkLoadFromStream(BufferedStream* stream, const char* name, base::sChunkHeader& header,
                             IChunkAllocator* allocator) {
    if (stream == nullptr) return nullptr;
    uint8_t raw[base::kChunkHeaderSize];
    int32_t got = stream->Read(raw, base::kChunkHeaderSize);
    // Reading nothing at all returns null without a message, which lets ChunkLoad report an empty
    // file itself.
    if (got == 0) return nullptr;
    if (got != static_cast<int32_t>(base::kChunkHeaderSize)) {
        std::fprintf(stderr, "%s: chunk header cut short\n", name);
        return nullptr;
    }
    header = base::sChunkHeader::Parse(raw);
    // The size is checked against what remains after the header before anything is allocated, so a
    // corrupt size is refused early. The header argument has been overwritten by then even when
    // the load fails.
    const uint32_t left = stream->GetFileSize() - stream->GetPos();
    if (header.totalSize < base::kChunkHeaderSize ||
        header.totalSize - base::kChunkHeaderSize > left) {
        std::fprintf(stderr, "%s: chunk size %u does not fit the file\n", name, header.totalSize);
        return nullptr;
    }
    const uint32_t bodySize = header.totalSize - base::kChunkHeaderSize;
    // Never a zero-sized block, so a body is always a real allocation.
    const uint32_t allocSize = bodySize == 0 ? 1 : bodySize;
    // The caller owns the result and must pass the same allocator to ChunkFree, because a null
    // allocator means new[] here and delete[] there.
    uint8_t* body = allocator != nullptr ? static_cast<uint8_t*>(allocator->Allocate(allocSize))
                                         : new uint8_t[allocSize];
    if (body == nullptr) return nullptr;
    int32_t read = bodySize == 0 ? 0 : stream->Read(body, static_cast<int32_t>(bodySize));
    if (read != static_cast<int32_t>(bodySize)) {
        std::fprintf(stderr, "%s: chunk body cut short\n", name);
        ChunkFree(body, allocator);
        return nullptr;
    }
    return body;
}

uint8_t* ChunkLoad(const char* path, base::sChunkHeader& header, IChunkAllocator* allocator) {
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000);
    if (stream == nullptr) return nullptr;
    uint8_t* body = ChunkLoadFromStream(stream, path, header, allocator);
    if (body == nullptr && stream->GetFileSize() == 0) {
        std::fprintf(stderr, "%s: empty chunk file\n", path);
    }
    stream->Close();
    return body;
}

void ChunkFree(uint8_t* body, IChunkAllocator* allocator) {
    if (body == nullptr) return;
    if (allocator != nullptr) {
        allocator->Free(body);
    } else {
        delete[] body;
    }
}

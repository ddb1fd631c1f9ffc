/*
 * Holds one packed file in memory and finds the files inside it by path hash. LoadCacheFile reads
 * the image and passes it to AdoptCache, which drops the old cache, checks the whole table and
 * only then fills the members. A non-null m_pCacheStream is what marks a cache as loaded.
 */
#include "base/AlignedBufferFactory.h"

#include <cstdio>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"

namespace {
constexpr const char* kCachePath = kFileCachePath;
}

AlignedBufferFactory& AlignedBufferFactory::Instance() {
    static AlignedBufferFactory instance;
    return instance;
}

bool AlignedBufferFactory::LoadCacheFile() {
    BufferedStream* stream = BufferedStream::OpenForRead(kCachePath, 0x400000);
    if (stream == nullptr) return true;  // no cache on this disc
    // Read takes a signed 32-bit length, which a larger size would not fit.
    if (stream->GetFileSize() > 0x7FFFFFFFu) {
        std::fprintf(stderr, "%s: too large, file cache not used\n", kCachePath);
        stream->Close();
        return true;
    }
    std::vector<uint8_t> image;
    {
        CMemIdScope id(8);
        image.resize(stream->GetFileSize());
    }
    int32_t got = image.empty() ? 0 : stream->Read(image.data(), static_cast<int32_t>(image.size()));
    stream->Close();
    if (got != static_cast<int32_t>(image.size())) {
        std::fprintf(stderr, "%s: short read, file cache not used\n", kCachePath);
        return true;
    }
    // The result is dropped because a refused cache counts as none; HasCache tells the two apart.
    AdoptCache(std::move(image), kCachePath);
    return true;
}

bool AlignedBufferFactory::AdoptCache(std::vector<uint8_t> image, const char* name) {
    ReleaseCacheFile();
    ByteReader reader(image.data(), image.size());
    reader.U32();
    uint32_t count = reader.U32();
    // Dividing avoids overflow in count * 12: with 24 bytes left, at most 2 entries pass.
    if (!reader.Ok() || count > reader.Remaining() / kFileCacheEntrySize) {
        std::fprintf(stderr, "%s: entry table does not fit the file, file cache not used\n", name);
        return false;
    }
    std::vector<FileCacheEntry> entries(count);
    for (FileCacheEntry& e : entries) {
        e.key = reader.U32();
        e.size = reader.U32();
        e.offset = reader.U32();
        // Subtracting avoids a wrapped 32-bit sum: offset 0x10 plus size 0xFFFFFFF8 would give 8
        // and pass.
        if (e.offset > image.size() || e.size > image.size() - e.offset) {
            std::fprintf(stderr, "%s: entry %08X lies outside the file, file cache not used\n", name,
                         e.key);
            return false;
        }
    }
    m_entries = std::move(entries);
    m_buffer = std::move(image);
    m_pCacheStream = new MemoryBufferedStream(m_buffer.data(), static_cast<int32_t>(m_buffer.size()));
    return true;
}

void AlignedBufferFactory::ReleaseCacheFile() {
    // The stream was built on m_buffer's bytes, so it is closed before they go.
    if (m_pCacheStream != nullptr) m_pCacheStream->Close();
    m_pCacheStream = nullptr;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

const FileCacheEntry* AlignedBufferFactory::GetCachedFile(const char* path) const {
    if (m_pCacheStream == nullptr || path == nullptr) return nullptr;
    uint32_t key = HashUCstring(path);
    for (const FileCacheEntry& e : m_entries) {
        // Only hashes are compared, and the pointer returned lasts until the cache is released or
        // replaced.
        if (e.key == key) return &e;
    }
    return nullptr;
}

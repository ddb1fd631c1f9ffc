#pragma once
// The file cache "Stream/filelist.pak": many small disc files packed into one
// that is read whole at start-up; opens of those files then read the copy.
#include <cstdint>
#include <vector>

class MemoryBufferedStream;

// The file's layout: a word not used, the entry count, then per entry its
// key, size and offset (big-endian words), then the files' bytes.
inline constexpr const char* kFileCachePath = "Stream/filelist.pak";
inline constexpr uint32_t kFileCacheHeaderSize = 8;
inline constexpr uint32_t kFileCacheEntrySize = 12;

struct FileCacheEntry {
    uint32_t key;     // HashUCstring of the path as the game opens it
    uint32_t size;    // bytes
    uint32_t offset;  // from the start of the cache file
};

class AlignedBufferFactory {
public:
    static AlignedBufferFactory& Instance();

    // Reads "Stream/filelist.pak" when the disc has it. A cache whose table
    // or entries do not fit the file is refused as a whole (no cache).
    bool LoadCacheFile();
    // Takes over a cache image already in memory; false (and no cache) when
    // it is malformed.
    bool AdoptCache(std::vector<uint8_t> image, const char* name);
    void ReleaseCacheFile();

    // The first entry whose key is the path's case-blind hash; null when no
    // cache is loaded or the path is not in it.
    const FileCacheEntry* GetCachedFile(const char* path) const;
    const uint8_t* GetCachedData(const FileCacheEntry& entry) const {
        return m_buffer.data() + entry.offset;
    }
    bool HasCache() const { return m_pCacheStream != nullptr; }

private:
    AlignedBufferFactory() = default;

    std::vector<FileCacheEntry> m_entries;
    std::vector<uint8_t> m_buffer;
    MemoryBufferedStream* m_pCacheStream = nullptr;
};

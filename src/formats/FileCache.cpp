/*
 * Packs files into one image: a zero word and the file count, a table of path hash, size and
 * offset, then the files' bytes end to end in the table's order.
 */
#include "formats/FileCache.h"

#include "base/AlignedBufferFactory.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildFileCache(const std::vector<CachedFile>& files) {
    ByteWriter w;
    w.u32(0);
    w.u32(static_cast<uint32_t>(files.size()));
    // Offsets count from the image's start.
    uint32_t offset = static_cast<uint32_t>(kFileCacheHeaderSize + kFileCacheEntrySize * files.size());
    for (const CachedFile& f : files) {
        w.u32(HashUCstring(f.path.c_str()));
        w.u32(static_cast<uint32_t>(f.bytes.size()));
        w.u32(offset);
        offset += static_cast<uint32_t>(f.bytes.size());
    }
    for (const CachedFile& f : files) w.append(f.bytes);
    return w.data();
}

}  // namespace formats

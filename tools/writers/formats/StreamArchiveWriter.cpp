/*
 * Packs files one after another into an image, each starting on a sector boundary, with a
 * directory that gives positions and sizes in sectors.
 */
#include "writers/formats/StreamArchiveWriter.h"

#include "writers/formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildStreamDirectory(const std::vector<StreamDirRecord>& records) {
    ByteWriter w;
    for (const StreamDirRecord& r : records) {
        w.u32(r.position);
        w.u32(r.size);
        w.fixed(r.name, 24);
    }
    return w.data();
}

StreamArchive BuildStreamArchive(const std::vector<StreamFile>& files) {
    StreamArchive archive;
    for (const StreamFile& f : files) {
        const uint32_t position = static_cast<uint32_t>(archive.img.size() / kStreamSectorSize);
        // Rounds up to whole sectors; f.sectors can only enlarge that, never cut a file short.
        uint32_t sectors = static_cast<uint32_t>((f.bytes.size() + kStreamSectorSize - 1) / kStreamSectorSize);
        if (f.sectors > sectors) sectors = f.sectors;
        archive.img.insert(archive.img.end(), f.bytes.begin(), f.bytes.end());
        // Zero padding to the sector end keeps the next file's position division exact.
        archive.img.resize(size_t(position + sectors) * kStreamSectorSize, 0);
        archive.records.push_back({position, sectors, f.name});
    }
    archive.dir = BuildStreamDirectory(archive.records);
    return archive;
}

}  // namespace formats

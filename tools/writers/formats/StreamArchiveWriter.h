#pragma once
// The streaming archive: the directory "Stream/World.dir" (32-byte records of
// position and size in 2,048-byte sectors and a 24-byte name, no header) and
// the image "Stream/world.img" it describes.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr uint32_t kStreamSectorSize = 2048;

// One directory record as it is stored. A name of 24 characters or more is
// stored cut to 24, without its terminator.
struct StreamDirRecord {
    uint32_t position = 0;
    uint32_t size = 0;
    std::string name;
};
std::vector<uint8_t> BuildStreamDirectory(const std::vector<StreamDirRecord>& records);

// One file of the image: its bytes, and at least `sectors` sectors of room
// (0: as many as the bytes take).
struct StreamFile {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t sectors = 0;
};
struct StreamArchive {
    std::vector<uint8_t> dir;
    std::vector<uint8_t> img;
    std::vector<StreamDirRecord> records;
};
// Files laid out in the given order, each from a sector boundary.
StreamArchive BuildStreamArchive(const std::vector<StreamFile>& files);

}  // namespace formats

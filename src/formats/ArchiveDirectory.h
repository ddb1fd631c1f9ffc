#pragma once
// Archive pairs: an image (".IMG") holding its members back to back, each
// from a 2,048-byte sector boundary, and a directory (".DIR") listing them in
// 32-byte records with no header: u32 position and u32 size in sectors, then
// a 24-byte NUL-padded name (a name of exactly 24 characters has no
// terminator). The streaming archive, the level's model-information images,
// the action-tree archive and the world data archive all take this form.
//
// One rule set decides which records can be used, and the writer writes only
// records that pass it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ByteWriter.h"

namespace formats {

constexpr uint32_t kSectorSize = 2048;
constexpr size_t kDirRecordSize = 32;
constexpr size_t kDirNameSize = 24;

// The streaming archive and its directory.
constexpr const char* kStreamDirectoryName = "Stream/World.dir";
constexpr const char* kStreamImageName = "Stream/world.img";
// The action-tree archive.
constexpr const char* kActionTreeDirectoryName = "Act/Act.DIR";
constexpr const char* kActionTreeImageName = "Act/Act.IMG";

// Length of an image in whole sectors: a short last sector counts, since the
// last member need not be padded out.
constexpr uint64_t ImageSectors(uint64_t imageBytes) { return (imageBytes + kSectorSize - 1) / kSectorSize; }
// Stands for an image whose length is not known: no range test.
constexpr uint64_t kAnyImage = UINT64_MAX;

// One record as read; the name is always terminated here.
struct DirRecord {
    uint32_t position = 0;
    uint32_t size = 0;
    char name[kDirNameSize + 1] = {};
    std::string_view Name() const { return name; }
};

// Decodes one stored record of kDirRecordSize bytes.
DirRecord ReadDirRecord(std::span<const uint8_t, kDirRecordSize> bytes);

// Why a record cannot be used, or null when it can: it has no name, its name
// holds a control character (below 0x20, or 0x7F), or the member runs past
// the end of an image of imageSectors sectors.
const char* DirRecordFault(const DirRecord& record, uint64_t imageSectors = kAnyImage);
// The name test alone, over a stored 24-byte name field.
const char* DirNameFault(const char (&name)[kDirNameSize]);

// A whole directory read under the rule set: every record in file order with
// its fault (null when usable), and the length of a trailing piece shorter
// than a record, which is not a record.
struct DirectoryContents {
    struct Entry {
        DirRecord record;
        const char* fault = nullptr;
    };
    std::vector<Entry> entries;
    size_t trailingBytes = 0;
    int refused = 0;
    // "record N: why" of the first refused record; empty when none is.
    std::string firstRefusal;
};
DirectoryContents ReadDirectory(std::span<const uint8_t> bytes, uint64_t imageSectors = kAnyImage);

// ---- Writing ----

// One record to store; position and size in sectors.
struct StreamDirRecord {
    uint32_t position = 0;
    uint32_t size = 0;
    std::string name;
};
// The stored records. A record the reader would refuse (no name, a name over
// 24 characters or with a control character) is not written: the result is
// empty and error (when given) names the record.
std::vector<uint8_t> BuildStreamDirectory(const std::vector<StreamDirRecord>& records, std::string* error = nullptr);

// One member of an image: its bytes, and at least `sectors` sectors of room
// (0: as many as the bytes take).
struct StreamFile {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t sectors = 0;
};
// A directory with its image, or the error that kept it from being built.
struct DirImage {
    std::vector<uint8_t> dir;
    std::vector<uint8_t> img;
    std::vector<StreamDirRecord> records;
    std::string error;
};
using StreamArchive = DirImage;
// Members laid out in the given order, each from a sector boundary.
DirImage BuildStreamArchive(const std::vector<StreamFile>& files);
DirImage BuildDirImage(const std::vector<NamedBytes>& members);

}  // namespace formats

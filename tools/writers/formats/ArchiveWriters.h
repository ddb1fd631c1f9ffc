#pragma once
// Writers for the archive formats: binary archives, text archives and
// ".DIR"/".IMG" pairs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextFileArchive;

namespace formats {

struct NamedBytes {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A binary archive: records in the given order, data after the directory.
std::vector<uint8_t> BuildBinArchive(const std::vector<NamedBytes>& records);

// A text archive built through the archive's own write operations.
class TextArchiveWriter {
public:
    TextArchiveWriter();
    ~TextArchiveWriter();
    TextFileArchive& Archive() { return *m_archive; }
    std::string Text() const;

private:
    TextFileArchive* m_archive;
};

struct DirImage {
    std::vector<uint8_t> dir;  // 32-byte records
    std::vector<uint8_t> img;  // members, each padded to whole 2,048-byte sectors
};
// Names longer than 24 characters are cut to 24 (stored without terminator).
DirImage BuildDirImage(const std::vector<NamedBytes>& members);

}  // namespace formats

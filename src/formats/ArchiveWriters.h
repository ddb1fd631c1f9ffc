#pragma once
// Writers for the binary and text archives. The ".DIR"/".IMG" pairs are
// written by formats/ArchiveDirectory.h, included here for its users.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/ArchiveDirectory.h"
#include "formats/ByteWriter.h"

class TextFileArchive;

namespace formats {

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

}  // namespace formats

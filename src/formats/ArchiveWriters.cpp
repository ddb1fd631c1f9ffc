/*
 * Builds a binary archive as bytes in memory, and keeps a text archive open for writing until its
 * wrapper is destroyed.
 */
#include "formats/ArchiveWriters.h"

#include "base/TextFileArchive.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> BuildBinArchive(const std::vector<NamedBytes>& records) {
    ByteWriter w;
    w.u32(0);
    w.u32(static_cast<uint32_t>(records.size()));
    // Data starts after 8 header bytes and 24 per record (22 of name, 2 of offset): two records
    // put it at 56, and a 10-byte first record puts the second at 66.
    uint32_t offset = static_cast<uint32_t>(8 + 24 * records.size());
    for (const NamedBytes& r : records) {
        w.fixed(r.name, 22);
        w.u16(static_cast<uint16_t>(offset));
        offset += static_cast<uint32_t>(r.bytes.size());
    }
    for (const NamedBytes& r : records) w.append(r.bytes);
    return w.data();
}

TextArchiveWriter::TextArchiveWriter()
    : m_archive(TextFileArchive::Create("tool.txt", FileArchive::Mode::Write, false)) {}

TextArchiveWriter::~TextArchiveWriter() { TextFileArchive::Release(m_archive); }

std::string TextArchiveWriter::Text() const { return m_archive->GetWrittenText(); }

}  // namespace formats

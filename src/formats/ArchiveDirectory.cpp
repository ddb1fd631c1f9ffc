/*
 * Reads and builds directories of 32-byte records and lays out the images they describe. Reading
 * and writing share NameFault, so a name refused on one side is refused on the other. For writing,
 * BuildDirImage turns members into StreamFiles, BuildStreamArchive places them sector by sector
 * and notes where each went, and BuildStreamDirectory encodes those notes.
 */
#include "formats/ArchiveDirectory.h"

#include <cstring>

#include "base/ByteReader.h"

namespace formats {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

const char* NameFault(std::string_view name) {
    if (name.empty()) return "no name";
    for (char c : name)
        if (IsControl(static_cast<unsigned char>(c))) return "control character in the name";
    return nullptr;
}

}  // namespace

DirRecord ReadDirRecord(std::span<const uint8_t, kDirRecordSize> bytes) {
    ByteReader reader(bytes.data(), bytes.size());
    DirRecord record;
    record.position = reader.U32();
    record.size = reader.U32();
    reader.Bytes(record.name, kDirNameSize);
    return record;
}

// strnlen stops at 24 because a name that fills the field has no terminator.
const char* DirNameFault(const char (&name)[kDirNameSize]) { return NameFault({name, strnlen(name, kDirNameSize)}); }

const char* DirRecordFault(const DirRecord& record, uint64_t imageSectors) {
    if (const char* fault = NameFault(record.Name())) return fault;
    // The sum is taken in 64 bits, since position 0xFFFFFFFF plus size 2 would wrap to 1 in 32
    // bits and pass. A member ending exactly at the image's end is accepted.
    if (imageSectors != kAnyImage && uint64_t(record.position) + record.size > imageSectors)
        return "file lies past the end of the image";
    return nullptr;
}

DirectoryContents ReadDirectory(std::span<const uint8_t> bytes, uint64_t imageSectors) {
    DirectoryContents contents;
    // 70 bytes give 2 records here and 6 trailing bytes below.
    const size_t count = bytes.size() / kDirRecordSize;
    contents.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        DirectoryContents::Entry entry;
        entry.record = ReadDirRecord(bytes.subspan(i * kDirRecordSize).first<kDirRecordSize>());
        entry.fault = DirRecordFault(entry.record, imageSectors);
        // The counter moves only for a refused record, and its old value of 0 picks out the first
        // one.
        if (entry.fault != nullptr && contents.refused++ == 0)
            contents.firstRefusal = "record " + std::to_string(i) + ": " + entry.fault;
        contents.entries.push_back(entry);
    }
    contents.trailingBytes = bytes.size() % kDirRecordSize;
    return contents;
}

std::vector<uint8_t> BuildStreamDirectory(const std::vector<StreamDirRecord>& records, std::string* error) {
    ByteWriter w;
    for (size_t i = 0; i < records.size(); ++i) {
        const StreamDirRecord& r = records[i];
        const char* fault = r.name.size() > kDirNameSize ? "name longer than 24 characters" : NameFault(r.name);
        if (fault != nullptr) {
            if (error != nullptr) *error = "record " + std::to_string(i) + " (\"" + r.name + "\"): " + fault;
            return {};
        }
        w.u32(r.position);
        w.u32(r.size);
        w.fixed(r.name, kDirNameSize);
    }
    return w.data();
}

DirImage BuildStreamArchive(const std::vector<StreamFile>& files) {
    DirImage archive;
    for (const StreamFile& f : files) {
        const uint32_t position = static_cast<uint32_t>(archive.img.size() / kSectorSize);
        uint32_t sectors = static_cast<uint32_t>(ImageSectors(f.bytes.size()));
        if (f.sectors > sectors) sectors = f.sectors;
        archive.img.insert(archive.img.end(), f.bytes.begin(), f.bytes.end());
        // Zero-fills to the sector boundary so the next position divides evenly: a first member of
        // 2,049 bytes takes 2 sectors and the image grows to 4,096 bytes.
        archive.img.resize(size_t(position + sectors) * kSectorSize, 0);
        archive.records.push_back({position, sectors, f.name});
    }
    archive.dir = BuildStreamDirectory(archive.records, &archive.error);
    // The error decides, not an empty directory, because an empty file list gives no records
    // without being a failure.
    if (!archive.error.empty()) archive.img.clear();
    return archive;
}

DirImage BuildDirImage(const std::vector<NamedBytes>& members) {
    std::vector<StreamFile> files;
    files.reserve(members.size());
    for (const NamedBytes& m : members) files.push_back({m.name, m.bytes, 0});
    return BuildStreamArchive(files);
}

}  // namespace formats

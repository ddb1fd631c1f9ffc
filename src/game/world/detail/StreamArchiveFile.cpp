/*
 * Supplies a level file's contents, from the file itself or from the streaming archive.
 * OpenLevelFile tries the path first and falls back on ReadStreamArchiveFile, which loads the
 * directory, finds the entry by the hash of the bare file name and copies its sectors out of the
 * image. The directory is read afresh on each such call.
 */
#include "game/world/detail/StreamArchiveFile.h"

#include <cstdio>
#include <algorithm>
#include <limits>

#include "base/BufferedStream.h"
#include "base/FileMgr.h"
#include "base/Hash.h"
#include "formats/ArchiveDirectory.h"

namespace {

using formats::kStreamDirectoryName;
using formats::kStreamImageName;

const char* FileName(const char* path) {
    const char* name = path;
    // Either separator moves the start on, so the last one wins; a path ending in one gives an
    // empty name.
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// The directory's bytes; false when it does not open or cannot be read.
bool ReadDirectoryBytes(std::vector<uint8_t>& out) {
    const int handle = CFileMgr::OpenFile(kStreamDirectoryName, "r", 0x20000);
    if (handle == 0) return false;
    const int size = CFileMgr::GetFileSize(handle);
    bool ok = size >= 0;
    if (ok) {
        out.resize(size_t(size));
        // A short read counts as failure, so a partial directory is never parsed.
        ok = CFileMgr::Read(handle, reinterpret_cast<char*>(out.data()), size) == size;
    }
    CFileMgr::CloseFile(handle);
    return ok;
}

}  // namespace

bool ReadStreamArchiveFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (path == nullptr) return false;
    std::vector<uint8_t> dirBytes;
    if (!ReadDirectoryBytes(dirBytes)) return false;
    const int handle = CFileMgr::OpenFile(kStreamImageName, "r", 0x28000);
    if (handle == 0) return false;
    const int64_t imageBytes = CFileMgr::GetFileSize(handle);
    // The streaming index's own rules: a record it refuses is no file here
    // either. The first record of the name wins, as in every directory.
    const formats::DirectoryContents contents =
        formats::ReadDirectory(dirBytes, imageBytes < 0 ? 0 : formats::ImageSectors(uint64_t(imageBytes)));
    const uint32_t wanted = HashUCstring(FileName(path));
    const formats::DirectoryContents::Entry* found = nullptr;
    for (const formats::DirectoryContents::Entry& entry : contents.entries) {
        // Only hashes are compared. The search stops at the first match even if that entry is
        // refused.
        if (HashUCstring(entry.record.name) == wanted) {
            found = &entry;
            break;
        }
    }
    // An entry of size zero fails here without a message, since it has no fault to print.
    bool ok = found != nullptr && found->fault == nullptr && found->record.size != 0 && imageBytes >= 0;
    if (ok) {
        // Widened to 64 bits before multiplying, so a large sector number cannot wrap.
        const uint64_t offset = uint64_t(found->record.position) * formats::kSectorSize;
        const uint64_t bytes = uint64_t(found->record.size) * formats::kSectorSize;
        // Limits the read to what the image holds: offset 8192, 4096 bytes and a 10000-byte image
        // leave 1808. The inner min keeps the unsigned subtraction from wrapping when the offset
        // lies past the end.
        const uint64_t available = std::min<uint64_t>(bytes, uint64_t(imageBytes) - std::min<uint64_t>(offset, uint64_t(imageBytes)));
        // Seek is given an int, so an offset above that range is refused before the cast.
        ok = offset <= uint64_t(std::numeric_limits<int>::max());
        if (ok) {
            out.resize(size_t(available));
            ok = CFileMgr::Seek(handle, int(offset), 0) &&
                 CFileMgr::Read(handle, reinterpret_cast<char*>(out.data()), int(available)) == int(available);
        }
        if (!ok)
            std::fprintf(stderr, "%s: the entry of %s cannot be read\n", kStreamImageName, FileName(path));
    } else if (found != nullptr && found->fault != nullptr) {
        std::fprintf(stderr, "%s: the entry of %s is refused: %s\n", kStreamDirectoryName, FileName(path), found->fault);
    }
    CFileMgr::CloseFile(handle);
    // The buffer was sized before the read, so a failure must empty it again.
    if (!ok) out.clear();
    return ok;
}

BufferedStream* OpenLevelFile(const char* path, std::vector<uint8_t>& holder) {
    if (BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000)) return stream;
    if (ReadStreamArchiveFile(path, holder))
        return BufferedStream::OpenFromMemory(holder.data(), static_cast<int32_t>(holder.size()));
    return nullptr;
}

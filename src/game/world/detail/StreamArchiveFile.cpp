#include "game/world/detail/StreamArchiveFile.h"

#include <cstdio>
#include <algorithm>
#include <limits>

#include "base/BufferedStream.h"
#include "base/FileMgr.h"
#include "game/world/Directory.h"

namespace {

constexpr const char* kDirectoryName = "Stream/World.dir";
constexpr const char* kImageName = "Stream/world.img";
constexpr uint64_t kSector = 2048;
// More entries than any streaming directory holds.
constexpr int kDirectoryCapacity = 20000;

const char* FileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

}  // namespace

bool ReadStreamArchiveFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (path == nullptr) return false;
    const int dirHandle = CFileMgr::OpenFile(kDirectoryName, "r", 0x20000);
    if (dirHandle == 0) return false;
    CDirectory directory(kDirectoryCapacity);
    directory.ReadDirFile(kDirectoryName, dirHandle);
    CFileMgr::CloseFile(dirHandle);
    uint32_t position = 0, size = 0;
    if (!directory.FindItem(FileName(path), position, size) || size == 0) return false;
    const int handle = CFileMgr::OpenFile(kImageName, "r", 0x28000);
    if (handle == 0) return false;
    const uint64_t offset = uint64_t(position) * kSector, bytes = uint64_t(size) * kSector;
    const int64_t imageBytes = CFileMgr::GetFileSize(handle);
    bool ok = offset <= uint64_t(std::numeric_limits<int>::max()) && imageBytes >= 0 &&
              offset + bytes <= uint64_t(imageBytes) + kSector;  // the last entry's sector may be short
    if (ok) {
        const uint64_t available = std::min<uint64_t>(bytes, uint64_t(imageBytes) - offset);
        out.resize(size_t(available));
        ok = CFileMgr::Seek(handle, int(offset), 0) &&
             CFileMgr::Read(handle, reinterpret_cast<char*>(out.data()), int(available)) == int(available);
    }
    CFileMgr::CloseFile(handle);
    if (!ok) {
        std::fprintf(stderr, "%s: the entry of %s lies past the end of the archive or cannot be read\n", kImageName,
                     FileName(path));
        out.clear();
    }
    return ok;
}

BufferedStream* OpenLevelFile(const char* path, std::vector<uint8_t>& holder) {
    if (BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000)) return stream;
    if (ReadStreamArchiveFile(path, holder))
        return BufferedStream::OpenFromMemory(holder.data(), static_cast<int32_t>(holder.size()));
    return nullptr;
}

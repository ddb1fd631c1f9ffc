#include "game/frontend/PhotoGalleryFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "game/frontend/WiiLoadSave.h"
#include "host/FlashStore.h"

#include <sys/statvfs.h>

int PhotoGalleryFile::ParseHeader(const std::vector<uint8_t>& bytes, Header& out) {
    out = Header{};
    std::fill(std::begin(out.index), std::end(out.index), int8_t(-1));
    if (bytes.size() < kHeaderSize) return 0;
    // The slot of each stored index; the survivors are renumbered in index order.
    int slotOfIndex[kPhotoSlots];
    std::fill(std::begin(slotOfIndex), std::end(slotOfIndex), -1);
    int refused = 0;
    for (int s = 0; s < kPhotoSlots; ++s) {
        const uint8_t used = bytes[1 + s];
        const int index = int8_t(bytes[16 + s]);
        if (used == 0) continue;
        const bool inFile = bytes.size() >= size_t(kHeaderSize) + size_t(s + 1) * kPhotoSlotSize;
        if (used != 1 || index < 0 || index >= kPhotoSlots || slotOfIndex[index] >= 0 || !inFile) {
            ++refused;
            continue;
        }
        slotOfIndex[index] = s;
    }
    int n = 0;
    for (int index = 0; index < kPhotoSlots; ++index) {
        const int slot = slotOfIndex[index];
        if (slot < 0) continue;
        out.used[slot] = 1;
        out.index[slot] = int8_t(n++);
    }
    out.count = n;
    return refused;
}

void PhotoGalleryFile::WriteHeader(const Header& header, std::vector<uint8_t>& bytes) {
    if (bytes.size() < kFileSize) bytes.resize(kFileSize, 0);
    bytes[0] = uint8_t(header.count);
    for (int s = 0; s < kPhotoSlots; ++s) {
        bytes[1 + s] = header.used[s];
        bytes[16 + s] = uint8_t(header.index[s]);
    }
    bytes[31] = 0;
}

int PhotoGalleryFile::SlotOf(const Header& header, int index) {
    for (int s = 0; s < kPhotoSlots; ++s)
        if (header.used[s] == 1 && header.index[s] == index) return s;
    return -1;
}

bool PhotoGalleryFile::ReadGallery(std::vector<uint8_t>& bytes, Header& header) {
    const flash::Status status = flash::Read(kFileName, bytes);
    m_Refused = 0;
    if (status == flash::Status::Ok) {
        m_Refused = ParseHeader(bytes, header);
        return true;
    }
    bytes.clear();
    ParseHeader(bytes, header);
    if (status == flash::Status::Missing) return true;
    // A damaged file: the memory is to be examined again (and is written
    // afresh); one that cannot be read at all is an error.
    if (status == flash::Status::Corrupt) {
        m_State = kReexamine;
        return true;
    }
    m_State = kError;
    return false;
}

bool PhotoGalleryFile::WriteGallery(std::vector<uint8_t>& bytes, const Header& header) {
    WriteHeader(header, bytes);
    if (flash::Write(kFileName, bytes.data(), kFileSize) != flash::Status::Ok) {
        m_State = kError;
        return false;
    }
    return true;
}

bool PhotoGalleryFile::GetPhotoHeader(int* count, bool checkDirectory) {
    if (count != nullptr) *count = 0;
    if (checkDirectory) {
        std::error_code ec;
        const std::string root = flash::Root();
        if (std::filesystem::exists(root, ec) && !std::filesystem::is_directory(root, ec)) {
            m_State = kDirectoryDamaged;
            return false;
        }
    }
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) {
        m_State = kReexamine;
        return true;
    }
    if (count != nullptr) *count = header.count;
    return true;
}

bool PhotoGalleryFile::SavePhoto(const uint8_t* data, unsigned size) {
    if (data == nullptr || size == 0 || size > kPhotoSlotSize) return false;
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    int slot = -1;
    for (int s = 0; s < kPhotoSlots && slot < 0; ++s)
        if (header.used[s] == 0) slot = s;
    if (slot < 0) return false;
    bytes.resize(kFileSize, 0);
    uint8_t* at = bytes.data() + kHeaderSize + size_t(slot) * kPhotoSlotSize;
    std::memcpy(at, data, size);
    std::memset(at + size, 0, kPhotoSlotSize - size);
    header.used[slot] = 1;
    header.index[slot] = int8_t(header.count);
    ++header.count;
    if (!WriteGallery(bytes, header)) return false;
    m_State = kReady;
    return true;
}

bool PhotoGalleryFile::LoadPhoto(int index, uint8_t* data) {
    if (data == nullptr) return false;
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    const int slot = SlotOf(header, index);
    if (slot < 0) return false;
    std::memcpy(data, bytes.data() + kHeaderSize + size_t(slot) * kPhotoSlotSize, kPhotoSlotSize);
    return true;
}

bool PhotoGalleryFile::DeletePhoto(int index) {
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    const int slot = SlotOf(header, index);
    if (slot < 0) return false;
    for (int s = 0; s < kPhotoSlots; ++s)
        if (header.used[s] == 1 && header.index[s] > index) --header.index[s];
    --header.count;
    header.used[slot] = 0;
    header.index[slot] = -1;
    return WriteGallery(bytes, header);
}

void PhotoGalleryFile::Update() {
    if (m_State == kReexamine) m_State = kReady;
}

bool PhotoGalleryFile::CheckForAvailableSpace(unsigned bytes, unsigned* needed) {
    if (needed != nullptr) *needed = 0;
    struct statvfs fs {};
    std::string folder = flash::Root();
    // The folder may not exist yet: its nearest existing parent holds it.
    std::error_code ec;
    while (!folder.empty() && !std::filesystem::exists(folder, ec))
        folder = std::filesystem::path(folder).parent_path().string();
    if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) return true;
    // The gallery is rewritten whole beside the old one.
    const uint64_t want = uint64_t(kFileSize) + bytes;
    const uint64_t free = uint64_t(fs.f_bavail) * fs.f_frsize;
    if (free >= want) return true;
    if (needed != nullptr) *needed = unsigned(std::min<uint64_t>(want - free, 0xFFFFFFFFu));
    return false;
}

void PhotoGalleryFile::DeleteAllSavedData() {
    const flash::Status status = flash::Remove(kFileName);
    m_State = status == flash::Status::Ok || status == flash::Status::Missing ? kDeleted : kError;
}

void PhotoGalleryFile::SetWriting(bool writing) { g_bIsSaveSystemWriting = writing; }

PhotoGalleryFile& PhotoGalleryFile::Instance() {
    static PhotoGalleryFile gallery;
    return gallery;
}

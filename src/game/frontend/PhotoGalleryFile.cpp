/*
 * Keeps the photo album in one file that is read whole, changed in memory and written back whole.
 * The photo operations start with ReadGallery, which passes the bytes through ParseHeader, and
 * work from that checked header; SavePhoto and DeletePhoto finish with WriteGallery. A photo's
 * slot is its fixed place in the file, its index is its position in the album, and SlotOf leads
 * from index to slot. A failed read or write leaves kError in m_State, and a later successful one
 * does not clear it.
 */
#include "game/frontend/PhotoGalleryFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "game/frontend/WiiLoadSave.h"
#include "host/SaveStore.h"

// The stored count in byte 0 is not consulted; the count comes from the slots accepted below.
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
        // Of two slots with the same index the lower slot keeps it. The size test guarantees that
        // an accepted slot can be copied whole out of the bytes: slot 0 needs at least 102,432 of
        // them.
        if (used != 1 || index < 0 || index >= kPhotoSlots || slotOfIndex[index] >= 0 || !inFile) {
            ++refused;
            continue;
        }
        slotOfIndex[index] = s;
    }
    int n = 0;
    // Closes the gaps: stored indexes 0, 2 and 5 become 0, 1 and 2. Indexes therefore run from 0
    // to count - 1 without holes, which SavePhoto and DeletePhoto rely on.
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
    // ReadGallery leaves the vector empty when there is no gallery; WriteGallery hands over
    // kFileSize bytes, so they must exist by then.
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
    bytes.assign(kFileSize, 0);
    const int result = savestore::Read(kFileName, bytes.data(), bytes.size());
    m_Refused = 0;
    if (result == savestore::kOk) {
        m_Refused = ParseHeader(bytes, header);
        return true;
    }
    // Parsing no bytes gives the caller a header with count 0 and every index -1, whether the
    // gallery is missing or unreadable.
    bytes.clear();
    ParseHeader(bytes, header);
    // No gallery yet is an empty album; one that cannot be read is an
    // error, not an empty album (its photos may still be there).
    if (result == savestore::kMissing) return true;
    m_State = kError;
    return false;
}

bool PhotoGalleryFile::WriteGallery(std::vector<uint8_t>& bytes, const Header& header) {
    WriteHeader(header, bytes);
    if (savestore::Write(kFileName, bytes.data(), kFileSize) != savestore::kOk) {
        m_State = kError;
        return false;
    }
    return true;
}

bool PhotoGalleryFile::GetPhotoHeader(int* count, bool checkDirectory) {
    if (count != nullptr) *count = 0;
    if (checkDirectory) {
        std::error_code ec;
        const std::string root = savestore::Folder();
        // With ec given, a file system failure is reported there and does not throw. A root that
        // does not exist passes this test; only one that exists and is no folder is refused.
        if (std::filesystem::exists(root, ec) && !std::filesystem::is_directory(root, ec)) {
            m_State = kDirectoryDamaged;
            return false;
        }
    }
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    if (count != nullptr) *count = header.count;
    return true;
}

bool PhotoGalleryFile::SavePhoto(const uint8_t* data, unsigned size) {
    if (data == nullptr || size == 0 || size > kPhotoSlotSize) return false;
    // The first photo makes the save folder's missing files (the others
    // are kept as they are).
    if (!savestore::Exists(kFileName)) {
        if (CWiiLoadSave::Instance() == nullptr) CWiiLoadSave::Init();
        if (!CWiiLoadSave::Instance()->RepairGameDirectory()) {
            m_State = kError;
            return false;
        }
    }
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
    // Clears what a longer photo may have left in the rest of the slot. The size check at the top
    // keeps this length from going below zero.
    std::memset(at + size, 0, kPhotoSlotSize - size);
    header.used[slot] = 1;
    // The new photo goes last in the album even if its slot is an early one: with three photos
    // held, it gets index 3.
    header.index[slot] = int8_t(header.count);
    ++header.count;
    return WriteGallery(bytes, header);
}

bool PhotoGalleryFile::LoadPhoto(int index, uint8_t* data) {
    if (data == nullptr) return false;
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    const int slot = SlotOf(header, index);
    // With no gallery the header is empty, so this also returns before the copy could read from an
    // empty vector.
    if (slot < 0) return false;
    // A whole slot is copied whatever the photo's own length, so data must have room for
    // kPhotoSlotSize bytes.
    std::memcpy(data, bytes.data() + kHeaderSize + size_t(slot) * kPhotoSlotSize, kPhotoSlotSize);
    return true;
}

bool PhotoGalleryFile::DeletePhoto(int index) {
    std::vector<uint8_t> bytes;
    Header header;
    if (!ReadGallery(bytes, header)) return false;
    const int slot = SlotOf(header, index);
    if (slot < 0) return false;
    // Photos after the deleted one move down by one but stay in their slots: deleting index 1 of 0
    // to 3 turns 2 into 1 and 3 into 2.
    for (int s = 0; s < kPhotoSlots; ++s)
        if (header.used[s] == 1 && header.index[s] > index) --header.index[s];
    --header.count;
    header.used[slot] = 0;
    header.index[slot] = -1;
    // A deleted photo leaves nothing of itself behind.
    std::memset(bytes.data() + kHeaderSize + size_t(slot) * kPhotoSlotSize, 0, kPhotoSlotSize);
    return WriteGallery(bytes, header);
}

void PhotoGalleryFile::Update() {
    if (m_State == kReexamine) m_State = kReady;
}

bool PhotoGalleryFile::CheckForAvailableSpace(unsigned bytes, unsigned* needed) {
    if (needed != nullptr) *needed = 0;
    uint64_t room = 0;
    // Free space that cannot be found out does not hold up the caller.
    if (savestore::FreeSpace(room) != savestore::kOk) return true;
    // The gallery is written whole beside the old one.
    const uint64_t want = uint64_t(kFileSize) + bytes;
    if (room >= want) return true;
    // Asking for 102,400 bytes wants 1,638,432 in all, so with 1,000,000 free the shortfall is
    // 638,432. It is capped to fit 32 bits.
    if (needed != nullptr) *needed = unsigned(std::min<uint64_t>(want - room, 0xFFFFFFFFu));
    return false;
}

void PhotoGalleryFile::DeleteAllSavedData() {
    // The damaged-data answer repairs what is damaged; good photos stay.
    if (CWiiLoadSave::Instance() == nullptr) CWiiLoadSave::Init();
    m_State = CWiiLoadSave::Instance()->RepairGameDirectory() ? kDeleted : kError;
}

void PhotoGalleryFile::SetWriting(bool writing) { g_bIsSaveSystemWriting = writing; }

PhotoGalleryFile& PhotoGalleryFile::Instance() {
    static PhotoGalleryFile gallery;
    return gallery;
}

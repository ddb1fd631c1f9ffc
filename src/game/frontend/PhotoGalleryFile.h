#pragma once
// The photo gallery of the save folder (host/SaveStore.h), the save
// manager's photo operations.
//
// "PhotoGallery": a 32-byte header (photo count; 15 used flags; 15 album
// indexes, -1 for a free slot; one unused byte) and 15 slots of 102,400
// bytes of JPEG, slot s at 32 + s x 102,400. The file is untrusted: slots
// whose flag or index is wrong are refused one by one (treated as free),
// the survivors renumbered in their order and the count taken from them, so
// a damaged header still opens with what it holds. A gallery that cannot be
// read (a short file, an I/O error) is an error. The first photo kept makes
// the folder's missing files; a deleted photo's data is zeroed.
#include <cstdint>
#include <vector>

#include "game/core/PhotoGalleryService.h"

class PhotoGalleryFile : public IPhotoGallery {
public:
    static constexpr const char* kFileName = "PhotoGallery";
    static constexpr unsigned kHeaderSize = 32;
    static constexpr unsigned kFileSize = kHeaderSize + kPhotoSlots * kPhotoSlotSize;

    // The save system's states the photo operations leave.
    enum State : int {
        kReady = 4,
        kError = 16,
        kReexamine = 17,
        kFilesCreated = 32,
        kDirectoryDamaged = 35,
        kDeleteAll = 39,
        kDeleted = 40,
    };

    struct Header {
        int count = 0;
        uint8_t used[kPhotoSlots] = {};
        int8_t index[kPhotoSlots] = {};
    };

    bool GetPhotoHeader(int* count, bool checkDirectory) override;
    bool SavePhoto(const uint8_t* data, unsigned size) override;
    bool LoadPhoto(int index, uint8_t* data) override;
    bool DeletePhoto(int index) override;

    int GetState() override { return m_State; }
    void SetState(int state) override { m_State = state; }
    // Examining the folder again finds it ready.
    void Update() override;
    bool CheckForAvailableSpace(unsigned bytes, unsigned* needed) override;
    void StartFormat() override { m_State = kFilesCreated; }
    void DeleteAllSavedData() override;
    void SetWriting(bool writing) override;
    // Slots of the last read that were refused.
    int RefusedSlots() const { return m_Refused; }

    // Reads a gallery's bytes into a checked header (see above); answers the
    // slots refused. Bytes shorter than the header give an empty gallery.
    static int ParseHeader(const std::vector<uint8_t>& bytes, Header& out);
    static void WriteHeader(const Header& header, std::vector<uint8_t>& bytes);
    static int SlotOf(const Header& header, int index);

    static PhotoGalleryFile& Instance();

private:
    // The gallery as stored, or empty when there is none or it is damaged
    // (state 17); false only when the store could not be read at all.
    bool ReadGallery(std::vector<uint8_t>& bytes, Header& header);
    bool WriteGallery(std::vector<uint8_t>& bytes, const Header& header);

    int m_State = kReady;
    int m_Refused = 0;
};

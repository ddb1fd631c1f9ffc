#pragma once
// The save system's photo operations, which the album (hud) uses: the
// gallery's photo count, and storing, reading and deleting one photo by its
// album index (the order in which the photos were added). A photo is at most
// kPhotoSlotSize bytes of JPEG. game/flow installs the save system's answer
// once at start-up; until then there is no gallery and every operation fails.
#include <cstdint>

constexpr int kPhotoSlots = 15;
constexpr unsigned kPhotoSlotSize = 102400;

class IPhotoGallery {
public:
    virtual ~IPhotoGallery() = default;
    // The stored photo count; false when the memory cannot be used (with the
    // directory check: when the game's directory is damaged).
    virtual bool GetPhotoHeader(int* count, bool checkDirectory) {
        (void)checkDirectory;
        if (count != nullptr) *count = 0;
        return false;
    }
    // Stores size bytes (at most kPhotoSlotSize) as the newest photo; false
    // when the gallery is full or the write failed.
    virtual bool SavePhoto(const uint8_t* data, unsigned size) {
        (void)data, (void)size;
        return false;
    }
    // Reads the photo of that album index into data (kPhotoSlotSize bytes;
    // what follows a shorter JPEG is zero).
    virtual bool LoadPhoto(int index, uint8_t* data) {
        (void)index, (void)data;
        return false;
    }
    virtual bool DeletePhoto(int index) {
        (void)index;
        return false;
    }

    // The save system's state as the photo dialog follows it (2 no access,
    // 3 save files missing, 4 ready, 16 error, 17 examine again, 32 files
    // made, 36 corrupt, 37 fatal, 39 delete everything, 40 deleted).
    virtual int GetState() { return 2; }
    virtual void SetState(int state) { (void)state; }
    // One step of the save system.
    virtual void Update() {}
    // True when a file of this many bytes can be written; else needed =
    // the bytes missing.
    virtual bool CheckForAvailableSpace(unsigned bytes, unsigned* needed) {
        if (needed != nullptr) *needed = bytes;
        return false;
    }
    virtual bool IsCorrupt() { return false; }
    virtual void StartFormat() {}
    virtual void DeleteAllSavedData() {}
    // The save system writes (reset and power-off wait meanwhile).
    virtual void SetWriting(bool writing) { (void)writing; }
};

// Null puts the resting answer back.
void SetPhotoGallery(IPhotoGallery* gallery);
IPhotoGallery& PhotoGallery();

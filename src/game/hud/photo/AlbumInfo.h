#pragma once
// The player's photo album: how many photos the gallery holds and how many
// the player may keep, adding a photo (compressed to JPEG and handed to the
// save system), deleting one, the photo on display at full size and a
// window of five 64 x 64 thumbnails for the album screen; and the 32-bit
// textures photos live in.
#include <cstdint>

class CTexture;

// Makes a texture of width x height RGBA8 pixels (4 x 4 tiles, one level,
// clamped, linear filtering or, with `nearest`, none) owning its pixels,
// cleared to transparent black. False (and *out null) when the size is zero
// or too large, or the memory is not there.
bool CreatePhotoTexture(CTexture** out, unsigned width, unsigned height, bool nearest = false);
// Frees a texture made above (null allowed) and nulls the pointer.
void DestroyPhotoTexture(CTexture*& texture);

class Thumbnail {
public:
    static constexpr unsigned kSize = 64;
    bool Load(int index);
    void Destroy();
    // Forgets the texture without freeing it (after it was moved on).
    void Clear() {
        m_bLoaded = false;
        m_pTexture = nullptr;
    }
    CTexture* GetTexture() const { return m_pTexture; }
    bool IsLoaded() const { return m_bLoaded; }
    Thumbnail& operator=(const Thumbnail& other) = default;

private:
    bool m_bLoaded = false;
    CTexture* m_pTexture = nullptr;
};

class Photograph {
public:
    bool Load(int index);
    void Destroy();
    CTexture* GetTexture() const { return m_pTexture; }

private:
    CTexture* m_pTexture = nullptr;
};

class AlbumInfo {
public:
    static constexpr int kWindow = 5;
    static constexpr int kMaxPhotos = 15;
    // The qualities tried in turn until a photo fits its slot.
    static constexpr int kQualities[] = {75, 60, 45, 30, 15};

    AlbumInfo() = default;
    virtual ~AlbumInfo();
    AlbumInfo(const AlbumInfo&) = delete;
    AlbumInfo& operator=(const AlbumInfo&) = delete;

    bool LoadHeader(bool checkDirectory);
    // Compresses the photo and stores it as the newest; false when the
    // save system refuses it or it does not fit a slot at any quality.
    bool AddPhoto(CTexture* photo);
    bool DeletePhoto(int index);
    bool SetPhotoToDisplay(int index);
    CTexture* GetCurrentPhotoTexture() const { return m_Photo.GetTexture(); }
    bool LoadThumbnails(int first);
    void UnloadThumbnails();
    void UnloadAlbum();

    int GetPhotoCount() const { return m_nPhotoCount; }
    int GetCurrentPhoto() const { return m_nCurrentPhoto; }
    int GetWindowStart() const { return m_nWindowStart; }
    int GetThumbnailCount() const { return m_nThumbnailCount; }
    const Thumbnail& GetThumbnail(int i) const { return m_Thumbnails[i]; }
    int GetCapacity() const { return m_nCapacity; }
    void SetCapacity(int capacity) { m_nCapacity = capacity; }
    int GetKnownCount() const { return m_nKnownCount; }
    void SetKnownCount(int count) { m_nKnownCount = count < 0 ? 0 : (count > kMaxPhotos ? kMaxPhotos : count); }
    // The size of every photo texture, in frame-buffer pixels (the camera's
    // frame; set by the viewfinder from its tuning).
    static unsigned PhotoWidth() { return ms_PhotoWidth; }
    static unsigned PhotoHeight() { return ms_PhotoHeight; }
    static void SetPhotoSize(unsigned width, unsigned height);
    // The quality of the last stored photo (the first that fitted).
    int LastQuality() const { return m_nLastQuality; }
    // The most bytes a stored photo may take: the gallery's slot (lowered
    // only by tests, to show a photo that fits at no quality).
    static void SetSlotLimit(unsigned bytes) { ms_SlotLimit = bytes; }

    // The JPEG buffer both ways: the program's work buffer when there is
    // one, else a buffer of the same size kept here.
    static uint8_t* JpegBuffer();
    static unsigned JpegBufferSize();

private:
    bool FillWindow(int first);

    int m_nPhotoCount = 0;
    int m_nCurrentPhoto = 0;
    Photograph m_Photo;
    int m_nWindowStart = 0;
    bool m_bThumbnailsLoaded = false;
    int m_nThumbnailCount = 0;
    Thumbnail m_Thumbnails[kWindow];
    int m_nCapacity = 0;
    int m_nKnownCount = 0;
    int m_nLastQuality = 0;
    static inline unsigned ms_PhotoWidth = 440;
    static inline unsigned ms_PhotoHeight = 248;
    static inline unsigned ms_SlotLimit = 102400;
};

extern AlbumInfo gAlbum;

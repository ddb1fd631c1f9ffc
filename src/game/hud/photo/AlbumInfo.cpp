/*
 * Keeps the photo album in memory: it compresses photos into the gallery service, reads them back
 * as tiled RGBA8 textures, and holds one full-size photo and a sliding window of thumbnails.
 * Reading and writing share one JPEG buffer, so its content lasts just until the next photo is
 * read or added. A thumbnail is made by decoding the whole photo and averaging it down. LoadHeader
 * has to run before the count is relied on, since the display and window code take their limits
 * from it.
 */
#include "game/hud/photo/AlbumInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/Timer.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/GameState.h"
#include "game/core/PhotoGalleryService.h"
#include "game/hud/photo/PhotoJpeg.h"
#include "game/streaming/Streaming.h"
#include "host/OSSystem.h"
#include "host/gx/GX.h"

AlbumInfo gAlbum;

namespace {

// Brackets a blocking read of the gallery: the streaming memory is booked
// and the blocked time does not count as a frame.
class AlbumBlockingRead {
public:
    AlbumBlockingRead() {
        CStreaming::ImGonnaUseStreamingMemory();
        CTimer::Stop();
    }
    ~AlbumBlockingRead() { CStreaming::IHaveUsedStreamingMemory(); }
    AlbumBlockingRead(const AlbumBlockingRead&) = delete;
    AlbumBlockingRead& operator=(const AlbumBlockingRead&) = delete;
};

// Reads the photo of that index and decodes it into a new full-size
// texture; null when the gallery has no such photo or it does not decode.
CTexture* ReadPhotoTexture(int index, const char* name) {
    // AddPhoto compresses into this same buffer, so the JPEG is decoded before this function
    // returns.
    uint8_t* buffer = AlbumInfo::JpegBuffer();
    if (buffer == nullptr || !PhotoGallery().LoadPhoto(index, buffer)) return nullptr;
    CTexture* texture = nullptr;
    if (!CreatePhotoTexture(&texture, AlbumInfo::PhotoWidth(), AlbumInfo::PhotoHeight())) return nullptr;
    texture->SetName(name);
    char* jpeg = reinterpret_cast<char*>(buffer);
    // DestroyPhotoTexture takes the pointer by reference and nulls it, so a photo that does not
    // decode comes back as null.
    if (!JPegDecompressToVramFromBuffer(texture, &jpeg, kPhotoSlotSize)) DestroyPhotoTexture(texture);
    return texture;
}

// Scales the photo into the thumbnail by averaging the photo's pixels that
// fall in each thumbnail pixel.
void ScalePhotoInto(const CTexture* photo, CTexture* thumb) {
    const unsigned sw = photo->GetWidth(), sh = photo->GetHeight();
    const unsigned dw = thumb->GetWidth(), dh = thumb->GetHeight();
    const uint8_t* src = photo->GetPixelData();
    uint8_t* dst = thumb->GetPixelData();
    for (unsigned y = 0; y < dh; ++y) {
        // The source rows and columns of one thumbnail pixel. A 440 wide photo onto 64 gives
        // columns 0 to 5 for x = 0 and 6 to 12 for x = 1. The max keeps at least one pixel when
        // the photo is the smaller one, so n cannot be 0 in the divisions below.
        const unsigned y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
        for (unsigned x = 0; x < dw; ++x) {
            const unsigned x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
            unsigned sum[4] = {}, n = 0;
            for (unsigned v = y0; v < y1; ++v)
                for (unsigned u = x0; u < x1; ++u, ++n) {
                    // An RGBA8 tile takes 64 bytes: alpha and red pairs in the first 32, green and
                    // blue in the second, hence the offsets 0, 1, 32 and 33.
                    const uint8_t* at = src + photojpeg::TiledOffset(sw, u, v);
                    sum[0] += at[0], sum[1] += at[1], sum[2] += at[32], sum[3] += at[33];
                }
            uint8_t* out = dst + photojpeg::TiledOffset(dw, x, y);
            out[0] = uint8_t(sum[0] / n), out[1] = uint8_t(sum[1] / n);
            out[32] = uint8_t(sum[2] / n), out[33] = uint8_t(sum[3] / n);
        }
    }
    // The pixels were written by the CPU, so they are flushed from its cache before the graphics
    // chip reads them.
    DCFlushRange(dst, thumb->GetPixelDataSize());
    GXHostTexturesWritten(dst, thumb->GetPixelDataSize());
}

std::unique_ptr<uint8_t[]> sOwnJpegBuffer;

}  // namespace

bool CreatePhotoTexture(CTexture** out, unsigned width, unsigned height, bool nearest) {
    if (out == nullptr) return false;
    *out = nullptr;
    // 1024 is the largest texture side GX takes.
    if (width == 0 || height == 0 || width > 1024 || height > 1024) return false;
    const uint32_t size = photojpeg::TiledSize(width, height);
    uint8_t* pixels = new (std::nothrow) uint8_t[size];
    if (pixels == nullptr) return false;
    std::memset(pixels, 0, size);
    CTexture* texture = new (std::nothrow) CTexture();
    if (texture == nullptr) {
        delete[] pixels;
        return false;
    }
    GXTexObj* obj = texture->GetTexObj(0);
    GXInitTexObj(obj, pixels, uint16_t(width), uint16_t(height), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    const GXTexFilter filter = nearest ? GX_NEAR : GX_LINEAR;
    GXInitTexObjLOD(obj, filter, filter, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    texture->SetPixelDataSize(size);
    // From here the texture owns the pixels, so they must not be deleted separately.
    texture->SetPixelData(pixels, CTexture::PixelDataOwnership::Adopted);
    texture->SetWidth(width);
    texture->SetHeight(height);
    // Whole tiles per row: the tiled addressing needs the rounded width.
    texture->SetStride(uint16_t((width + 3) & ~3u));
    texture->SetDepth(1);
    texture->SetNumMips(1);
    texture->SetFormat(GX_TF_RGBA8);
    DCFlushRange(pixels, size);
    *out = texture;
    return true;
}

void DestroyPhotoTexture(CTexture*& texture) {
    if (texture == nullptr) return;
    texture->Destroy();
    delete texture;
    texture = nullptr;
}

// Thumbnail and photograph.

bool Thumbnail::Load(int index) {
    AlbumBlockingRead blocking;
    CTexture* photo = ReadPhotoTexture(index, "Thumb Photo");
    if (photo == nullptr) return false;
    CTexture* thumb = nullptr;
    const bool made = CreatePhotoTexture(&thumb, kSize, kSize);
    if (made) {
        thumb->SetName("Loaded Thumb");
        ScalePhotoInto(photo, thumb);
    }
    // The full-size photo was needed just for scaling and is freed whether or not the thumbnail
    // was made.
    DestroyPhotoTexture(photo);
    if (!made) return false;
    m_pTexture = thumb;
    m_bLoaded = true;
    return true;
}

void Thumbnail::Destroy() {
    if (m_bLoaded) DestroyPhotoTexture(m_pTexture);
    m_pTexture = nullptr;
    m_bLoaded = false;
}

bool Photograph::Load(int index) {
    AlbumBlockingRead blocking;
    // The old photo goes first, so two full-size textures are not held at once; a failed load
    // therefore leaves none on display.
    Destroy();
    m_pTexture = ReadPhotoTexture(index, "Loaded Photo");
    return m_pTexture != nullptr;
}

void Photograph::Destroy() { DestroyPhotoTexture(m_pTexture); }

// The album.

AlbumInfo::~AlbumInfo() { UnloadAlbum(); }

uint8_t* AlbumInfo::JpegBuffer() {
    if (_work_buff != nullptr) return _work_buff;
    // Made on first use and then kept. It stays null when memory is short, which the callers test
    // for.
    if (!sOwnJpegBuffer) sOwnJpegBuffer.reset(new (std::nothrow) uint8_t[WORK_BUFF_SIZE]);
    return sOwnJpegBuffer.get();
}

unsigned AlbumInfo::JpegBufferSize() { return WORK_BUFF_SIZE; }

void AlbumInfo::SetPhotoSize(unsigned width, unsigned height) {
    ms_PhotoWidth = std::clamp(width, 4u, photojpeg::kMaxWidth);
    ms_PhotoHeight = std::clamp(height, 4u, 480u);
}

bool AlbumInfo::LoadHeader(bool checkDirectory) {
    int count = 0;
    // A failed read leaves the earlier count standing.
    if (!PhotoGallery().GetPhotoHeader(&count, checkDirectory)) return false;
    m_nPhotoCount = std::clamp(count, 0, kMaxPhotos);
    return true;
}

bool AlbumInfo::AddPhoto(CTexture* photo) {
    uint8_t* buffer = JpegBuffer();
    if (buffer == nullptr || !photojpeg::IsPhotoTexture(photo)) return false;
    InitVRAMAccess();
    unsigned size = 0;
    int quality = 0;
    for (int q : kQualities) {
        // The size goes in by address and may come back changed, so it is set to the full buffer
        // again before each try.
        size = JpegBufferSize();
        if (JPegCompressRasterToBuffer(photo, reinterpret_cast<char*>(buffer), &size, q) &&
            size <= std::min(ms_SlotLimit, kPhotoSlotSize)) {
            quality = q;
            break;
        }
    }
    // Still 0 when no quality in the list gave a photo that fits.
    if (quality == 0) return false;
    if (!PhotoGallery().SavePhoto(buffer, size)) return false;
    // The counts move after the gallery has accepted the photo, so a refused save leaves the album
    // as it was.
    m_nLastQuality = quality;
    ++m_nPhotoCount;
    SetKnownCount(m_nKnownCount + 1);
    return true;
}

bool AlbumInfo::DeletePhoto(int index) {
    if (!PhotoGallery().DeletePhoto(index)) return false;
    --m_nPhotoCount;
    SetKnownCount(m_nKnownCount - 1);
    // Keeps the current index on the same photo. With photo 3 current, deleting photo 1 makes it
    // 2. Deleting photo 3 itself when it was the last of four leaves a count of 3 and index 2, and
    // an emptied album gives 0.
    if (index < m_nCurrentPhoto)
        --m_nCurrentPhoto;
    else if (index == m_nCurrentPhoto && m_nCurrentPhoto >= m_nPhotoCount)
        m_nCurrentPhoto = m_nPhotoCount > 0 ? m_nPhotoCount - 1 : 0;
    return true;
}

bool AlbumInfo::SetPhotoToDisplay(int index) {
    if (index < 0 || index >= m_nPhotoCount) return false;
    // The old photo is dropped before the new one is read; if that read fails, the index has moved
    // already and nothing is on display.
    m_Photo.Destroy();
    m_nCurrentPhoto = index;
    return m_Photo.Load(index);
}

void AlbumInfo::UnloadThumbnails() {
    // Every entry: after paging, the loaded ones need not be the first ones.
    for (Thumbnail& thumb : m_Thumbnails) thumb.Destroy();
    m_bThumbnailsLoaded = false;
    m_nThumbnailCount = 0;
}

void AlbumInfo::UnloadAlbum() {
    m_Photo.Destroy();
    UnloadThumbnails();
}

bool AlbumInfo::FillWindow(int first) {
    UnloadThumbnails();
    const int n = std::min(kWindow, m_nPhotoCount);
    for (int i = 0; i < n; ++i) {
        // The window is filled whole or not at all: one photo that does not load empties it, so
        // first + n - 1 must still be a photo's index.
        if (!m_Thumbnails[i].Load(first + i)) {
            UnloadThumbnails();
            return false;
        }
        ++m_nThumbnailCount;
    }
    m_bThumbnailsLoaded = true;
    return true;
}

bool AlbumInfo::LoadThumbnails(int first) {
    const int old = m_nWindowStart;
    // Refilled whole when nothing is loaded or the windows share no photo. From start 5, a start
    // of 10 shares none, while 9 still shares photo 9 and is handled by shifting.
    if (!m_bThumbnailsLoaded || first <= old - kWindow || first >= old + kWindow) {
        if (!FillWindow(first)) return false;
    } else if (first < old) {
        // Moving back: from start 4 to 2, d is 2, so slots 4 and 3 are freed, slots 2, 1 and 0
        // move up by two, and photos 2 and 3 are loaded into slots 0 and 1.
        const int d = old - first;
        for (int i = kWindow - 1; i >= kWindow - d; --i) {
            if (m_Thumbnails[i].IsLoaded()) --m_nThumbnailCount;
            m_Thumbnails[i].Destroy();
        }
        // Runs from the top down so that a slot is copied before it is overwritten. Clear then
        // leaves a single owner for the texture; without it, the texture would be freed twice.
        for (int i = kWindow - 1 - d; i >= 0; --i) {
            m_Thumbnails[i + d] = m_Thumbnails[i];
            m_Thumbnails[i].Clear();
        }
        for (int i = 0; i < d; ++i) {
            if (!m_Thumbnails[i].Load(first + i)) {
                UnloadThumbnails();
                return false;
            }
            ++m_nThumbnailCount;
        }
    } else if (first > old) {
        // Moving on, the mirror case: from start 2 to 4, slots 0 and 1 are freed, slots 2 to 4
        // move down, and photos 7 and 8 go into slots 3 and 4.
        const int d = first - old;
        for (int i = 0; i < d; ++i) {
            if (m_Thumbnails[i].IsLoaded()) --m_nThumbnailCount;
            m_Thumbnails[i].Destroy();
        }
        for (int i = d; i < kWindow; ++i) {
            m_Thumbnails[i - d] = m_Thumbnails[i];
            m_Thumbnails[i].Clear();
        }
        for (int i = kWindow - d; i < kWindow; ++i) {
            if (!m_Thumbnails[i].Load(first + i)) {
                UnloadThumbnails();
                return false;
            }
            ++m_nThumbnailCount;
        }
    }
    // Reached on success alone, so a failed move keeps the old start; the window is then marked
    // unloaded and the next call refills it. An unchanged start falls through to here without
    // reading anything.
    m_nWindowStart = first;
    // An empty album gives false, although FillWindow itself succeeded.
    return m_nThumbnailCount > 0;
}

/*
 * Runs the photo album against a real gallery file in a temporary folder. Each test draws
 * flat-colour or noise textures, stores them through AlbumInfo, and checks the result by the red
 * of a centre pixel, by the header read back from disk, or by a second AlbumInfo opened on the
 * same file. The photo size, slot limit, save folder and installed gallery are shared by the whole
 * process, so the fixture sets them before a test and puts them back after it. The damage test
 * goes round the gallery: it copies a good file, changes bytes and writes it back before opening
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>
#include <vector>

#include "engine/render/scenegraph/Texture.h"
#include "game/core/PhotoGalleryService.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/PhotoJpeg.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

constexpr unsigned kAlbumW = 64, kAlbumH = 48;

// A photo of one flat colour, told apart by its red.
CTexture* AlbumFlatPhoto(uint8_t red) {
    CTexture* t = nullptr;
    EXPECT_TRUE(CreatePhotoTexture(&t, AlbumInfo::PhotoWidth(), AlbumInfo::PhotoHeight()));
    for (unsigned y = 0; y < t->GetHeight(); ++y)
        for (unsigned x = 0; x < t->GetWidth(); ++x) {
            // A pixel's bytes lie in two pairs, alpha and red at the offset, green and blue 32
            // bytes further on. Green and blue are the same in each photo, so red alone identifies
            // it.
            uint8_t* at = t->GetPixelData() + photojpeg::TiledOffset(t->GetWidth(), x, y);
            at[0] = 255, at[1] = red, at[32] = 90, at[33] = 30;
        }
    // The caller owns the texture and must hand it to DestroyPhotoTexture, also after AddPhoto has
    // taken the picture or refused it.
    return t;
}

// Fills the pixel data from a linear congruential generator. Noise compresses badly, which forces
// the album to lower its quality, and the same seed gives the same picture on each run.
CTexture* AlbumNoisePhoto(unsigned seed) {
    CTexture* t = nullptr;
    EXPECT_TRUE(CreatePhotoTexture(&t, AlbumInfo::PhotoWidth(), AlbumInfo::PhotoHeight()));
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < t->GetPixelDataSize(); ++i) {
        s = s * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        t->GetPixelData()[i] = uint8_t(s >> 24);
    }
    return t;
}

// Samples the centre by the texture's own size, so it works for photos and thumbnails alike. A
// missing texture gives -1, more than 6 away from the reds compared here, so it cannot pass
// AlbumNear.
int AlbumRedOf(const CTexture* t) {
    if (t == nullptr) return -1;
    const uint8_t* at = t->GetPixelData() + photojpeg::TiledOffset(t->GetWidth(), t->GetWidth() / 2, t->GetHeight() / 2);
    return at[1];
}

// JPEG is lossy, so reds are compared with a margin. The closest reds told apart in these tests
// differ by 20, so a margin of 6 cannot mix up two neighbours.
bool AlbumNear(int a, int b) { return std::abs(a - b) <= 6; }

class PhotoAlbum : public ::testing::Test {
protected:
    void SetUp() override {
        savestore::SetFolder((dir.Path() / "save").string());
        SetPhotoGallery(&PhotoGalleryFile::Instance());
        AlbumInfo::SetPhotoSize(kAlbumW, kAlbumH);
    }
    void TearDown() override {
        album.UnloadAlbum();
        SetPhotoGallery(nullptr);
        savestore::ResetFolder();
        AlbumInfo::SetPhotoSize(440, 248);
        AlbumInfo::SetSlotLimit(kPhotoSlotSize);
    }
    void Add(uint8_t red) {
        CTexture* photo = AlbumFlatPhoto(red);
        EXPECT_TRUE(album.AddPhoto(photo));
        DestroyPhotoTexture(photo);
    }
    // Reads the gallery from the save store and not from the album, so the checks see what was
    // written to disk.
    PhotoGalleryFile::Header StoredHeader() {
        std::vector<uint8_t> bytes(PhotoGalleryFile::kFileSize);
        EXPECT_EQ(savestore::Read(PhotoGalleryFile::kFileName, bytes.data(), bytes.size()), savestore::kOk);
        PhotoGalleryFile::Header h;
        PhotoGalleryFile::ParseHeader(bytes, h);
        return h;
    }
    // Overwrites the gallery file directly. A stream creates no directories, so the save folder
    // must already exist, which adding a photo first takes care of; truncation makes a shorter
    // vector a shorter file.
    void WriteRaw(const std::vector<uint8_t>& bytes) const {
        std::ofstream((dir.Path() / "save" / PhotoGalleryFile::kFileName), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    TempDir dir;
    AlbumInfo album;
};

TEST_F(PhotoAlbum, AddsDeletesAndShowsPhotosByAlbumIndex) {
    ASSERT_TRUE(album.LoadHeader(true));
    EXPECT_EQ(album.GetPhotoCount(), 0);
    EXPECT_FALSE(album.SetPhotoToDisplay(0));
    Add(40);
    EXPECT_EQ(PhotoGalleryFile::SlotOf(StoredHeader(), 0), 0) << "the first photo takes slot 0";
    Add(120);
    Add(200);
    ASSERT_EQ(album.GetPhotoCount(), 3);

    // The photos sit in slots 0, 1 and 2. Deleting album index 0 frees slot 0 and moves the others
    // down one index, but their pictures stay in slots 1 and 2.
    ASSERT_TRUE(album.DeletePhoto(0));
    const PhotoGalleryFile::Header h = StoredHeader();
    EXPECT_EQ(h.count, 2);
    EXPECT_EQ(PhotoGalleryFile::SlotOf(h, 0), 1);
    EXPECT_EQ(PhotoGalleryFile::SlotOf(h, 1), 2);
    ASSERT_TRUE(album.SetPhotoToDisplay(1));
    EXPECT_TRUE(AlbumNear(AlbumRedOf(album.GetCurrentPhotoTexture()), 200));
    // A refused index leaves the photo already displayed in place, so the current one is still 1.
    EXPECT_FALSE(album.SetPhotoToDisplay(2));
    EXPECT_EQ(album.GetCurrentPhoto(), 1);

    // A new photo fills the freed slot and is the newest.
    Add(80);
    EXPECT_EQ(PhotoGalleryFile::SlotOf(StoredHeader(), 2), 0);

    // Deleting the displayed last photo shows the new last one; deleting
    // below it follows it down; the album runs empty at 0.
    ASSERT_TRUE(album.DeletePhoto(2));
    EXPECT_EQ(album.GetCurrentPhoto(), 1);
    // Two photos are left and the second is displayed; removing the first moves the displayed one
    // from index 1 to 0.
    ASSERT_TRUE(album.DeletePhoto(0));
    EXPECT_EQ(album.GetCurrentPhoto(), 0);
    ASSERT_TRUE(album.DeletePhoto(0));
    // The current index stays 0 in an empty album and does not become -1, so only the count tells
    // whether there is a photo.
    EXPECT_EQ(album.GetCurrentPhoto(), 0);
    EXPECT_EQ(album.GetPhotoCount(), 0);
    EXPECT_FALSE(album.DeletePhoto(0));

    // A second album (a later run) finds what the first stored.
    Add(150);
    AlbumInfo later;
    ASSERT_TRUE(later.LoadHeader(false));
    EXPECT_EQ(later.GetPhotoCount(), 1);
    ASSERT_TRUE(later.SetPhotoToDisplay(0));
    EXPECT_TRUE(AlbumNear(AlbumRedOf(later.GetCurrentPhotoTexture()), 150));
    later.UnloadAlbum();
}

TEST_F(PhotoAlbum, HoldsFifteenAndKeepsTheKnownCountInRange) {
    // Each added photo raises the known count too. Starting at 13, fifteen additions would give
    // 28, and the count stops at 15.
    album.SetKnownCount(13);
    for (int i = 0; i < kPhotoSlots; ++i) Add(uint8_t(i * 16));
    EXPECT_EQ(album.GetKnownCount(), 15);
    CTexture* extra = AlbumFlatPhoto(1);
    EXPECT_FALSE(album.AddPhoto(extra)) << "the gallery is full";
    DestroyPhotoTexture(extra);
    EXPECT_EQ(album.GetPhotoCount(), 15);
    album.SetKnownCount(1);
    // The known count goes from 1 to 0 and stays there on the second deletion.
    ASSERT_TRUE(album.DeletePhoto(3));
    ASSERT_TRUE(album.DeletePhoto(3));
    EXPECT_EQ(album.GetKnownCount(), 0);
    // The upper limit is the number of slots and not the number of photos, of which 13 are stored
    // here.
    album.SetKnownCount(99);
    EXPECT_EQ(album.GetKnownCount(), 15);

    // Without a save system nothing is stored or read.
    SetPhotoGallery(nullptr);
    AlbumInfo none;
    EXPECT_FALSE(none.LoadHeader(false));
    CTexture* photo = AlbumFlatPhoto(9);
    EXPECT_FALSE(none.AddPhoto(photo));
    DestroyPhotoTexture(photo);
}

TEST_F(PhotoAlbum, ThumbnailWindowPagesKeepingWhatItHas) {
    for (int i = 0; i < 11; ++i) Add(uint8_t(10 + i * 20));
    ASSERT_TRUE(album.LoadHeader(true));
    auto reds = [&] {
        std::vector<int> r;
        for (int i = 0; i < AlbumInfo::kWindow; ++i) r.push_back(AlbumRedOf(album.GetThumbnail(i).GetTexture()));
        return r;
    };
    // Photo n has red 10 + n * 20, so entry 4 of window 6 is photo 10 with red 210.
    auto expectWindow = [&](int first) {
        const std::vector<int> r = reds();
        for (int i = 0; i < AlbumInfo::kWindow; ++i)
            EXPECT_TRUE(AlbumNear(r[size_t(i)], 10 + (first + i) * 20)) << "entry " << i << " of window " << first;
    };
    ASSERT_TRUE(album.LoadThumbnails(0));
    EXPECT_EQ(album.GetThumbnailCount(), 5);
    expectWindow(0);
    EXPECT_EQ(album.GetThumbnail(0).GetTexture()->GetWidth(), Thumbnail::kSize);

    // Forward by one: four entries move, one is loaded.
    CTexture* kept = album.GetThumbnail(1).GetTexture();
    ASSERT_TRUE(album.LoadThumbnails(1));
    // The same pointer shows that the texture was moved along and not decoded again.
    EXPECT_EQ(album.GetThumbnail(0).GetTexture(), kept);
    EXPECT_EQ(album.GetThumbnailCount(), 5);
    expectWindow(1);
    // Back by two, then a jump of five or more reloads the window.
    kept = album.GetThumbnail(0).GetTexture();
    ASSERT_TRUE(album.LoadThumbnails(0));
    EXPECT_EQ(album.GetThumbnail(1).GetTexture(), kept);
    expectWindow(0);
    ASSERT_TRUE(album.LoadThumbnails(6));
    expectWindow(6);
    // Windows 6 to 10 and 4 to 8 share photos 6, 7 and 8, so this is a step back with some
    // overlap.
    ASSERT_TRUE(album.LoadThumbnails(4));
    expectWindow(4);
    // Paging past the last photo fails and empties the window.
    EXPECT_FALSE(album.LoadThumbnails(7));
    // Window 7 would need photo 11 while the last is 10. Photos 7 and 8, loaded a moment ago, go
    // as well.
    EXPECT_EQ(album.GetThumbnailCount(), 0);
    for (int i = 0; i < AlbumInfo::kWindow; ++i) EXPECT_EQ(album.GetThumbnail(i).GetTexture(), nullptr);
}

TEST_F(PhotoAlbum, APhotoOverItsSlotIsCompressedAgainOrRefused) {
    // The size must be set before the noise is made, because AlbumNoisePhoto reads it.
    AlbumInfo::SetPhotoSize(640, 480);
    CTexture* noisy = AlbumNoisePhoto(3);
    ASSERT_TRUE(album.AddPhoto(noisy));
    EXPECT_LT(album.LastQuality(), 75) << "noise does not fit at the first quality";
    ASSERT_TRUE(album.SetPhotoToDisplay(0));
    DestroyPhotoTexture(noisy);

    CTexture* huge = AlbumNoisePhoto(4);
    // 20000 bytes for 640 by 480 pixels is about half a bit per pixel, too little for noise.
    AlbumInfo::SetSlotLimit(20000);
    EXPECT_FALSE(album.AddPhoto(huge)) << "too big at every quality";
    AlbumInfo::SetSlotLimit(kPhotoSlotSize);
    DestroyPhotoTexture(huge);
    EXPECT_EQ(album.GetPhotoCount(), 1);
    EXPECT_EQ(StoredHeader().count, 1);
}

// Damaged galleries: each bad slot is refused on its own, the rest opens.
TEST_F(PhotoAlbum, ADamagedGalleryOpensWithWhatIsSound) {
    for (int i = 0; i < 4; ++i) Add(uint8_t(30 + i * 50));
    std::vector<uint8_t> good(PhotoGalleryFile::kFileSize);
    ASSERT_EQ(savestore::Read(PhotoGalleryFile::kFileName, good.data(), good.size()), savestore::kOk);

    // A count of -1 means that the header must fail to load.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        int count;
        std::vector<int> reds;  // the photos left, in album order
    };
    // The count is at byte 0, a used flag per slot from byte 1, an album index per slot from byte
    // 16, and the pictures from byte 32. Giving slot 3 the index 9 leaves it last in order, so it
    // closes up to index 3 and nothing is lost. 0xFE is -2 as a signed byte.
    const std::vector<Case> cases = {
        {"a short header", [](std::vector<uint8_t>& b) { b.resize(10); }, -1, {}},
        {"a wrong count", [](std::vector<uint8_t>& b) { b[0] = 200; }, 4, {30, 80, 130, 180}},
        {"an index out of range", [](std::vector<uint8_t>& b) { b[16 + 1] = 40; }, 3, {30, 130, 180}},
        {"a negative index", [](std::vector<uint8_t>& b) { b[16 + 2] = 0xFE; }, 3, {30, 80, 180}},
        {"a repeated index", [](std::vector<uint8_t>& b) { b[16 + 3] = 0; }, 3, {30, 80, 130}},
        {"a bad used flag", [](std::vector<uint8_t>& b) { b[1 + 0] = 7; }, 3, {80, 130, 180}},
        {"a gap in the indexes", [](std::vector<uint8_t>& b) { b[16 + 3] = 9; }, 4, {30, 80, 130, 180}},
        {"a cut file", [](std::vector<uint8_t>& b) { b.resize(32 + 2 * kPhotoSlotSize + 100); }, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        WriteRaw(bytes);
        AlbumInfo opened;
        // A gallery cut short cannot be read at all: an error, not an
        // empty album.
        ASSERT_EQ(opened.LoadHeader(true), c.count >= 0) << c.what;
        if (c.count < 0) continue;
        EXPECT_EQ(opened.GetPhotoCount(), c.count) << c.what;
        for (int i = 0; i < int(c.reds.size()); ++i) {
            ASSERT_TRUE(opened.SetPhotoToDisplay(i)) << c.what << " photo " << i;
            EXPECT_TRUE(AlbumNear(AlbumRedOf(opened.GetCurrentPhotoTexture()), c.reds[size_t(i)])) << c.what;
        }
        opened.UnloadAlbum();
    }

    // Garbage in one slot: that photo fails to show, the others show.
    std::vector<uint8_t> bytes = good;
    // Slot 1 starts with 0 and 7 instead of a JPEG marker. The header is intact, so the damage
    // only shows when the photo is decoded.
    for (unsigned i = 0; i < 64; ++i) bytes[32 + kPhotoSlotSize + i] = uint8_t(i * 7);
    WriteRaw(bytes);
    AlbumInfo opened;
    ASSERT_TRUE(opened.LoadHeader(true));
    EXPECT_FALSE(opened.SetPhotoToDisplay(1));
    EXPECT_EQ(opened.GetCurrentPhotoTexture(), nullptr);
    EXPECT_TRUE(opened.SetPhotoToDisplay(2));
    EXPECT_FALSE(opened.LoadThumbnails(0)) << "a failing thumbnail empties the window";
    opened.UnloadAlbum();

    // A gallery that cannot be read is an error, not an empty album: no
    // photo is kept over it, and the file stays for a repair to set aside.
    const std::vector<uint8_t> raw(100, 0xAB);
    WriteRaw(raw);
    AlbumInfo fresh;
    EXPECT_FALSE(fresh.LoadHeader(true));
    EXPECT_EQ(PhotoGalleryFile::Instance().GetState(), PhotoGalleryFile::kError);
    CTexture* photo = AlbumFlatPhoto(77);
    EXPECT_FALSE(fresh.AddPhoto(photo));
    DestroyPhotoTexture(photo);
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "save" / PhotoGalleryFile::kFileName), raw.size());
    // The state belongs to the shared instance and SetUp does not reset it, so the error must not
    // be left for the next test.
    PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
}

}  // namespace

// The album screen over the real gallery on a private save folder: the
// album loaded on entry, the film strip paged by four at its ends, and a
// photo deleted only after its question.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/PhotoGalleryService.h"
#include "game/frontend/FEPhotoAlbum.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/photo/AlbumInfo.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

using AlbumPress = FEPhotoAlbum::Presses;
constexpr AlbumPress kAlbumNone{}, kAlbumA{true, false, false}, kAlbumB{false, true, false},
    kAlbumZ{false, false, true};

class AlbumScreen : public ::testing::Test {
protected:
    void SetUp() override {
        savestore::SetFolder((dir.Path() / "save").string());
        SetPhotoGallery(&PhotoGalleryFile::Instance());
        AlbumInfo::SetPhotoSize(64, 48);
        FrontEnd::ResetInputState();
        CWiiLoadSave::Init();
        CWiiLoadSave::Update();
        gAlbum.SetKnownCount(0);
        gAlbum.LoadHeader(false);
        // The album is a pause-menu screen: the game is paused under it.
        paused = CTimer::m_UserPause;
        CTimer::m_UserPause = true;
    }
    void TearDown() override {
        gAlbum.UnloadAlbum();
        gAlbum.SetKnownCount(0);
        SetPhotoGallery(nullptr);
        savestore::ResetFolder();
        AlbumInfo::SetPhotoSize(440, 248);
        FrontEnd::ResetInputState();
        FrontEnd::m_bIsInSubMenu = false;
        g_bIsSaveSystemWriting = false;
        CTimer::m_UserPause = paused;
    }
    void AddPhotos(int n) {
        for (int i = 0; i < n; ++i) {
            CTexture* photo = nullptr;
            ASSERT_TRUE(CreatePhotoTexture(&photo, AlbumInfo::PhotoWidth(), AlbumInfo::PhotoHeight()));
            photo->GetPixelData()[0] = uint8_t(20 * i);
            ASSERT_TRUE(gAlbum.AddPhoto(photo));
            DestroyPhotoTexture(photo);
        }
    }
    // One frame, the clock moving on by a second (past every message's hold).
    void Frame(const AlbumPress& pressed = kAlbumNone, bool left = false, bool right = false, bool up = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = left;
        FrontEnd::ms_bIsRightDown = right;
        FrontEnd::ms_bIsUpDown = up;
        CWiiLoadSave::Update();
        screen.Input(pressed);
        screen.OnUpdateActive();
    }
    void Settle() {
        for (int i = 0; i < 4; ++i) Frame();
    }
    void Enter() {
        FrontEnd::m_bIsInSubMenu = true;
        screen.OnEnter();
        Settle();
    }
    TempDir dir;
    FEPhotoAlbum screen;
    bool paused = false;
};

TEST_F(AlbumScreen, WithNoPhotosOnlyBLeaves) {
    Enter();
    EXPECT_STREQ(screen.ShownKey(), "FEPA_NOPICS");
    EXPECT_STREQ(screen.HelpKey(), "FEPA_CONTROLS_N");
    for (const AlbumPress& p : {kAlbumZ, kAlbumA}) {
        Frame(p);
        EXPECT_EQ(screen.GetMode(), FEPhotoAlbum::kBrowsing);
    }
    Frame(kAlbumNone, false, true);
    EXPECT_EQ(screen.Cursor(), 0);
    EXPECT_TRUE(FrontEnd::m_bIsInSubMenu);
    Frame(kAlbumB);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    screen.OnExit();
}

TEST_F(AlbumScreen, TheFilmPagesByFourAtItsEndsAndKeepsTheCursorsPhoto) {
    AddPhotos(12);
    Enter();
    ASSERT_EQ(gAlbum.GetPhotoCount(), 12);
    EXPECT_STREQ(screen.HelpKey(), "FEPA_CONTROLS_D");
    EXPECT_EQ(gAlbum.GetThumbnailCount(), 5);
    struct Step {
        bool left, right;
        int cursor, first;
    } const steps[] = {
        {true, false, 0, 0},                                                                   // not below 0
        {false, true, 1, 0}, {false, true, 2, 0}, {false, true, 3, 0}, {false, true, 4, 0},  // the first page
        {false, true, 4, 4},  // past the last thumbnail: the page moves on, the cursor stays on photo 5
        {false, true, 5, 4}, {false, true, 6, 4}, {false, true, 7, 4}, {false, true, 8, 4},
        {false, true, 8, 7},  // at most to the last page
        {false, true, 9, 7},  {false, true, 10, 7}, {false, true, 11, 7},
        {false, true, 11, 7},  // not past the last photo
        {true, false, 10, 7}, {true, false, 9, 7}, {true, false, 8, 7}, {true, false, 7, 7},
        {true, false, 7, 3},  // before the first thumbnail: back by four
    };
    for (const Step& s : steps) {
        Frame(kAlbumNone, s.left, s.right);
        Frame();
        EXPECT_EQ(screen.Cursor(), s.cursor) << s.cursor << " " << s.first;
        EXPECT_EQ(screen.First(), s.first) << s.cursor << " " << s.first;
        EXPECT_EQ(gAlbum.GetWindowStart(), s.first);
    }
    // A shows the photo under the cursor.
    Frame(kAlbumA);
    Settle();
    EXPECT_EQ(screen.Shown(), 7);
    EXPECT_EQ(gAlbum.GetCurrentPhoto(), 7);
    screen.OnExit();
}

TEST_F(AlbumScreen, DeletingAsksFirstAndTheLastPhotoGoneLeavesAnEmptyAlbum) {
    AddPhotos(2);
    Enter();
    Frame(kAlbumNone, false, true);
    Frame();
    ASSERT_EQ(screen.Cursor(), 1);
    Frame(kAlbumZ);
    Frame();
    EXPECT_EQ(screen.GetMode(), FEPhotoAlbum::kConfirmDelete);
    EXPECT_STREQ(screen.ShownKey(), "CNFRM_DEL");
    Frame(kAlbumA);  // "NO"
    EXPECT_EQ(screen.GetMode(), FEPhotoAlbum::kBrowsing);
    EXPECT_EQ(gAlbum.GetPhotoCount(), 2);
    Frame(kAlbumZ);
    Frame(kAlbumNone, false, false, true);
    Frame(kAlbumA);
    EXPECT_TRUE(g_bIsSaveSystemWriting);
    Settle();
    EXPECT_EQ(gAlbum.GetPhotoCount(), 1);
    EXPECT_EQ(screen.GetMode(), FEPhotoAlbum::kDeleted);
    EXPECT_STREQ(screen.ShownKey(), "SUCCES_DELETE");
    EXPECT_FALSE(g_bIsSaveSystemWriting);
    EXPECT_EQ(screen.Cursor(), 0) << "the cursor moves to the new last photo";
    Frame(kAlbumA);
    EXPECT_EQ(screen.GetMode(), FEPhotoAlbum::kBrowsing);

    Frame(kAlbumZ);
    Frame(kAlbumNone, false, false, true);
    Frame(kAlbumA);
    Settle();
    EXPECT_EQ(gAlbum.GetPhotoCount(), 0);
    EXPECT_STREQ(screen.ShownKey(), "SUCCES_DELETE");
    Frame(kAlbumA);
    Frame();
    EXPECT_STREQ(screen.ShownKey(), "FEPA_NOPICS");
    screen.OnExit();
    // The gallery on disc agrees: entering again finds nothing.
    Enter();
    EXPECT_EQ(gAlbum.GetPhotoCount(), 0);
    screen.OnExit();
}

}  // namespace

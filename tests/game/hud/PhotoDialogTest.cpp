// The photo camera's element: the zoom scale, the border, the goal's timing,
// colour film, and the review and save dialog state by state.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/GameState.h"
#include "game/core/PhotoGalleryService.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/hud/photo/PhotoJpeg.h"
#include "game/visuals/ChannelFilter.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

// HUDPhoto asks for its input and upgrades through plain function pointers, which cannot capture
// anything, so the answers are kept in file statics that the tests change.
HUDPhoto::DialogInput s_PhotoInput;
HUDPhoto::DialogInput PhotoInputNow() { return s_PhotoInput; }
HUDPhoto::Upgrades s_PhotoUpgrades;
HUDPhoto::Upgrades PhotoUpgradesNow() { return s_PhotoUpgrades; }

TEST(PhotoViewfinder, ZoomBoxBorderAndGoalTiming) {
    struct ZoomCase {
        float zoom;
        int box;
    };
    // The box runs from 0 at full zoom to 10 at none, and a zoom below 0 is held at 10. The middle
    // is not a plain rounding: 0.5 gives 4.
    for (ZoomCase c : {ZoomCase{1.0f, 0}, ZoomCase{0.0f, 10}, ZoomCase{0.95f, 0}, ZoomCase{0.5f, 4},
                       ZoomCase{0.05f, 9}, ZoomCase{-1.0f, 10}})
        EXPECT_EQ(HUDPhoto::LitZoomBox(c.zoom), c.box) << c.zoom;

    // The first flag off gives grey; with it on, the second chooses between green and red.
    const CRGBA grey = HUDPhoto::GetPhotoBorderColor(false, true);
    const CRGBA green = HUDPhoto::GetPhotoBorderColor(true, true);
    const CRGBA red = HUDPhoto::GetPhotoBorderColor(true, false);
    EXPECT_EQ(grey.red, 215);
    EXPECT_EQ(green.red, 34);
    EXPECT_EQ(green.green, 93);
    EXPECT_EQ(red.red, 115);
    EXPECT_EQ(red.green, 32);

    // The clock is shared by the whole process, so its value is kept here and put back once the
    // timing checks are done.
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    HUDPhoto photo;
    photo.SetPhotoGood(true, 0, 0);
    // A good answer holds for less than 300 ms: at 299 it still stands, at 300 it is gone.
    CTimer::m_snTimeInMilliseconds = now + 299;
    EXPECT_TRUE(photo.GetPhotoGood());
    CTimer::m_snTimeInMilliseconds = now + 300;
    EXPECT_FALSE(photo.GetPhotoGood());
    photo.SetPhotoGood(false, 0, 0);
    EXPECT_FALSE(photo.GetPhotoGood());
    CTimer::m_snTimeInMilliseconds = now;

    // The default frame is 440 pixels wide in 4:3, its edges even.
    int x0, y0, x1, y1;
    HUDPhoto::FrameBufferRect(x0, y0, x1, y1);
    EXPECT_EQ(x1 - x0, 440);
    EXPECT_EQ(x0 % 2, 0);
    EXPECT_EQ(y0 % 2, 0);
    EXPECT_GT(y1, y0);
}

TEST(PhotoViewfinder, ColourFilmKeepsTheWorldInColour) {
    HUDPhoto::ms_pfnUpgrades = &PhotoUpgradesNow;
    HUDPhoto photo;
    s_PhotoUpgrades = {};
    // The filter starts off, so that finding it on shows that the draw switched it on.
    CChannelFilter::m_bMonochromeEnable = false;
    photo.DrawFPEffects();
    EXPECT_TRUE(CChannelFilter::m_bMonochromeEnable);
    s_PhotoUpgrades.colourFilm = true;
    photo.DrawFPEffects();
    EXPECT_FALSE(CChannelFilter::m_bMonochromeEnable) << "an earlier filter is switched off";
    s_PhotoUpgrades = {};
    photo.DrawFPEffects();
    photo.NotifyEndZoomControl();
    EXPECT_FALSE(CChannelFilter::m_bMonochromeEnable) << "lowering the camera ends black and white";
    // The hook is static and would otherwise still answer for later tests.
    HUDPhoto::ms_pfnUpgrades = nullptr;
}

class PhotoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        savestore::SetFolder((dir.Path() / "save").string());
        SetPhotoGallery(&PhotoGalleryFile::Instance());
        // The gallery instance outlives each test, and some of these tests leave it corrupt or
        // fatal.
        PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
        HUDPhoto::ms_pfnInput = &PhotoInputNow;
        HUDPhoto::ms_pfnUpgrades = &PhotoUpgradesNow;
        s_PhotoInput = {};
        // The second flag is the first save level, without which A is ignored. The full-album test
        // turns the third off to get a limit of five.
        s_PhotoUpgrades = {false, true, true};
        photo.Reset();
        AlbumInfo::SetPhotoSize(64, 48);
        gAlbum.SetKnownCount(0);
        gAlbum.LoadHeader(false);
        // Two clocks are kept because the dialog's time-out runs on the pause-mode one, which the
        // tests move by hand.
        m_Now = CTimer::m_snTimeInMilliseconds;
        m_PauseNow = CTimer::m_snTimeInMillisecondsPauseMode;
    }
    void TearDown() override {
        photo.DestroyPhoto();
        HUDPhoto::ms_pfnInput = nullptr;
        HUDPhoto::ms_pfnUpgrades = nullptr;
        // The gallery is taken out before gAlbum loads its header again, so that load finds no
        // save to read. The pause is ended here too, since some tests finish with the dialog still
        // open.
        SetPhotoGallery(nullptr);
        savestore::ResetFolder();
        AlbumInfo::SetPhotoSize(440, 248);
        gAlbum.SetKnownCount(0);
        gAlbum.LoadHeader(false);
        CTimer::EndUserPause();
        CTimer::m_snTimeInMilliseconds = m_Now;
        CTimer::m_snTimeInMillisecondsPauseMode = m_PauseNow;
        g_bIsSaveSystemWriting = false;
        g_bIsReturnToWiiMenu = false;
    }
    // The dialog just after a photo was taken.
    void Shown() {
        // Sets by hand what the dialog needs after a capture: the photo, the state, an armed
        // time-out and a paused game. An ASSERT in here leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(CreatePhotoTexture(&photo.m_pPhoto, 64, 48));
        photo.m_State = HUDPhoto::kShown;
        photo.m_bAutoContinue = true;
        photo.m_AutoContinueDeadline = CTimer::m_snTimeInMillisecondsPauseMode + HUDPhoto::kAutoContinueMs;
        CTimer::StartUserPause();
    }
    // The input lasts for exactly one HandleGUI call and is cleared after it, so a press is never
    // seen twice.
    void Frame(HUDPhoto::DialogInput in = {}) {
        s_PhotoInput = in;
        photo.HandleGUI();
        s_PhotoInput = {};
    }
    // Leaving means all of this together: back in the viewfinder, the photo freed, the pause ended
    // and the writing flag down.
    void ExpectLeft() {
        EXPECT_EQ(photo.m_State, HUDPhoto::kViewfinder);
        EXPECT_EQ(photo.m_pPhoto, nullptr);
        EXPECT_FALSE(CTimer::m_UserPause);
        EXPECT_FALSE(g_bIsSaveSystemWriting);
    }
    // The flags are A, B and up, in that order; the fourth stays false throughout these tests.
    static HUDPhoto::DialogInput A() { return {true, false, false, false}; }
    static HUDPhoto::DialogInput UpA() { return {true, false, true, false}; }
    TempDir dir;
    HUDPhoto photo;
    uint32_t m_Now = 0, m_PauseNow = 0;
};

TEST_F(PhotoDialog, LeavesByBOrByItselfUnlessAWasPressed) {
    Shown();
    Frame({false, true, false, false});
    ExpectLeft();

    Shown();
    // One millisecond before the deadline the dialog is still shown; at the deadline itself it
    // leaves.
    CTimer::m_snTimeInMillisecondsPauseMode += HUDPhoto::kAutoContinueMs - 1;
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kShown);
    EXPECT_TRUE(CTimer::m_UserPause);
    CTimer::m_snTimeInMillisecondsPauseMode += 1;
    Frame();
    ExpectLeft();

    // Without the first save level A does nothing, and the time-out holds.
    s_PhotoUpgrades = {};
    Shown();
    Frame(A());
    EXPECT_EQ(photo.m_State, HUDPhoto::kShown);
    EXPECT_TRUE(photo.m_bAutoContinue);
    // With it, A goes to the save check and the time-out is gone for good.
    s_PhotoUpgrades.saveLevel1 = true;
    Frame(A());
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaveCheck);
    // B steps back from the save check to the shown photo and does not leave the dialog.
    Frame({false, true, false, false});
    EXPECT_EQ(photo.m_State, HUDPhoto::kShown);
    // Ten time-outs pass without effect, so returning to the shown photo does not arm the time-out
    // again.
    CTimer::m_snTimeInMillisecondsPauseMode += 10 * HUDPhoto::kAutoContinueMs;
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kShown);
}

TEST_F(PhotoDialog, SavesThePhotoThroughEachState) {
    Shown();
    Frame(A());
    ASSERT_EQ(photo.m_State, HUDPhoto::kSaveCheck);
    // The press only changes the state; the message and the selection are set by the next frame,
    // so an idle frame comes before the checks.
    Frame();
    EXPECT_STREQ(photo.m_pLastMessage, "PHOTO_SAV");
    EXPECT_EQ(photo.m_Selection, 1) << "the answer starts at no";
    // Up moves the selection from 1, no, to 0, yes, and A confirms it within the same frame.
    Frame(UpA());
    EXPECT_EQ(photo.m_State, HUDPhoto::kSavingAnnounced);
    // The writing flag goes up with the announcement, before anything is written, and comes down
    // once the write is over.
    EXPECT_TRUE(g_bIsSaveSystemWriting);
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaving) << "the message shows one frame before the write";
    EXPECT_STREQ(photo.m_pLastMessage, "FESZ_WR");
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaved);
    EXPECT_FALSE(g_bIsSaveSystemWriting);
    Frame(A());
    ExpectLeft();
    AlbumInfo later;
    ASSERT_TRUE(later.LoadHeader(true));
    EXPECT_EQ(later.GetPhotoCount(), 1);
}

TEST_F(PhotoDialog, AlbumFullFailedWriteAndFatalStop) {
    // Save level 1 alone holds five.
    s_PhotoUpgrades = {false, true, false};
    // The limit is checked against the known count: the gallery in this folder is still empty.
    gAlbum.SetKnownCount(5);
    Shown();
    Frame(A());
    Frame();
    EXPECT_STREQ(photo.m_pLastMessage, "ALBUM_FULL");
    Frame(A());
    ExpectLeft();

    // A write that fails comes back to the save check, the writing flag
    // cleared, and asks whether to try again.
    gAlbum.SetKnownCount(0);
    // A plain file stands where a directory is needed, so the save folder below it cannot be made
    // and the write must fail.
    std::FILE* f = std::fopen((dir.Path() / "blocker").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    savestore::SetFolder((dir.Path() / "blocker" / "save").string());
    Shown();
    // The four frames go to the save check, the announcement, the saving state and the failed
    // write, which returns to the check.
    Frame(A());
    Frame(UpA());
    Frame();
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaveCheck);
    EXPECT_FALSE(g_bIsSaveSystemWriting);
    Frame();
    EXPECT_STREQ(photo.m_pLastMessage, "RETRY_Q");
    EXPECT_EQ(photo.m_Selection, 1);
    Frame({false, true, false, false});
    EXPECT_EQ(photo.m_State, HUDPhoto::kShown);

    // The selection goes back to no whenever the save state changes.
    Frame(A());
    // Up without A moves the selection to yes and confirms nothing, so there is something for the
    // state change to reset.
    Frame({false, false, true, false});
    EXPECT_EQ(photo.m_Selection, 0);
    PhotoGalleryFile::Instance().SetState(HUDPhoto::kSaveNoAccess);
    Frame();
    EXPECT_EQ(photo.m_Selection, 1);
    EXPECT_STREQ(photo.m_pLastMessage, "FES_NOC");
    Frame(UpA());
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaveCheck) << "yes changes nothing without access";

    // A fatal memory error shows its message, then stops the game.
    PhotoGalleryFile::Instance().SetState(HUDPhoto::kSaveFatal);
    Frame();
    EXPECT_STREQ(photo.m_pLastMessage, "NAND_08_WII");
    // The stop waits one more frame, so that the message has been up before the game ends.
    EXPECT_FALSE(g_bIsReturnToWiiMenu);
    Frame();
    EXPECT_TRUE(g_bIsReturnToWiiMenu);
}

TEST_F(PhotoDialog, LoweringTheCameraMidDialogEndsIt) {
    photo.OpenFP();
    Shown();
    Frame(A());
    Frame(UpA());
    // The save is announced but not yet written, so lowering the camera has to clear the flag and
    // free the photo itself.
    ASSERT_TRUE(g_bIsSaveSystemWriting);
    photo.NotifyEndZoomControl();
    ExpectLeft();
    EXPECT_FALSE(photo.m_bCameraMode);
}

TEST_F(PhotoDialog, CorruptMemoryIsDeletedAndThePhotoWritten) {
    Shown();
    Frame(A());
    // The memory turns corrupt while the question is open, so yes now means delete, with the same
    // announce frame and work frame as a save.
    PhotoGalleryFile::Instance().SetState(HUDPhoto::kSaveCorrupt);
    Frame(UpA());
    EXPECT_EQ(photo.m_State, HUDPhoto::kDeletingAnnounced);
    Frame();
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kDeleted);
    // The deleted message goes on by itself after some frames. The bound of 30 makes a stuck
    // dialog fail the test instead of hanging it.
    for (int i = 0; i < 30 && photo.m_State == HUDPhoto::kDeleted; ++i) Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kSavingAnnounced);
    Frame();
    Frame();
    EXPECT_EQ(photo.m_State, HUDPhoto::kSaved);
}

}  // namespace

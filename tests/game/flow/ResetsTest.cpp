// The console's reset, power-off and return-to-menu requests, and the
// disc-error screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/SkeletonHost.h"
#include "support/StandIns.h"
#include "game/audio/SfxAudioManager.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/Movie.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "base/Trace.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/Resets.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/Disc.h"
#include "support/TempDir.h"

namespace {

// The full-screen message the front end drew last is the key's.
bool ErrorMessageDrawn(const char* key) { return FrontEnd::ms_uLastMessageKey == HashUCstring(key); }

bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        ClearRequests();
    }
    void TearDown() override { ClearRequests(); }
};

TEST_F(Requests, ResetAndPowerOffWaitForTheSaveToBeWritten) {
    struct Case {
        std::atomic<bool>* request;
        std::atomic<int>* exit;
    };
    const Case cases[] = {{&g_bIsReset, &Exits().restarts}, {&g_bIsShutdown, &Exits().shutdowns}};
    for (const Case& c : cases) {
        ClearRequests();
        g_bIsSaveSystemWriting = true;
        *c.request = true;
        handleResets();
        EXPECT_FALSE(g_bIsHandleResetsCalled);
        EXPECT_EQ(*c.exit, 0);
        g_bIsSaveSystemWriting = false;
        handleResets();
        EXPECT_TRUE(g_bIsHandleResetsCalled);
        EXPECT_EQ(*c.exit, 1);
        // Carried out once only.
        handleResets();
        EXPECT_EQ(*c.exit, 1);
    }
}

TEST_F(Requests, ReturnToMenuDoesNotWaitForTheSave) {
    g_bIsSaveSystemWriting = true;
    g_bIsReturnToWiiMenu = true;
    handleResets();
    EXPECT_EQ(Exits().menus, 1);
}

TEST_F(Requests, ResetWithoutTheDiscGoesToTheSystemMenu) {
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    g_bIsReset = true;
    handleResets();
    EXPECT_EQ(Exits().restarts, 0);
    EXPECT_EQ(Exits().menus, 1);
}

TEST_F(Requests, NothingPendingDoesNothing) {
    handleResets();
    EXPECT_FALSE(g_bIsHandleResetsCalled);
    EXPECT_EQ(Exits().restarts + Exits().menus + Exits().shutdowns, 0);
}

class DiscError : public Requests {
protected:
    void SetUp() override {
        Requests::SetUp();
        if (gpScreamer == nullptr) cSfxAudioManager::InitScreamer();
        // The loading-screen thread also runs the disc-error screen while it
        // draws; the screen under test must be the only one.
        ASSERT_TRUE(WaitFor([] { return BlockedRendering::getInstance().isThreadSuspended(); }));
        // In case no remote is connected: let the pad layer's controller messages
        // run out, so they do not hold the game paused.
        FrontEnd::m_bStoryModeActive = true;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = false;
        for (int i = 0; i < 1000 && (Platform_PadGetDisplayMsgNoControllerDelaying() ||
                                     Platform_PadGetDisplayMsgObsoleteController());
             ++i)
            Platform_UpdatePads();
        gpScreamer->m_bSoundPaused = false;
        CTimer::m_UserPause = false;
        FrontEnd::ms_uLastMessageKey = 0;
        trace::Clear();
        trace::Enable(true);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        FrontEnd::m_bStartMenuActive = false;
        FrontEnd::m_bStoryModeActive = false;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = true;
        CTimer::m_UserPause = false;
        platform::DiscMount(SAMPLE_DISC_DIR);
        Requests::TearDown();
    }
    // Runs the screen on a thread of its own, as the main loop would, while
    // the test changes the drive.
    void Start(bool forceTest) {
        m_result = false;
        m_done = false;
        m_screen = std::thread([this, forceTest] {
            m_result = CGame::HandleDVDErrors(forceTest);
            m_done = true;
        });
    }
    bool Finish() {
        m_screen.join();
        return m_result;
    }
    std::thread m_screen;
    std::atomic<bool> m_result{false};
    std::atomic<bool> m_done{false};
};

TEST_F(DiscError, ReadableDiscLeavesAtOnce) {
    EXPECT_FALSE(CGame::HandleDVDErrors(false));
    EXPECT_FALSE(g_bIsErrorMessageOnScreen);
    // The fatal state is not one of the screen's states either.
    platform::DiscInjectDriveStatus(DVD_STATE_FATAL_ERROR);
    EXPECT_FALSE(CGame::HandleDVDErrors(false));
}

TEST_F(DiscError, MissingDiscPausesUntilTheProbeReadsAgain) {
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    Start(false);
    // The pause follows the message within the same pass. A controller
    // check in that pass may start the user pause first, so wait for the
    // sound as well.
    ASSERT_TRUE(WaitFor([] {
        return ErrorMessageDrawn("DISC_01_WII") && CTimer::m_UserPause &&
               gpScreamer->m_bSoundPaused;
    }));
    EXPECT_TRUE(g_bIsErrorMessageOnScreen);
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_TRUE(gpScreamer->m_bSoundPaused);
    EXPECT_FALSE(m_done);

    platform::DiscInjectDriveStatus(DVD_STATE_WRONG_DISK);
    EXPECT_TRUE(WaitFor([] { return ErrorMessageDrawn("DISC_02_WII"); }));
    platform::DiscInjectDriveStatus(std::nullopt);
    EXPECT_TRUE(Finish());
    EXPECT_FALSE(g_bIsErrorMessageOnScreen);
    EXPECT_FALSE(CTimer::m_UserPause);
    EXPECT_FALSE(gpScreamer->m_bSoundPaused);
}

TEST_F(DiscError, StartMenuOpenBeforeTheErrorKeepsTheGamePaused) {
    FrontEnd::m_bStartMenuActive = true;
    platform::DiscInjectDriveStatus(DVD_STATE_RETRY);
    Start(false);
    ASSERT_TRUE(WaitFor([] { return ErrorMessageDrawn("DISC_03_WII"); }));
    platform::DiscInjectDriveStatus(std::nullopt);
    EXPECT_TRUE(Finish());
    EXPECT_TRUE(CTimer::m_UserPause);
}

TEST_F(DiscError, ForcedTestWaitsForTheProbeFile) {
    TempDir disc;
    disc.Write("Audio/Wii/Marrowfen.txt", "probe");
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    std::filesystem::remove(disc.Path() / "Audio/Wii/Marrowfen.txt");
    EXPECT_FALSE(DiscProbeFileReadable());

    Start(true);
    ASSERT_TRUE(WaitFor([] { return ErrorMessageDrawn("DISC_01_WII"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(m_done);
    disc.Write("Audio/Wii/Marrowfen.txt", "probe");
    EXPECT_TRUE(Finish());
    EXPECT_TRUE(DiscProbeFileReadable());
    EXPECT_FALSE(CTimer::m_UserPause);
}

TEST_F(DiscError, PowerOffDuringTheErrorScreenIsCarriedOut) {
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    // The screen runs on the thread that may end the program.
    g_bIsShutdown = true;
    EXPECT_FALSE(CGame::HandleDVDErrors(false));
    EXPECT_EQ(Exits().shutdowns, 1);
}

// A movie playing when the disc goes is paused at its frame, and reopened
// at that frame once the disc reads again; every error does so, not only
// the first.
TEST_F(DiscError, PlayingMovieIsPausedAndReopenedAtItsFrameAtEachError) {
    g_binkState = BINK_STATE_STING;
    char name[256];
    BuildStingMovieName(name, CHomeButtonMenu::getInstance()->IsWideScreen());
    Bink = BinkOpen(name, 0x100400);
    ASSERT_NE(Bink, nullptr) << name << ": " << BinkGetError();
    g_bBinkMoviePlaying = true;
    for (uint32_t frame : {5u, 9u}) {
        SCOPED_TRACE(frame);
        BinkGoto(Bink, frame, 0);
        platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
        Start(false);
        ASSERT_TRUE(WaitFor([] { return ErrorMessageDrawn("DISC_01_WII"); }));
        EXPECT_EQ(g_uBinkMovieLastFrame, frame);
        platform::DiscInjectDriveStatus(std::nullopt);
        // The game itself was not paused by the screen: the movie was.
        EXPECT_FALSE(Finish());
        ASSERT_NE(Bink, nullptr);
        EXPECT_EQ(Bink->FrameNum, frame);
        // Reopened, not left paused: the next frame is due at once.
        EXPECT_EQ(BinkWait(Bink), 0);
        FrontEnd::ms_uLastMessageKey = 0;
    }
    g_bBinkMoviePlaying = false;
    BinkClose(Bink);
    Bink = nullptr;
    g_binkState = BINK_STATE_NONE;
}

}  // namespace

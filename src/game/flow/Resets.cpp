#include "game/flow/Resets.h"

#include <cstring>
#include <string>

#include "game/audio/AudioWii.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "engine/render/BlockedRendering.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/Disc.h"
#include "host/OSSystem.h"
#include "host/OSThread.h"
#include "host/Video.h"
#include "engine/render/Movie.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/flow/Settings.h"

std::atomic<bool> g_bIsHandleResetsCalled{false};
std::atomic<bool> g_bDiskCallbackCalled{false};
std::atomic<int32_t> g_iDiskCallbackResult{0};
DVDCommandBlock g_oDVDCommandBlock;
std::atomic<bool> g_bIsFontLoaded{false};
std::atomic<bool> g_bIsErrorMessageOnScreen{false};
bool g_bErrorLastTest = false;
int16_t g_sErrorTestState = 0;

namespace {

DVDFileInfo* g_fpFile = nullptr;
alignas(32) uint8_t g_cBuffer[64];
uint8_t* const g_pAlignedBuffer = g_cBuffer;

[[noreturn]] void Restart() { OSRestart(0); }
[[noreturn]] void ReturnToMenu() { OSReturnToMenu(); }
[[noreturn]] void Shutdown() { OSShutdownSystem(); }
const ResetExits kConsoleExits = {Restart, ReturnToMenu, Shutdown};
const ResetExits* g_pExits = &kConsoleExits;

// The thread that may end the program. On the console any thread could stop
// it; on the host, a secondary thread ending the process while the main
// thread still runs races with the program's own tear-down, so the other
// threads leave the request for the main thread's next check.
OSThread* g_pEndingThread = nullptr;

bool MayEndProgramHere() { return g_pEndingThread == nullptr || OSGetCurrentThread() == g_pEndingThread; }

void BlackScreen() {
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
}

// The disc probe: goes on through its states in one pass. True once the
// read of the probe file has finished.
bool ProbeDisc() {
    if (g_sErrorTestState == 0) {
        g_fpFile = new DVDFileInfo;
        if (DVDOpen(kDiscProbeFile, g_fpFile)) {
            g_sErrorTestState = 5;
        } else {
            delete g_fpFile;
            g_fpFile = nullptr;
            return false;
        }
    }
    if (g_sErrorTestState == 5) {
        std::memset(g_pAlignedBuffer, 0, 32);
        if (!DVDReadAsyncPrio(g_fpFile, g_pAlignedBuffer, 32, 0, nullptr, 2)) {
            DVDClose(g_fpFile);
            delete g_fpFile;
            g_fpFile = nullptr;
            g_sErrorTestState = 0;
            return false;
        }
        g_sErrorTestState = 2;
    }
    if (g_sErrorTestState == 2 && DVDGetCommandBlockStatus(&g_fpFile->cb) == DVD_STATE_END) {
        DVDClose(g_fpFile);
        delete g_fpFile;
        g_fpFile = nullptr;
        g_sErrorTestState = 0;
        return true;
    }
    return false;
}

void ReopenPausedMovie() {
    char name[256];
    if (g_binkState == BINK_STATE_STING) BuildStingMovieName(name, CHomeButtonMenu::getInstance()->IsWideScreen());
    else BuildTitleMovieName(name, g_Settings.m_Language);
    BinkClose(Bink);
    Bink = BinkOpen(name, 0x100400);
    if (Bink != nullptr) {
        BinkGoto(Bink, g_uBinkMovieLastFrame, 0);
        BinkRegisterFrameBuffers(Bink, &texture_set.bink_buffers);
    }
}

bool SomethingElseHoldsPause() {
    const bool menu = FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
                      FrontEnd::m_bGameTitleMenuActive || FrontEnd::m_bTitleScreenFlag ||
                      FrontEnd::ms_bMPPauseMenuActive;
    return menu || (gpScreamer != nullptr && gpScreamer->m_bPaused) || FrontEnd::ms_bMiniGameInfoActive ||
           CHomeButtonMenu::getInstance()->isActive() || FrontEnd::ms_bNoControllerMessage ||
           g_bIsErrorMessageOnScreen || Platform_PadGetDisplayMsgObsoleteController() ||
           Platform_PadGetDisplayMsgNoControllerDelaying();
}

// What the disc-error screen stands for, on the console output: the drive
// that cannot read the disc folder, or the probe file and why it fails.
std::string DiscErrorCause(bool driveError) {
    if (driveError) return "the disc folder " + platform::DiscRoot() + " cannot be read";
    const std::string why = platform::DiscOpenFailure(kDiscProbeFile);
    return std::string(kDiscProbeFile) + ": " + (why.empty() ? "cannot be read" : why);
}

const char* ErrorMessageKey(int32_t state) {
    switch (state) {
        case DVD_STATE_NO_DISK: return "DISC_01_WII";
        case DVD_STATE_WRONG_DISK: return "DISC_02_WII";
        case DVD_STATE_RETRY: return "DISC_03_WII";
        default: return nullptr;
    }
}

bool IsErrorState(int32_t state) {
    return state == DVD_STATE_NO_DISK || state == DVD_STATE_WRONG_DISK || state == DVD_STATE_RETRY;
}

}  // namespace

void SetResetExitsForTest(const ResetExits* exits) { g_pExits = exits != nullptr ? exits : &kConsoleExits; }

void DVDCheckDiskCallback(int32_t result, DVDCommandBlock*) {
    g_iDiskCallbackResult = result;
    g_bDiskCallbackCalled = true;
}

void SetProgramEndingThread(OSThread* thread) { g_pEndingThread = thread; }

void handleResets() {
    if (!MayEndProgramHere()) return;
    const bool reset = g_bIsReset;
    const bool shutdown = g_bIsShutdown;
    const bool toMenu = g_bIsReturnToWiiMenu;
    if (g_bIsSaveSystemWriting && !toMenu) return;
    // Only one thread carries the request out.
    if (!reset && !shutdown && !toMenu) return;
    if (g_bIsHandleResetsCalled.exchange(true)) return;

    if (reset) {
        g_bDiskCallbackCalled = false;
        DVDCheckDiskAsync(&g_oDVDCommandBlock, DVDCheckDiskCallback);
    }
    if (!g_bIsErrorMessageOnScreen && gpScreamer != nullptr && gpScreamer->m_bSoundRunning) AudioWii::Quit();
    BlackScreen();

    if (toMenu) {
        g_pExits->returnToMenu();
    } else if (reset) {
        while (!g_bDiskCallbackCalled) OSSleepTicks(OSMillisecondsToTicks(1));
        if (g_iDiskCallbackResult == 1) g_pExits->restart();
        else g_pExits->returnToMenu();
    } else {
        g_pExits->shutdown();
    }
}

namespace {

// No message can be shown: black the screen and go to the system menu.
bool LeaveForSystemMenu() {
    BlackScreen();
    OSUnlockMutex(&g_oDvdErrorMutex);
    g_bIsReturnToWiiMenu = true;
    handleResets();
    return false;
}

}  // namespace

bool CGame::HandleDVDErrors(bool forceTest) {
    handleResets();
    if (!OSTryLockMutex(&g_oDvdErrorMutex)) return false;
    if (g_bIsHandleResetsCalled) {
        OSUnlockMutex(&g_oDvdErrorMutex);
        return false;
    }
    const bool pausedHere = !g_bBinkMoviePlaying;
    bool moviePausedHere = false;
    bool movieReopened = false;
    int32_t shownState = 0;
    bool errorSeen = false;
    if (forceTest) {
        g_bErrorLastTest = true;
        shownState = DVD_STATE_NO_DISK;
    }
    const bool menuWasEnabled = CHomeButtonMenu::getInstance()->IsEnabled();
    bool errorShown = false;
    bool holdingGraphics = false;
    BlockedRendering& lock = BlockedRendering::getInstance();

    for (;;) {
        // The program is ending: nothing more to show.
        if (BlockedRendering::quitRequested()) break;
        const int32_t drive = DVDGetDriveStatus();
        const bool errorState = IsErrorState(drive);
        if (errorState) {
            g_bErrorLastTest = true;
            shownState = drive;
            errorSeen = true;
        } else if (g_bErrorLastTest) {
            if (ProbeDisc()) {
                g_bErrorLastTest = false;
                if (moviePausedHere && !movieReopened) {
                    ReopenPausedMovie();
                    movieReopened = true;
                }
            }
        }
        if (!errorState && !g_bErrorLastTest && !errorSeen && !forceTest) break;

        if (!g_bIsFontLoaded) return LeaveForSystemMenu();
        // Paused once per error, resumed where it stopped once the disc
        // reads again.
        if (g_bBinkMoviePlaying && !moviePausedHere && Bink != nullptr) {
            g_uBinkMovieLastFrame = Bink->FrameNum;
            BinkPause(Bink, 1);
            moviePausedHere = true;
        }
        CCamera* camera = g_CameraManager.GetQvlCamera() != nullptr ? g_CameraManager.GetQvlCamera() : Scene.camera;
        if (camera == nullptr) return LeaveForSystemMenu();
        if (!holdingGraphics) holdingGraphics = lock.holdGraphics("Game.cpp", 4065);
        if (holdingGraphics) {
            g_bIsErrorMessageOnScreen = true;
            if (camera->BeginUpdate(true)) {
                if (const char* key = ErrorMessageKey(shownState)) FrontEnd::RenderErrorMessage(key, 50.0f);
                CHomeButtonMenu::EnableHomeButtonMenu(false);
                Platform_UpdatePads();
                CHomeButtonMenu::getInstance()->Update();
                camera->EndUpdate();
                camera->ShowRaster();
            }
        } else {
            OSSleepTicks(OSMillisecondsToTicks(1));
        }
        handleResets();
        if (pausedHere) {
            if (gpScreamer != nullptr) gpScreamer->PauseSound();
            CTimer::StartUserPause();
            AudioWii::UpdateAudioDevice();
            // Host note on the console output, for whoever runs the game
            // without a picture.
            if (!errorShown) {
                const char* key = ErrorMessageKey(shownState) ? ErrorMessageKey(shownState) : "-";
                OSReport("Disc error screen: %s (%s)\n", DiscErrorCause(errorState).c_str(), key);
            }
            errorShown = true;
        }
        // The pass in which both cleared has drawn the last message once.
        if (!errorState && !g_bErrorLastTest) break;
        // Lets a threaded reader serve the probe, and the host its requests.
        if (holdingGraphics) OSSleepTicks(OSMillisecondsToTicks(1));
    }

    // A movie paused here and not reopened goes on where it was.
    if (moviePausedHere && !movieReopened && Bink != nullptr) BinkPause(Bink, 0);
    CHomeButtonMenu::EnableHomeButtonMenu(menuWasEnabled);
    g_bIsErrorMessageOnScreen = false;
    if (errorShown && pausedHere) {
        OSReport("Disc readable again: game resumes\n");
        if (!SomethingElseHoldsPause()) {
            if (gpScreamer != nullptr) gpScreamer->ContinueSound();
            CTimer::EndUserPause();
        }
        if (FrontEnd::ms_bMiniGameInfoActiveNoPause) CTimer::EndUserPause();
    }
    if (holdingGraphics) lock.releaseGraphics();
    OSUnlockMutex(&g_oDvdErrorMutex);
    return errorShown;
}

bool DiscProbeFileReadable() {
    DVDFileInfo info;
    if (!DVDOpen(kDiscProbeFile, &info)) return false;
    DVDClose(&info);
    return true;
}

#pragma once
// The console's reset, power-off and return-to-menu requests, and the state
// of the disc-error screen (CGame::HandleDVDErrors).
#include <atomic>
#include <cstdint>

#include "game/core/GameState.h"
#include "host/Disc.h"
// A request is being carried out; once set the game never resumes.
extern std::atomic<bool> g_bIsHandleResetsCalled;
// The answer of the disc check started for a reset.
extern std::atomic<bool> g_bDiskCallbackCalled;
extern std::atomic<int32_t> g_iDiskCallbackResult;
extern DVDCommandBlock g_oDVDCommandBlock;

// The texts are loaded: before that the disc-error screen cannot show one.
extern std::atomic<bool> g_bIsFontLoaded;
extern std::atomic<bool> g_bIsErrorMessageOnScreen;
// The last probe of the disc failed or is still running.
extern bool g_bErrorLastTest;
// Probe state: 0 idle, 5 file opened, 2 read issued.
extern int16_t g_sErrorTestState;

// The file the disc-error screen reads to prove the disc is back.
constexpr const char* kDiscProbeFile = "Audio/Wii/Marrowfen.txt";

// Carries out a pending reset, power-off or return to the system menu; a
// reset or power-off waits while the save system writes.
void handleResets();
void DVDCheckDiskCallback(int32_t result, DVDCommandBlock* block);

// Host check of the disc: a disc folder that lost its probe file counts as
// a disc that cannot be read (the folder itself is still there, so the
// drive does not say so).
bool DiscProbeFileReadable();

// The thread that carries out the requests (the main thread); other
// threads leave them to it. Null (the default): any thread.
struct OSThread;
void SetProgramEndingThread(OSThread* thread);

// Test hooks: the console's ways out, which end the program by default.
struct ResetExits {
    void (*restart)();
    void (*returnToMenu)();
    void (*shutdown)();
};
void SetResetExitsForTest(const ResetExits* exits);

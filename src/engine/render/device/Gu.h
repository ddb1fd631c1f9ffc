#pragma once
// The graphics device: video mode, command FIFO, the two display buffers,
// the frame bracket with copy, flip and frame pacing, the four screen-sized
// effect buffers, and the GPU lock through which other threads serialise
// their GPU work.
#include <cstdint>

#include "host/gx/GX.h"

namespace platform { struct Framebuffer; }

// While set, a frame lasts at least two retraces (30 a second at 60 Hz);
// runs on the fixed clock keep one picture a retrace. Scripts set it.
extern bool g_IsLockFPS30;

enum eDisplayMode : int { DISPLAYMODE_DEFAULT = 0 };
enum eDisplayTypes : int { DISPLAYTYPE_DEFAULT = 1 };

class cGu {
public:
    static GXRenderModeObj sm_oRenderMode;
    static uint8_t* sm_pFifo;
    static uint32_t sm_uFrameBufferSize;
    static platform::Framebuffer* sm_pDrawBuffer[2];
    static int sm_NextFrontBufferIndex;
    static uint32_t smWidth;
    static uint32_t smHeight;
    static uint32_t smStride;
    static uint8_t* m_pPrevBackBuffer;
    static uint8_t* m_pBackBuffer;
    static uint8_t* m_pDownSample;
    static uint8_t* m_pZBuffer;
    static bool sm_bFirstFrameRendered;
    static bool sm_bIsPAL60Mode;
    static bool sm_bDither;
    static uint32_t smFrame;
    static int smDrawList;
    static float sm_fFrameStartTime;
    static float sm_fGuFrameTotalTimeMSec;
    static uint32_t sm_uGuFrameCounter;
    static float sm_fGuAverageFps;

    static constexpr uint32_t kFifoSize = 0x80000;

    static void InitRenderMode();
    static void Init(eDisplayMode mode, eDisplayTypes type, int width, int height, int depth, bool flag);
    static void Begin();
    static void End();
    static bool HasBegun() { return smDrawList != -1; }
    static void Sync();
    static void SwapBuffers();

    // Waits, for as long as it takes, until the caller holds the graphics
    // lock; while another thread keeps it, reports that holder's file and
    // line once every report interval. Release gives the hold back.
    static void WaitUntilHeld();
    // WaitUntilHeld, then waits for the GPU to finish its queued work.
    static void WaitAndHold();
    static void Release();
    static void WaitUntilIdle();

    static void SetVideoOffset(unsigned short x, unsigned short y);
    static void SetDefaultRenderState();
    static void ReInitAfterBink(bool unused);
    static void PostMovieRender();
    static void WaitVBlank();
    static int Clear(bool, bool, GXColor, float) { return 0; }

    // Retraces the flip waits for a frame-rate average: one at or above the
    // upper limit, one more above the lower limit unless the home-button
    // menu is shown. Limits 25/50 for PAL at 50 Hz, else 30/60.
    static int PacingRetraces(float averageFps, bool pal50, bool homeMenuShown);
    static bool IsPal50();

    // The clock the frame timing reads (the game clock by default).
    static float (*sm_pfnClock)();
    // How often a lock wait names the holder (10 s unless changed).
    static void SetLockReportInterval(uint32_t ms) { sm_uLockReportMs = ms; }
    static uint32_t GetLockReportInterval() { return sm_uLockReportMs; }
    // How many times lock waits have named the holder so far (a test holds
    // the lock until a wait has named it, however slowly either thread runs).
    static uint32_t GetLockReportCount();

private:
    static void WaitForLock(const char* file, unsigned long line);
    static uint32_t sm_uLockReportMs;
};

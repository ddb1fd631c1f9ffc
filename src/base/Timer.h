#pragma once
// The game clock, advanced once a frame from the OS time base: the frame's
// time step (in units of 20 ms), game time in milliseconds, a frame counter,
// real time since start and the accumulated play time. Two pause flags stop
// game time; nested suspension freezes the clock entirely.
#include <atomic>
#include <cstdint>

#include "host/OSTime.h"

class CTimer {
public:
    // Game time stops while either is set. The loading-screen thread reads
    // them while it draws, hence atomics.
    static std::atomic<bool> m_UserPause;
    static std::atomic<bool> m_CodePause;

    static uint32_t m_snTimeInMilliseconds;
    static uint32_t m_snPreviousTimeInMilliseconds;
    static float m_snTimeInMillisecondsNonClipped;
    // Real milliseconds that also run while paused; never reset.
    static uint32_t m_snTimeInMillisecondsPauseMode;
    static float ms_fTimeScale;
    // The frame's time step in units of 20 ms, and the same before its upper
    // limit.
    static float ms_fTimeStep;
    static float ms_fTimeStepNonClipped;
    static bool m_bTimeCorrection;
    static OSTime sm_nPrevUpdateTimeInCycles;
    static OSTime sm_GameStartTime;
    static OSTime m_snFrameTimeInCycles;
    static OSTime sm_LastCycleCount;
    static bool m_bTimerStopped;
    static int32_t suspendDepth;
    static uint32_t m_FrameCounter;
    // Accumulated play time; kept by the save game, not reset by Initialise.
    static int32_t m_GameHours;
    static int32_t m_GameMinutes;
    static int32_t m_GameSeconds;
    static int32_t m_GameMilliseconds;

    static void Initialise();
    static void Shutdown() {}
    static void Update();
    // The next frame duration reads 0.
    static void Stop() { m_snPreviousTimeInMilliseconds = m_snTimeInMilliseconds; }
    static void Suspend();
    static void Resume();
    static void StartUserPause() { m_UserPause = true; }
    static void EndUserPause() { m_UserPause = false; }

    // The OS time; while the timer is stopped, the last value read.
    static OSTime GetCurrentTimeInCycles();
    // Real time since the clock's start.
    static uint32_t GetCurrentTimeInMilleseconds();
    static float GetCurrentTimeInMilliseconds();
    static uint32_t GetFrameDurationInMilliseconds() {
        return m_snTimeInMilliseconds - m_snPreviousTimeInMilliseconds;
    }
    static float GetFrameDurationInSeconds() { return float(GetFrameDurationInMilliseconds()) / 1000.0f; }

    // Test hook: the time base the clock reads (OSGetTime by default).
    static OSTime (*ms_pfnGetTime)();

private:
    static OSTime StartTime();
};

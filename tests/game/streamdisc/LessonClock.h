#pragma once
// The host clock a lesson's scene gives the timer's own step (a lesson's
// dialog box steps it as it closes): a second passes at each reading, so
// the step is always the longest frame the timer allows, whatever time
// really went by since the last one or whatever clock an earlier scene left
// the timer reading. Put in for a scene's life; the real clock back after.
#include "base/Timer.h"
#include "host/OSTime.h"

struct LessonClock {
    // One step on the lesson's clock with its time undone, so that the
    // next step counts from it.
    static void Start() {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        const uint32_t previous = CTimer::m_snPreviousTimeInMilliseconds;
        const uint32_t pauseTime = CTimer::m_snTimeInMillisecondsPauseMode;
        const uint32_t frame = CTimer::m_FrameCounter;
        s_now = OSGetTime();
        CTimer::ms_pfnGetTime = Read;
        CTimer::Update();
        CTimer::m_snTimeInMilliseconds = now;
        CTimer::m_snPreviousTimeInMilliseconds = previous;
        CTimer::m_snTimeInMillisecondsPauseMode = pauseTime;
        CTimer::m_FrameCounter = frame;
        CTimer::ms_fTimeStep = 1.0f;
    }
    static void Stop() { CTimer::ms_pfnGetTime = OSGetTime; }

private:
    static OSTime Read() { return s_now += OSMillisecondsToTicks(1000); }
    static inline OSTime s_now = 0;
};

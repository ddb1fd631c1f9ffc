#include "base/Timer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTicksPerMs = float(OS_TICKS_PER_MILLISECOND);
constexpr float kMinTimeStep = 0.5f;
constexpr float kMaxTimeStep = 3.0f;
constexpr uint32_t kMaxFrameGameMs = 60;

// A frame's milliseconds cut to a whole number. The first update after a
// long suspension can make a frame far beyond 32 bits: converting through
// 64 bits keeps that defined, and the 32-bit counters take it modulo 2^32.
int64_t WholeMs(float ms) {
    constexpr float kLimit = 0x1p62f;
    if (std::isnan(ms)) return 0;
    return int64_t(std::clamp(ms, -kLimit, kLimit));
}
}  // namespace

std::atomic<bool> CTimer::m_UserPause{false};
std::atomic<bool> CTimer::m_CodePause{false};
uint32_t CTimer::m_snTimeInMilliseconds = 1;
uint32_t CTimer::m_snPreviousTimeInMilliseconds = 1;
float CTimer::m_snTimeInMillisecondsNonClipped = 0.0f;
uint32_t CTimer::m_snTimeInMillisecondsPauseMode = 1;
float CTimer::ms_fTimeScale = 1.0f;
float CTimer::ms_fTimeStep = 1.0f;
float CTimer::ms_fTimeStepNonClipped = 1.0f;
bool CTimer::m_bTimeCorrection = true;
OSTime CTimer::sm_nPrevUpdateTimeInCycles = 0;
OSTime CTimer::sm_GameStartTime = 0;
OSTime CTimer::m_snFrameTimeInCycles = 0;
OSTime CTimer::sm_LastCycleCount = 0;
bool CTimer::m_bTimerStopped = false;
int32_t CTimer::suspendDepth = 0;
uint32_t CTimer::m_FrameCounter = 0;
int32_t CTimer::m_GameHours = 0;
int32_t CTimer::m_GameMinutes = 0;
int32_t CTimer::m_GameSeconds = 0;
int32_t CTimer::m_GameMilliseconds = 0;
OSTime (*CTimer::ms_pfnGetTime)() = OSGetTime;

void CTimer::Initialise() {
    m_UserPause = false;
    m_CodePause = false;
    m_snTimeInMilliseconds = 1;
    m_snPreviousTimeInMilliseconds = 1;
    m_snTimeInMillisecondsNonClipped = 0.0f;
    ms_fTimeScale = 1.0f;
    ms_fTimeStep = 1.0f;
    ms_fTimeStepNonClipped = 1.0f;
    m_bTimeCorrection = true;
    m_bTimerStopped = false;
    suspendDepth = 0;
    m_FrameCounter = 0;
    const OSTime now = ms_pfnGetTime();
    sm_LastCycleCount = now;
    sm_nPrevUpdateTimeInCycles = now;
    sm_GameStartTime = now;
}

void CTimer::Update() {
    if (suspendDepth != 0) return;
    m_snPreviousTimeInMilliseconds = m_snTimeInMilliseconds;

    const OSTime now = GetCurrentTimeInCycles();
    OSTime frameCycles = now - sm_nPrevUpdateTimeInCycles;
    // A time base read behind the last update (a clock swapped for another
    // and back, as the fly-through does) makes a frame of no time: game
    // time never runs backward, and the next frame counts from this reading.
    if (frameCycles < 0) frameCycles = 0;
    sm_nPrevUpdateTimeInCycles = now;
    m_snFrameTimeInCycles = frameCycles;
    m_snTimeInMillisecondsPauseMode += uint32_t(frameCycles / OS_TICKS_PER_MILLISECOND);

    const bool paused = m_UserPause || m_CodePause;
    if (paused) frameCycles = 0;

    const float frameMs = float(frameCycles) * ms_fTimeScale / kTicksPerMs;
    float step = frameMs / 20.0f;
    m_snTimeInMilliseconds += uint32_t(WholeMs(frameMs));
    m_snTimeInMillisecondsNonClipped += frameMs;

    const int64_t ms = WholeMs(float(m_GameMilliseconds) + frameMs);
    const int64_t seconds = m_GameSeconds + ms / 1000;
    m_GameMilliseconds = int32_t(ms % 1000);
    const int64_t minutes = m_GameMinutes + seconds / 60;
    m_GameSeconds = int32_t(seconds % 60);
    m_GameHours = int32_t(m_GameHours + minutes / 60);
    m_GameMinutes = int32_t(minutes % 60);

    if (step < kMinTimeStep && !paused && ms_fTimeScale >= 1.0f) step = kMinTimeStep;
    ms_fTimeStepNonClipped = step;
    if (m_bTimeCorrection) {
        if (step > kMaxTimeStep) step = kMaxTimeStep;
        if (m_snTimeInMilliseconds > m_snPreviousTimeInMilliseconds + kMaxFrameGameMs)
            m_snTimeInMilliseconds = m_snPreviousTimeInMilliseconds + kMaxFrameGameMs;
    }
    ms_fTimeStep = step;
    ++m_FrameCounter;
}

void CTimer::Suspend() {
    if (suspendDepth++ == 0) m_bTimerStopped = true;
}

// A resume without a suspension is ignored rather than unbalancing the depth.
void CTimer::Resume() {
    if (suspendDepth == 0) return;
    if (--suspendDepth == 0) m_bTimerStopped = false;
}

OSTime CTimer::GetCurrentTimeInCycles() {
    if (m_bTimerStopped) return sm_LastCycleCount;
    sm_LastCycleCount = ms_pfnGetTime();
    return sm_LastCycleCount;
}

// Before the first Initialise the clock counts from its first reading.
OSTime CTimer::StartTime() {
    if (sm_GameStartTime == 0) sm_GameStartTime = ms_pfnGetTime();
    return sm_GameStartTime;
}

uint32_t CTimer::GetCurrentTimeInMilleseconds() {
    return uint32_t((ms_pfnGetTime() - StartTime()) / OS_TICKS_PER_MILLISECOND);
}

float CTimer::GetCurrentTimeInMilliseconds() {
    return float(ms_pfnGetTime() - StartTime()) / kTicksPerMs;
}

/*
 * Counts milliseconds on a steady clock from program start, and holds the shared time step and
 * pause flags.
 */
#include "core/Timer.h"

#include <chrono>

// interim: set by the clock's update once the program skeleton exists.
float CTimer::ms_fTimeStep = 1.0f;
uint32_t CTimer::m_snTimeInMilliseconds = 1;
bool CTimer::m_UserPause = false;
bool CTimer::m_CodePause = false;

namespace {
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

double ElapsedMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
}
}  // namespace

// Drops the fraction: 12.9 ms gives 12, while the float version below returns about 12.9.
uint32_t CTimer::GetCurrentTimeInMilleseconds() { return static_cast<uint32_t>(ElapsedMs()); }
float CTimer::GetCurrentTimeInMilliseconds() { return static_cast<float>(ElapsedMs()); }

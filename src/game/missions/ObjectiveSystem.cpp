/*
 * Measures a count-down as game clock minus start time, worked out at each read while the timer
 * runs and replaced by a frozen value while it is paused or disabled.
 */
#include "game/missions/ObjectiveSystem.h"

#include "base/Timer.h"

void ObjectiveSystem::SetObjectiveTime(unsigned int seconds) {
    m_nDuration = seconds * 1000u;
    m_nStartTime = CTimer::m_snTimeInMilliseconds;
}

void ObjectiveSystem::SetObjectiveTimeEnabled(bool enable) {
    if (m_bEnabled && !m_bPaused && !enable) m_nFrozenElapsed = CTimer::m_snTimeInMilliseconds - m_nStartTime;
    m_bEnabled = enable;
    m_bPaused = false;
}

void ObjectiveSystem::SetObjectiveTimePaused(bool pause) {
    if (pause == m_bPaused || !m_bEnabled) return;
    m_bPaused = pause;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (pause) {
        const uint32_t elapsed = now - m_nStartTime;
        m_nFrozenElapsed = elapsed < m_nDuration ? elapsed : m_nDuration;
    } else {
        // With 10 s counted at the pause and a resume at 50 s, the start moves to 40 s.
        m_nStartTime = now - m_nFrozenElapsed;
    }
}

float ObjectiveSystem::GetObjectiveTimeRemainingSeconds() const {
    const uint32_t elapsed =
        m_bEnabled && !m_bPaused ? CTimer::m_snTimeInMilliseconds - m_nStartTime : m_nFrozenElapsed;
    // Without this test the unsigned subtraction below would wrap to a huge remainder.
    if (elapsed > m_nDuration) return 0.0f;
    return float(m_nDuration - elapsed) * 0.001f;
}

/*
 * Keeps an alarm as a start stamp and a length on the game clock, so it waits while that clock is
 * paused, and tests daily periods.
 */
#include "base/TimeTracker.h"

#include "base/Random.h"
#include "base/Timer.h"

void TimeTracker::Clear() {
    m_bRunning = false;
    m_nStart = 0;
    m_nPeriod = 0;
}

void TimeTracker::SetMilliseconds(int ms) {
    m_bRunning = true;
    m_nStart = CTimer::m_snTimeInMilliseconds;
    m_nPeriod = ms;
}

void TimeTracker::SetMillisecondsOnce(int ms) {
    // A fired alarm still has its flag set, so this starts nothing until Clear.
    if (!m_bRunning) SetMilliseconds(ms);
}

void TimeTracker::SetSeconds(float s) { SetMilliseconds(int(s * 1000.0f)); }

void TimeTracker::SetRandomSeconds(float a, float b) {
    const float r = base::RandomReal();
    SetMilliseconds(int((a + r * (b - a)) * 1000.0f));
}

bool TimeTracker::HasFired() const {
    return m_bRunning && CTimer::m_snTimeInMilliseconds >= m_nStart + uint32_t(m_nPeriod);
}

bool TimeTracker::IsRunning() const {
    return m_bRunning && CTimer::m_snTimeInMilliseconds < m_nStart + uint32_t(m_nPeriod);
}

bool CTimePeriod::TimeWithinPeriod(int hour) const {
    if (m_nStartHour < m_nEndHour) return hour >= m_nStartHour && hour <= m_nEndHour;
    // From 22 to 6, hour 23 passes the first test and 3 the second.
    return hour >= m_nStartHour || hour <= m_nEndHour;
}

CTimePeriod CTimePeriod::FromMinutes(int32_t startMinute, int32_t lengthMinutes) {
    constexpr int32_t kMinutesPerDay = 1440;
    int32_t end = startMinute + lengthMinutes;
    // 1380 + 120 gives 1500, stored as 60.
    if (end > kMinutesPerDay) end -= kMinutesPerDay;
    return CTimePeriod(startMinute, end);
}

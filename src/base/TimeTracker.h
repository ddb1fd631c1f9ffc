#pragma once
// A small alarm on the game time, and an hour range of the day.
#include <cstdint>

class TimeTracker {
public:
    TimeTracker() = default;
    void Clear();
    void SetMilliseconds(int ms);
    // Starts only when not running.
    void SetMillisecondsOnce(int ms);
    void SetSeconds(float s);
    void SetRandomSeconds(float a, float b);
    // Running and the period has passed; the running flag stays set.
    bool HasFired() const;
    // Running and the period has not passed yet.
    bool IsRunning() const;

    bool m_bRunning = false;
    uint32_t m_nStart = 0;
    int32_t m_nPeriod = 0;
};

class CTimePeriod {
public:
    CTimePeriod() = default;
    CTimePeriod(int32_t start, int32_t end) : m_nStartHour(start), m_nEndHour(end) {}
    // Minutes of the day: [start, start + length], the end wrapped past
    // midnight.
    static CTimePeriod FromMinutes(int32_t startMinute, int32_t lengthMinutes);
    // A period whose start is not before its end runs across midnight.
    bool TimeWithinPeriod(int hour) const;

    int32_t m_nStartHour = 0;
    int32_t m_nEndHour = 0;
};

#pragma once
// The school day: named periods (classes, free time, curfew ...) read from
// the tuning records under "TimeCycle" / "TimePeriods", the one the game
// clock lies in, a day counter, and the time-cycle script's end and start
// calls when the clock leaves a period. The mission manager initialises it
// and updates it first in each of its updates.
//
// The periods are copies of their records, so dropping the tuning tree
// leaves nothing dangling here; a reload of the tree reads them again.
class CClassSchedule {
public:
    static constexpr int kMaxPeriods = 20;
    static constexpr int kTextLength = 64;
    struct Period {
        char m_szName[kTextLength] = {};
        char m_szStartFunction[kTextLength] = {};
        char m_szEndFunction[kTextLength] = {};
        int m_nStartHour = 0;
        int m_nStartMinute = 0;
        int m_nEndHour = 24;
        int m_nEndMinute = 0;
        int m_nType = 0;
    };
    // Period types with a meaning here.
    static constexpr int kTypeClass = 1;
    static constexpr int kTypeCurfew = 3;
    static constexpr int kSecondsPerDay = 24 * 3600;

    // Reads the period records and registers for their reload.
    void Init();
    // Period 0, day 0.
    void Reset();
    // Drops the reload registration.
    void Term();
    // Once a frame: when the clock has left the current period and lies in
    // another, the period changes (period 0 starts a new day).
    void Update();

    // A day below 0 or above 4 becomes 0.
    void SetDay(int day);
    int GetDay() const { return m_nDay; }
    // The day counter equals day, or, inCycle, its place in the cycle of
    // days does.
    bool IsDay(int day, bool inCycle = false) const;
    // The first period of that name (exact compare), -1 when none.
    int FindPeriod(const char* name) const;
    // Whether the clock lies in the period, its start included and its end
    // not; false for an index that names no period.
    bool IsActivePeriod(int period) const;
    // Whether the clock lies from minutesBefore before the period's start
    // up to its end or, unless minutesAfterStart is -1, up to that many
    // minutes after its start.
    bool IsPeriodActive(int period, int minutesBefore, int minutesAfterStart) const;
    // 0:00 for an index that names no period.
    void GetPeriodStartTime(int period, int& hour, int& minute) const;
    void GetPeriodEndTime(int period, int& hour, int& minute) const;
    // Minutes from now to the period's end, on the next day when it has
    // passed today.
    int GetMinutesLeftInPeriod(int period) const;
    int GetTotalPeriodMinutes(int period) const;
    // The type of that period, or of the current one for an index that
    // names none (0 without periods).
    int GetTimePeriodType(int period) const;
    bool AfterCurfew() const;
    // The first period from the current one on that is a class or curfew,
    // -1 when none.
    int GetNextWarningPeriod() const;
    int GetCurrentPeriod() const { return m_nCurrentPeriod; }
    int GetPeriodCount() const { return m_nPeriodCount; }
    // Null for an index that names no period.
    const Period* GetPeriod(int period) const;

    // Whether the clock's second of the day lies in [start, end), a range
    // that runs past midnight when it ends before it starts.
    static bool IsTimeInRange(long long start, long long end);

private:
    void ChangePeriod(int next);
    int FirstActivePeriod() const;
    static void OnTuningReloaded(void* schedule);

    Period m_aPeriods[kMaxPeriods];
    int m_nCurrentPeriod = 0;
    int m_nPeriodCount = 0;
    int m_nDay = 0;
    bool m_bRegistered = false;
};

extern CClassSchedule g_ClassSchedule;

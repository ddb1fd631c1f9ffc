#pragma once
// interim(game/progress): the class schedule; its periods are not read from
// the tuning tree yet, so it knows no period and counts no day past 0.
class CClassSchedule {
public:
    // Without inCycle the day counter equals day; with it, the counter
    // within the cycle does.
    bool IsDay(int day, bool inCycle) const;
    // The first period of that name, -1 for none.
    int FindPeriod(const char* name) const;
    bool IsPeriodActive(int period, int minutesBefore, int minutesAfterStart) const;
};

extern CClassSchedule g_ClassSchedule;

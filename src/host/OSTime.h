#pragma once
// The OS time base: a 64-bit tick counter running at a quarter of the bus
// clock, counted from 1 January 2000 00:00 local time, as on the console.
// On this host it follows the wall clock at start-up and then a monotonic
// clock, so it never steps backwards.
#include <cstdint>

using OSTime = int64_t;
using OSTick = uint32_t;

// The console's bus clock and the timer clock derived from it.
constexpr uint32_t OS_BUS_CLOCK = 243000000u;
constexpr uint32_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;
constexpr OSTime OS_TICKS_PER_MILLISECOND = OS_TIMER_CLOCK / 1000;

constexpr OSTime OSSecondsToTicks(int64_t s) { return s * OS_TIMER_CLOCK; }
constexpr OSTime OSMillisecondsToTicks(int64_t ms) { return ms * OS_TICKS_PER_MILLISECOND; }
constexpr OSTime OSMicrosecondsToTicks(int64_t us) { return us * (OS_TIMER_CLOCK / 125000) / 8; }
constexpr int64_t OSTicksToSeconds(OSTime t) { return t / OS_TIMER_CLOCK; }
constexpr int64_t OSTicksToMilliseconds(OSTime t) { return t / OS_TICKS_PER_MILLISECOND; }
constexpr int64_t OSTicksToMicroseconds(OSTime t) { return t * 8 / (OS_TIMER_CLOCK / 125000); }

// The time base now.
OSTime OSGetTime();
// Its low 32 bits (wraps after about 70 seconds).
OSTick OSGetTick();

// The fixed clock of headless runs: the time base then stands still from
// the moment it is switched on and moves only by OSAdvanceFixedClock (the
// video interface advances it by one retrace per picture flushed), so a run's
// game time is the same on every machine. Switched off, the time base goes
// on from where the fixed clock stood if that ran ahead: it never steps back.
void OSSetFixedClock(bool on);
bool OSIsFixedClock();
void OSAdvanceFixedClock(OSTime ticks);

// A point in the calendar; months 0 to 11, days of the week 0 (Sunday) to 6.
struct OSCalendarTime {
    int sec;
    int min;
    int hour;
    int mday;
    int mon;
    int year;
    int wday;
    int yday;
    int msec;
    int usec;
};

// Converts a time-base value (ticks since 2000-01-01 00:00) to the calendar.
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
// The reverse of OSTicksToCalendarTime.
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td);

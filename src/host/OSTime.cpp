#include "host/OSTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr int64_t kSecondsPerDay = 86400;
const int64_t kEpoch2000Days = DaysFromCivil(2000, 1, 1);

// Local wall-clock time at start-up, in ticks since 2000, and the monotonic
// clock reading taken at the same moment.
struct Base {
    OSTime ticks;
    std::chrono::steady_clock::time_point steady;
    Base() {
        const auto wall = std::chrono::system_clock::now();
        steady = std::chrono::steady_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(wall);
        std::tm local{};
        localtime_r(&t, &local);
        const int64_t localSeconds =
            (DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - kEpoch2000Days) * kSecondsPerDay +
            local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        const auto subSecond = std::chrono::duration_cast<std::chrono::microseconds>(
                                   wall.time_since_epoch()).count() % 1000000;
        ticks = OSSecondsToTicks(localSeconds) + OSMicrosecondsToTicks(subSecond);
    }
};

const Base& GetBase() {
    static const Base base;
    return base;
}

}  // namespace

namespace {
std::atomic<bool> gFixedClock{false};
std::atomic<int64_t> gFixedTicks{0};  // since start-up, while fixed
// Added to the monotonic clock once a fixed clock ran ahead of it, so that
// the time base goes on from where the fixed clock stood.
std::atomic<int64_t> gAheadTicks{0};

// Ticks of the monotonic clock since start-up.
int64_t ElapsedTicks(const Base& base) {
    const auto elapsed = std::chrono::steady_clock::now() - base.steady;
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // ns * 60.75 without overflow for centuries of uptime.
    return ns / 1000000 * OS_TICKS_PER_MILLISECOND + (ns % 1000000) * OS_TICKS_PER_MILLISECOND / 1000000;
}
}  // namespace

void OSSetFixedClock(bool on) {
    const Base& base = GetBase();
    if (on && !gFixedClock.load()) {
        // From a whole millisecond of the time base itself (which starts at
        // the wall clock's microsecond), so that the times a run reads in
        // milliseconds fall the same way on every run.
        const int64_t now = ElapsedTicks(base) + gAheadTicks.load();
        gFixedTicks.store(now - (base.ticks + now) % OS_TICKS_PER_MILLISECOND);
    } else if (!on && gFixedClock.load()) {
        // Never back: a fixed clock that ran ahead stays ahead.
        const int64_t ahead = gFixedTicks.load() - ElapsedTicks(base);
        if (ahead > gAheadTicks.load()) gAheadTicks.store(ahead);
    }
    gFixedClock.store(on);
}

bool OSIsFixedClock() { return gFixedClock.load(); }

void OSAdvanceFixedClock(OSTime ticks) { gFixedTicks.fetch_add(ticks); }

OSTime OSGetTime() {
    const Base& base = GetBase();
    if (gFixedClock.load(std::memory_order_relaxed)) return base.ticks + gFixedTicks.load(std::memory_order_relaxed);
    return base.ticks + ElapsedTicks(base) + gAheadTicks.load(std::memory_order_relaxed);
}

OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    int64_t seconds = ticks / OS_TIMER_CLOCK;
    OSTime rest = ticks % OS_TIMER_CLOCK;
    if (rest < 0) {
        rest += OS_TIMER_CLOCK;
        --seconds;
    }
    int64_t days = seconds / kSecondsPerDay;
    int64_t secOfDay = seconds % kSecondsPerDay;
    if (secOfDay < 0) {
        secOfDay += kSecondsPerDay;
        --days;
    }
    // Civil date from days since 1970 (inverse of DaysFromCivil).
    const int64_t z = days + kEpoch2000Days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t y = yoe + era * 400 + (m <= 2);

    td->year = static_cast<int>(y);
    td->mon = m - 1;
    td->mday = d;
    td->hour = static_cast<int>(secOfDay / 3600);
    td->min = static_cast<int>(secOfDay / 60 % 60);
    td->sec = static_cast<int>(secOfDay % 60);
    const int64_t unixDays = days + kEpoch2000Days;
    td->wday = static_cast<int>(((unixDays % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    td->yday = static_cast<int>(unixDays - DaysFromCivil(y, 1, 1));
    const int64_t us = OSTicksToMicroseconds(rest);
    td->msec = static_cast<int>(us / 1000);
    td->usec = static_cast<int>(us % 1000);
}

OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) {
    // Normalise the month so that callers may step it past 11 or below 0.
    int64_t year = td->year + td->mon / 12;
    int mon = td->mon % 12;
    if (mon < 0) {
        mon += 12;
        --year;
    }
    const int64_t days = DaysFromCivil(year, mon + 1, 1) + td->mday - 1 - kEpoch2000Days;
    const int64_t seconds = days * kSecondsPerDay + td->hour * 3600 + td->min * 60 + td->sec;
    return OSSecondsToTicks(seconds) + OSMicrosecondsToTicks(int64_t(td->msec) * 1000 + td->usec);
}

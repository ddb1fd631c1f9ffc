/*
 * Routes time queries through one replaceable, unowned pointer that is never null, and tests clock
 * ranges in minutes of the day.
 */
#include "game/core/GameTime.h"

namespace {

IGameTime sNoGameTime;
IGameTime* sGameTime = &sNoGameTime;

}  // namespace

bool IGameTime::ClockTimeInRange(unsigned fromHour, unsigned toHour) const {
    return MinuteOfDayInRange(fromHour * 60, toHour * 60, unsigned(ClockHours()) * 60 + unsigned(ClockMinutes()));
}

bool MinuteOfDayInRange(unsigned start, unsigned end, unsigned minute) {
    if (start <= end) return start <= minute && minute < end;
    // From 22:00 to 6:00 (1320 to 360), minute 1380 passes the first test and minute 60 the
    // second.
    return minute >= start || minute < end;
}

void SetGameTime(IGameTime* time) { sGameTime = time != nullptr ? time : &sNoGameTime; }
IGameTime& GameTime() { return *sGameTime; }

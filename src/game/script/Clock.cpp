#include "game/script/Clock.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Clock::Initialise(int msPerMinute) {
    MARROWFEN_TRACE("Clock::Initialise", msPerMinute);
}

void Clock::Update() {
    MARROWFEN_TRACE("Clock::Update");
}

void Clock::SetGameClock(int hour, int minute) {
    MARROWFEN_TRACE("Clock::SetGameClock", hour, minute);
    ms_nGameClockHours = hour;
    ms_nGameClockMinutes = minute;
}

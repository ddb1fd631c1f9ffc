#include "game/script/Clock.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Clock::Initialise(int msPerMinute) {
    MARROWFEN_TRACE("Clock::Initialise", msPerMinute);
}

void Clock::Update() {
    MARROWFEN_TRACE("Clock::Update");
}

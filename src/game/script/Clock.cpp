#include "game/script/Clock.h"

#include "base/CallLog.h"

void Clock::Initialise(int msPerMinute) {
    calllog::Call("Clock::Initialise", msPerMinute);
}

void Clock::Update() {
    calllog::Call("Clock::Update");
}

#include "game/world/TimeCycle.h"

#include "base/CallLog.h"

void CTimeCycle::Initialise() {
    calllog::Call("CTimeCycle::Initialise");
}

void CTimeCycle::Update() {
    calllog::Call("CTimeCycle::Update");
}

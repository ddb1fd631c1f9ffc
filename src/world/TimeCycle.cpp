/*
 * Both methods pass their own names to calllog::Call.
 */
#include "world/TimeCycle.h"

#include "core/CallLog.h"

void CTimeCycle::Initialise() {
    calllog::Call("CTimeCycle::Initialise");
}

void CTimeCycle::Update() {
    calllog::Call("CTimeCycle::Update");
}

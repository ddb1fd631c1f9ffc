/*
 * Logs weather set-up and updates; no weather state changes here.
 */
#include "visuals/Weather.h"

#include "core/CallLog.h"

void Weather::Init() {
    calllog::Call("Weather::Init");
}

void Weather::Update() {
    calllog::Call("Weather::Update");
}

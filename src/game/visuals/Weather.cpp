#include "game/visuals/Weather.h"

#include "base/CallLog.h"

void Weather::Init() {
    calllog::Call("Weather::Init");
}

void Weather::Update() {
    calllog::Call("Weather::Update");
}

#include "game/visuals/Weather.h"

#include "base/Trace.h"

void Weather::Init() {
    MARROWFEN_TRACE("Weather::Init");
}

void Weather::Update() {
    MARROWFEN_TRACE("Weather::Update");
}

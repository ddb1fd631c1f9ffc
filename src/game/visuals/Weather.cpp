#include "game/visuals/Weather.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Weather::Init() {
    MARROWFEN_TRACE("Weather::Init");
}

void Weather::Update() {
    MARROWFEN_TRACE("Weather::Update");
}

#include "game/visuals/FlashLights.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void FlashLights::Init() {
    MARROWFEN_TRACE("FlashLights::Init");
}

void FlashLights::Render() {}

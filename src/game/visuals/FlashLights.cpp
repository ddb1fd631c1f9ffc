#include "game/visuals/FlashLights.h"

#include "base/Trace.h"

void FlashLights::Init() {
    MARROWFEN_TRACE("FlashLights::Init");
}

void FlashLights::Render() {}

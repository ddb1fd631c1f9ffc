#include "game/effects/EffectSystem.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void EffectSystem::Startup() {
    MARROWFEN_TRACE("EffectSystem::Startup");
}

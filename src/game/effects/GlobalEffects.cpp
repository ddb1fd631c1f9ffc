#include "game/effects/GlobalEffects.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void GlobalEffectsInit() {
    MARROWFEN_TRACE("GlobalEffectsInit");
}

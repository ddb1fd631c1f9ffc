#include "game/effects/EffectSystem.h"

#include "base/Trace.h"

void EffectSystem::Startup() {
    MARROWFEN_TRACE("EffectSystem::Startup");
}

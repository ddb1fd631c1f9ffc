#include "game/effects/GlobalEffects.h"

#include "base/Trace.h"

void GlobalEffectsInit() {
    MARROWFEN_TRACE("GlobalEffectsInit");
}

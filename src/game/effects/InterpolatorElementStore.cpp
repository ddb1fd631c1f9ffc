#include "game/effects/InterpolatorElementStore.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void InterpolatorElementStore::LoadStore(const char* file) {
    MARROWFEN_TRACE("InterpolatorElementStore::LoadStore", file);
}

#include "game/effects/InterpolatorElementStore.h"

#include "base/Trace.h"

void InterpolatorElementStore::LoadStore(const char* file) {
    MARROWFEN_TRACE("InterpolatorElementStore::LoadStore", file);
}

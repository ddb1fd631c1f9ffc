#include "game/effects/InterpolatorElementStore.h"

#include "base/CallLog.h"

void InterpolatorElementStore::LoadStore(const char* file) {
    calllog::Call("InterpolatorElementStore::LoadStore", file);
}

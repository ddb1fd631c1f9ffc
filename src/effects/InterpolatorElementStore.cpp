/*
 * Fills no store; the call and its file name are logged.
 */
#include "effects/InterpolatorElementStore.h"

#include "core/CallLog.h"

void InterpolatorElementStore::LoadStore(const char* file) {
    calllog::Call("InterpolatorElementStore::LoadStore", file);
}

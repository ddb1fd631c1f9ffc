/*
 * Initialises nothing; the free function just reports itself to calllog::Call.
 */
#include "effects/GlobalEffects.h"

#include "core/CallLog.h"

void GlobalEffectsInit() {
    calllog::Call("GlobalEffectsInit");
}

#include "game/effects/GlobalEffects.h"

#include "base/CallLog.h"

void GlobalEffectsInit() {
    calllog::Call("GlobalEffectsInit");
}

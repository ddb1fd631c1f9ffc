#include "game/effects/EffectSystem.h"

#include "base/CallLog.h"

void EffectSystem::Startup() {
    calllog::Call("EffectSystem::Startup");
}

/*
 * Startup sets nothing up; it just reports itself to calllog::Call.
 */
#include "effects/EffectSystem.h"

#include "core/CallLog.h"

void EffectSystem::Startup() {
    calllog::Call("EffectSystem::Startup");
}

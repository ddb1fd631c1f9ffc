/*
 * Logs the objective-system reset and has no other effect.
 */
#include "script/ObjectiveSystem.h"

#include "core/CallLog.h"

void ObjectiveSystem::Reset() {
    calllog::Call("ObjectiveSystem::Reset");
}

#include "game/script/ObjectiveSystem.h"

#include "base/CallLog.h"

void ObjectiveSystem::Reset() {
    calllog::Call("ObjectiveSystem::Reset");
}

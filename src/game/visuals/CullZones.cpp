#include "game/visuals/CullZones.h"

#include "base/CallLog.h"

void CCullZones::Init() {
    calllog::Call("CCullZones::Init");
}

void CCullZones::Update() {
    calllog::Call("CCullZones::Update");
}

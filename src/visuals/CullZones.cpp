/*
 * Logs cull-zone set-up and updates; no zone is stored or tested.
 */
#include "visuals/CullZones.h"

#include "core/CallLog.h"

void CCullZones::Init() {
    calllog::Call("CCullZones::Init");
}

void CCullZones::Update() {
    calllog::Call("CCullZones::Update");
}

#include "game/weapons/Doors.h"

#include "base/CallLog.h"

void Doors::Init() {
    calllog::Call("Doors::Init");
}

/*
 * Logs the door set-up call and has no other effect.
 */
#include "weapons/Doors.h"

#include "core/CallLog.h"

void Doors::Init() {
    calllog::Call("Doors::Init");
}

/*
 * Init and Reset each log their own name, touching no members.
 */
#include "hud/HUDItems.h"

#include "core/CallLog.h"

void cHUDItems::Init() {
    calllog::Call("cHUDItems::Init");
}

void cHUDItems::Reset() {
    calllog::Call("cHUDItems::Reset");
}

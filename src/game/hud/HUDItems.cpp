#include "game/hud/HUDItems.h"

#include "base/CallLog.h"

void cHUDItems::Init() {
    calllog::Call("cHUDItems::Init");
}

void cHUDItems::Reset() {
    calllog::Call("cHUDItems::Reset");
}

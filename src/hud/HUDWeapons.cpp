/*
 * Initialize passes its name to the call log and then returns.
 */
#include "hud/HUDWeapons.h"

#include "core/CallLog.h"

void HUDWeapons::Initialize() {
    calllog::Call("HUDWeapons::Initialize");
}

/*
 * Initialize writes its name to the call log, changing no state.
 */
#include "hud/HUDInventory.h"

#include "core/CallLog.h"

void HUDInventory::Initialize() {
    calllog::Call("HUDInventory::Initialize");
}

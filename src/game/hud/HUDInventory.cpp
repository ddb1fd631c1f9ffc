#include "game/hud/HUDInventory.h"

#include "base/CallLog.h"

void HUDInventory::Initialize() {
    calllog::Call("HUDInventory::Initialize");
}

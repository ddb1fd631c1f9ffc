#include "game/hud/HUDWeapons.h"

#include "base/CallLog.h"

void HUDWeapons::Initialize() {
    calllog::Call("HUDWeapons::Initialize");
}

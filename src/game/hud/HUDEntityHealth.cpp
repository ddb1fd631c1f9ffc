#include "game/hud/HUDEntityHealth.h"

#include "base/CallLog.h"

void HUDEntityHealth::DrawIfVisible() {
    calllog::Call("HUDEntityHealth::DrawIfVisible");
}

#include "game/hud/HudComponents.h"

#include "base/CallLog.h"

void HUDRadar::Initialize() {
    calllog::Call("HUDRadar::Initialize");
}

void HUDRadar::InitBlips() {
    calllog::Call("HUDRadar::InitBlips");
}

void HUDRadar::ChangeSeason() {
    calllog::Call("HUDRadar::ChangeSeason");
}

#include "game/hud/HudComponents.h"

#include "base/Trace.h"

void HUDRadar::Initialize() {
    MARROWFEN_TRACE("HUDRadar::Initialize");
}

void HUDRadar::InitBlips() {}

void HUDRadar::ChangeSeason() {}

int HUDRadar::SetCoordBlipWithSprite(int type, const CVector& position, const CRGBA&, int, int icon, bool) {
    MARROWFEN_TRACE("HUDRadar::SetCoordBlipWithSprite", type, position.x, position.y, position.z, icon);
    static int s_nNextBlip = 0;
    s_nNextBlip = s_nNextBlip >= 0x7FFFFFFF ? 1 : s_nNextBlip + 1;
    return s_nNextBlip;
}

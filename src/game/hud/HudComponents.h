#pragma once
// interim(game/hud): the radar.
#include "base/Vector.h"

class HUDRadar {
public:
    static void Initialize();
    static void InitBlips();
    static void ChangeSeason();
    // interim(game/hud): no blips exist to clear.
    static void ClearBlipForEntity(int type, int poolIndex) {
        (void)type;
        (void)poolIndex;
    }
    // interim(game/hud): no blips exist, so none is cleared (and none is
    // reported back as cleared) and none has a position for a 3D marker.
    static void ClearBlip(int handle) { (void)handle; }
    // interim(game/hud): no pickup blip is made (id 0), so none is scaled.
    static int SetPickupBlip(int pickup, unsigned int key, int colour, int style, int icon) {
        (void)pickup;
        (void)key;
        (void)colour;
        (void)style;
        (void)icon;
        return 0;
    }
    static void ChangeBlipScale(int blip, float scale) {
        (void)blip;
        (void)scale;
    }
    static bool GetBlipCoronaPosition(int handle, CVector& position) {
        (void)handle;
        (void)position;
        return false;
    }
};

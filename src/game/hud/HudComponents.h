#pragma once
// interim(game/hud): the radar.
#include "base/ColourTypes.h"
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
    static bool GetBlipCoronaPosition(int handle, CVector& position) {
        (void)handle;
        (void)position;
        return false;
    }
    // interim(game/hud): blips are not kept or drawn; a coordinate blip
    // (kind, position, colour, style, icon, flag) names itself and gets a
    // new handle, and moving, scaling or tying it to a mission does nothing.
    static int SetCoordBlipWithSprite(int type, const CVector& position, const CRGBA& colour, int style, int icon,
                                      bool flag);
    static void ChangeBlipPosition(int handle, const CVector& position) {
        (void)handle;
        (void)position;
    }
    static void ChangeBlipScale(int handle, float scale) {
        (void)handle;
        (void)scale;
    }
    static void AssociateMissionWithBlip(int handle, int mission) {
        (void)handle;
        (void)mission;
    }
};

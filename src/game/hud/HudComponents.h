#pragma once
// interim(game/hud): the radar.
#include "base/ColourTypes.h"
#include "base/Vector.h"

// interim(game/hud): what was asked of a coordinate blip.
struct HUDRadarInterimBlip {
    bool used = false;
    int type = 0;
    CVector position;
    CRGBA colour;
    int style = 0;
    int icon = 0;
    bool flag = false;
    int mission = -1;
    int scale = 0;
    bool canSee = true;
    int entityIndex = -1;  // pool index of the entity followed, -1 for a place
    bool flashing = false;
};

class HUDRadar {
public:
    static void Initialize();
    static void InitBlips();
    static void ChangeSeason();
    // Clears every blip that follows the entity of that blip type and pool
    // index.
    static void ClearBlipForEntity(int type, int poolIndex);
    // interim(game/hud): coordinate blips are kept as records (what was
    // asked of them) and nothing draws them; every operation on an id that
    // names no blip, such as -1, does nothing. Clearing one is not reported
    // back to the scripts, and none has a position for a 3D marker.
    static constexpr int kInterimBlips = 64;
    using InterimBlip = HUDRadarInterimBlip;
    static inline InterimBlip ms_aInterimBlips[kInterimBlips];
    // The blip id, -1 when the table is full.
    static int SetCoordBlipWithSprite(int blipType, const CVector& position, const CRGBA& colour, int style,
                                      int icon, bool flag);
    // A blip that follows the entity at that pool index (the blip type says
    // which pool); kept as a record like the coordinate blips.
    static int SetEntityBlip(int blipType, int poolIndex, const CRGBA& colour, int style, int icon, bool flag);
    static void AssociateMissionWithBlip(int blip, int mission);
    // Every blip with that radar icon flashes.
    static void SetBlipsFlashing(int icon);
    static void SetCanSee(int blip, bool canSee);
    static void ChangeBlipScale(int blip, int scale);
    static void ChangeBlipPosition(int blip, const CVector& position);
    static void ClearBlip(int handle);
    static const InterimBlip* InterimBlipRecord(int blip);
    // interim(game/hud): no pickup blip is made (id 0), so none is scaled.
    static int SetPickupBlip(int pickup, unsigned int key, int colour, int style, int icon) {
        (void)pickup;
        (void)key;
        (void)colour;
        (void)style;
        (void)icon;
        return 0;
    }
    // interim(game/hud): the radar is not drawn; its locks onto a floor of
    // its map or onto a point (heading in radians), the player blip's
    // hiding and the objective blips' flashing are kept.
    static inline bool ms_bFloorLocked = false;
    static inline int ms_nLockedFloor = 0;
    static inline bool ms_bPointLocked = false;
    static inline CVector ms_LockedPoint;
    static inline float ms_fLockedHeading = 0.0f;
    static inline bool ms_bHidePlayerBlip = false;
    static inline bool ms_bObjectiveBlipsFlashing = false;
    static void SetAllObjectiveBlipsFlashing() { ms_bObjectiveBlipsFlashing = true; }
    static bool GetBlipCoronaPosition(int handle, CVector& position) {
        (void)handle;
        (void)position;
        return false;
    }
};

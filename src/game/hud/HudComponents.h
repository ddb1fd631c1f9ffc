#pragma once
// interim(game/hud): the radar.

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
};

#pragma once
// interim(game/hud): the radar.

class HUDRadar {
public:
    static void Initialize();
    static void InitBlips();
    static void ChangeSeason();
};

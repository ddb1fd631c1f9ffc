#pragma once
// interim: the radar.

class HUDRadar {
public:
    static void Initialize();
    static void InitBlips();
    static void ChangeSeason();
};

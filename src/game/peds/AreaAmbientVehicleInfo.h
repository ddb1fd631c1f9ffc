#pragma once
// interim(game/peds): area ambient-vehicle settings; set-up only.

class CAreaAmbientVehicleInfo {
public:
    static void Init();
};

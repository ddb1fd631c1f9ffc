#pragma once
// interim(game/peds): area population settings; set-up only.

class CAreaPopulationInfo {
public:
    static void Init();
};

#pragma once
// interim(game/peds): ped stats; no table is read yet.

class CPedStatsManager {
public:
    static void Initialise();
    static void ReloadPedStats();
};

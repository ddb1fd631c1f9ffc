#pragma once
// interim(game/peds): ped stats; no table is read yet.

// interim(game/peds): a stats profile has no contents yet.
class CPedStatProfile;

class CPedStatsManager {
public:
    // The profile of a name, null when none.
    // interim(game/peds): no profiles are read, so null for every name.
    static CPedStatProfile* GetPedStatsProfile(const char* name);
    static void Initialise();
    static void ReloadPedStats();
};

#pragma once
// interim(game/ai): dockers. No dock location is loaded; the two look-ups
// answer what the stand-in was handed (none by default).
class CDockLocation;
class CPed;

class CDockManager {
public:
    static void Initialise();
    static void ReInitialise();
    // A dock location near the ped whose docker is active; null when none.
    static CDockLocation* GetRandomActiveNearbyDockLocation(CPed* ped);
    // The flee dock location closest to the ped and its distance; null when
    // none.
    static CDockLocation* GetClosestFleeDockLocation(CPed* ped, float& distance);

    static inline CDockLocation* ms_pInterimNearby = nullptr;
    static inline CDockLocation* ms_pInterimFlee = nullptr;
};

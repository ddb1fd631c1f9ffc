#pragma once
// interim(game/vehicles): garages.

class CGarages {
public:
    static void Initialise();
    static void Reset();
    static void Update();
    // interim(game/vehicles): no garage keeps a vehicle yet, so every garage
    // answers -1 (none stored).
    static int GetStoredVehicleModelIndex(int garage) {
        (void)garage;
        return -1;
    }
};

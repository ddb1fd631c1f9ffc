#pragma once
// interim(game/vehicles): garages.

class CGarages {
public:
    static void Initialise();
    static void Reset();
    static void Update();
    // interim(game/vehicles): no garage keeps a vehicle yet; every garage
    // answers the one model the stand-in holds (-1, none, unless set).
    static int GetStoredVehicleModelIndex(int garage) {
        (void)garage;
        return ms_nInterimStoredModel;
    }
    static inline int ms_nInterimStoredModel = -1;
};

#pragma once
// interim(game/vehicles): garages.
#include "base/Vector.h"

class CGarages {
public:
    static constexpr int kMaxDoors = 2;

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

    // A garage of the box between the corners with up to kMaxDoors doors
    // (positions and headings); its number.
    // interim(game/vehicles): garages are numbered and counted only; no
    // box or door is kept.
    static int Add(const CVector& corner1, const CVector& corner2, const CVector* doors, const float* headings,
                   int count);
    static void RemoveAllGarages();
    // interim(game/vehicles): the switch, the store and its emptiness name
    // themselves; the store stays empty.
    static void SetAllIsDeactivated(bool off);
    static void SetStoredVehicle(int type, int value);
    static bool IsGarageEmpty();

private:
    static inline int ms_nGarages = 0;
};

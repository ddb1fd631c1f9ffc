#include "game/vehicles/Garages.h"

#include "base/Trace.h"

void CGarages::Initialise() {
    MARROWFEN_TRACE("CGarages::Initialise");
}

void CGarages::Reset() {}

void CGarages::Update() {
    MARROWFEN_TRACE("CGarages::Update");
}

int CGarages::Add(const CVector&, const CVector&, const CVector*, const float*, int) {
    MARROWFEN_TRACE("CGarages::Add");
    return ms_nGarages++;
}

void CGarages::RemoveAllGarages() {
    MARROWFEN_TRACE("CGarages::RemoveAllGarages");
    ms_nGarages = 0;
}

void CGarages::SetAllIsDeactivated(bool off) { MARROWFEN_TRACE("CGarages::SetAllIsDeactivated", off); }

void CGarages::SetStoredVehicle(int type, int value) { MARROWFEN_TRACE("CGarages::SetStoredVehicle", type, value); }

bool CGarages::IsGarageEmpty() { return true; }

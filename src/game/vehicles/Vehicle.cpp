#include "game/vehicles/Vehicle.h"

#include "base/Trace.h"
#include "game/vehicles/Automobile.h"

void CVehicle::UpdateEggedStat() { MARROWFEN_TRACE("CVehicle::UpdateEggedStat"); }

void CVehicle::InflictDamage(CEntity*, int weapon, float damage, CVector at, CColPoint*, bool) {
    MARROWFEN_TRACE("CVehicle::InflictDamage", weapon, damage, at.x, at.y, at.z);
}

void CAutomobile::BlowUpCar() { MARROWFEN_TRACE("CAutomobile::BlowUpCar"); }

#include "game/vehicles/Vehicle.h"

#include "base/Trace.h"

void CVehicle::InflictDamage(CEntity*, int weapon, float damage, CVector at, CColPoint*, bool) {
    MARROWFEN_TRACE("CVehicle::InflictDamage", weapon, damage, at.x, at.y, at.z);
}

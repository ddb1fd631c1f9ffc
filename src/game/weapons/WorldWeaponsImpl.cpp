/*
 * Passes each call on to the static door and explosion functions, keeping no state; the single
 * instance is built on the first call of TheWorldWeapons.
 */
#include "game/weapons/WorldWeaponsImpl.h"

#include "game/weapons/Doors.h"
#include "game/weapons/Explosion.h"

void CWorldWeaponsImpl::DoorsAfterPeds() { Doors::UpdateAfterPeds(); }
void CWorldWeaponsImpl::DoorsAfterProps() { Doors::UpdateAfterProps(); }
void CWorldWeaponsImpl::RemoveExplosionsInArea(const CVector& centre, float radius) {
    CExplosion::RemoveAllExplosionsInArea(centre, radius);
}

CWorldWeaponsImpl& TheWorldWeapons() {
    static CWorldWeaponsImpl weapons;
    return weapons;
}

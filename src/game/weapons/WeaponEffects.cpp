#include "game/weapons/WeaponEffects.h"

#include "base/Trace.h"

void CWeaponEffects::Init() {
    MARROWFEN_TRACE("CWeaponEffects::Init");
}

void CWeaponEffects::Render() {}

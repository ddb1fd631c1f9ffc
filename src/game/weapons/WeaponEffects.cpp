#include "game/weapons/WeaponEffects.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CWeaponEffects::Init() {
    MARROWFEN_TRACE("CWeaponEffects::Init");
}

void CWeaponEffects::Render() {}

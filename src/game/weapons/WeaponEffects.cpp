#include "game/weapons/WeaponEffects.h"

#include "base/CallLog.h"

void CWeaponEffects::Init() {
    calllog::Call("CWeaponEffects::Init");
}

void CWeaponEffects::Render() {
    calllog::Call("CWeaponEffects::Render");
}

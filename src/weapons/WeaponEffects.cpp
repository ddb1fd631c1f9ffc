/*
 * Logs weapon-effect set-up and rendering, and draws nothing.
 */
#include "weapons/WeaponEffects.h"

#include "core/CallLog.h"

void CWeaponEffects::Init() {
    calllog::Call("CWeaponEffects::Init");
}

void CWeaponEffects::Render() {
    calllog::Call("CWeaponEffects::Render");
}

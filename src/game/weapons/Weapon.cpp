#include "game/weapons/Weapon.h"

#include "base/Trace.h"

void CWeapon::InitialiseWeapons() {
    MARROWFEN_TRACE("CWeapon::InitialiseWeapons");
}

void CWeapon::RegisterCB() {
    MARROWFEN_TRACE("CWeapon::RegisterCB");
}

void CWeapon::UpdateWeapons() {
    MARROWFEN_TRACE("CWeapon::UpdateWeapons");
}

void CWeapon::CallbackFPRender() {}

#include "game/weapons/Weapon.h"

#include "base/CallLog.h"

void CWeapon::InitialiseWeapons() {
    calllog::Call("CWeapon::InitialiseWeapons");
}

void CWeapon::RegisterCB() {
    calllog::Call("CWeapon::RegisterCB");
}

void CWeapon::UpdateWeapons() {
    calllog::Call("CWeapon::UpdateWeapons");
}

void CWeapon::CallbackFPRender() {
    calllog::Call("CWeapon::CallbackFPRender");
}

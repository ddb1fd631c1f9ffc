#include "game/weapons/Weapon.h"

#include "base/Trace.h"
#include "game/streaming/Streaming.h"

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
void CWeapon::SetMissionDoesntRequireWeapon(int model) { CStreaming::SetMissionDoesntRequireModel(model); }

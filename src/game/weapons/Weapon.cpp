#include "game/weapons/Weapon.h"

#include "base/Trace.h"
#include "game/streaming/Streaming.h"

// Trace points mark the calls whose order tests check; real code keeps them.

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

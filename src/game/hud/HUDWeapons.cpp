#include "game/hud/HUDWeapons.h"

#include "game/hud/photo/HUDPhoto.h"

#include "base/Trace.h"

void HUDWeapons::Initialize() {
    MARROWFEN_TRACE("HUDWeapons::Initialize");
}

void HUDWeapons::UnInitialize() { MARROWFEN_TRACE("HUDWeapons::UnInitialize"); }

void HUDWeapons::WeaponOff() { MARROWFEN_TRACE("HUDWeapons::WeaponOff"); }
void HUDWeapons::TurnOffWheel(bool reequip) { MARROWFEN_TRACE("HUDWeapons::TurnOffWheel", reequip); }

bool HUDWeapons::IsInventoryWeapon(int model) const {
    MARROWFEN_TRACE("HUDWeapons::IsInventoryWeapon", model);
    return false;
}

void HUDWeapons::UpdateFP() {
    if (m_nFirstPersonMode != 2) return;
    if (HUDPhoto* photo = HUDPhoto::Get()) photo->DrawFP(m_fIrisOpen);
}

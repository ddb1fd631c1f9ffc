#include "game/peds/Ped.h"

#include "base/CallLog.h"
#include "game/peds/PlayerPed.h"

void CPed::Initialise() { calllog::Call("CPed::Initialise"); }
void CPed::InitActionTree() { calllog::Call("CPed::InitActionTree"); }
void CPed::Reset() { calllog::Call("CPed::Reset"); }
void CPlayerPed::FPWeaponUpdate() { calllog::Call("CPlayerPed::FPWeaponUpdate"); }

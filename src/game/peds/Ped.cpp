#include "game/peds/Ped.h"

#include "base/Trace.h"
#include "game/peds/PlayerPed.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CPed::Initialise() { MARROWFEN_TRACE("CPed::Initialise"); }
void CPed::InitActionTree() {}
void CPed::Reset() {}
void CPlayerPed::FPWeaponUpdate() {}

#include "game/vehicles/CarCtrl.h"

void CCarCtrl::SwitchVehicleToRealPhysics(CVehicle*) {}

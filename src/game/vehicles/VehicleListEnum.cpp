#include "game/vehicles/VehicleListEnum.h"

int VehicleListEnum::GetType(const char*) { return -1; }

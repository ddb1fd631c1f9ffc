#include "game/vehicles/CarAI.h"

#include "game/vehicles/Vehicle.h"

bool CCarAI::TellOccupantsToLeaveCar(CVehicle* vehicle) {
    if (vehicle == nullptr) return false;
    CEntity* driver = vehicle->DriverEntity();
    return driver != nullptr && driver->TellToLeaveVehicle();
}

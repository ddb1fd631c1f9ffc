#include "game/vehicles/CarAI.h"

#include <atomic>

#include "base/SayOnce.h"
#include "game/vehicles/Vehicle.h"

bool CCarAI::TellOccupantsToLeaveCar(CVehicle* vehicle) {
    if (vehicle == nullptr) return false;
    CEntity* driver = vehicle->DriverEntity();
    return driver != nullptr && driver->TellToLeaveVehicle();
}

void CCarAI::GetCarToPursueEntity(CVehicle*, CEntity*, float, float) {
    static std::atomic<bool> s_Said{false};
    SayOnce(s_Said, "car AI: cars cannot chase yet; the pursuit is not driven");
}

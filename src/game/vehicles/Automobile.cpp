#include "game/vehicles/Automobile.h"

#include "base/Trace.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

CAutomobile::CAutomobile() : CVehicle(CREATOR_NONE) {
    m_vehicleType = VEHICLE_TYPE_CAR;
    m_pHandling = cHandlingDataMgr::getInstance()->GetHandlingData(0);
    m_seatList.InitSeatList(this);
}

void CAutomobile::RemoveRefsToVehicle(CEntity* entity) {
    if (CPed* ped = GetEntityAsPed(entity)) m_seatList.RemoveOccupant(ped);
}

void CAutomobile::PlaceOnGround(float x, float y, float z, float heading) {
    SetHeading(heading);
    Teleport(CVector(x, y, z));
}

void CAutomobile::BlowUpCar() { MARROWFEN_TRACE("CAutomobile::BlowUpCar"); }

void CAutomobile::dmgDrawCarCollidingParticles(const CVector&, float) {}

void CAutomobile::SetupSuspensionLines() {}

void CAutomobile::OpenDoor(int component, int door, float ratio) {
    MARROWFEN_TRACE("CAutomobile::OpenDoor", component, door, ratio);
}

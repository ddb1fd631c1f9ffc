#include "game/peds/PedManager.h"

#include "base/Trace.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

void CPedManager::Initialise() {
    MARROWFEN_TRACE("CPedManager::Initialise");
}

void CPedManager::ReInitialise() {}

void CPedManager::Update() {
    MARROWFEN_TRACE("CPedManager::Update");
}

void CPedManager::DeleteAllPeds() {}

void CPedManager::ShutDownPeds() { MARROWFEN_TRACE("CPedManager::ShutDownPeds"); }

void CPedManager::OnAreaTransition() { MARROWFEN_TRACE("CPedManager::OnAreaTransition"); }

bool CPedManager::CalculateTransitionPosition(CVector&, float&, CPed*) { return false; }

void CPedManager::LeaveVehicleBehind(CPed* player) {
    if (player == nullptr || player->m_pMyVehicle == nullptr) return;
    CVehicle* vehicle = player->m_pMyVehicle;
    vehicle->RemoveDriver();
    player->m_pMyVehicle = nullptr;
    CVector back = player->GetForwardVector() * -1.0f;
    back.z = 0.0f;
    back.Normalize();
    CVector place = player->GetPosition() + back * 3.0f;
    float heading = vehicle->GetHeading();
    CalculateTransitionPosition(place, heading, player);
    vehicle->PlaceOnGround(place.x, place.y, place.z, vehicle->GetHeading());
    // The vehicle left behind plays its layer-0 animation again from the start.
    vehicle->RestartBaseAnimation();
}

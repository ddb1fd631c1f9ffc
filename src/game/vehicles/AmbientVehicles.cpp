#include "game/vehicles/AmbientVehicles.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"

void CAmbientVehicles::Initialise() {
    MARROWFEN_TRACE("CAmbientVehicles::Initialise");
}

void CAmbientVehicles::ReInitialise() {}

void CAmbientVehicles::Update() {
    MARROWFEN_TRACE("CAmbientVehicles::Update");
}

void CAmbientVehicles::OnRestart() { MARROWFEN_TRACE("CAmbientVehicles::OnRestart"); }

CVehicle* CAmbientVehicles::GeneratePoliceVehicle(int, const CVector&, CPathNode*, CPathNode*, float) {
    static std::atomic<bool> s_Said{false};
    SayOnce(s_Said, "ambient vehicles: police vehicles are not generated yet; none is sent");
    return nullptr;
}

void CAmbientVehicles::OnVehicleCreation(int, unsigned char) {
    ++ms_nInterimVehicles;
}

void CAmbientVehicles::OnVehicleDeletion(int, unsigned char) {
    if (ms_nInterimVehicles > 0) --ms_nInterimVehicles;
}

void CAmbientVehicles::IncAmbientPopulation(int) {
    ++ms_nInterimAmbientPopulation;
}

void CAmbientVehicles::DecAmbientPopulation(int) {
    --ms_nInterimAmbientPopulation;
}

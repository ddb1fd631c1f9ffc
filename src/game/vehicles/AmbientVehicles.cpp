#include "game/vehicles/AmbientVehicles.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/world/World.h"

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

namespace {
int sOverrideModels[4] = {};
bool sOverrideOn = false;
}  // namespace

void CAmbientVehicles::Override(int model1, int model2, int model3, int model4) {
    MARROWFEN_TRACE("CAmbientVehicles::Override");
    sOverrideModels[0] = model1;
    sOverrideModels[1] = model2;
    sOverrideModels[2] = model3;
    sOverrideModels[3] = model4;
    sOverrideOn = true;
}

void CAmbientVehicles::DisableOverride() {
    MARROWFEN_TRACE("CAmbientVehicles::DisableOverride");
    sOverrideOn = false;
}

bool CAmbientVehicles::CanCreateVehicleAtPos(const CVector& at) {
    return CWorld::IsPointClearOfVehiclesAndObjects(at, 0.0f, 1, nullptr);
}

void CAmbientVehicles::InitializeAmbientCarPosition(CVehicle*, float, int, bool) {
    MARROWFEN_TRACE("CAmbientVehicles::InitializeAmbientCarPosition");
}

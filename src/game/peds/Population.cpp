#include "game/peds/Population.h"

#include "base/Trace.h"

void CPopulation::Initialise() {
    MARROWFEN_TRACE("CPopulation::Initialise");
}

void CPopulation::ReInitialise() {}

void CPopulation::Update(bool full) {
    MARROWFEN_TRACE("CPopulation::Update", full);
}

void CPopulation::ConvertAllObjectsToDummyObjects() { MARROWFEN_TRACE("CPopulation::ConvertAllObjectsToDummyObjects"); }

void CPopulation::OnRestart() { MARROWFEN_TRACE("CPopulation::OnRestart"); }

void CPopulation::OnPedCreation(int, bool ambient) {
    ++ms_nTotalPeds;
    if (ambient) ++ms_nAmbientPeds;
}

void CPopulation::OnPedDeletion(int, bool ambient) {
    if (ms_nTotalPeds > 0) --ms_nTotalPeds;
    if (ambient && ms_nAmbientPeds > 0) --ms_nAmbientPeds;
}

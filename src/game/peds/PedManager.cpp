#include "game/peds/PedManager.h"

#include "base/Trace.h"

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

#include "game/ai/DockManager.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "game/ai/AIWorldDataTypes.h"
#include "game/peds/Ped.h"

namespace {
std::atomic<bool> s_saidNoDocks{false};
}

void CDockManager::Initialise() {
    MARROWFEN_TRACE("CDockManager::Initialise");
}

void CDockManager::ReInitialise() {}

CDockLocation* CDockManager::GetRandomActiveNearbyDockLocation(CPed* ped) {
    MARROWFEN_TRACE("CDockManager::GetRandomActiveNearbyDockLocation");
    if (ped == nullptr) return nullptr;
    if (ms_pInterimNearby == nullptr) SayOnce(s_saidNoDocks, "docks: no dock locations are loaded yet");
    return ms_pInterimNearby;
}

CDockLocation* CDockManager::GetClosestFleeDockLocation(CPed* ped, float& distance) {
    MARROWFEN_TRACE("CDockManager::GetClosestFleeDockLocation");
    if (ped == nullptr || ms_pInterimFlee == nullptr) {
        if (ms_pInterimFlee == nullptr) SayOnce(s_saidNoDocks, "docks: no dock locations are loaded yet");
        return nullptr;
    }
    distance = (ms_pInterimFlee->m_vecInterimPosition - ped->GetPosition()).Magnitude();
    return ms_pInterimFlee;
}

#include "game/effects/FireManager.h"

#include "base/Trace.h"
#include "base/Vector.h"

void CFireManager::Update() {
    MARROWFEN_TRACE("CFireManager::Update");
}

bool CFireManager::FindFire(const CVector& origin, const CVector&, float range) {
    MARROWFEN_TRACE("CFireManager::FindFire", origin.x, range);
    return false;
}

void CFireManager::ExtinguishFire(const CVector& nozzle, const CVector&, float range, float) {
    MARROWFEN_TRACE("CFireManager::ExtinguishFire", nozzle.x, range);
}

/*
 * Counts the cars on the moving list that have gone a set time without a reason to stop, and tests
 * a world point against the ground-plane rectangle of a box placed by a matrix.
 */
#include <cstdint>

#include "base/Timer.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

int CCarCtrl::GetNumberOfCarsStuck() {
    const TrafficButes* butes = TrafficButes::s_pTrafficButes;
    const uint32_t stuckTime = static_cast<uint32_t>(butes != nullptr ? butes->m_nStuckTime : 5000);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    int stuck = 0;
    for (CPtrNode* node = CWorld::ms_listMovingEntityPtrs.GetFirst(); node != nullptr; node = node->GetNextPtr()) {
        CEntity* entity = node->GetEntity();
        if (entity == nullptr || entity->GetType() != ENTITY_TYPE_VEHICLE) continue;
        const auto* vehicle = static_cast<const CVehicle*>(entity);
        if (vehicle->m_vehicleType != VEHICLE_TYPE_CAR) continue;
        const int status = vehicle->GetStatus();
        if (status != VEHSTATUS_ON_RAILS && status != VEHSTATUS_PHYSICS) continue;
        if (vehicle->UsesSiren() && vehicle->m_sirenOn != 0) continue;
        // With the default of 5000, a car whose last reason to stop was at 20000 counts from 25000
        // on, that millisecond included.
        if (vehicle->m_autoPilot.m_nTimeOfLastReasonToStop + stuckTime <= now) ++stuck;
    }
    return stuck;
}

bool CCarCtrl::IsPointInBox2D(const CVector& point, const CVector& boxMin, const CVector& boxMax,
                              const CMatrix& matrix, float* side, float* ahead) {
    // Both offsets are written even when the point is outside: side runs from the box's middle
    // line, ahead from its rear edge. Height is not tested.
    const CVector local = InverseXform(matrix, point);
    if (side != nullptr) *side = local.x - (boxMin.x + boxMax.x) / 2.0f;
    if (ahead != nullptr) *ahead = local.y - boxMin.y;
    return boxMin.x < local.x && local.x < boxMax.x && boxMin.y < local.y && local.y < boxMax.y;
}

/*
 * Plans a route for a vehicle and hands out one steering point at a time. SetTargetPos only stores
 * the target and marks the plan stale; GetNextPoint then rebuilds it through UpdatePath before
 * answering. While the road is in use, the points come from the nodes held in the vehicle's
 * autopilot. Once the road is given up, the plain target is returned until the next replan.
 */
#include "game/vehicles/VehiclePath.h"

#include "game/core/Navigation.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"

namespace {

constexpr float kReachRoad = 4.0f;
constexpr float kDirectWithin = 30.0f;

CPathNode* NodeNearest(CVehicle* vehicle, const CVector& point) {
    return CPathFind::getInstance().FindNodeClosestToCoors(vehicle->m_seatList.GetOccupant(0), point, 0, 999999.9f,
                                                          false, false, false, false);
}

}  // namespace

void CVehiclePath::SetTargetPos(const CVector& target) {
    if (target.x == m_vecTarget.x && target.y == m_vecTarget.y && target.z == m_vecTarget.z) return;
    m_vecTarget = target;
    m_bValid = false;
}

void CVehiclePath::UpdatePath(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    m_bUseRoad = true;
    m_bReachedRoad = false;
    CPathNode* last = NodeNearest(vehicle, m_vecTarget);
    CVector intermediate = m_vecTarget;
    // Aims the road part at the first mesh point on the way from the target's nearest node to the
    // target. Without a node or a mesh point, the target itself serves.
    if (last != nullptr) {
        CVector first;
        if (Navigation().FirstMeshPathPoint(last->GetCoors(), m_vecTarget, first)) intermediate = first;
    }
    if (CCarCtrl::JoinCarWithRoadSystemGotoCoors(vehicle, intermediate, false) || pilot.GetNewNode() == last)
        m_bUseRoad = false;
    if (m_bUseRoad) {
        const CVector node = CPathFind::getInstance().GetNodePosition(pilot.m_nNewNode);
        // Compares squares to spare a root: a node 20 units from the intermediate point gives 400
        // < 900, so the road is skipped.
        if ((intermediate - node).Magnitude2DSqr() < kDirectWithin * kDirectWithin) m_bUseRoad = false;
    }
    pilot.m_vecTargetCoors = intermediate;
    m_bValid = true;
}

void CVehiclePath::GetNextPoint(CVehicle* vehicle, CVector& out) {
    if (!m_bValid) UpdatePath(vehicle);
    if (!m_bUseRoad) {
        out = m_vecTarget;
        return;
    }
    CAutoPilot& pilot = vehicle->m_autoPilot;
    CPathFind& paths = CPathFind::getInstance();
    const CVector node = paths.GetNodePosition(pilot.m_nNewNode);
    if ((vehicle->GetPosition() - node).Magnitude2DSqr() < kReachRoad * kReachRoad) {
        m_bReachedRoad = true;
        // A true result ends the road part. Clearing m_bUseRoad sends later calls through the
        // early return above.
        if (CCarCtrl::PickNextNodeToFollowPath(vehicle)) {
            out = m_vecTarget;
            m_bUseRoad = false;
            return;
        }
    }
    // Looks the node up again, so one picked just above takes effect in this call.
    out = paths.GetNodePosition(pilot.m_nNewNode) +
          CPathFind::GetBikeLaneOffset(pilot.GetNewNode(), pilot.GetOldNode());
}

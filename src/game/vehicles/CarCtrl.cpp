#include "game/vehicles/CarCtrl.h"

#include "game/vehicles/Vehicle.h"

// interim(game/vehicles): the road joins, node pickers, steering, weaving
// and traffic scans are not built yet: a join finds no road, the pickers
// choose nothing, the steering leaves the controls, and the traffic
// allows the cruise speed.
void CCarCtrl::JoinCarWithRoadSystem(CVehicle*, bool* turned) {
    if (turned != nullptr) *turned = false;
}
bool CCarCtrl::JoinCarWithRoadSystemGotoCoors(CVehicle* vehicle, CVector coords, bool) {
    if (vehicle != nullptr) vehicle->m_autoPilot.m_vecTargetCoors = coords;
    return true;
}
int CCarCtrl::FindLinksToGoWithTheseNodes(CVehicle*) { return 0; }
void CCarCtrl::SwitchVehicleToRealPhysics(CVehicle*) {}
bool CCarCtrl::PickNextNodeAccordingStrategy(CVehicle*) { return false; }
void CCarCtrl::PickNextNodeRandomly(CVehicle*) {}
bool CCarCtrl::PickNextNodeToFollowPath(CVehicle*) { return true; }
void CCarCtrl::PickNextNodeTowardsCoords(CVehicle*, float, float, CEntity*) {}
int CCarCtrl::FindPathDirection(CPathNode*, CPathNode*, CPathNode*) { return 0; }
void CCarCtrl::SteerAICarWithPhysics(CVehicle*) {}
void CCarCtrl::SteerAICarWithPhysics_OnlyMission(CVehicle*, float* steer, float* gas, float* brake, bool* handbrake) {
    *steer = 0.0f;
    *gas = 0.0f;
    *brake = 0.0f;
    *handbrake = false;
}
float CCarCtrl::FindAngleToWeaveThroughTraffic(CVehicle*, CPhysical*, float angle, float) { return angle; }
float CCarCtrl::FindMaximumSpeedForThisCarInTraffic(CVehicle* vehicle) {
    return vehicle->m_autoPilot.m_nCruiseSpeed * vehicle->m_autoPilot.m_fSpeedMultiplier;
}
void CCarCtrl::ScanForPedDanger(CVehicle*) {}
void CCarCtrl::SlowCarOnRailsDownForTrafficAndLights(CVehicle*) {}

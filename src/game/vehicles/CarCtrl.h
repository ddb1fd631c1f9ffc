#pragma once
// The traffic's control of AI vehicles: joining the road graph and choosing
// the next node, steering with physics, weaving through traffic, slowing for
// traffic and peds (CarCtrl.cpp and its neighbours), and driving on rails
// and on authored paths, with the speed factor of an angle (CarCtrlRails.cpp).
#include "base/Vector.h"

class CEntity;
class CPathNode;
class CPhysical;
class CPtrList;
class CVehicle;

class CCarCtrl {
public:
    // Joining the road and choosing nodes.
    static void JoinCarWithRoadSystem(CVehicle* vehicle, bool* turned);
    // False on success; true when no usable path exists (the vehicle must
    // drive straight).
    static bool JoinCarWithRoadSystemGotoCoors(CVehicle* vehicle, CVector coords, bool unused);
    static int FindLinksToGoWithTheseNodes(CVehicle* vehicle);
    // A vehicle is put back under full physics when the AI takes it over.
    static void SwitchVehicleToRealPhysics(CVehicle* vehicle);
    // True only when the follow-path strategy ran out of path.
    static bool PickNextNodeAccordingStrategy(CVehicle* vehicle);
    static void PickNextNodeRandomly(CVehicle* vehicle);
    static bool PickNextNodeToFollowPath(CVehicle* vehicle);
    static void PickNextNodeTowardsCoords(CVehicle* vehicle, float x, float y, CEntity* target);
    static int FindPathDirection(CPathNode* a, CPathNode* b, CPathNode* c);

    // Steering with physics.
    static void SteerAICarWithPhysics(CVehicle* vehicle);
    static void SteerAICarWithPhysics_OnlyMission(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                  bool* handbrake);
    // The speed factor for an angle off the wanted direction: 1 up to
    // minAngle, falling linearly to minMultiplier at maxAngle and beyond.
    static float FindSpeedMultiplier(float angle, float minAngle, float maxAngle, float minMultiplier);

    // Weaving and slowing.
    static float FindAngleToWeaveThroughTraffic(CVehicle* vehicle, CPhysical* target, float angle, float heading);
    static float FindMaximumSpeedForThisCarInTraffic(CVehicle* vehicle);
    static void ScanForPedDanger(CVehicle* vehicle);
    static void SlowCarOnRailsDownForTrafficAndLights(CVehicle* vehicle);
    // How fast the rails lower the curve speed, per time step.
    static constexpr float kBrakingPower = 3.0f;

    // Rails and authored paths, and FindSpeedMultiplier (CarCtrlRails.cpp).
    static void UpdateCarOnRails(CVehicle* vehicle);
    static void UpdateCarOnPath(CVehicle* vehicle);
    // Places the vehicle with its front at the point on the ground; hit
    // receives the entity under the wheels when a query found one.
    static void DragCarToPoint(CVehicle* vehicle, CVector* front, CEntity*& hit);
};

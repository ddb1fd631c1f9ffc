#pragma once
// The traffic's control of AI vehicles: joining the road graph and choosing
// the next node, steering with physics, weaving through traffic, slowing for
// traffic and peds (CarCtrl.cpp and its neighbours), and driving on rails
// and on authored paths, with the speed factor of an angle (CarCtrlRails.cpp).
#include <vector>

#include "base/Matrix.h"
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
    // The kind of turn a -> b -> c: kStraightOn, kTurnRight, kTurnLeft, or
    // 0 when a segment has no length.
    static constexpr unsigned char kStraightOn = 1;
    static constexpr unsigned char kTurnRight = 2;
    static constexpr unsigned char kTurnLeft = 4;
    static int FindPathDirection(CPathNode* a, CPathNode* b, CPathNode* c);
    // The id of neighbour n of node, or -1 when the vehicle may not drive
    // there on this attempt (0 to 3, each allowing more).
    static int ValidNeighbour(CVehicle* vehicle, CPathNode* node, CPathNode* previous, int n,
                              unsigned char allowedTurns, int attempt);

    // Steering with physics.
    static void SteerAICarWithPhysics(CVehicle* vehicle);
    static void SteerAICarWithPhysics_OnlyMission(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                  bool* handbrake);
    // The manoeuvres: head for (x, y), aiming at target (never avoided) or
    // null; follow the lanes; follow the authored route; block a target at
    // (x, y) moving with (vx, vy), or stand across its way; shadow the
    // player along the own axis.
    static void SteerAICarWithPhysicsHeadingForTarget(CVehicle* vehicle, CPhysical* target, float x, float y,
                                                      float* steer, float* gas, float* brake, bool* handbrake);
    static void SteerAICarWithPhysicsFollowPath(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                bool* handbrake);
    static void SteerAICarWithPhysicsFollowRoute(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                 bool* handbrake);
    static void SteerAICarWithPhysicsTryingToBlockTarget(CVehicle* vehicle, float x, float y, float vx, float vy,
                                                         float* steer, float* gas, float* brake, bool* handbrake);
    static void SteerAICarWithPhysicsTryingToBlockTarget_Stop(CVehicle* vehicle, float x, float y, float vx,
                                                              float vy, float* steer, float* gas, float* brake,
                                                              bool* handbrake);
    static void SteerAICarBlockingPlayerForwardAndBack(CVehicle* vehicle, float* steer, float* gas, float* brake,
                                                       bool* handbrake);
    // The speed factor for an angle off the wanted direction: 1 up to
    // minAngle, falling linearly to minMultiplier at maxAngle and beyond.
    static float FindSpeedMultiplier(float angle, float minAngle, float maxAngle, float minMultiplier);

    // Weaving and slowing.
    // The direction to steer at instead of angle: the free edge of the
    // directions the obstacles round the vehicle block, nearer to halfway
    // between the aim and the heading. target is never an obstacle.
    static float FindAngleToWeaveThroughTraffic(CVehicle* vehicle, CPhysical* target, float angle, float heading);
    // At most this many passes widen the blocked interval.
    static constexpr int kMaxWeavePasses = 8;
    // An obstacle as the weave sees it: the direction to it and the half
    // width of the directions it blocks. Neither depends on the interval,
    // so the sector lists are walked once and the passes go over these.
    struct WeaveObstacle {
        float angle;
        float halfWidth;
    };
    using WeaveObstacles = std::vector<WeaveObstacle>;
    static void WeaveThroughCarsSectorList(CPtrList& list, CVehicle* vehicle, CPhysical* target, float minX,
                                           float minY, float maxX, float maxY, WeaveObstacles& out);
    static void WeaveThroughPedsSectorList(CPtrList& list, CVehicle* vehicle, CPhysical* target, float minX,
                                           float minY, float maxX, float maxY, WeaveObstacles& out);
    static void WeaveThroughObjectsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY,
                                              float maxX, float maxY, WeaveObstacles& out);
    // The obstacle each makes; false when it blocks nothing.
    static bool WeaveForOtherCar(CEntity* other, CVehicle* vehicle, WeaveObstacle& out);
    static bool WeaveForPed(CEntity* ped, CVehicle* vehicle, WeaveObstacle& out);
    static bool WeaveForObject(CEntity* object, CVehicle* vehicle, WeaveObstacle& out);
    // The speed (speed units) the vehicle may drive at among the cars and
    // peds ahead of it.
    static float FindMaximumSpeedForThisCarInTraffic(CVehicle* vehicle);
    static void SlowCarDownForCarsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY, float maxX,
                                             float maxY, float* limit, float cruise);
    static void SlowCarDownForPedsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY, float maxX,
                                             float maxY, float* limit, float cruise);
    static void SlowCarDownForOtherCar(CEntity* other, CVehicle* vehicle, float* limit, float cruise);
    // The earliest time (in units of 30 steps) at which a corner of a,
    // moving with (vx, vy) relative to b, enters b's rectangle; 1.0 for
    // none, 2.0 when a's position already lies inside it.
    static float TestCollisionBetween2MovingRects(CVehicle* a, CVehicle* b, float vx, float vy, CVector* forwardB,
                                                  CVector* forwardA, unsigned char unused);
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

    // The traffic's counts and tests (CarCtrlStuck.cpp). The AI-driven cars,
    // without a siren sounding, that have had no reason to stand for the
    // tuned stuck time; a parked car is not traffic and never counts.
    static int GetNumberOfCarsStuck();
    // Whether the point lies inside the box in the matrix's frame (z
    // ignored); side and ahead, when given, receive its offset across the
    // box's middle and along from the box's back.
    static bool IsPointInBox2D(const CVector& point, const CVector& boxMin, const CVector& boxMax,
                               const CMatrix& matrix, float* side, float* ahead);
};

#pragma once
// The driving state embedded in every vehicle: where it is on the road graph
// (three nodes, two links), how it crosses the curve between them (lanes,
// directions and a timed curve), how fast it wants to go, what it does (its
// mission, driving mode and a short temporary action), what it drives to,
// and the timers that tell the car AI it is stuck. The autopilot keeps this
// state and changes the curve speed and steps along an authored route; the
// decisions are the car AI's and the traffic control's.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"

class CCarPathLink;
class CPathNode;
class CVehicle;

// Missions: scripts set them by number.
enum eCarMission : int8_t {
    CARMISSION_STOPPED = 0,
    CARMISSION_CRUISE = 1,
    CARMISSION_CHASE_PLAYER_ON_ROAD = 2,
    CARMISSION_RAM_PLAYER = 3,
    CARMISSION_BLOCK_PLAYER_ON_ROAD = 4,
    CARMISSION_BLOCK_PLAYER = 5,
    CARMISSION_BLOCK_PLAYER_STOPPED = 6,
    CARMISSION_NONE_7 = 7,
    CARMISSION_GOTO_COORDS_ON_ROAD = 8,
    CARMISSION_GOTO_COORDS_DIRECT = 9,
    CARMISSION_HOLD_10 = 10,
    CARMISSION_HOLD = 11,
    CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD = 12,
    CARMISSION_GOTO_COORDS_ACCURATE_DIRECT = 13,
    CARMISSION_CHASE_ENTITY_ON_ROAD = 14,
    CARMISSION_RAM_ENTITY = 15,
    CARMISSION_BLOCK_ENTITY_ON_ROAD = 16,
    CARMISSION_BLOCK_ENTITY = 17,
    CARMISSION_BLOCK_ENTITY_STOPPED = 18,
    CARMISSION_APPROACH_COORDS = 19,
    CARMISSION_APPROACH_PLAYER = 20,
    CARMISSION_SHADOW_PLAYER = 21,
    CARMISSION_FOLLOW_ROUTE = 22,
    CARMISSION_FOLLOW_ROUTE_LOOPED = 23,
    CARMISSION_DRIVE_ALONGSIDE_ENTITY = 24,
    CARMISSION_SWERVE_FROM_ENTITY = 25,
    CARMISSION_FOLLOW_ENTITY = 26,
    CARMISSION_PURSUE_ENTITY = 27,
    CARMISSION_DRIVER_DIRECTION = 28,
};
inline constexpr int kNumCarMissions = 29;

// Temporary actions override the mission's steering until their end time.
enum eTempAction : int8_t {
    TEMPACT_NONE = 0,
    TEMPACT_WAIT = 1,
    TEMPACT_REVERSE = 2,
    TEMPACT_HANDBRAKE_STOP = 5,
    TEMPACT_TURN_LEFT = 6,
    TEMPACT_TURN_RIGHT = 7,
    TEMPACT_MISSION_STEERS = 11,
    TEMPACT_EMERGENCY_STOP = 12,
};

// Driving modes: which of stop signs, traffic, peds, weaving and the stuck
// handling apply.
enum eDrivingMode : int8_t {
    DRIVINGMODE_STOP_FOR_CARS = 0,
    DRIVINGMODE_SLOW_DOWN_FOR_CARS = 1,
    DRIVINGMODE_AVOID_CARS = 2,
    DRIVINGMODE_PLOUGH_THROUGH = 3,
    DRIVINGMODE_STOP_FOR_CARS_IGNORE_LIGHTS = 4,
    DRIVINGMODE_STOP_FOR_CARS_NO_PEDS = 5,
};
inline constexpr int kNumDrivingModes = 6;

class CAutoPilot {
public:
    static constexpr uint32_t kNoCurve = 0xFFFFFFFFu;
    static constexpr int kMaxPathNodes = 8;
    static constexpr float kLaneWidth = 5.0f;

    CAutoPilot();
    CAutoPilot(const CAutoPilot&) = delete;
    CAutoPilot& operator=(const CAutoPilot&) = delete;

    // A mission 0..28 or driving mode 0..5 is stored; any other is refused
    // (false, nothing changed).
    bool SetMission(int mission);
    bool SetDrivingMode(int mode);
    static bool IsValidMission(int mission) { return mission >= 0 && mission < kNumCarMissions; }
    static bool IsValidDrivingMode(int mode) { return mode >= 0 && mode < kNumDrivingModes; }

    // Nodes and links of the stored ids; null for ids outside the tables.
    CPathNode* GetOldNode() const;
    CPathNode* GetNewNode() const;
    CPathNode* GetVeryOldNode() const;
    CCarPathLink* GetOldLink() const;
    CCarPathLink* GetNewLink() const;
    void SetNewNode(int id) { m_nNewNode = id; }
    // Travel directions along the old and new links; nothing is written for
    // a link that does not resolve.
    void GetOldDirections(float& dx, float& dy) const;
    void GetNewDirections(float& dx, float& dy) const;
    // Lane centre points (z = 0); the origin for a link that does not
    // resolve.
    CVector GetOldLinkOneWayCoors() const;
    CVector GetNewLinkOneWayCoors() const;
    void RemoveOnePathNode();

    // Authored routes (missions 22 and 23).
    void FollowRoute(int route, bool onRails, bool looped);
    // True while the advanced index is still inside the route.
    bool IncRouteNode();
    // Advances; at the route's end a looped route starts again and any
    // other stops the car. False when the route ended.
    bool AdvanceRouteOrFinish(bool onRails);
    CVector GetRouteNodePosition() const;
    CVector GetRouteLastNodePosition() const;
    void GetRouteDirections(float& dx, float& dy) const;
    void GetRouteLastDirections(float& dx, float& dy) const;

    // Sets the curve speed (units per second) keeping the place on the
    // current curve; 0 or below records the progress and untimes the curve.
    void ModifySpeed(float speed);
    // The progress of the timed curve at the given time (0 before it
    // starts); the recorded progress when no curve is timed.
    float CurveProgressAt(uint32_t time) const;

    int32_t m_nOldNode = 0;
    int32_t m_nNewNode = 0;
    int32_t m_nVeryOldNode = 0;
    uint32_t m_nTimeEnteredCurve = kNoCurve;
    uint32_t m_nTimeToSpendOnCurve = kNoCurve;
    float m_fCurveProgress = 0.0f;
    int32_t m_nOldLink = 0;
    int32_t m_nNewLink = 0;
    uint32_t m_nTimeOfLastReasonToStop = 0;
    uint32_t m_nTimeLastMoved = 0;
    int8_t m_nOldDirection = 1;
    int8_t m_nNewDirection = 1;
    int8_t m_nOldLane = 0;
    int8_t m_nNewLane = 0;
    int8_t m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    int8_t m_nMission = CARMISSION_STOPPED;
    int8_t m_nTempAction = TEMPACT_NONE;
    uint32_t m_nTempActionEndTime = 0;
    float m_fSpeed = 10.0f;
    int8_t m_nCruiseSpeed = 10;
    int8_t m_nNextNodeSpeed = 0;
    float m_fSpeedMultiplier = 1.0f;
    // Set in a frame in which a car or a ped limited the speed (the horn
    // sounds); the car and bike clear them at the start of their frame.
    bool m_bSlowedForCar = false;
    bool m_bSlowedForPed = false;
    bool m_bStraightToTarget = false;
    uint8_t m_nTargetRadius = 0;
    bool m_bStopHardWhenClose = false;
    CVector m_vecTargetCoors{0.0f, 0.0f, 0.0f};
    CPathNode* m_aPathNodes[kMaxPathNodes] = {};
    int16_t m_nPathNodeCount = 0;
    float m_fFollowDistance = 0.0f;
    // The target of missions 14 to 18, 24 and 25, registered so that it
    // reads null once the entity goes (which ends those missions).
    CEntityPtr m_pTargetEntity;
    // The followed or pursued entity of missions 26 and 27.
    CEntityPtr m_pTrackedEntity;
    int32_t m_nRoute = -1;
    int32_t m_nRoutePoint = -1;

private:
    // The route's point count, or 0 for a route that does not exist.
    int RoutePointCount() const;
    CVector RoutePoint(int index) const;
};

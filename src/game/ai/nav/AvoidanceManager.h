#pragma once
// Local avoidance: bends a ped's direction toward its waypoint around other
// peds, vehicles, registered obstacles and open doors, choosing a side by
// cost, keeping it for a while, and closing a side that proved impassable.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/nav/Line.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/world/References.h"

class CEntity;
class CObstacle;
class CPed;
class CPropAnim;
class CVehicle;

namespace NPathFinding {

class CMeshNode;

// The scratch record of one avoidance pass, shared by every ped.
struct AvoidanceInfo {
    using Line = CLine;
    static constexpr int kMaxClosePeds = 4;

    CVector position;
    CVector direction;
    CVector destination;
    CVector toDestination;
    float ownSpeed = 0.0f;
    float ownTime = 0.0f;
    float leftCost = 0.0f, rightCost = 0.0f;
    float ownRadius = 0.0f;
    // The heading of the direction the pass started from; worked out the
    // first time something is avoided (WantedHeading()), as most passes
    // meet nothing.
    float wantedHeading = 0.0f;
    bool wantedHeadingKnown = false;
    CVector wantedDirection;
    float WantedHeading();
    CVector otherPosition;
    CVector offset;
    CVector otherDestination;
    CVector otherHeading;
    float otherSpeed = 0.0f, otherRadius = 0.0f;
    CVector relativeMove;
    Line motionLine{CVector(), CVector()};
    Line edgeLine{CVector(), CVector()};
    float horizon = 0.0f;
    float contactTime = 0.0f;
    float leftExtreme = 0.0f, rightExtreme = 0.0f;
    float leftWeight = 0.0f, rightWeight = 0.0f;
    float closestPedDistance = 0.0f;
    CPed* closePeds[kMaxClosePeds + 1] = {};
    int closePedCount = 0;
};

class CAvoidanceManager {
public:
    enum : uint8_t {
        kWasAvoiding = 0x80,
        kAvoidingPed = 0x40,
        kAvoidingVehicle = 0x20,  // or a ped riding one
        kAvoidingObstacle = 0x10,
        kAvoidingDoor = 0x08,
        kPassingRight = 0x04,  // clear: passing on the left
        kNoWayThrough = 0x02,
    };
    static constexpr int kMaxCloseObstacles = 15;
    static constexpr int kMaxCloseDoors = 4;

    explicit CAvoidanceManager(CPed* ped) : m_pPed(ped), m_nObstacleRemovalsSeen(CObstacleManager::GetNumRemovals()) {}
    CAvoidanceManager(const CAvoidanceManager&) = delete;
    CAvoidanceManager& operator=(const CAvoidanceManager&) = delete;

    // Bends the direction toward the destination and sets the speed the ped
    // moves at; the node is the follower's and is not looked at.
    void GetAvoidDirection(CVector destination, CVector& direction, const CMeshNode& positionNode, float speed,
                           bool smooth);
    void GetAvoidDirection(CVector destination, CVector& direction, float speed, bool smooth);
    bool GetIsAvoiding() const {
        return (m_nFlags & (kAvoidingPed | kAvoidingVehicle | kAvoidingObstacle | kAvoidingDoor)) != 0;
    }
    float GetMoveSpeed() const { return m_fSpeed; }
    uint8_t GetFlags() const { return m_nFlags; }
    CEntity* GetClosestPed() const { return m_pClosestPed.Get(); }
    void SetTarget(CEntity* target) { m_pTarget = target; }
    CEntity* GetTarget() const { return m_pTarget.Get(); }
    // The next side choice starts the smoothed heading from the ped's own.
    void RestartSmoothing() { m_bRestartSmoothing = true; }

    // A list kept across an obstacle's removal is refreshed before use, so
    // that no destroyed obstacle is read.
    void RefreshCloseObstacles();
    void RefreshCloseDoors();
    int GetNumCloseObstacles() const { return m_nNumCloseObstacles; }
    CObstacle* GetCloseObstacle(int i) const { return m_apCloseObstacles[i]; }
    int GetNumCloseDoors() const { return m_nNumCloseDoors; }
    CPropAnim* GetCloseDoor(int i) const;
    // Out is the point moved clear of the first close obstacle that holds it
    // (or that it stands within radius of); false when none does.
    bool PushPointOutOfObstacles(CVector& out, CVector point, float radius);
    bool IsValidOption(const CVector& direction, float distance);


    static AvoidanceInfo m_sAvoidInfo;
    // The bits above; the action-tree conditions read them.
    uint8_t m_nFlags = 0;

private:
    void ProcessAvoidance(CVector& direction, const CVector& destination, bool smooth);
    void ProcessObstacles();
    void ProcessDoors();
    void AvoidPed(CPed& other);
    void AvoidVehicle(CVehicle& vehicle);
    void AvoidPoint(const CVector& p);
    void AvoidPerimeter(const CVector2D* points, int count);
    void AvoidObstacleGroup(CObstacle& obstacle);
    bool CalcCollisionTime();
    bool CalcCollisionTimeVehicle(CVehicle& vehicle);
    bool CalcVehicleLeftRight(CVehicle& vehicle);
    void SetRelativeMotion(float horizon, float otherTime);
    void AddSideCost(float cost);
    // The earliest time the ped's disc meets an edge it faces, over the
    // polygon's edges; false when none.
    bool EarliestEdgeTime(const CVector2D* points, int count, float& earliest);
    void AddAvoidanceAngle(float angle, float weight);
    void CalcCostObstacle(float radius);
    void FinalCheckAvoid();
    void PickSide(bool smooth);
    bool TakeSide(bool right, bool smooth);
    void SetBlockedByPeds(int32_t blocked);
    void KeepCloseObstaclesValid();

    CPed* m_pPed;
    RefPtr<CEntity> m_pTarget;
    RefPtr<CEntity> m_pClosestPed;
    float m_fSmoothedHeading = 0.0f;
    float m_fHeadingRate = 0.0f;
    bool m_bRestartSmoothing = false;
    float m_fSpeed = 0.0f;
    CObstacle* m_apCloseObstacles[kMaxCloseObstacles] = {};
    uint8_t m_nNumCloseObstacles = 0;
    uint32_t m_nObstacleRemovalsSeen;
    RefPtr<CPropAnim> m_apCloseDoors[kMaxCloseDoors];
    uint8_t m_nNumCloseDoors = 0;
    uint32_t m_nLastSideChoice = 0;
    uint32_t m_nLeftClosedUntil = 0;
    uint32_t m_nRightClosedUntil = 0;
};

// The geometry of the pass, open to tests.
namespace avoidance {
// The cost of passing a thing at this contact time, lateral offset and speed.
float CalcCost(float time, float side, float speed);
// Half the angle a disc of the radius covers seen from the distance.
float GetAngleDiff(float distance, float radius);
// Fraction of the motion line at which a disc of radius r around p is first
// touched, or -1 when the line passes farther; offset is p - start.
float GetContactTime(const CVector& start, const CVector& end, const CVector& p, float r);
// The anticlockwise footprint of eight box corners: up to six indices.
int GeneratePerimeterFromBox(const CVector corners[8], int indices[6]);
// When the disc of the radius moving along m first touches segment e: t along
// m and s along e; false when it does not within m.
bool GetTimesAtDistToLine(const AvoidanceInfo::Line& m, const AvoidanceInfo::Line& e, float radius, float& t,
                          float& s);
}  // namespace avoidance

}  // namespace NPathFinding

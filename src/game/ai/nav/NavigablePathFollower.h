#pragma once
// Carries a ped towards its destination (or away from a threat) over the
// walkable mesh: keeps a mesh path, re-plans when the destination moves or
// the ped strays, pops and smooths waypoints, lines the ped up for a jump
// into a jump region, holds the doors it passes, lets the ped's avoidance
// bend the direction, and writes the move into the action intention. The
// steering behaviour sets it up and updates it once a frame.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/nav/AvoidanceManager.h"
#include "game/ai/nav/MeshNode.h"
#include "game/ai/nav/NavigablePath.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class CPropAnim;

namespace NPathFinding {

class CNavigablePathFollower {
public:
    enum Mode : int32_t { kGoTo = 0, kFlee = 1 };
    static constexpr float kRecoverDepth = 50.0f;
    static constexpr int kDetourDepth = 50;
    static constexpr uint32_t kRecoverFrames = 32;
    static constexpr float kDoorReach = 2.1f;

    explicit CNavigablePathFollower(CPed* ped) : m_pPed(ped), m_Avoidance(ped) {}
    CNavigablePathFollower(const CNavigablePathFollower&) = delete;
    CNavigablePathFollower& operator=(const CNavigablePathFollower&) = delete;

    void SetDestination(const CVector& destination, CWalkableMeshCache* destinationCache);
    void SetFlee(const CVector& threat, float safeDistance, float fleeDistance);
    // True when the ped was given a move this frame.
    bool UpdatePed();
    bool GetMoveDirection(CVector& direction);
    float GetMoveSpeed(const CVector& direction);
    bool GetCurrentDestination(CVector& out);
    bool GetNextDestination(CVector& out);
    bool FindPositionNode();
    // The current path was cut short of its goal.
    bool HasPartialPath() const { return m_Path.GetNumNodes() > 0 && m_Path.m_iResult == CNavigablePath::kPartialPath; }
    void SetAvoidTargetEntity(CEntity* entity);
    CEntity* GetAvoidTargetEntity() const;
    void Reset();
    void ClearPath();

    CNavigablePath& GetPath() { return m_Path; }
    const CMeshNode& GetPositionNode() const { return m_PositionNode; }
    const CMeshNode& GetJumpEntry() const { return m_JumpEntry; }
    CPropAnim* GetHeldDoor(int i) const;
    // The ped's avoidance, which bends every direction the follower gives.
    CAvoidanceManager& GetAvoidance() { return m_Avoidance; }
    const CAvoidanceManager& GetAvoidance() const { return m_Avoidance; }
    // No path finding: off, or no walkable mesh registered at all; the ped
    // walks straight at its destination.
    bool WalksStraight() const;

    CPed* m_pPed;
    CAvoidanceManager m_Avoidance;
    uint8_t m_bForceUpdate = 0;
    int32_t m_nMode = kGoTo;
    CVector m_vecDestination;
    // Whether a destination was given since the last reset: a follower never
    // sent anywhere has no destination to walk straight at.
    uint8_t m_bHasDestination = 0;
    CVector m_vecPathDestination;
    CVector m_vecThreatPoint;
    CVector m_vecPushedDestination;
    CWalkableMeshCache m_PositionCache;
    CWalkableMeshCache m_DestinationCache;
    uint8_t m_bDestinationMoved = 0;
    float m_fArrivalRadius = 0.3f;
    uint32_t m_nLastRecoveryFrame = 0;
    uint32_t m_nLastUpdateFrame = 0;
    float m_fMoveSpeed = 0.0f;
    uint8_t m_bIgnoreTether = 1;
    uint8_t m_bTetherBlocked = 0;
    uint8_t m_bUsePath = 1;
    uint8_t m_bCheckDisc = 0;
    uint8_t m_nAvoidanceOption = 0;
    float m_fFleeSafeDistance = 0.0f;
    float m_fFleeDistance = 0.0f;
    float m_fSmoothingDistance = 0.0f;
    uint8_t m_bJumpRequested = 0;
    uint8_t m_nTravelFlags = 0;
    uint8_t m_nSurfaceType = 0;
    uint8_t m_nExtensionCount = 0;

private:
    CAvoidanceManager& Avoidance() { return m_Avoidance; }
    bool StraightDestination(CVector& out) const;
    void Update();
    bool ConstrainedByTether();
    bool GetNewPath();
    bool RecoverPathToStartPoint();
    bool RecoverPathToEndPoint();
    bool ShouldPopNode();
    void PopNode();
    bool PopClearNodes();
    void FindDirectLine();
    void SetSmoothDist(const CVector& a, const CVector& b);
    void SmoothPath();
    void TestDestinationForObstacles();
    bool OrientToJump(CVector& destination, CVector& direction);
    void HandleDoors();
    bool HoldDoor(CPropAnim* door, int slot);
    CMeshNode* JumpEntryOut() { return (m_nTravelFlags & kTravelUphillType5) != 0 ? &m_JumpEntry : nullptr; }
    bool HasJumpEntry() const { return m_JumpEntry.IsOnMesh(); }

    CNavigablePath m_Path;
    CMeshNode m_PositionNode;
    CMeshNode m_JumpEntry;
    RefPtr<CPropAnim> m_apHeldDoors[2];
};

}  // namespace NPathFinding

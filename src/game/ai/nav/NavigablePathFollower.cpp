/*
 * Steers a ped along a mesh path, or straight at its goal when no mesh is used. SetDestination or
 * SetFlee stores the goal; UpdatePed then asks for a direction and a speed, and both requests run
 * Update, which works once per frame unless a forced update or a moved destination is pending.
 * Update refreshes m_PositionNode, the start of the clear-line checks on the ped's own leg, then
 * plans, repairs, shortens or smooths m_Path. GetCurrentDestination turns the result into one
 * point, and a pushed destination goes before the path's current node.
 */
#include "game/ai/nav/NavigablePathFollower.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/nav/AvoidanceManager.h"
#include "game/ai/nav/Line.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/core/StepStages.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"

namespace NPathFinding {

namespace {

using Service = CWalkableMeshQueryService;

// A waypoint with another one after it counts as reached within at least this radius; the last one
// uses m_fArrivalRadius alone.
constexpr float kPopRadius = 0.35f;
constexpr float kSlowDownRange = 3.0f;
constexpr float kCreepRange = 0.3f;
constexpr float kMinSpeed = 0.1f;
constexpr float kArrivalHeight = 3.5f;
// SmoothPath doubles this step on each try, so the tries along a leg lie at 0.5, 1, 2, 4 and so
// on.
constexpr float kSmoothStep = 0.5f;
constexpr float kSmoothTurn = 0.5236f;  // 30 degrees
constexpr float kEdgeMargin = 0.35f;
constexpr float kLineUpDistance = 0.4f;
constexpr float kJumpRange = 2.5f;
constexpr float kJumpFacing = 0.3927f;  // 22.5 degrees

float Dist2D(const CVector& a, const CVector& b) { return CVector(a.x - b.x, a.y - b.y, 0.0f).Magnitude2D(); }
float Heading(const CVector& v) { return std::atan2(v.y, v.x); }
// Wraps the difference so that the result lies between 0 and pi. Headings of 3.0 and -3.0 differ
// by 6.0, which is over pi, so the answer is 6.2832 - 6.0 = 0.2832.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 6.2831853f);
    return d > 3.14159265f ? 6.2831853f - d : d;
}
bool IsZero(const CVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

bool CNavigablePathFollower::WalksStraight() const { return m_bUsePath == 0 || Service::GetNumMeshes() == 0; }

void CNavigablePathFollower::SetAvoidTargetEntity(CEntity* entity) {
    m_Avoidance.SetTarget(entity);
}

CEntity* CNavigablePathFollower::GetAvoidTargetEntity() const {
    return m_Avoidance.GetTarget();
}

// Stores the goal and leaves the planning to the next Update. With no path, a goal outside the
// arrival radius forces that Update even if one already ran this frame. With a path, only a goal
// that differs from the one planned for marks it as moved, so repeating the same goal costs
// nothing.
void CNavigablePathFollower::SetDestination(const CVector& destination, CWalkableMeshCache* destinationCache) {
    if (destinationCache != nullptr) m_DestinationCache = *destinationCache;
    m_vecDestination = destination;
    m_bHasDestination = 1;
    // A flight's path leads away from the threat and is of no use for reaching a destination, so
    // it goes before the mode changes.
    if (m_nMode != kGoTo) {
        ClearPath();
        m_nMode = kGoTo;
    }
    if (m_Path.GetNumNodes() == 0) {
        if (m_pPed != nullptr && Dist2D(destination, m_pPed->GetPosition()) > m_fArrivalRadius) {
            m_vecPathDestination = destination;
            m_bForceUpdate = 1;
        }
    } else if (destination != m_vecPathDestination) {
        m_bDestinationMoved = 1;
    }
}

// Switches to flight and drops a path that led to a destination. A flight already under way keeps
// its mesh path; the new threat point and distances then count from the next GetNewPath on.
void CNavigablePathFollower::SetFlee(const CVector& threat, float safeDistance, float fleeDistance) {
    if (m_nMode == kGoTo) ClearPath();
    m_vecThreatPoint = threat;
    m_fFleeSafeDistance = safeDistance;
    m_fFleeDistance = fleeDistance;
    m_nMode = kFlee;
}

// Clears the path together with the state that belongs to it. A pushed destination left behind
// would still be followed, since GetCurrentDestination looks at it before the path, and an old
// jump entry would keep lining the ped up for an edge it no longer heads to.
void CNavigablePathFollower::ClearPath() {
    m_Path.ClearPath();
    m_Path.m_iResult = CNavigablePath::kNoPath;
    m_nExtensionCount = 0;
    m_JumpEntry = CMeshNode();
    m_bJumpRequested = 0;
    m_vecPushedDestination = CVector();
}

// Returns to a go-to without a destination. Travel flags, surface type, mesh caches and held doors
// are left as they are, so they carry over to the next destination.
void CNavigablePathFollower::Reset() {
    m_nMode = kGoTo;
    m_vecDestination = CVector();
    m_bHasDestination = 0;
    m_vecPathDestination = CVector();
    m_bDestinationMoved = 0;
    m_fArrivalRadius = 0.3f;
    m_nLastUpdateFrame = 0;
    m_fSmoothingDistance = 0.0f;
    m_bIgnoreTether = 0;
    m_bUsePath = 1;
    m_nAvoidanceOption = 0;
    ClearPath();
}

// Looks up the mesh node under the ped, which later steps use as the start of their clear-line
// checks. On failure the node is emptied, so that no check starts from a place the ped has left.
bool CNavigablePathFollower::FindPositionNode() {
    if (m_pPed == nullptr) return false;
    if (!Service::GetMeshNodeFromPoint(m_pPed->GetPosition(), m_PositionNode, &m_PositionCache, nullptr)) {
        m_PositionNode = CMeshNode();
        return false;
    }
    return true;
}

// Without a mesh path: the destination itself, or for a flight the point
// the flee distance away from the threat, straight through the ped.
bool CNavigablePathFollower::StraightDestination(CVector& out) const {
    const CVector& at = m_pPed->GetPosition();
    if (m_nMode == kFlee) {
        CVector away(at.x - m_vecThreatPoint.x, at.y - m_vecThreatPoint.y, 0.0f);
        const float d = away.Magnitude2D();
        // Far enough from the threat already, so there is nowhere to go and the ped gets no move.
        if (d >= m_fFleeDistance) return false;
        // A ped standing on the threat runs along +y.
        away = d < 1e-4f ? CVector(0.0f, 1.0f, 0.0f) : away * (1.0f / d);
        // With the threat at (0, 0), the ped at (3, 0) and a flee distance of 10, the point is
        // (10, 0). The ped's own height is then used, which keeps the move level.
        out = m_vecThreatPoint + away * m_fFleeDistance;
        out.z = at.z;
        return true;
    }
    out = m_vecDestination;
    // The destination is written to out even when the answer is false because the ped has arrived
    // or was given no destination.
    return m_bHasDestination != 0 && Dist2D(m_vecDestination, at) > m_fArrivalRadius;
}

bool CNavigablePathFollower::GetCurrentDestination(CVector& out) {
    if (m_pPed == nullptr) return false;
    // A zero vector stands for "not pushed". TestDestinationForObstacles sets this point only
    // while the path is on its last node, so it takes the place of the path's end.
    if (!IsZero(m_vecPushedDestination)) {
        out = m_vecPushedDestination;
        return true;
    }
    if (WalksStraight()) return StraightDestination(out);
    const CMeshPathNode* node = m_Path.GetCurrentNode();
    if (node == nullptr) {
        // False tells Update that there is no node to walk to and a path has to be planned; out
        // still receives the destination.
        out = m_vecDestination;
        return false;
    }
    // The off-mesh end a search may add: stop at the mesh's edge.
    out = node->m_pColModel != nullptr ? node->m_Point : m_PositionNode.m_Point;
    return true;
}

bool CNavigablePathFollower::GetNextDestination(CVector& out) {
    const CMeshPathNode* next = m_Path.GetNextNode();
    if (next == nullptr) return false;
    out = next->m_Point;
    return true;
}

// Gets the direction before the speed, because GetMoveDirection is where OrientToJump may set
// m_bJumpRequested, which is read below. Nothing is written to the intention when there is no
// direction to go.
bool CNavigablePathFollower::UpdatePed() {
    StepStages::Scope timing(StepStages::kNavigation);
    if (m_pPed == nullptr) return false;
    CVector direction;
    if (!GetMoveDirection(direction)) return false;
    float speed = GetMoveSpeed(direction);
    ActionIntention* intention = m_pPed->GetActionIntention();
    if (intention == nullptr) return false;
    // The request is sent once and the flag cleared, so one approach does not ask again until
    // OrientToJump sets it anew. The speed is raised to at least 0.1 so that the ped goes into the
    // jump moving even if it was held at zero.
    if ((m_nTravelFlags & kTravelUphillType5) != 0 && HasJumpEntry() && m_bJumpRequested != 0) {
        intention->SetActionRequest(ActionIntention::JUMP, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
        m_bJumpRequested = 0;
        m_pPed->m_bExactPositioning = false;
        speed = std::max(speed, kMinSpeed);
    }
    intention->m_IntentionVectors[0] = direction;
    intention->m_IntentionVectors[1] = direction;
    intention->m_fThrottle = speed;
    return true;
}

// Brings the path up to date and turns the current destination into a unit vector. Returns false
// when the tether blocks the move, when there is no destination, or when the ped stands exactly on
// it and no direction exists.
bool CNavigablePathFollower::GetMoveDirection(CVector& direction) {
    Update();
    if (m_bTetherBlocked != 0) return false;
    CVector destination;
    if (!GetCurrentDestination(destination)) return false;
    const CVector& at = m_pPed->GetPosition();
    direction = destination - at;
    if (WalksStraight()) direction.z = 0.0f;
    if (direction.Normalize() == 0.0f) return false;
    // Lining up comes before avoidance, since it may replace both the destination and the
    // direction that avoidance then works on.
    if ((m_nTravelFlags & kTravelUphillType5) != 0 && HasJumpEntry()) OrientToJump(destination, direction);
    Avoidance().GetAvoidDirection(destination, direction, m_PositionNode, m_fMoveSpeed, m_nAvoidanceOption != 0);
    return true;
}

// Takes the speed from the avoidance and slows the ped near the end of a mesh path. It needs a
// ped, which UpdatePed checks first. Its call to Update normally returns at once, because
// GetMoveDirection has already run it this frame.
float CNavigablePathFollower::GetMoveSpeed(const CVector& direction) {
    const CPedActionTree* tree = m_pPed->m_pPedActionTree;
    if ((tree != nullptr && tree->m_bStationary) || m_bTetherBlocked != 0) return 0.0f;
    Update();
    CVector current;
    if (!GetCurrentDestination(current)) return 0.0f;
    float speed = Avoidance().GetMoveSpeed();
    // A speed this low means stop. The minimum applied further down is reached only by speeds that
    // pass here, so it cannot set a halted ped moving.
    if (speed < kMinSpeed) return 0.0f;
    // Slowing down is for the last node alone; at earlier waypoints the ped keeps its speed.
    // Strafing peds are left out, since the slowdown depends on the ped facing the way it walks.
    if (!m_pPed->m_bStrafeLocomotion && m_Path.GetNumNodes() == 1 && !WalksStraight()) {
        const float d = Dist2D(current, m_pPed->GetPosition());
        if (d < kSlowDownRange) {
            CVector facing = m_pPed->GetForwardVector();
            facing.z = 0.0f;
            CVector way = direction;
            way.z = 0.0f;
            // Scales by the cosine between facing and travel, so a ped turned sideways or
            // backwards waits for its turn. At speed 1, 60 degrees off and 0.15 from the end, this
            // gives 0.5, the creep factor 0.15 / 0.3 halves it to 0.25, and the minimum of 0.1
            // does not apply.
            if (facing.Normalize() > 0.0f && way.Normalize() > 0.0f) speed *= std::max(0.0f, DotProduct(facing, way));
            if (d < kCreepRange) speed *= d / kCreepRange;
            speed = std::max(speed, kMinSpeed);
            m_pPed->m_bExactPositioning = true;
        }
    }
    return speed;
}

// Works out afresh whether the goal lies outside the ped's tether, with 0.1 passed as the margin.
// A flight is not held back, nor is a follower told to ignore the tether. The stored flag makes
// GetMoveDirection fail and GetMoveSpeed return zero.
bool CNavigablePathFollower::ConstrainedByTether() {
    m_bTetherBlocked = m_bIgnoreTether == 0 && m_nMode == kGoTo && m_pPed->m_PedTether.IsTethered() &&
                       !m_pPed->m_PedTether.m_Tether.IsInsideTether(m_vecDestination, 0.1f);
    return m_bTetherBlocked != 0;
}

// The order matters: the position node comes first because the later checks start from it, then a
// path is made if there is none, then its start and its end are repaired, and only then are nodes
// popped or smoothed. Leaving early keeps whatever path exists for the next frame.
void CNavigablePathFollower::Update() {
    StepStages::Scope timing(StepStages::kNavigation);
    if (m_pPed == nullptr) return;
    const uint32_t now = CTimer::m_FrameCounter;
    if (m_bForceUpdate == 0 && m_bDestinationMoved == 0 && m_nLastUpdateFrame == now) return;
    m_nLastUpdateFrame = now;
    m_bForceUpdate = 0;
    if (WalksStraight()) {
        ConstrainedByTether();
        return;
    }
    if (!FindPositionNode()) return;
    if (ConstrainedByTether()) return;
    CVector current;
    if (!GetCurrentDestination(current) && !GetNewPath()) return;
    // The start of the path is checked again after more than 32 frames without a recovery, a pop
    // or a new path, or when avoidance has just ended and may have left the ped off its line. With
    // the last one at frame 100, frame 132 does not trigger it and frame 133 does. The unsigned
    // subtraction stays right when the counter wraps.
    const bool strayed = now - m_nLastRecoveryFrame > kRecoverFrames ||
                         ((Avoidance().GetFlags() & CAvoidanceManager::kWasAvoiding) != 0 &&
                          !Avoidance().GetIsAvoiding());
    if (strayed) {
        if (RecoverPathToStartPoint()) {
            PopClearNodes();
        } else if (!GetNewPath()) {
            return;
        }
    }
    // Changing the end of the existing path is tried first; a full search follows only if that
    // fails.
    if (m_bDestinationMoved != 0) {
        if (RecoverPathToEndPoint()) {
            m_vecPathDestination = m_vecDestination;
        } else if (!GetNewPath()) {
            return;
        }
    }
    // After a pop the next leg begins, so later nodes in plain view are dropped and the smoothing
    // distance is set for that leg. Otherwise the current waypoint may be moved to round off the
    // corner.
    if (ShouldPopNode()) {
        PopNode();
        FindDirectLine();
    } else {
        SmoothPath();
    }
    HandleDoors();
}

// Throws the old path away and searches from the ped's position, towards the goal or away from the
// threat. False means there is no path, either because the search failed or because the ped is
// already there.
bool CNavigablePathFollower::GetNewPath() {
    ClearPath();
    bool found = false;
    const CVector& at = m_pPed->GetPosition();
    if (m_nMode == kGoTo) {
        m_vecPathDestination = m_vecDestination;
        // Arrival also needs a height difference of at most 3.5. A goal straight above the ped by
        // 5 is therefore still planned for, although its distance in the ground plane is zero.
        if (Dist2D(m_vecDestination, at) <= m_fArrivalRadius &&
            std::fabs(m_vecDestination.z - at.z) <= kArrivalHeight) {
            m_bDestinationMoved = 0;
            return false;
        }
        found = CNavigablePathFinder::FindPath(&m_Path, at, m_vecDestination, m_nTravelFlags, &m_PositionCache,
                                               CNavigablePathFinder::kMaxDepth, m_nSurfaceType, m_bCheckDisc != 0,
                                               JumpEntryOut());
    } else {
        m_vecPathDestination = CVector();
        found = CNavigablePathFinder::FindPathAwayFrom(&m_Path, at, m_vecThreatPoint, m_fFleeSafeDistance,
                                                       m_fFleeDistance, m_nTravelFlags, JumpEntryOut());
    }
    if (found) {
        m_pPed->ResetPositionHistory();
        // FindDirectLine tests the end for obstacles only if it dropped a node, so a path that
        // starts with a single node needs the separate test that follows.
        FindDirectLine();
        TestDestinationForObstacles();
        m_nLastRecoveryFrame = CTimer::m_FrameCounter;
    }
    // Cleared on failure too; otherwise the next Update in the same frame would not return early
    // and would repeat the search.
    m_bDestinationMoved = 0;
    return found;
}

// Makes sure the ped can still get to the current node. A clear line is enough; failing that, a
// bounded search for a detour is put before the rest of the path. False makes Update plan from
// scratch. The timer restarts whatever the outcome, so a failed try is not repeated each frame.
bool CNavigablePathFollower::RecoverPathToStartPoint() {
    m_nLastRecoveryFrame = CTimer::m_FrameCounter;
    const CMeshPathNode* current = m_Path.GetCurrentNode();
    if (current == nullptr || !current->IsOnMesh()) return false;
    if (m_nSurfaceType != 0 && m_PositionNode.GetSurfaceType() != m_nSurfaceType) return false;
    if (Service::ClearLineFromNodeToNode(m_PositionNode, *current, m_nTravelFlags, m_nSurfaceType, false,
                                         JumpEntryOut())) {
        return true;
    }
    // A short detour back onto the path; its depth is bounded like any
    // search's, not by the surface-type byte.
    CNavigablePath* detour = CNavigablePathFinder::GetDefaultPath();
    const CMeshNode target = *current;
    // Only a complete detour will do: one that was cut short would end somewhere with no known way
    // on to the current node.
    if (!CNavigablePathFinder::FindPath(detour, m_PositionNode, target, kTravelKeepSurfaceType, kDetourDepth, 0, true,
                                        nullptr) ||
        detour->m_iResult != CNavigablePath::kCompletePath) {
        return false;
    }
    m_Path.AddPathFront(*detour);
    m_pPed->ResetPositionHistory();
    FindDirectLine();
    return true;
}

// Fits the path to a moved goal without a full search. It tries in turn a shortcut that drops a
// waypoint, moving the end, and adding one node after the old end. False leaves it to Update to
// plan again.
bool CNavigablePathFollower::RecoverPathToEndPoint() {
    m_bDestinationMoved = 0;
    CMeshNode destination;
    bool costly = false;
    if (!Service::GetMeshNodeFromPoint(m_vecDestination, destination, Service::m_sDepthForTest, &m_DestinationCache,
                                       &costly, kRecoverDepth)) {
        return false;
    }
    if (m_Path.GetNumNodes() == 0) return false;
    const bool hasBefore = m_Path.GetNumNodes() >= 2;
    // On a path of one node the last leg starts at the ped, so its position node stands in for the
    // node before the end.
    const CMeshNode before = hasBefore ? static_cast<const CMeshNode&>(*m_Path.GetNextToLastNode()) : m_PositionNode;
    if (!hasBefore) m_nExtensionCount = 0;
    CMeshPathNode& end = *m_Path.GetLastNode();
    // When the lookup reports costly, no line is checked. The end point just moves if the goal's
    // node equals the one before it; otherwise a new path is needed.
    if (costly) {
        if (destination != before) return false;
        end.m_Point = m_vecDestination;
        return true;
    }
    if (!before.IsOnMesh()) return false;
    if (hasBefore) {
        // Sees whether the node two before the end has a clear line to the new goal. For a path A,
        // B, C and a new goal D, a clear line from A removes C and overwrites B, leaving A, D.
        // With just B, C the line starts at the ped and the path becomes D alone.
        const bool realSecond = m_Path.GetNumNodes() >= 3;
        const CMeshNode second = realSecond ? static_cast<const CMeshNode&>(*m_Path.GetNodeByIndex(2)) : m_PositionNode;
        CMeshNode entry;
        if (second.IsOnMesh() && Service::ClearLineFromNodeToNode(second, destination, m_nTravelFlags, m_nSurfaceType,
                                                                  m_bCheckDisc != 0, &entry)) {
            m_Path.RemoveLastNode();
            *m_Path.GetLastNode() = destination;
            if (realSecond) return true;
            // The ped's own leg has changed here, so its jump entry is replaced as well. The entry
            // was collected in a local variable so that a failed shortcut leaves the old one in
            // place.
            if ((m_nTravelFlags & kTravelUphillType5) != 0) m_JumpEntry = entry;
            m_nExtensionCount = 0;
            TestDestinationForObstacles();
            return true;
        }
    }
    // A jump entry concerns the leg the ped is walking, so it is asked for only when that leg is
    // also the last one.
    CMeshNode* entryOut = (!hasBefore && (m_nTravelFlags & kTravelUphillType5) != 0) ? &m_JumpEntry : nullptr;
    if (Service::ClearLineFromNodeToNode(before, destination, m_nTravelFlags, m_nSurfaceType, m_bCheckDisc != 0,
                                         entryOut)) {
        end = destination;
        if (!hasBefore) SetSmoothDist(m_PositionNode.m_Point, destination.m_Point);
        TestDestinationForObstacles();
        return true;
    }
    // At most one node is added this way until the path is replaced or shrinks to a single node.
    // Without the count, a goal that keeps moving could lengthen the path node by node.
    if (end.IsOnMesh() && m_nExtensionCount == 0 &&
        Service::ClearLineFromNodeToNode(end, destination, m_nTravelFlags, m_nSurfaceType, m_bCheckDisc != 0,
                                         nullptr) &&
        m_Path.AddNodeFront(destination)) {
        m_nExtensionCount = 1;
        return true;
    }
    return false;
}

// A waypoint is done when the ped is close to it or has passed it. In both cases a next node on
// the mesh must be in clear line from the ped, or popping would send it across a corner it has not
// yet rounded.
bool CNavigablePathFollower::ShouldPopNode() {
    CVector current;
    if (!GetCurrentDestination(current)) return false;
    const CMeshPathNode* next = m_Path.GetNextNode();
    const CVector& at = m_pPed->GetPosition();
    const float r = next != nullptr ? std::max(m_fArrivalRadius, kPopRadius) : m_fArrivalRadius;
    if (Dist2D(current, at) < r) {
        if (next == nullptr || !next->IsOnMesh()) return true;
        return Service::ClearLineFromNodeToNode(m_PositionNode, *next, m_nTravelFlags, m_nSurfaceType, false, nullptr);
    }
    if (next == nullptr) return false;
    const CVector toCurrent(current.x - at.x, current.y - at.y, 0.0f);
    const CVector toNext(next->m_Point.x - at.x, next->m_Point.y - at.y, 0.0f);
    // A negative product means current and next lie more than 90 degrees apart as seen from the
    // ped. With the ped at (0, 0), current at (0, -1) and next at (0, 3) it is -3, so the ped has
    // gone by without entering the radius.
    if (DotProduct(toCurrent, toNext) >= 0.0f) return false;
    return next->IsOnMesh() &&
           Service::ClearLineFromNodeToNode(m_PositionNode, *next, m_nTravelFlags, m_nSurfaceType, false, nullptr);
}

// Moves on to the next node. When none is left, a partial path is followed by a new search for the
// rest of the way, while a finished one resets the follower, which also forgets the destination
// and ends a flight.
void CNavigablePathFollower::PopNode() {
    m_nLastRecoveryFrame = CTimer::m_FrameCounter;
    m_Path.PopNode();
    if (m_Path.GetNumNodes() == 0) {
        if (m_Path.m_iResult == CNavigablePath::kPartialPath) {
            GetNewPath();
        } else {
            Reset();
        }
        return;
    }
    m_JumpEntry = CMeshNode();
    const CMeshPathNode& current = *m_Path.GetCurrentNode();
    // The new leg needs a jump entry only if it leads into the on-request surface from outside it,
    // and through an edge that counts as uphill. Otherwise the entry stays empty and no lining up
    // takes place.
    if ((m_nTravelFlags & kTravelUphillType5) != 0 && current.IsOnMesh() &&
        current.GetSurfaceType() == kSurfaceUphillOnRequest &&
        m_PositionNode.GetSurfaceType() != kSurfaceUphillOnRequest) {
        const int edge = current.FindEntryLinkIdxFromEntryPoint(nullptr);
        if (edge >= 0 && current.UphillFromLink(edge)) m_JumpEntry = current;
    }
    TestDestinationForObstacles();
}

// Drops the current node for as long as the one after it is in clear line from the ped. True can
// also mean that nothing was dropped but the current node has to be kept, so callers that care
// must compare the node count.
bool CNavigablePathFollower::PopClearNodes() {
    bool dropped = false;
    bool mustReach = false;
    for (;;) {
        const CMeshPathNode* next = m_Path.GetNextNode();
        if (next == nullptr || !next->IsOnMesh()) break;
        // The next node has the required surface type and the ped is not on that surface yet. The
        // current node is kept as the planned way onto it, even if a straight line would be clear.
        if ((m_nTravelFlags & kTravelKeepSurfaceType) != 0 && next->GetSurfaceType() == m_nSurfaceType &&
            m_PositionNode.GetSurfaceType() != m_nSurfaceType) {
            mustReach = true;
            break;
        }
        CMeshNode entry;
        if (!Service::ClearLineFromNodeToNode(m_PositionNode, *next, m_nTravelFlags, m_nSurfaceType, true, &entry)) {
            break;
        }
        m_Path.PopNode();
        dropped = true;
        if ((m_nTravelFlags & kTravelUphillType5) != 0) m_JumpEntry = entry;
    }
    if (dropped) TestDestinationForObstacles();
    return dropped || mustReach;
}

void CNavigablePathFollower::FindDirectLine() {
    const CVector from = m_PositionNode.m_Point;
    PopClearNodes();
    CVector current;
    if (GetCurrentDestination(current)) SetSmoothDist(from, current);
}

// Smoothing starts once the ped is within 60 percent of the leg's length from its end, and at 2 or
// less in any case. A leg of 10 gives 6, a leg of 2 gives 2.
void CNavigablePathFollower::SetSmoothDist(const CVector& a, const CVector& b) {
    m_fSmoothingDistance = std::max(0.6f * Dist2D(a, b), 2.0f);
}

// Near the current waypoint, first tries to drop it altogether and otherwise slides it along the
// leg towards the next one, so that the ped cuts the corner gradually. The last point accepted
// replaces the waypoint.
void CNavigablePathFollower::SmoothPath() {
    if (m_Path.GetNumNodes() < 2) return;
    const CVector& at = m_pPed->GetPosition();
    CMeshPathNode& current = *m_Path.GetCurrentNode();
    if (Dist2D(current.m_Point, at) > m_fSmoothingDistance) return;
    const int before = m_Path.GetNumNodes();
    if (PopClearNodes() && m_Path.GetNumNodes() < before) {
        SetSmoothDist(at, m_Path.GetCurrentNode()->m_Point);
        return;
    }
    const CVector c = current.m_Point;
    const CVector v = m_Path.GetNextNode()->m_Point - c;
    const float length = v.Magnitude2D();
    const float toC = Heading(c - at);
    const bool disc = (m_nTravelFlags & kTravelUphillType5) != 0;
    CMeshNode accepted;
    bool any = false;
    // On a leg of length 3 the tries are 0.5, 1 and 2; 4 is past the end. The loop stops at the
    // first point that is blocked or would turn the ped by 30 degrees or more. A leg of length
    // zero never enters it, so the division by length is sound.
    for (float s = kSmoothStep; length > s; s *= 2.0f) {
        const CVector candidate = c + v * (s / length);
        if (AngleBetween(Heading(candidate - at), toC) >= kSmoothTurn) break;
        CMeshNode end;
        if (!Service::ClearLineFromNodeToVector(m_PositionNode, candidate, m_nTravelFlags, &end, m_nSurfaceType, disc,
                                                nullptr)) {
            break;
        }
        accepted = end;
        accepted.m_Point = candidate;
        any = true;
    }
    if (any) *m_Path.GetCurrentNode() = accepted;
    SetSmoothDist(at, m_Path.GetCurrentNode()->m_Point);
}

// Only the end of a path is moved out of obstacles, by the ped's avoid radius. While further nodes
// follow, or with no path, any earlier pushed point is cleared so that it cannot override the
// waypoints.
void CNavigablePathFollower::TestDestinationForObstacles() {
    if (m_Path.GetNextNode() != nullptr || m_Path.GetNumNodes() == 0) {
        m_vecPushedDestination = CVector();
        return;
    }
    CVector pushed;
    const CVector end = m_Path.GetCurrentNode()->m_Point;
    if (Avoidance().PushPointOutOfObstacles(pushed, end, m_pPed->GetAvoidRadius())) {
        m_vecPushedDestination = pushed;
    } else {
        m_vecPushedDestination = CVector();
    }
}

// Brings the ped square to the edge through which it enters the jump region. True means it must
// first move sideways, to the new destination. False can still come with a changed direction,
// straight at the edge, when it is already in line.
bool CNavigablePathFollower::OrientToJump(CVector& destination, CVector& direction) {
    CVector corners[3];
    CLine edge;
    const int k = m_JumpEntry.FindEntryLinkIdxFromEntryPoint(&edge);
    if (k < 0 || !m_JumpEntry.GetTriPoints(corners)) return false;
    const CVector& at = m_pPed->GetPosition();
    const CVector a = edge.m_start, b = edge.m_end;
    // The edge's normal pointing away from the jump region, towards where the
    // ped comes from.
    CVector m = edge.Get2DRightVector();
    m.z = 0.0f;
    if (m.Normalize() == 0.0f) return false;
    const CVector& third = corners[(k + 2) % 3];
    if (DotProduct(m, CVector(third.x - a.x, third.y - a.y, 0.0f)) > 0.0f) m = m * -1.0f;
    // The ped's distance in front of the edge. Zero or less means it has crossed, so the jump is
    // over and its state is cleared.
    const float h = DotProduct(m, CVector(at.x - a.x, at.y - a.y, 0.0f));
    if (h <= 0.0f) {
        m_JumpEntry = CMeshNode();
        m_bJumpRequested = 0;
        m_pPed->m_bExactPositioning = false;
        return false;
    }
    const CVector ab(b.x - a.x, b.y - a.y, 0.0f);
    const float len = ab.Magnitude2D();
    if (len <= 0.0f) return false;
    // Position along the edge, 0 at a and 1 at b. On an edge of length 2 with t = 0.9, the ped is
    // 0.2 from b, so roomA is 0.2 - 0.35 = -0.15 and it stands too close to that end.
    const float t = DotProduct(CVector(at.x - a.x, at.y - a.y, 0.0f), ab) / (len * len);
    const float roomA = (1.0f - t) * len - kEdgeMargin;
    const float roomB = t * len - kEdgeMargin;
    bool changed = false;
    if (roomA < 0.0f || roomB < 0.0f) {
        const bool towardsB = t > 0.5f;
        const CVector& corner = towardsB ? b : a;
        float heading = 0.0f;
        float distance = 0.0f;
        bool aimed = false;
        if (h > kLineUpDistance) {
            const CVector aim = corner + m * kLineUpDistance;
            const CVector to(aim.x - at.x, aim.y - at.y, 0.0f);
            distance = to.Magnitude2D();
            if (distance > kEdgeMargin) {
                // Turns the heading aside so that the line passes the aim point at the margin of
                // 0.35. At a distance of 0.7 that is asin(0.5), or 30 degrees. The check above
                // keeps the argument below 1.
                const float side = std::asin(kEdgeMargin / distance);
                heading = Heading(to) + (towardsB ? -side : side);
                // Accepted when it turns the way that passes the corner on
                // the usable side.
                const float cross = direction.x * std::sin(heading) - direction.y * std::cos(heading);
                aimed = towardsB ? cross <= 0.0f : cross >= 0.0f;
            }
        }
        if (!aimed) {
            // Along the edge towards its middle for what is missing.
            const CVector along = towardsB ? ab * (-1.0f / len) : ab * (1.0f / len);
            heading = Heading(along);
            // The nearer end has the smaller room, which is negative here, so the distance comes
            // out positive: 0.15 in the example with t = 0.9.
            distance = -(towardsB ? roomA : roomB);
        }
        const CVector way(std::cos(heading), std::sin(heading), 0.0f);
        destination = at + way * distance;
        direction = way;
        changed = true;
    } else {
        // In line with the usable part of the edge: head straight at it, and within 0.4 set the
        // stored speed to zero so the ped does not push on before it jumps.
        m_pPed->m_bExactPositioning = true;
        direction = m * -1.0f;
        if (h < kLineUpDistance) m_fMoveSpeed = 0.0f;
    }
    // The jump is asked for only when no sideways move is needed, the edge is nearer than 2.5 and
    // the ped faces it to within 22.5 degrees. UpdatePed passes the request on.
    if (!changed && h < kJumpRange) {
        const float facing = Heading(m_pPed->GetForwardVector());
        if (AngleBetween(facing, Heading(m * -1.0f)) < kJumpFacing) m_bJumpRequested = 1;
    }
    return changed;
}

CPropAnim* CNavigablePathFollower::GetHeldDoor(int i) const { return m_apHeldDoors[i].Get(); }

bool CNavigablePathFollower::HoldDoor(CPropAnim* door, int slot) {
    if (m_apHeldDoors[slot].Get() != nullptr) return false;
    m_apHeldDoors[slot] = door;
    return true;
}

// Keeps up to two doors for a moving ped that is not the player. Doors already held are registered
// again on each run while in reach and released beyond it; a door picked up below is first
// registered on the next run.
void CNavigablePathFollower::HandleDoors() {
    if (m_pPed->IsPlayer() || m_fMoveSpeed == 0.0f) return;
    const CVector& at = m_pPed->GetPosition();
    auto within = [&](const CPropAnim& door) {
        CVector centre = door.GetBoundCentre();
        centre.z = door.GetPosition().z;
        return (centre - at).Magnitude() <= kDoorReach || (door.GetPosition() - at).Magnitude() <= kDoorReach;
    };
    for (RefPtr<CPropAnim>& held : m_apHeldDoors) {
        CPropAnim* door = held.Get();
        if (door == nullptr) continue;
        if (within(*door)) {
            Doors::GetInstance().AddParaDoor(m_pPed, door);
        } else {
            held = nullptr;
        }
    }
    if (m_apHeldDoors[0].Get() != nullptr && m_apHeldDoors[1].Get() != nullptr) return;
    if (!m_pPed->CheckInterval(2)) return;
    CVector target;
    if (!GetCurrentDestination(target)) return;
    CVector next;
    // With the waypoint this close, a door just behind it would not lie between ped and target, so
    // the following waypoint is used if there is one.
    if (Dist2D(target, at) < 1.0f && GetNextDestination(next)) target = next;
    CAvoidanceManager& avoidance = Avoidance();
    for (int i = 0; i < avoidance.GetNumCloseDoors(); ++i) {
        CPropAnim* door = avoidance.GetCloseDoor(i);
        if (door == nullptr || door == m_apHeldDoors[0].Get() || door == m_apHeldDoors[1].Get()) continue;
        const CVector& p = door->GetPosition();
        const CVector forward = door->GetForwardVector();
        const float pedSide = DotProduct(CVector(at.x - p.x, at.y - p.y, 0.0f), forward);
        const float targetSide = DotProduct(CVector(target.x - p.x, target.y - p.y, 0.0f), forward);
        // Opposite signs mean the door's plane separates the ped from its target. With 1.2 and
        // -0.8 the door is considered; with 1.2 and 0.8 it is skipped.
        if ((pedSide >= 0.0f) == (targetSide >= 0.0f)) continue;
        // A door the ped is facing may take either slot and is measured from its position. For
        // other doors the distance runs to the centre of the bounds, and only the first slot is
        // open to them.
        if (door->IsFacingDoor(at)) {
            if ((p - at).Magnitude() <= kDoorReach && !HoldDoor(door, 0) && !HoldDoor(door, 1)) return;
        } else {
            CVector centre = door->GetBoundCentre();
            centre.z = p.z;
            if ((centre - at).Magnitude() <= kDoorReach) HoldDoor(door, 0);
        }
        if (m_apHeldDoors[0].Get() != nullptr && m_apHeldDoors[1].Get() != nullptr) return;
    }
}

}  // namespace NPathFinding

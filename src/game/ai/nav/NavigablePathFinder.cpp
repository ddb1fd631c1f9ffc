/*
 * Searches the walkable mesh triangle by triangle for routes to a goal, routes away from a threat
 * and a near triangle of a given surface type. All searches share one finder: its settings, node
 * pool, open list and the marks in the mesh's own triangle flags. Path queries try a straight line
 * before they expand triangles. The parent chain is then copied into the path before ResetNodePool
 * wipes pool and marks, which must happen before another search starts.
 */
#include "game/ai/nav/NavigablePathFinder.h"

#include <cmath>
#include <new>

#include "base/Trace.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/core/StepStages.h"
#include "game/world/Entity.h"

namespace NPathFinding {

namespace {

using Service = CWalkableMeshQueryService;

// Two flag bits make three states: not reached, open, and closed when both are clear. The other
// bits, such as kTriBlocked, are kept.
void MarkReached(const CMeshNode& node) {
    if (CColTriangle* t = node.GetTriangle()) t->m_flag = static_cast<uint8_t>((t->m_flag & ~kTriNotReached) | kTriOpen);
}

void MarkUnreached(const CMeshNode& node) {
    if (CColTriangle* t = node.GetTriangle()) t->m_flag = static_cast<uint8_t>((t->m_flag | kTriNotReached) & ~kTriOpen);
}

void ClearOpen(const CMeshNode& node) {
    if (CColTriangle* t = node.GetTriangle()) t->m_flag = static_cast<uint8_t>(t->m_flag & ~kTriOpen);
}

bool NotReached(const CMeshNode& node) {
    const CColTriangle* t = node.GetTriangle();
    return t != nullptr && (t->m_flag & kTriNotReached) != 0;
}

float Distance2D(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

int OwnerModelIndex(const CMeshNode& node) { return GetOwnerEntity(node.m_pColModel->m_pOwner)->m_nModelIndex; }

}  // namespace

// Makes a search root: no parent, no entry edge, depth 0. A default-constructed node has depth 1,
// so roots go through this overload for their neighbours to count as depth 1.
CMeshSearchNode& CMeshSearchNode::operator=(const CMeshNode& node) {
    m_pColModel = node.m_pColModel;
    m_iTriIdx = node.m_iTriIdx;
    m_Point = node.m_Point;
    m_fCost = 0.0f;
    m_fEstimate = 0.0f;
    m_pParent = nullptr;
    m_iEntryLink = -1;
    m_iDepth = 0;
    return *this;
}

CNavigablePathFinder& CNavigablePathFinder::Get() {
    static CNavigablePathFinder* finder = [] {
        auto* f = new CNavigablePathFinder;
        f->m_pNodePool = new CMeshSearchNode[kNodePoolSize];
        return f;
    }();
    return *finder;
}

// Reading the limit also clears the override, so it serves one search. An override of 0 is a real
// limit; only negative values mean the default of 50.
int CNavigablePathFinder::TakeDepthLimit() {
    const int limit = m_iOverrideDepth >= 0 ? m_iOverrideDepth : kMaxDepth;
    m_iOverrideDepth = -1;
    return limit;
}

void CNavigablePathFinder::ResetNodePool() {
    for (int i = m_iNodePoolIndex - 1; i >= 0; --i) {
        // The mark is undone before Clear, which wipes the model and triangle index needed to find
        // it.
        MarkUnreached(m_pNodePool[i]);
        m_pNodePool[i].Clear();
    }
    m_iNodePoolIndex = 0;
    m_iNumOpen = 0;
}

// Copies the candidate into the pool, since parents are linked by address and the caller's node is
// a local. Null means 200 nodes are open or 1000 slots are used; the triangle then stays unmarked.
CMeshSearchNode* CNavigablePathFinder::AddToOpenNodes(const CMeshSearchNode& node) {
    if (m_iNumOpen >= kMaxOpenNodes || m_iNodePoolIndex >= kNodePoolSize) return nullptr;
    CMeshSearchNode* slot = &m_pNodePool[m_iNodePoolIndex++];
    *slot = node;
    MarkReached(*slot);
    m_OpenNodes[m_iNumOpen++] = slot;
    return slot;
}

CMeshSearchNode* CNavigablePathFinder::TakeOpenNode(int i) {
    CMeshSearchNode* node = m_OpenNodes[i];
    // The last entry fills the gap, so an index found before this call may name another node after
    // it.
    m_OpenNodes[i] = m_OpenNodes[--m_iNumOpen];
    return node;
}

// Scans from the end with a strict comparison: totals 7, 5, 5 give index 2, while a tie with slot
// 0 goes to slot 0.
int CNavigablePathFinder::GetCheapestOpenNodeIdx() const {
    if (m_iNumOpen == 0) return -1;
    int best = 0;
    for (int i = m_iNumOpen - 1; i >= 1; --i) {
        if (m_OpenNodes[i]->Total() < m_OpenNodes[best]->Total()) best = i;
    }
    return best;
}

int CNavigablePathFinder::GetClosestOpenNodeIdx(const CVector& point) const {
    if (m_iNumOpen == 0) return -1;
    int best = 0;
    float bestDist = Distance2D(m_OpenNodes[0]->m_Point, point);
    for (int i = m_iNumOpen - 1; i >= 1; --i) {
        const float d = Distance2D(m_OpenNodes[i]->m_Point, point);
        if (d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// Prices the step from parent to nb, whose point becomes the middle of the edge between them. A
// parent cost of 10, a step of 3 and 12 left to the goal give a total of 25.
bool CNavigablePathFinder::InitToSucceed(CMeshSearchNode& nb, CMeshSearchNode& parent, const CVector& goal) const {
    nb.m_pParent = &parent;
    const int entry = nb.FindEntryLinkIdx(parent);
    // A one-way link is not walked back along a path.
    if (entry < 0) return false;
    nb.m_iEntryLink = static_cast<int16_t>(entry);
    nb.m_iDepth = static_cast<uint8_t>(parent.m_iDepth + 1);
    CVector a, b;
    if (!nb.m_pColModel->GetTriLinkPoints(a, b, nb.m_iTriIdx, entry)) return false;
    nb.m_Point = (a + b) * 0.5f;
    nb.m_fCost = parent.m_fCost + (nb.m_Point - parent.m_Point).Magnitude();
    nb.m_fEstimate = (goal - nb.m_Point).Magnitude();
    // Entering type 5 from another type turns that 25 into 30. The surcharge sits in the estimate,
    // not the cost, so successors do not inherit it.
    if (nb.GetSurfaceType() == kSurfaceUphillOnRequest && parent.GetSurfaceType() != kSurfaceUphillOnRequest) {
        nb.m_fEstimate += kType5Penalty;
    }
    return true;
}

// Opens the neighbours not yet reached. Triangles are marked on opening, so each keeps the first
// parent that reached it even if a cheaper way turns up later. False means the open list or the
// pool is full.
bool CNavigablePathFinder::GenerateSuccessors(CMeshSearchNode& node) {
    for (int k = 0; k < 3; ++k) {
        if (k == node.m_iEntryLink) continue;
        CMeshSearchNode nb;
        if (!node.GetSuccessor(nb, k, m_iTravelFlags, m_iSurfaceType)) continue;
        if (!InitToSucceed(nb, node, m_GoalPoint) || !NotReached(nb)) continue;
        if (AddToOpenNodes(nb) == nullptr) return false;
    }
    return true;
}

// Expands the cheapest open node each round. The pool is left filled on return because the parent
// chain lives in it; Run empties it.
bool CNavigablePathFinder::FindMeshPath() {
    m_iNumOpen = 0;
    m_pNodePool[0] = static_cast<const CMeshNode&>(m_Start);
    m_iNodePoolIndex = 1;
    MarkReached(m_pNodePool[0]);
    const int limit = TakeDepthLimit();
    CMeshSearchNode* current = &m_pNodePool[0];
    CMeshSearchNode* closest = nullptr;
    // This is a squared distance: a triangle 1000 units or more from the goal never counts as
    // closest, nor does one without a place in the world, which reports 1e12.
    float best = 1000000.0f;
    for (;;) {
        const float d = current->GetDistanceSqr(m_GoalPoint);
        if (d < best) {
            best = d;
            closest = current;
        }
        if (*current == m_Goal) {
            // The goal is added as a node of its own after this triangle. With the limit at 50,
            // depth 48 makes 49 nodes plus the goal, just what a path holds; depth 49 falls back
            // to a partial path.
            if (current->m_iDepth >= limit - 1) break;
            m_Goal.m_pParent = current;
            m_pPath->m_iResult = kCompletePath;
            return true;
        }
        ClearOpen(*current);
        if (!GenerateSuccessors(*current)) break;
        const int next = GetCheapestOpenNodeIdx();
        // The cheapest node alone decides: once it lies too deep, the search ends without trying
        // shallower but dearer ones.
        if (next < 0 || m_OpenNodes[next]->m_iDepth >= limit) break;
        current = TakeOpenNode(next);
    }
    if (closest != nullptr && closest != &m_pNodePool[0]) {
        m_Goal = *closest;
        m_pPath->m_iResult = kPartialPath;
        return true;
    }
    m_pPath->m_iResult = kNoPath;
    return false;
}

// Spreads outward from the node and tests up to 300 triangles, the starting one first, so a node
// already on the type is its own answer.
bool CNavigablePathFinder::SearchClosestOnSurfaceType(CMeshNode& out, const CMeshNode& from, uint8_t surfaceType) {
    const int limit = TakeDepthLimit();
    m_iNumOpen = 0;
    m_pNodePool[0] = from;
    m_iNodePoolIndex = 1;
    MarkReached(m_pNodePool[0]);
    CMeshSearchNode* current = &m_pNodePool[0];
    const CVector goal = m_GoalPoint;
    // InitToSucceed measures estimates to m_GoalPoint, so the path query's goal is set aside here
    // and put back after the loop.
    m_GoalPoint = from.m_Point;
    bool found = false;
    for (int step = 0; step < kMaxSurfaceSteps; ++step) {
        if (current->GetSurfaceType() == surfaceType) {
            found = true;
            break;
        }
        ClearOpen(*current);
        GenerateSuccessors(*current);
        const int next = GetClosestOpenNodeIdx(from.m_Point);
        if (next < 0 || m_OpenNodes[next]->m_iDepth >= limit) break;
        current = TakeOpenNode(next);
    }
    m_GoalPoint = goal;
    if (found) {
        // The triangle lies in model space, so the point is taken there and the result brought
        // back. This must precede ResetNodePool, which clears current.
        CMatrix toWorld = Service::OwnerTransform(*GetOwnerEntity(current->m_pColModel->m_pOwner));
        const CVector local = Multiply4x3(Invert(toWorld), from.m_Point);
        CVector closest;
        Service::Get2DDistanceToTriangle(local, *current->m_pColModel, current->m_iTriIdx, closest);
        out = CMeshNode(current->m_pColModel, current->m_iTriIdx, Multiply4x3(toWorld, closest));
    }
    ResetNodePool();
    if (!found && m_pPath != nullptr) m_pPath->m_iResult = kNoPath;
    return found;
}

// May be called while a path query is being prepared, as it restores that query's flags and
// surface type. It must not run during an expansion, because it reuses the pool from slot 0.
bool CNavigablePathFinder::FindClosestNodeOnSurfaceType(CMeshNode& out, const CMeshNode& from, uint8_t surfaceType,
                                                        uint8_t travelFlags) {
    CNavigablePathFinder& f = Get();
    if (from.GetTriangle() == nullptr || !from.IsOnMesh()) return false;
    const uint8_t flags = f.m_iTravelFlags, surface = f.m_iSurfaceType;
    f.m_iTravelFlags = travelFlags;
    f.m_iSurfaceType = surfaceType;
    const bool found = f.SearchClosestOnSurfaceType(out, from, surfaceType);
    f.m_iTravelFlags = flags;
    f.m_iSurfaceType = surface;
    return found;
}

bool CNavigablePathFinder::Run(CNavigablePath* path, const CMeshNode& startNode, const CMeshNode& goalNode,
                               bool startCostly, bool goalCostly, const CVector& offMeshGoal) {
    CMeshNode start = startNode, goal = goalNode;
    if (m_iSurfaceType != 0) {
        if (start.GetSurfaceType() != m_iSurfaceType &&
            !FindClosestNodeOnSurfaceType(start, startNode, m_iSurfaceType, m_iTravelFlags)) {
            return false;
        }
        if (goal.GetSurfaceType() != m_iSurfaceType) {
            if (!FindClosestNodeOnSurfaceType(goal, goalNode, m_iSurfaceType, m_iTravelFlags)) return false;
            m_GoalPoint = goal.m_Point;
        }
    }
    if (!Service::GetIsLinked(OwnerModelIndex(start), OwnerModelIndex(goal))) return false;
    if (goalCostly) m_bCheckDisc = false;
    m_Start = start;
    m_Goal = goal;
    // A clear line needs no triangles in between, so the goal alone makes the path, plus the
    // flagged ends.
    if (Service::ClearLineFromNodeToNode(start, goal, m_iTravelFlags, m_iSurfaceType, m_bCheckDisc, m_pType5Entry)) {
        path->m_iResult = kCompletePath;
        if (goalCostly) path->PushNode(CMeshNode(nullptr, -1, offMeshGoal));
        path->PushNode(goal);
        if (startCostly) path->PushNode(start);
        return true;
    }
    if (!FindMeshPath()) {
        ResetNodePool();
        return false;
    }
    path->RecoverPath(&m_Goal);
    ResetNodePool();
    // The start goes on first: if that fills the path, AddNodeFront adds nothing and the extra
    // goal point is left out.
    if (startCostly) path->PushNode(start);
    if (goalCostly) path->AddNodeFront(CMeshNode(nullptr, -1, offMeshGoal));
    return true;
}

void CNavigablePathFinder::InitPathFind(CNavigablePath* path, const CVector& from, const CVector& to,
                                        uint8_t travelFlags, int depthLimit, uint8_t surfaceType, bool checkDisc,
                                        CMeshNode* type5Entry) {
    m_pPath = path;
    path->ClearPath();
    path->m_iResult = kNoPath;
    m_StartPoint = from;
    m_GoalPoint = to;
    SetOverrideMaxDepth(depthLimit);
    m_iTravelFlags = travelFlags;
    m_iSurfaceType = surfaceType;
    m_bCheckDisc = checkDisc;
    m_pType5Entry = type5Entry;
}

bool CNavigablePathFinder::FindPath(CNavigablePath* path, const CVector& from, const CVector& to, uint8_t travelFlags,
                                    CWalkableMeshCache* cache, int depthLimit, uint8_t surfaceType, bool checkDisc,
                                    CMeshNode* type5Entry) {
    return Get().InitFromPoints(path, from, to, travelFlags, cache, depthLimit, surfaceType, checkDisc, type5Entry);
}

bool CNavigablePathFinder::InitFromPoints(CNavigablePath* path, const CVector& from, const CVector& to,
                                          uint8_t travelFlags, CWalkableMeshCache* cache, int depthLimit,
                                          uint8_t surfaceType, bool checkDisc, CMeshNode* type5Entry) {
    StepStages::Scope timing(StepStages::kNavigation);
    if (path == nullptr) return false;
    InitPathFind(path, from, to, travelFlags, depthLimit, surfaceType, checkDisc, type5Entry);
    CWalkableMeshCache goalCache;
    CMeshNode goal, start;
    bool goalCostly = false, startCostly = false;
    bool ok = Service::GetMeshNodeFromPoint(to, goal, &goalCache, &goalCostly) && !goal.IsBlocked();
    // A goal on type 6 is exchanged for a near triangle of type 0, and m_GoalPoint moves with it
    // so that estimates aim at the new place. The extra flags last for this search only.
    if (ok && goal.GetSurfaceType() == kSurfaceNeverUphill) {
        CMeshNode moved;
        ok = FindClosestNodeOnSurfaceType(moved, goal, 0,
                                          static_cast<uint8_t>(travelFlags | kTravelKeepSurfaceType |
                                                               kTravelLeaveType6Downhill));
        goal = moved;
        m_GoalPoint = moved.m_Point;
    }
    ok = ok && Service::GetMeshNodeFromPoint(from, start, cache, &startCostly);
    const bool found = ok && Run(path, start, goal, startCostly, goalCostly, to);
    // A straight-line path never takes the depth limit, so an unused override is cleared before it
    // can reach the next query.
    m_iOverrideDepth = -1;
    return found;
}

bool CNavigablePathFinder::FindPath(CNavigablePath* path, const CMeshNode& from, const CMeshNode& to,
                                    uint8_t travelFlags, int depthLimit, uint8_t surfaceType, bool checkDisc,
                                    CMeshNode* type5Entry) {
    StepStages::Scope timing(StepStages::kNavigation);
    CNavigablePathFinder& f = Get();
    if (path == nullptr) return false;
    f.InitPathFind(path, from.m_Point, to.m_Point, travelFlags, depthLimit, surfaceType, checkDisc, type5Entry);
    const bool found = from.GetTriangle() != nullptr && to.GetTriangle() != nullptr && from.IsOnMesh() &&
                       to.IsOnMesh() && f.Run(path, from, to, false, false, to.m_Point);
    f.m_iOverrideDepth = -1;
    return found;
}

// Tries a straight dash away from the threat, then a search that favours distance from the start.
// With the threat at (0,0,0), the start at (3,4,0) and a fleeDistance of 20, the dash aims at
// (15,20,0).
bool CNavigablePathFinder::FindPathAwayFrom(CNavigablePath* path, const CVector& from, const CVector& threat,
                                            float safeDistance, float fleeDistance, uint8_t travelFlags,
                                            CMeshNode* type5Entry) {
    StepStages::Scope timing(StepStages::kNavigation);
    CNavigablePathFinder& f = Get();
    if (path == nullptr) return false;
    f.m_pPath = path;
    path->ClearPath();
    path->m_iResult = kNoPath;
    const int limit = f.TakeDepthLimit();
    f.m_iTravelFlags = travelFlags;
    f.m_iSurfaceType = 0;
    f.m_pType5Entry = type5Entry;
    CMeshNode start;
    bool startCostly = false;
    if (!Service::GetMeshNodeFromPoint(from, start, nullptr, &startCostly)) return false;
    const float dT = Distance2D(threat, start.m_Point);
    CVector away = start.m_Point - threat;
    const float awayLen = away.Magnitude();
    if (awayLen > 0.0f) away = away / awayLen;
    const CVector goalPoint = start.m_Point + away * fleeDistance;
    CMeshNode goal;
    CWalkableMeshCache goalCache;
    if (Service::GetMeshNodeFromPoint(goalPoint, goal, &goalCache, nullptr) &&
        Service::ClearLineFromNodeToNode(goal, start, travelFlags, 0, true, type5Entry)) {
        path->m_iResult = kCompletePath;
        path->PushNode(goal);
        if (startCostly) path->PushNode(start);
        return true;
    }
    f.m_Start = start;
    f.m_Goal = start;
    // With the start as goal point, estimates grow with distance from the start, so the loop below
    // picks the largest instead of the smallest.
    f.m_GoalPoint = start.m_Point;
    f.m_iNumOpen = 0;
    f.m_pNodePool[0] = start;
    f.m_iNodePoolIndex = 1;
    MarkReached(f.m_pNodePool[0]);
    CMeshSearchNode* current = &f.m_pNodePool[0];
    CMeshSearchNode* farThreat = nullptr;
    CMeshSearchNode* farStart = nullptr;
    // A node must beat the threat's own distance to raise reach. With the threat 5 away and a
    // fleeDistance of 20, an estimate of 3 is passed over, 6 raises reach to 6, and 20 ends the
    // loop.
    float reach = dT;
    float bestThreat2 = dT * dT;
    bool first = true;
    while (reach < fleeDistance) {
        ClearOpen(*current);
        if (!f.GenerateSuccessors(*current) || f.m_iNumOpen == 0) break;
        int pick = 0;
        if (first) {
            // From the start: the way that leads most directly away.
            float bestDot = -2.0f;
            for (int i = f.m_iNumOpen - 1; i >= 0; --i) {
                CVector dir = f.m_OpenNodes[i]->m_Point - start.m_Point;
                const float len = dir.Magnitude();
                if (len > 0.0f) dir = dir / len;
                const float dot = DotProduct(dir, away);
                // Any direction beats the initial -2, even one straight towards the threat at -1,
                // so a dead end still yields a pick.
                if (dot > bestDot) {
                    bestDot = dot;
                    pick = i;
                }
            }
            first = false;
        } else {
            for (int i = f.m_iNumOpen - 1; i >= 1; --i) {
                if (f.m_OpenNodes[i]->m_fEstimate > f.m_OpenNodes[pick]->m_fEstimate) pick = i;
            }
        }
        CMeshSearchNode* n = f.m_OpenNodes[pick];
        if (n->m_iDepth >= limit) break;
        const float threat2 = (n->m_Point - threat).MagnitudeSqr();
        if (threat2 > bestThreat2) {
            bestThreat2 = threat2;
            farThreat = n;
        }
        if (n->m_fEstimate > reach) {
            reach = n->m_fEstimate;
            farStart = n;
        }
        if (farThreat != farStart && bestThreat2 > safeDistance * safeDistance) {
            farStart = farThreat;
            break;
        }
        current = f.TakeOpenNode(pick);
    }
    if (farStart == nullptr) {
        path->m_iResult = kNoPath;
        f.ResetNodePool();
        return false;
    }
    // Set before the pushes, which can lower it. A node at depth 49 gives 50 nodes, so pushing the
    // start as well drops the far end and makes the path partial.
    path->m_iResult = kCompletePath;
    f.m_Goal = *farStart;
    path->RecoverPath(&f.m_Goal);
    if (startCostly) path->PushNode(start);
    f.ResetNodePool();
    return true;
}

bool CNavigablePathFinder::CanGetToTarget(const CVector& from, const CVector& to, int travelFlags, CNavigablePath* path,
                                          float tolerance) {
    MARROWFEN_TRACE("CNavigablePathFinder::CanGetToTarget", travelFlags);
    CMeshNode a, b;
    CWalkableMeshCache ca, cb;
    bool costlyA = false, costlyB = false;
    if (!Service::GetMeshNodeFromPoint(from, a, &ca, &costlyA) || !Service::GetMeshNodeFromPoint(to, b, &cb, &costlyB)) {
        return false;
    }
    return CanGetToTarget(a, b, travelFlags, path, tolerance);
}

// Judges by the stored result, as FindPath also returns true for a partial path. With a null path
// the nodes land in the finder's own, where the next such call overwrites them.
bool CNavigablePathFinder::CanGetToTarget(const CMeshNode& from, const CMeshNode& to, int travelFlags,
                                          CNavigablePath* path, float) {
    if (path == nullptr) path = GetDefaultPath();
    FindPath(path, from, to, static_cast<uint8_t>(travelFlags), kMaxDepth, 0, true, nullptr);
    return path->m_iResult == kCompletePath;
}

}  // namespace NPathFinding

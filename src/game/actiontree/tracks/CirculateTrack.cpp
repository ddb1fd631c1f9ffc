/*
 * Walks a ped along a graph of path nodes without a fixed end. Begin picks a start node through
 * InitCurrentNode; each Update asks GetTarget for a point and hands it to DoMovement, and
 * GetTarget calls SwitchNodes once the ped is near the current node. WanderTrack also saves its
 * node and heading in the ped's memory, where InitCurrentNode looks first, so a later Begin can
 * pick the walk up again.
 */
#include "game/actiontree/tracks/CirculateTrack.h"

#include <cmath>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/Objective.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"

namespace {

constexpr float kCirculatePi = 3.14159265f;

// The horizontal unit vector from `from` to `to`; zero when they meet.
CVector FlatUnit(const CVector& from, const CVector& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    return d > 0.0f ? CVector(dx / d, dy / d, 0.0f) : CVector(0.0f, 0.0f, 0.0f);
}

// Whether a walk over the walkable mesh reaches the path node.
bool CanWalkTo(const CVector& from, const CPathNode* node) {
    return node != nullptr &&
           NPathFinding::CNavigablePathFinder::CanGetToTarget(from, node->GetCoors(), 0, nullptr, 0.3f);
}

}  // namespace

const StoredLayout WanderTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, WanderTrack::kStoredSize};
ActionTreeName WanderTrack::m_MembersClassName("WanderTrack");

CPed* CirculateTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

// Returns true even without a start node, because Update tries again later. The context must be
// stored first, since OwnerPed reads it.
bool CirculateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pPreviousNode = m_pCurrentNode = nullptr;
    m_nFailures = 0;
    m_fReachDistance = 3.0f;
    InitCurrentNode();
    return true;
}

// Searches from narrow to wide: the remembered node, then 30 units around the saved heading, then
// 70 at a wider angle, then practically anywhere. If no node turns up it still returns true, and
// Update then returns false for want of a current node.
bool CirculateTrack::InitCurrentNode() {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    PedMemory& memory = *ped->GetPedMemory();
    const CVector at = ped->GetPosition();
    const uint8_t type = static_cast<uint8_t>(GetGraphType());
    CPathFind& paths = CPathFind::getInstance();

    CPathNode* candidate = memory.m_pWanderNode;
    if (candidate == nullptr) {
        const CVector heading = memory.m_vecWanderDirection;
        candidate = paths.FindNodeClosestToCoors(ped, at, heading, kCirculatePi / 4.0f, type, 30.0f, false, false,
                                                 false, false);
        if (candidate == nullptr)
            candidate = paths.FindNodeClosestToCoors(ped, at, heading, 2.0944f, type, 70.0f, false, false, false,
                                                     false);
        if (candidate == nullptr)
            candidate = paths.FindNodeClosestToCoors(ped, at, type, 1.0e6f, false, false, false, false);
    }
    if (candidate != nullptr) {
        CPathNode* tried = candidate;
        bool reachable = CanWalkTo(at, candidate);
        if (!reachable && type == 0) {
            // A rider stranded off the road walks to the pavement first.
            tried = paths.FindNodeClosestToCoors(ped, at, 1, 1.0e6f, false, false, false, false);
            reachable = tried != nullptr && CanWalkTo(at, tried);
            if (!reachable && tried == nullptr) tried = candidate;
        }
        if (!reachable) {
            // The heading runs from the refused node to the ped and the remembered node is
            // dropped, so the next attempt starts its search the other way.
            memory.m_vecWanderDirection = FlatUnit(tried->GetCoors(), at);
            memory.m_pWanderNode = nullptr;
            ++m_nFailures;
            return false;
        }
        SetCurrentNode(tried);
        m_nFailures = 0;
    }
    if (m_pCurrentNode != nullptr && m_pPreviousNode == nullptr) {
        // Start as if coming from the neighbour on the ped's side.
        const CVector away = FlatUnit(m_pCurrentNode->GetCoors(), at);
        // These are unit vectors, so with the ped due east of the node an eastern neighbour scores
        // 1 and a northern one 0. A ped standing exactly on the node scores 0 for each, and the
        // first neighbour wins.
        float best = -1.0f;
        for (int i = 0; i < m_pCurrentNode->GetNumLinks(); ++i) {
            CPathNode* n = m_pCurrentNode->GetNthAdjacentNode(i);
            if (n == nullptr) continue;
            const float dot = DotProduct(FlatUnit(m_pCurrentNode->GetCoors(), n->GetCoors()), away);
            if (dot > best) {
                best = dot;
                m_pPreviousNode = n;
            }
        }
    }
    return true;
}

// Draws a second time only when the first node drawn cannot be walked to; no first node at all
// fails at once. On failure both nodes stay as they were.
bool CirculateTrack::SwitchNodes() {
    CPed* ped = OwnerPed();
    if (ped == nullptr || m_pCurrentNode == nullptr) return false;
    const CVector at = ped->GetPosition();
    CPathNode* next = m_pCurrentNode->GetRandomAdjacentNode(m_pPreviousNode, ped);
    if (next == nullptr || !CanWalkTo(at, next)) {
        CPathNode* refused = next;
        next = refused != nullptr ? m_pCurrentNode->GetRandomAdjacentNode(refused, ped) : nullptr;
        if (next == nullptr || next == refused || !CanWalkTo(at, next)) {
            ++m_nFailures;
            return false;
        }
    }
    m_nFailures = 0;
    SetCurrentNode(next);
    return true;
}

void CirculateTrack::SetCurrentNode(CPathNode* node) {
    m_pPreviousNode = m_pCurrentNode;
    m_pCurrentNode = node;
}

bool CirculateTrack::GetTarget(CVector& out) {
    CPed* ped = OwnerPed();
    if (ped == nullptr || m_pCurrentNode == nullptr) return false;
    const CVector at = ped->GetPosition();
    const CVector c = GetVectorFromNode(m_pCurrentNode);
    const float wC = 0.1f * m_pCurrentNode->m_nWidth;
    if (m_pPreviousNode == nullptr) {
        out = c;
        const float dx = c.x - at.x, dy = c.y - at.y;
        if (dx * dx + dy * dy < (wC + m_fReachDistance) * (wC + m_fReachDistance)) return SwitchNodes();
        return true;
    }
    const CVector q = GetVectorFromNode(m_pPreviousNode);
    const float wQ = 0.1f * m_pPreviousNode->m_nWidth;
    const float k = ped->IsInVehicle() ? 12.0f : 3.0f;
    // On foot at speed 0.3 with zero widths this is 0.9 + 1 + 3 = 4.9 units; in a vehicle it is
    // 7.6.
    const float ahead = GetSpeed() * k + 1.0f + m_fReachDistance + 0.5f * (wQ + wC);
    // The ped's place along the segment, then `ahead` further on.
    const float sx = c.x - q.x, sy = c.y - q.y, sz = c.z - q.z;
    const float len2 = sx * sx + sy * sy;
    float t = 1.0f;
    if (len2 > 0.0f) {
        const float len = std::sqrt(len2);
        // With a segment 20 long, the ped 10 along it and `ahead` at 4.9, t is 0.5 + 0.245 =
        // 0.745. Nodes at the same spot skip the division and keep t at 1, which counts as
        // arrival.
        t = ((at.x - q.x) * sx + (at.y - q.y) * sy) / len2 + ahead / len;
    }
    const float clamped = t > 1.0f ? 1.0f : t;
    out = CVector(q.x + sx * clamped, q.y + sy * clamped, q.z + sz * clamped);
    // The point is already written, so this update still steers for the old node and the new
    // segment takes effect with the next.
    if (t >= 1.0f) return SwitchNodes();
    return true;
}

bool CirculateTrack::Update(float) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    if (m_pCurrentNode == nullptr) {
        if (!ped->CheckInterval(8)) return true;
        // A refused start node keeps the track running, and the search repeats at the ped's
        // interval.
        if (!InitCurrentNode() && m_nFailures != 0) {
            ++m_nFailures;
            return true;
        }
    }
    if (m_pCurrentNode == nullptr) return false;
    if (m_pCurrentNode->GetSwitchedOff()) {
        ped->FlagToDestroyWhenNextProcessed();
        return false;
    }
    CVector target;
    if (!GetTarget(target)) return false;
    // When steering fails another neighbour is tried, and the result is false only if that fails
    // too.
    return DoMovement(target) || SwitchNodes();
}

// WanderTrack

bool WanderTrack::Begin(ActionContext* context) {
    m_fSpeed = 0.3f;
    if (CPed* ped = conditionpeds::Ped(context)) {
        // The kind must be tested before the cast; other objectives leave 0.3. The ped comes from
        // the argument because m_pContext is not set until the base Begin.
        const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
        if (current != nullptr && current->GetKind() == kObjectiveWander)
            m_fSpeed = static_cast<const WanderObjective*>(current)->m_fSpeed;
    }
    return CirculateTrack::Begin(context);
}

CVector WanderTrack::GetVectorFromNode(CPathNode* node) {
    const CPed* ped = OwnerPed();
    return CPathFind::TakeWidthIntoAccountForWandering(node, ped != nullptr ? ped->m_nRandomSeed : 0);
}

bool WanderTrack::DoMovement(CVector target) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(target, 0x21C, m_fSpeed, 0.3f, nullptr, 0);
    // Only a target that steering accepted is remembered. The node saved may already be the next
    // one, since GetTarget can switch first.
    if (moving) {
        PedMemory& memory = *ped->GetPedMemory();
        memory.m_vecWanderDirection = FlatUnit(ped->GetPosition(), target);
        memory.m_pWanderNode = m_pCurrentNode;
    }
    return moving;
}

/*
 * Drives a ped along a world path frame by frame, either following it or fleeing along it on a
 * bike. Begin clears the walk state and then loads the saved one from the ped's objective; Update
 * tests whether the current node is reached, tells the script, steps to the next node and steers;
 * End writes the state back. Two positions are tracked at once: the current node, which steering
 * aims at and which may run ahead, and the notify node, the next corner the script has yet to hear
 * about. NotifyScript closes the gap between them before it reports a node.
 */
#include "game/actiontree/tracks/PathTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/Line.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

const StoredField kFollowPathFields[] = {AT_STORED_FIELD(FollowPathTrack, m_nData, 108, S32)};

constexpr float kPathPi = 3.14159265358979f;
constexpr int kPathSightFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
constexpr int kObjectiveKindFourteen = 14;

// The horizontal unit vector from a to b; zero when they stand on one spot.
CVector PathFlatUnit(const CVector& a, const CVector& b) {
    CVector d(b.x - a.x, b.y - a.y, 0.0f);
    const float m = std::sqrt(d.x * d.x + d.y * d.y);
    return m > 0.0f ? CVector(d.x / m, d.y / m, 0.0f) : CVector(0.0f, 0.0f, 0.0f);
}

// Takes its vector by value, so the caller's copy is left alone. Unlike PathFlatUnit it keeps the
// vertical part.
CVector PathUnit(CVector v) {
    v.Normalize();
    return v;
}

float PathFlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool HasPointActions(const WorldPathPoint* p) { return p != nullptr && p->m_pActions != nullptr && p->m_pActions->GetSize() > 0; }

float PathClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

AT_DERIVED_TRACK_LAYOUT(FollowPathTrack, Track, kFollowPathFields);
const StoredLayout FleeOnPathOnBikeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                         FleeOnPathOnBikeTrack::kStoredSize};
ActionTreeName FollowPathTrack::m_MembersClassName("FollowPathTrack");
ActionTreeName FleeOnPathOnBikeTrack::m_MembersClassName("FleeOnPathOnBikeTrack");

// ---- the walk state ----

CPed* PathTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

const Path* PathTrack::GetPath() const { return PathManager::GetPath(m_nPathId); }

// Doubles as the range test for the walk: a missing path and an index off either end both give
// null, which callers check before they use a node.
const WorldPathPoint* PathTrack::Point(int node) const {
    const Path* path = GetPath();
    if (path == nullptr || node < 0 || node >= path->Size()) return nullptr;
    return path->GetPoint(node);
}

// Puts the walk in its starting state. The derived Begin methods call this before InitFromPed; the
// other way round it would wipe the state just loaded.
bool PathTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nWaitUntil = 0;
    m_nCurrentNode = 0;
    m_nPreviousNode = -1;
    m_nPathId = -1;
    m_nActionIndex = 0;
    m_nPathMode = kLoop;
    m_nDirection = 1;
    m_nNotifyNode = -1;
    return true;
}

// The follow objective is looked for first, so its record is the one used if the ped has both
// kinds. The pointer reaches into the objective itself and must not be kept past its removal.
PedPathInfo* PathTrack::PathRecord(CPed* ped) {
    if (ped == nullptr) return nullptr;
    if (auto* follow = ped->m_ObjectiveQueue.Find<FollowPathObjective>()) return &follow->m_PathInfo;
    if (auto* flee = ped->m_ObjectiveQueue.Find<FleeOnPathOnBikeObjective>()) return &flee->m_PathInfo;
    return nullptr;
}

// The previous node is not part of the record, so a resumed walk starts with it at -1 and
// GetSmoothedTarget has to pick a segment afresh. Without a record the defaults from Begin stand.
void PathTrack::InitFromPed() {
    const PedPathInfo* record = PathRecord(OwnerPed());
    if (record == nullptr) return;
    m_nPathId = record->m_nPathIndex;
    m_nCurrentNode = record->m_nPointIndex;
    m_nPathMode = record->m_nFollowMode;
    m_nDirection = record->m_nDirection;
    m_nWaitUntil = static_cast<uint32_t>(record->m_nSavedCounter);
}

void PathTrack::DumpToPed() {
    PedPathInfo* record = PathRecord(OwnerPed());
    if (record == nullptr) return;
    record->m_nPathIndex = m_nPathId;
    record->m_nPointIndex = m_nCurrentNode;
    record->m_vecSavedPosition = m_vecSaved;
    record->m_nFollowMode = m_nPathMode;
    record->m_nDirection = m_nDirection;
    record->m_nSavedCounter = static_cast<int32_t>(m_nWaitUntil);
}

bool PathTrack::IncNodeId(int& node) {
    const Path* path = GetPath();
    const int size = path != nullptr ? path->Size() : 0;
    if (size <= 0) return false;
    switch (m_nPathMode) {
    case kOneWay:
        if (node + 1 >= size) return false;
        ++node;
        return true;
    case kLoop:
        node = node + 1 >= size ? 0 : node + 1;
        return true;
    case kPingPong: {
        // On four points, node 3 with direction 1 gives 4, so the direction turns to -1 and the
        // walk goes to node 2. Node 0 with direction -1 gives -1 and goes to node 1.
        int next = node + m_nDirection;
        if (next >= size) {
            m_nDirection = -1;
            next = size - 2;
        } else if (next < 0) {
            next = 1;
            m_nDirection = 1;
        }
        // A path of one point has nowhere to turn to.
        if (next < 0 || next >= size) return false;
        node = next;
        return true;
    }
    case kStay:
        // Staying counts as success with the node unchanged, so callers that loop on this need
        // their own bound.
        return true;
    default:
        return false;
    }
}

// Decides who reports a node: one that must be reached is reported by Update through NodeReached,
// while the rest may be cut past and are reported by CheckNotifyNode. A looping path has no end,
// so there only actions or a wait make a node count.
bool PathTrack::ShouldReachNode(int node) const {
    const Path* path = GetPath();
    if (path == nullptr) return false;
    const WorldPathPoint* p = Point(node);
    if (HasPointActions(p) || (p != nullptr && p->m_fWaitTime > 0.0f)) return true;
    const int last = path->Size() - 1;
    if ((m_nPathMode == kOneWay || m_nPathMode == kStay) && node == last) return true;
    return m_nPathMode == kPingPong && (node == last || node == 0);
}

// Sets up the plane whose crossing counts as passing the node. A node that must be reached gets
// none, since Update reports it on arrival.
void PathTrack::SetNotifyNode(int prev, int node) {
    if (ShouldReachNode(node)) {
        m_nNotifyNode = -1;
        return;
    }
    int next = node;
    const WorldPathPoint* a = Point(node);
    // Steps a copy, so the walk itself does not move. Ping-pong end nodes have already returned
    // above, so the step does not turn the shared direction here.
    if (!IncNodeId(next) || a == nullptr || Point(next) == nullptr) {
        m_nNotifyNode = -1;
        return;
    }
    const CVector at = a->m_vecPosition;
    const CVector out = PathFlatUnit(at, Point(next)->m_vecPosition);
    m_vecNotifyPoint = at;
    m_nNotifyNode = node;
    // With no earlier point there is no corner to bisect, so the plane simply faces along the
    // first segment.
    const WorldPathPoint* before = prev == -1 ? nullptr : Point(prev);
    if (before == nullptr) {
        m_vecNotifyNormal = out;
        return;
    }
    const CVector in = PathFlatUnit(at, before->m_vecPosition);
    const CVector s = in + out;
    // Both units point away from the corner, so they cancel where the path runs nearly straight
    // on: in (-1, 0) and out (1, 0) sum to zero. No bisector can be taken from that, and the way
    // out serves as the normal.
    if (s.x * s.x + s.y * s.y < 0.05f) {
        // The path turns back on itself: the plane faces the way out.
        m_vecNotifyNormal = out;
        return;
    }
    // The sum lies along the bisector, so its perpendicular is the plane's normal, turned to face
    // the way out. For in (-1, 0) and out (0, 1) the sum is (-1, 1), the perpendicular (-0.707,
    // -0.707), and the flip makes it (0.707, 0.707).
    CVector normal = PathFlatUnit(CVector(0.0f, 0.0f, 0.0f), CVector(-s.y, s.x, 0.0f));
    if (DotProduct(normal, out) < 0.0f) normal = -normal;
    m_vecNotifyNormal = normal;
}

void PathTrack::IncNotifyNode(int node) {
    int next = node;
    if (IncNodeId(next))
        SetNotifyNode(node, next);
    else
        m_nNotifyNode = -1;
}

void PathTrack::CheckNotifyNode() {
    CPed* ped = OwnerPed();
    if (m_nNotifyNode == -1 || ped == nullptr) return;
    // Positive means the ped is still short of the plane. With normal (1, 0) and the corner at x =
    // 10, a ped at 8 gives 2 and waits, while one at 11 gives -1 and has passed; standing exactly
    // on the plane counts as passed.
    if (DotProduct(m_vecNotifyNormal, m_vecNotifyPoint - ped->GetPosition()) > 0.0f) return;
    const int notify = m_nNotifyNode;
    NotifyScript(notify);
    NotifyScriptExitNode(notify);
    IncNotifyNode(notify);
}

void PathTrack::NotifyScript(int node) {
    // Catch up on corners passed without being told; a path has no more
    // corners than points, so a stay path cannot hold this here.
    const Path* path = GetPath();
    for (int guard = path != nullptr ? path->Size() : 0; guard > 0 && m_nNotifyNode != node && m_nNotifyNode != -1;
         --guard) {
        const int notify = m_nNotifyNode;
        // This call asks for the notify node itself, so its own catch-up loop does not run and the
        // recursion goes one level deep.
        NotifyScript(notify);
        NotifyScriptExitNode(notify);
        IncNotifyNode(notify);
    }
    CPed* ped = OwnerPed();
    PedPathInfo* record = PathRecord(ped);
    if (record == nullptr) return;
    const int args[] = {static_cast<int>(ped->GetUniqueId()), m_nPathId, node};
    record->m_NodeReachedCallback.Call(args, 3, true);
}

void PathTrack::NotifyScriptExitNode(int node) {
    CPed* ped = OwnerPed();
    PedPathInfo* record = PathRecord(ped);
    if (record == nullptr) return;
    const int args[] = {static_cast<int>(ped->GetUniqueId()), m_nPathId, node};
    record->m_NodeLeftCallback.Call(args, 3, false);
}

void PathTrack::NotifyScriptPathPointAction() {
    CPed* ped = OwnerPed();
    PedPathInfo* record = PathRecord(ped);
    if (record == nullptr) return;
    // PerformWaitActions raises the action index before calling this, so the script counts from
    // one: the first action arrives as 1.
    const int args[] = {static_cast<int>(ped->GetUniqueId()), m_nPathId, m_nCurrentNode, m_nActionIndex};
    record->m_PointActionCallback.Call(args, 4, false);
}

// Aims at a point on the segment from the previous to the current node, some way ahead of the ped,
// so that corners are rounded rather than walked to. On a missing node it returns without writing
// out, so callers preset it.
void PathTrack::GetSmoothedTarget(CVector& out, CPed* ped, float speed) {
    const WorldPathPoint* a = Point(m_nCurrentNode);
    if (a == nullptr || ped == nullptr) return;
    // At the start of a walk a node that must be reached is headed for directly. Any other is
    // treated as already behind: it becomes the previous node and the segment to its successor is
    // used at once.
    if (m_nPreviousNode == -1) {
        if (ShouldReachNode(m_nCurrentNode)) {
            out = a->m_vecPosition;
            return;
        }
        SetNotifyNode(-1, m_nCurrentNode);
        m_nPreviousNode = m_nCurrentNode;
        IncNodeId(m_nCurrentNode);
        a = Point(m_nCurrentNode);
    }
    const WorldPathPoint* before = Point(m_nPreviousNode);
    if (a == nullptr || before == nullptr) return;
    const CVehicle* vehicle = ped->m_pMyVehicle.Get();
    const bool onBike = vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE;
    // The look-ahead grows with speed, and faster on a bike: a speed of 0.3 gives 3.9 units
    // without one and 6.6 on one.
    const float ahead = 3.0f + speed * (onBike ? 12.0f : 3.0f);
    float t = 0.0f;
    out = CLine(before->m_vecPosition, a->m_vecPosition).GetPosAtDistToPoint(ped->GetPosition(), ahead, t);
    // Once the point has run to the segment's end the next call works on the following segment.
    // The script is not told here; the notify node stays behind and is caught up later. Nodes that
    // must be reached hold the target until NodeReached accepts them.
    if (t >= 1.0f && !ShouldReachNode(m_nCurrentNode)) {
        m_nPreviousNode = m_nCurrentNode;
        IncNodeId(m_nCurrentNode);
    }
}

bool PathTrack::PastNode(CPed* ped, float distance) {
    // Applies to peds in a vehicle that are within 3 units of the node; for others the plain
    // radius in NodeReached decides alone.
    if (ped == nullptr || ped->m_pMyVehicle.Get() == nullptr || distance > 3.0f || ped->CheckInterval(2)) return false;
    const Path* path = GetPath();
    if (path == nullptr) return false;
    const int size = path->Size();
    int next = m_nCurrentNode;
    if (!IncNodeId(next)) return false;
    int before = 0;
    switch (m_nPathMode) {
    case kOneWay:
        before = m_nCurrentNode - 1;
        if (before < 0) return false;
        break;
    case kLoop:
        before = m_nCurrentNode - 1 < 0 ? size - 1 : m_nCurrentNode - 1;
        break;
    case kPingPong:
        // At an end node IncNodeId has just turned the direction, so this lands off the path and
        // the test gives up: node 3 of four points gives 3 - (-1) = 4.
        before = m_nCurrentNode - m_nDirection;
        if (before < 0 || before >= size) return false;
        break;
    default:
        return false;
    }
    const CVector c = Point(m_nCurrentNode)->m_vecPosition;
    const CVector u = PathUnit(Point(before)->m_vecPosition - c);
    const CVector v = PathUnit(Point(next)->m_vecPosition - c);
    const CVector w = PathUnit(ped->GetPosition() - c);
    return DotProduct(v, w) < DotProduct(u, w);
}

bool PathTrack::MoveAlong(CPed*) {
    // The exit goes out while the node index still names the node being left, and before
    // RemoveObjective can take away the record that holds the callback.
    NotifyScriptExitNode(m_nCurrentNode);
    m_nPreviousNode = m_nCurrentNode;
    const int old = m_nCurrentNode;
    if (IncNodeId(m_nCurrentNode)) {
        SetNotifyNode(old, m_nCurrentNode);
        return true;
    }
    // The path has ended: the walk is rewound to its first node and the objective dropped, and
    // callers see false.
    m_nCurrentNode = 0;
    RemoveObjective();
    return false;
}

// Writes the distance whether or not the node counts as reached, and FollowPathTrack::Update goes
// on to use it for braking. The ped must not be null.
bool PathTrack::NodeReached(CPed* ped, float& distance) {
    const WorldPathPoint* p = Point(m_nCurrentNode);
    const Path* path = GetPath();
    if (p == nullptr || path == nullptr) return false;
    distance = PathFlatDistance(ped->GetPosition(), p->m_vecPosition);
    const bool lastOfOneWay = m_nPathMode == kOneWay && m_nCurrentNode == path->Size() - 1;
    // Vehicles turn wide, so they get three times the radius: a reach distance of 0.5 becomes 1.5.
    // The last node of a one-way path keeps the plain radius because the ped is to stop there.
    const float factor = ped->m_pMyVehicle.Get() != nullptr && !lastOfOneWay ? 3.0f : 1.0f;
    const float radius = ped->GetPedMemory()->m_fPathNodeReachedDistance * factor;
    return distance < radius || PastNode(ped, distance);
}

// ---- following ----

void FollowPathTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nData = 0;
}

bool FollowPathTrack::Begin(ActionContext* context) {
    PathTrack::Begin(context);
    m_bPerformingActions = 0;
    InitFromPed();
    return true;
}

void FollowPathTrack::StandStill(const CVector& orientation) {
    CPed* ped = OwnerPed();
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return;
    // The x component holds the yaw in degrees and is turned into radians here, so 180 becomes pi.
    const CVector direction = CGeneral::GetHeadingVector(kPathPi * orientation.x / 180.0f);
    intention->m_IntentionVectors[0] = direction;
    intention->m_IntentionVectors[1] = direction;
    intention->m_fThrottle = 0.0f;
}

void FollowPathTrack::StandStill() {
    CPed* ped = OwnerPed();
    const WorldPathPoint* p = Point(m_nCurrentNode);
    if (ped == nullptr || p == nullptr) return;
    CVector orientation = p->m_vecYawPitchRoll;
    orientation.x += ped->m_pMyVehicle.Get() != nullptr ? 180.0f : -90.0f;
    StandStill(orientation);
}

// Runs one action per call. Update calls it on arrival and again as each wait lapses, so with two
// actions the first two calls run them and the third finds index 2, clears the state and moves on.
bool FollowPathTrack::PerformWaitActions() {
    const WorldPathPoint* p = Point(m_nCurrentNode);
    if (p == nullptr) return false;
    const int count = p->m_pActions != nullptr ? static_cast<int>(p->m_pActions->GetSize()) : 0;
    if (m_nActionIndex >= count) {
        m_bPerformingActions = 0;
        m_nWaitUntil = 0;
        m_nActionIndex = 0;
        return MoveAlong(OwnerPed());
    }
    const WorldPathPointAction* action = (*p->m_pActions)[m_nActionIndex];
    if (action != nullptr) {
        // Type 0 stops the ped and turns it to the action's yaw less 90 degrees; type 1 stops it
        // without turning. Other types leave the intention alone and just wait.
        if (action->m_nType == 0) {
            CVector orientation = action->m_vecOrientation;
            orientation.x -= 90.0f;
            StandStill(orientation);
        } else if (action->m_nType == 1) {
            CPed* ped = OwnerPed();
            if (ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr)
                intention->m_fThrottle = 0.0f;
        }
        // Wait times are stored in seconds and kept as an absolute game time, so 2.5 means 2500 ms
        // from now.
        m_nWaitUntil = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(1000.0f * action->m_fWaitTime);
    }
    ++m_nActionIndex;
    NotifyScriptPathPointAction();
    return true;
}

bool FollowPathTrack::Update(float) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    // A running wait comes before everything else, so neither node tests nor steering happen until
    // it lapses. What follows depends on its source: an action wait leads to the next action, a
    // plain point wait to the next node.
    if (m_nWaitUntil != 0) {
        if (CTimer::m_snTimeInMilliseconds <= m_nWaitUntil) return true;
        m_nWaitUntil = 0;
        if (m_bPerformingActions != 0) return PerformWaitActions();
        return MoveAlong(ped);
    }
    if (GetPath() == nullptr || Point(m_nCurrentNode) == nullptr) return false;
    CVehicle* vehicle = ped->m_pMyVehicle.Get();
    float distance = 0.0f;
    if (NodeReached(ped, distance)) {
        NotifyScript(m_nCurrentNode);
        const WorldPathPoint* p = Point(m_nCurrentNode);
        // Actions take precedence over the point's own wait time, which is not looked at when the
        // point has any.
        if (HasPointActions(p)) {
            m_bPerformingActions = 1;
            return PerformWaitActions();
        }
        if (p != nullptr && p->m_fWaitTime > 0.0f) {
            m_nWaitUntil = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(1000.0f * p->m_fWaitTime);
            StandStill();
            return true;
        }
        if (!MoveAlong(ped)) {
            if (vehicle != nullptr) StandStill();
            return false;
        }
    }
    const bool result = DoMovement();
    const Path* path = GetPath();
    if (vehicle != nullptr && path != nullptr && m_nPathMode == kOneWay && m_nCurrentNode == path->Size() - 1) {
        // Brake in time for the end of a one-way path.
        const CVector& v = vehicle->m_vecMoveSpeed;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        // The braking distance grows with speed: 18 units at 0.3 and 9.5 at 0.15. This follows
        // DoMovement, which can write the same intention vector and would otherwise replace the
        // zero.
        if (distance < 1.0f + 17.0f * (speed / 0.3f)) {
            if (ActionIntention* intention = ped->GetActionIntention()) {
                intention->m_IntentionVectors[0] = CVector(0.0f, 0.0f, 0.0f);
                intention->m_fThrottle = 0.0f;
            }
        }
    }
    return result;
}

bool FollowPathTrack::DoMovement() {
    CPed* ped = OwnerPed();
    if (ped == nullptr || GetPath() == nullptr) return false;
    const auto* objective = ObjectiveCast<FollowPathObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
    const float speed = ped->GetAdjustedSpeed(objective != nullptr ? objective->m_fSpeed : 0.3f);
    // Preset because GetSmoothedTarget may leave its output unwritten; the ped then aims at its
    // own position.
    CVector target = ped->GetPosition();
    GetSmoothedTarget(target, ped, speed);
    const PedTether& tether = ped->m_PedTether;
    // Holds the ped when both it and its target are outside the tether. If the target lies inside,
    // it keeps walking, since that brings it back. A held ped faces the tether's entity, if there
    // is one, and the track reports true.
    if (tether.IsTethered() && !tether.IsInsideTether(0.0f) && !tether.IsInsideTether(target, 0.0f)) {
        ped->m_SteeringBehaviour.StandStill();
        if (tether.m_Tether.GetTetherEntity() != nullptr) {
            if (ActionIntention* intention = ped->GetActionIntention()) {
                const CVector towards = PathFlatUnit(ped->GetPosition(), tether.m_Tether.GetTetherPosition());
                intention->m_IntentionVectors[0] = towards;
                intention->m_IntentionVectors[1] = towards;
            }
        }
        return true;
    }
    CheckNotifyNode();
    return ped->m_SteeringBehaviour.MakeForTarget(target, 0x20C1C, speed, 0.3f, nullptr, 0);
}

bool FollowPathTrack::End() {
    // Saved before the wait is cleared, so a pause cut short is handed back with its end time.
    DumpToPed();
    m_nWaitUntil = 0;
    return true;
}

void FollowPathTrack::RemoveObjective() {
    CPed* ped = OwnerPed();
    const Objective* current = ped != nullptr ? ped->m_ObjectiveQueue.GetCurrentObjective() : nullptr;
    if (current == nullptr) return;
    // Checks the kind first, so an unrelated objective that has become current is left in place.
    if (current->GetKind() == kObjectiveFollowPath || current->GetKind() == kObjectiveKindFourteen)
        ped->m_ObjectiveQueue.RemoveCurrentObjective();
}

// ---- fleeing on a bike ----

bool FleeOnPathOnBikeTrack::Begin(ActionContext* context) {
    PathTrack::Begin(context);
    // With no last target the first frame measures from the ped's own position, giving a zero
    // direction that keeps the side-step branch from being taken.
    m_bHasLastTarget = false;
    InitFromPed();
    return true;
}

bool FleeOnPathOnBikeTrack::Update(float) {
    CPed* ped = OwnerPed();
    const Path* path = GetPath();
    if (ped == nullptr || path == nullptr || Point(m_nCurrentNode) == nullptr) return false;
    if (auto* flee = ObjectiveCast<FleeOnPathOnBikeObjective>(ped->m_ObjectiveQueue.GetCurrentObjective())) {
        const int last = path->Size() - 1;
        // While fleeing, the record names the node after the current one, held at the last: on ten
        // points 3 gives 4 and 9 stays 9.
        flee->m_PathInfo.m_nPointIndex = m_nCurrentNode < last ? m_nCurrentNode + 1 : m_nCurrentNode;
    }
    float distance = 0.0f;
    if (NodeReached(ped, distance)) {
        NotifyScript(m_nCurrentNode);
        // Moves on at once, without the waits and point actions that following honours.
        if (!MoveAlong(ped)) return false;
    }
    return DoMovement();
}

// Picks a target and speed from where the focus ped is and how it moves. One stat gates the two
// evasive moves: below 51 allows the side-step, above 74 the cut across, and values between them
// use plain path following.
bool FleeOnPathOnBikeTrack::DoMovement() {
    CPed* ped = OwnerPed();
    if (ped == nullptr || GetPath() == nullptr) return false;
    CPed* pursuer = ped->GetPedMemory()->GetFocusPed();
    if (pursuer == nullptr) return false;
    const float nearDist = static_cast<float>(ped->GetStat(27));
    const float aheadDist = static_cast<float>(ped->GetStat(28));
    const float farDist = static_cast<float>(ped->GetStat(29));
    const float s24 = ped->GetStat(24) / 100.0f, s25 = ped->GetStat(25) / 100.0f, s26 = ped->GetStat(26) / 100.0f;
    const float s35 = ped->GetStat(35) / 100.0f, s37 = ped->GetStat(37) / 100.0f;
    const int gate = ped->GetStat(14);

    const CVector at = ped->GetPosition();
    // Points from the ped to the pursuer, so a negative ahead below means the pursuer is behind.
    const CVector d = pursuer->GetPosition() - at;
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    const float ahead = DotProduct(PathUnit(ped->GetForwardVector()), d);
    const CVehicle* chaser = pursuer->m_pMyVehicle.Get();
    // A mounted pursuer is judged by its vehicle's motion and right vector rather than its own.
    const CVector v = chaser != nullptr ? chaser->m_vecMoveSpeed : pursuer->m_vecMoveSpeed;
    const CVector r = chaser != nullptr ? chaser->GetRightVector() : pursuer->GetRightVector();
    const CVector t0 = m_bHasLastTarget ? m_vecLastTarget : at;
    const CVector toT0 = t0 - at;
    const CVector unitToT0 = PathUnit(toT0);
    const CVector unitD = PathUnit(d);
    const bool onRight = DotProduct(ped->GetRightVector(), d) > 0.0f;
    CheckNotifyNode();

    CVector target = at;
    float speed = s35, second = 0.3f;
    uint32_t flags = 0xC010;
    const float across = DotProduct(unitToT0, unitD);
    // The pursuer must be within 3.5 units, moving at over 0.1, heading the way the ped is going
    // and closing on it, and be neither straight ahead nor straight behind.
    if (gate < 51 && dist < 3.5f && v.MagnitudeSqr() > 0.01f && DotProduct(v, toT0) > 0.0f && DotProduct(v, d) < 0.0f &&
        across > -0.8f && across < 0.8f) {
        // Side-step the pursuer coming the other way.
        GetSmoothedTarget(target, ped, s35);
        const float l = (target - at).Magnitude();
        const CVector pedRight = ped->GetRightVector();
        CVector stepped = target;
        // Shifts the target by three tenths of its distance, so 3 units at 10, away from a pursuer
        // on the right if the left is clear. Otherwise the other side is tried, and with both
        // blocked the target stays on the path.
        if (onRight && CWorld::GetIsLineOfSightClear(at, at - 2.0f * pedRight, kPathSightFlags))
            stepped = target - 0.3f * l * r;
        else if (CWorld::GetIsLineOfSightClear(at, at + 2.0f * pedRight, kPathSightFlags))
            stepped = target + 0.3f * l * r;
        // A leaning bike's right vector has a vertical part, which must not lift or sink the
        // target.
        stepped.z = target.z;
        if (l > 6.0f && DotProduct(target - at, stepped - at) > 0.92f &&
            CWorld::GetIsLineOfSightClear(at, at + 3.0f * PathUnit(stepped - at), kPathSightFlags))
            target = stepped;
    } else if (gate > 74 && d.MagnitudeSqr() < 25.0f && DotProduct(PathUnit(v), unitToT0) > 0.707f && across > -0.1f) {
        // Cut across the pursuer's line.
        GetSmoothedTarget(target, ped, 1.2f);
        // Aims at where the pursuer will be, 30 times its velocity ahead, offset 0.75 units to the
        // side the ped is on. A velocity of 0.2 puts the point 6 units in front.
        const CVector cut = pursuer->GetPosition() + 30.0f * v + (onRight ? -0.75f : 0.75f) * r;
        if ((target - at).MagnitudeSqr() > 36.0f && DotProduct(target - at, cut - at) > 0.92f &&
            CWorld::GetIsLineOfSightClear(at, at + 3.0f * PathUnit(cut - at), kPathSightFlags))
            target = cut;
        flags = 0xC000;
        speed = s25;
        second = 1.2f;
    } else {
        if (ahead < 0.0f) {
            if (dist > farDist)
                speed = s26;
            else if (dist > nearDist && farDist > nearDist + 0.5f)
                speed = s24 - (s24 - s26) * PathClamp01((dist - nearDist) / (farDist - nearDist));
            else
                speed = s35 - (s35 - s24) * PathClamp01(dist / (nearDist + 0.1f));
        } else if (dist > aheadDist) {
            // Blends from s35 to s37, which is reached at twice the distance: for 20, a pursuer 30
            // ahead gives the midpoint and 40 the full s37.
            speed = aheadDist != 0.0f ? s35 + (s37 - s35) * PathClamp01((dist - aheadDist) / aheadDist) : 0.0f;
        } else {
            speed = s35;
        }
        GetSmoothedTarget(target, ped, speed);
    }
    m_vecLastTarget = target;
    m_bHasLastTarget = true;
    return ped->m_SteeringBehaviour.MakeForTarget(target, flags, speed, second, nullptr, 0);
}

bool FleeOnPathOnBikeTrack::End() {
    DumpToPed();
    return true;
}

void FleeOnPathOnBikeTrack::RemoveObjective() {
    CPed* ped = OwnerPed();
    const Objective* current = ped != nullptr ? ped->m_ObjectiveQueue.GetCurrentObjective() : nullptr;
    if (current != nullptr && current->GetKind() == kObjectiveFleeOnPathOnBike)
        ped->m_ObjectiveQueue.RemoveCurrentObjective();
}

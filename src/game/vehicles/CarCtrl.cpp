// Joining the road graph and choosing the next node: placing an AI vehicle
// on the nearest suitable segment, and at the end of each curve shifting
// its state along and picking the node beyond (at random, along a searched
// node path, or towards a point), with its lane and the curve's timing.
#include "game/vehicles/CarCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/collision/Collision.h"
#include "game/vehicles/Curves.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Starting value for nearest-so-far searches, also passed to the path searches.
// JoinCarWithRoadSystem compares squared distances with it, so a neighbour 1000 units away or more
// is not picked.
constexpr float kJoinFar = 999999.9f;
// d_in . d_out above this: a turn of less than 100 degrees.
constexpr float kJoinSharpTurnCos = -0.173648f;

CPathFind& JoinPaths() { return CPathFind::getInstance(); }

// The unit horizontal direction from a to b; zero when they meet.
CVector JoinUnit2D(const CVector& a, const CVector& b) {
    CVector d(b.x - a.x, b.y - a.y, 0.0f);
    const float l = std::sqrt(d.x * d.x + d.y * d.y);
    return l > 0.0f ? CVector(d.x / l, d.y / l, 0.0f) : CVector(0.0f, 0.0f, 0.0f);
}

// Falls back to the x axis for a vehicle pointing straight up or down, so that callers always get
// a direction. The result is not scaled to unit length.
CVector JoinVehicleForward2D(const CVehicle* vehicle) {
    const CVector f = vehicle->GetForwardVector();
    if (f.x == 0.0f && f.y == 0.0f) return CVector(1.0f, 0.0f, 0.0f);
    return CVector(f.x, f.y, 0.0f);
}

// -1 when travelling from the lower-numbered end to the higher, else +1.
int8_t JoinSense(int from, int to) { return from < to ? int8_t(-1) : int8_t(1); }

// The curve from the old lane point to the new one, at the curve speed; at
// least 10 ms (a standing curve takes that long).
uint32_t JoinTimeCurve(const CAutoPilot& pilot, const CVector& start, const CVector& end) {
    uint32_t ms = 0;
    // A speed of 0 skips CurveTime and leaves the result to the 10 ms minimum.
    if (pilot.m_fSpeed != 0.0f) {
        float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
        pilot.GetOldDirections(ax, ay);
        pilot.GetNewDirections(bx, by);
        ms = CCurves::CurveTime(pilot.m_fSpeed, CCurves::CalcSpeedScaleFactor(&start, &end, ax, ay, bx, by));
    }
    return std::max<uint32_t>(ms, 10u);
}

// One lane up (a quarter of the draws) or down.
void JoinChangeLane(CAutoPilot& pilot) {
    // Draws below 0x3FFF are 16383 of 65536. The lane may end at -1 or past the last one, so
    // JoinLimitLane must follow each call.
    if ((base::Random() & 0xFFFF) < 0x3FFF)
        ++pilot.m_nNewLane;
    else
        --pilot.m_nNewLane;
}

void JoinLimitLane(CAutoPilot& pilot, int lanes) {
    // Holds the lane between 0 and lanes - 1: lane 2 on a two-lane road becomes 1. With no lanes
    // at all the outer max still gives 0.
    pilot.m_nNewLane = static_cast<int8_t>(std::max(0, std::min<int>(pilot.m_nNewLane, lanes - 1)));
}

// The shift every picker makes once it has chosen: the new node becomes
// the old one and the chosen node the new one.
void JoinAdvance(CAutoPilot& pilot, int chosen) {
    // The ids move from oldest to newest; in any other order one would be overwritten before it
    // was copied.
    pilot.m_nVeryOldNode = pilot.m_nOldNode;
    pilot.m_nOldNode = pilot.m_nNewNode;
    pilot.m_nNewNode = chosen;
    // The next curve starts when the last one was due to end, not at the current time, so lateness
    // doesn't add up. This needs the old duration, so callers store the new one only after this
    // call. With either value at kNoCurve the start time stays as it is.
    if (pilot.m_nTimeEnteredCurve != CAutoPilot::kNoCurve && pilot.m_nTimeToSpendOnCurve != CAutoPilot::kNoCurve)
        pilot.m_nTimeEnteredCurve += pilot.m_nTimeToSpendOnCurve;
    pilot.m_nOldLink = pilot.m_nNewLink;
    pilot.m_nOldDirection = pilot.m_nNewDirection;
    pilot.m_nOldLane = pilot.m_nNewLane;
    const CPathNode* old = pilot.GetOldNode();
    // Looked up from the node just left, so it must come after the shift. It is -1 when that node
    // is missing.
    pilot.m_nNewLink = old != nullptr ? old->GetIdOfLinkToNode(chosen) : -1;
    pilot.m_nNewDirection = JoinSense(pilot.m_nOldNode, chosen);
}

int JoinLanesTo(const CAutoPilot& pilot, const CPathNode* node) {
    const CCarPathLink* link = pilot.GetNewLink();
    return link != nullptr ? link->GetNumberOfLanesTo(node) : 0;
}

int JoinLanesFrom(const CAutoPilot& pilot, const CPathNode* node) {
    const CCarPathLink* link = pilot.GetNewLink();
    return link != nullptr ? link->GetNumberOfLanesFrom(node) : 0;
}

}  // namespace

// Takes the node closest to the vehicle, then that node's nearest usable neighbour, and puts the
// vehicle on the segment between them. If either is missing it returns with the node and link ids
// at 0.
void CCarCtrl::JoinCarWithRoadSystem(CVehicle* vehicle, bool* turned) {
    if (turned != nullptr) *turned = false;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    pilot.m_nNewNode = pilot.m_nOldNode = pilot.m_nVeryOldNode = 0;
    pilot.m_nNewLink = pilot.m_nOldLink = 0;
    const CVector forward = JoinVehicleForward2D(vehicle);
    CPathNode* a = JoinPaths().FindNodeClosestToCoorsFavourDirection(vehicle->GetPosition(), 0, forward.x, forward.y);
    if (a == nullptr) return;
    CPathNode* nearest = nullptr;
    const CCarPathLink* segment = nullptr;
    float best = kJoinFar;
    for (int n = 0; n < a->GetNumLinks(); ++n) {
        CPathNode* b = a->GetNthAdjacentNode(n);
        const CCarPathLink* link = a->GetNthCarPathLink(n);
        // Segments refused here can't be driven from b to a, so for those left the order nearest
        // to a is allowed and serves as the default.
        if (b == nullptr || link == nullptr || link->WrongWayDownOneWayStreet(b)) continue;
        const CVector d = a->GetCoors() - b->GetCoors();
        const float d2 = d.x * d.x + d.y * d.y;
        if (d2 < best) {
            best = d2;
            nearest = b;
            segment = link;
        }
    }
    if (nearest == nullptr) return;
    // When this holds the street runs one way towards a, and the default order stays whatever the
    // vehicle's heading.
    const bool towardsA = segment->WrongWayDownOneWayStreet(a);
    CPathNode *from = nearest, *to = a;
    if (!towardsA) {
        const CVector away = a->GetCoors() - nearest->GetCoors();
        // A negative product means the vehicle faces away from a. With a at the origin, nearest at
        // (10, 0) and heading (1, 0), it is -10, so the vehicle goes from a to nearest and turned
        // is set.
        if (forward.x * away.x + forward.y * away.y < 0.0f) {
            from = a;
            to = nearest;
            if (turned != nullptr) *turned = true;
        }
    }
    pilot.m_nOldNode = from->GetId();
    pilot.m_nNewNode = to->GetId();
    pilot.m_nVeryOldNode = 0;
    // Drops any route from an earlier job, which would otherwise be followed from the wrong place.
    pilot.m_nPathNodeCount = 0;
    // Reads the old and new node ids, so both have to be set before it.
    FindLinksToGoWithTheseNodes(vehicle);
    pilot.m_nOldLane = pilot.m_nNewLane = 0;
}

// Returns true on failure: no route was joined and the caller should head straight for the point.
// The target is stored before the search and so is set in both cases.
bool CCarCtrl::JoinCarWithRoadSystemGotoCoors(CVehicle* vehicle, CVector coords, bool) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    pilot.m_vecTargetCoors = coords;
    const CVector position = vehicle->GetPosition();
    JoinPaths().DoPathSearch(0, position, -1, coords, pilot.m_aPathNodes, &pilot.m_nPathNodeCount,
                         CAutoPilot::kMaxPathNodes, vehicle, nullptr, kJoinFar, -1);
    CPathFind::RemoveBadStartNode(position, pilot.m_aPathNodes, &pilot.m_nPathNodeCount);
    // Read after RemoveBadStartNode, which may have shortened the route.
    const int count = pilot.m_nPathNodeCount;
    // A route needs two nodes to make a segment, and its last node must be no farther from the
    // target than the vehicle is now. For a vehicle 30 units away, a route ending 50 units from
    // the target is turned down.
    if (count >= 2 && (pilot.m_aPathNodes[count - 1]->GetCoors() - coords).MagnitudeSqr() <=
                          (position - coords).MagnitudeSqr()) {
        pilot.m_nVeryOldNode = 0;
        pilot.m_nOldNode = pilot.m_aPathNodes[0]->GetId();
        // Removing the first node brings the next one to index 0, which then becomes the new node.
        // What remains is used up later by PickNextNodeToFollowPath.
        pilot.RemoveOnePathNode();
        pilot.m_nNewNode = pilot.m_aPathNodes[0]->GetId();
        pilot.RemoveOnePathNode();
        FindLinksToGoWithTheseNodes(vehicle);
        pilot.m_nOldLane = pilot.m_nNewLane = 0;
        return false;
    }
    pilot.m_nNewNode = pilot.m_nOldNode = pilot.m_nVeryOldNode = 0;
    pilot.m_nPathNodeCount = 0;
    return true;
}

// Fills in the links and directions for the node pair already in the autopilot. The new link joins
// the two nodes; the old link, the one the vehicle is taken to have come by, has to be guessed
// from its position. Returns the id of the node behind, or 0 if there is none.
int CCarCtrl::FindLinksToGoWithTheseNodes(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CPathNode* old = pilot.GetOldNode();
    if (old == nullptr) return 0;
    const int entries = std::min(old->GetNumLinks(), 12);
    for (int n = 0; n < entries; ++n) {
        if (old->GetNthAdjacentNodeId(n) == pilot.m_nNewNode) {
            pilot.m_nNewLink = old->GetNthPathLink(n);
            break;
        }
    }
    pilot.m_nNewDirection = JoinSense(pilot.m_nOldNode, pilot.m_nNewNode);
    int behind = -1;
    // With a single link the old node is a dead end, so the vehicle is taken to have come in by
    // the same segment it leaves on.
    if (old->GetNumLinks() == 1) {
        behind = old->GetNthAdjacentNodeId(0);
        pilot.m_nOldLink = old->GetNthPathLink(0);
    } else {
        float best = kJoinFar;
        for (int n = 0; n < old->GetNumLinks(); ++n) {
            const int id = old->GetNthAdjacentNodeId(n);
            if (id == pilot.m_nNewNode || id < 0) continue;
            // Picks the segment at the old node that passes closest to the vehicle, leaving out
            // the one it is about to drive.
            const float d = CCollision::DistToLine(old->GetCoors(), JoinPaths().GetNodePosition(id), vehicle->GetPosition());
            if (d < best) {
                best = d;
                behind = id;
                pilot.m_nOldLink = old->GetNthPathLink(n);
            }
        }
    }
    if (behind < 0) return 0;
    // The old link is travelled from the node behind towards the old node.
    pilot.m_nOldDirection = JoinSense(behind, pilot.m_nOldNode);
    return behind;
}

// Chooses the mission only; the vehicle's status is not changed here. A car whose driver came from
// the population cruises, and one with another driver or none stops.
void CCarCtrl::SwitchVehicleToRealPhysics(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CEntity* driver = vehicle->DriverEntity();
    pilot.m_nMission = driver != nullptr && TrafficPeds().CreatedByPopulation(driver) ? CARMISSION_CRUISE
                                                                                       : CARMISSION_STOPPED;
    pilot.m_nTempAction = TEMPACT_NONE;
    // Starts the stuck timer afresh, so the time before the switch doesn't count as standing
    // still.
    pilot.m_nTimeOfLastReasonToStop = pilot.m_nTimeLastMoved = CTimer::m_snTimeInMilliseconds;
}

// Sends each mission to its way of choosing the next node. Returns true only when a go-to mission
// finds no route, in which case no node was advanced.
bool CCarCtrl::PickNextNodeAccordingStrategy(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    // Read before the pickers shift the nodes, so it is the class of the node the vehicle is just
    // reaching. CCarAI::FindSpeedMultiplierTarget uses it.
    if (const CPathNode* next = pilot.GetNewNode()) pilot.m_nNextNodeSpeed = static_cast<int8_t>(next->m_nSpeed);
    switch (pilot.m_nMission) {
    case CARMISSION_CHASE_PLAYER_ON_ROAD:
    case CARMISSION_BLOCK_PLAYER_ON_ROAD: {
        const CVector p = traffic::PlayerCoors();
        PickNextNodeTowardsCoords(vehicle, p.x, p.y, traffic::PlayerVehicle());
        return false;
    }
    case CARMISSION_CHASE_ENTITY_ON_ROAD:
    case CARMISSION_BLOCK_ENTITY_ON_ROAD: {
        CEntity* target = pilot.m_pTargetEntity.GetEntity();
        // If the target has gone, the car heads for the last stored target point.
        const CVector p = target != nullptr ? target->GetPosition() : pilot.m_vecTargetCoors;
        PickNextNodeTowardsCoords(vehicle, p.x, p.y, target);
        return false;
    }
    case CARMISSION_FOLLOW_ENTITY:
    case CARMISSION_PURSUE_ENTITY: {
        const CEntity* target = pilot.m_pTrackedEntity.GetEntity();
        const CVector p = target != nullptr ? target->GetPosition() : pilot.m_vecTargetCoors;
        PickNextNodeTowardsCoords(vehicle, p.x, p.y, nullptr);
        return false;
    }
    case CARMISSION_GOTO_COORDS_ON_ROAD:
    case CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD:
        return PickNextNodeToFollowPath(vehicle);
    default:
        PickNextNodeRandomly(vehicle);
        return false;
    }
}

int CCarCtrl::FindPathDirection(CPathNode* a, CPathNode* b, CPathNode* c) {
    if (a == nullptr || b == nullptr || c == nullptr) return 0;
    const CVector u = JoinUnit2D(a->GetCoors(), b->GetCoors()), v = JoinUnit2D(b->GetCoors(), c->GetCoors());
    // Zero matches no turn bit, so ValidNeighbour rejects such a neighbour on its first two
    // attempts.
    if ((u.x == 0.0f && u.y == 0.0f) || (v.x == 0.0f && v.y == 0.0f)) return 0;
    // For unit vectors this is the sine of the turn, so 0.77 is about 50 degrees. Going from (0,
    // 0) to (10, 0) to (10, 10) gives 1, a left turn. Turning right back gives about 0 and counts
    // as straight on.
    const float cross = u.x * v.y - u.y * v.x;
    if (cross > 0.77f) return kTurnLeft;
    if (cross < -0.77f) return kTurnRight;
    return kStraightOn;
}

// Returns the neighbour's id or -1, with rules that loosen as attempt rises. Attempt 0 applies
// them all, 1 lets the car enter a dead end, and from 2 on any turn is allowed. Going back to the
// previous node, a link with no lanes leaving this node and going from a switched-on node to a
// switched-off one are refused on every attempt.
int CCarCtrl::ValidNeighbour(CVehicle*, CPathNode* node, CPathNode* previous, int n, unsigned char allowedTurns,
                             int attempt) {
    const int id = node->GetNthAdjacentNodeId(n);
    CPathNode* neighbour = node->GetNthAdjacentNode(n);
    if (neighbour == nullptr || neighbour == previous) return -1;
    const CCarPathLink* link = node->GetNthCarPathLink(n);
    if (link == nullptr || link->GetNumberOfLanesFrom(node) == 0) return -1;
    if (neighbour->GetSwitchedOff() && !node->GetSwitchedOff()) return -1;
    if (attempt == 0 && neighbour->m_bOnDeadEnd && !node->m_bOnDeadEnd) return -1;
    if (attempt <= 1 && (FindPathDirection(previous, node, neighbour) & allowedTurns) == 0) return -1;
    return id;
}

void CCarCtrl::PickNextNodeRandomly(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    CPathNode* node = pilot.GetNewNode();
    CPathNode* previous = pilot.GetOldNode();
    if (node == nullptr) return;
    const int laneCount = JoinLanesTo(pilot, node);
    unsigned char turns = 0;
    // Ties the turn to the lane. On three lanes, lane 0 may only turn left, lane 1 only go
    // straight and lane 2 only turn right. A single lane allows all three.
    if (pilot.m_nNewLane == 0) turns |= kTurnLeft;
    if (pilot.m_nNewLane == laneCount - 1) turns |= kTurnRight;
    if (laneCount < 3 || turns == 0) turns |= kStraightOn;

    int chosen = -1;
    const int entries = node->GetNumLinks();
    if (entries > 1 && previous != nullptr) {
        // A random starting entry keeps the choice from favouring the first links in the node's
        // list.
        const int start = (base::Random() & 0xFFFF) % entries;
        const CVector in = JoinUnit2D(previous->GetCoors(), node->GetCoors());
        for (int attempt = 0; attempt < 4 && chosen < 0; ++attempt) {
            for (int k = 0; k < entries; ++k) {
                const int n = (start + k) % entries;
                const int id = ValidNeighbour(vehicle, node, previous, n, turns, attempt);
                if (id < 0) continue;
                // Kept even if the turn proves sharp. The search stops at the first gentle turn,
                // so when all valid neighbours are sharp the last one tried is used.
                chosen = id;
                const CVector out = JoinUnit2D(node->GetCoors(), JoinPaths().GetNodePosition(id));
                if (in.x * out.x + in.y * out.y > kJoinSharpTurnCos) break;
            }
        }
    }
    // JoinAdvance takes the id by value, so m_nOldNode can be passed although the call overwrites
    // it: a car going from node 4 to node 7 ends up going from 7 to 4.
    if (chosen < 0) {
        // A dead end, or no way on: back along the segment it came by.
        JoinAdvance(pilot, pilot.m_nOldNode);
        vehicle->SetStatus(VEHSTATUS_PHYSICS);
    } else {
        JoinAdvance(pilot, chosen);
    }
    const CPathNode* target = pilot.GetNewNode();
    const CCarPathLink* link = pilot.GetNewLink();
    const CPathNode* from = pilot.GetOldNode();
    // Tests two random bits, so one draw in four passes. The segment must also be at least 14
    // units long, as 196 is 14 squared.
    if (link != nullptr && from != nullptr && target != nullptr && (base::Random() & 0x600) == 0) {
        const CVector d = target->GetCoors() - from->GetCoors();
        if (d.x * d.x + d.y * d.y >= 196.0f) JoinChangeLane(pilot);
    }
    JoinLimitLane(pilot, JoinLanesTo(pilot, target));
    pilot.m_nTimeToSpendOnCurve = JoinTimeCurve(pilot, pilot.GetOldLinkOneWayCoors(), pilot.GetNewLinkOneWayCoors());
}

bool CCarCtrl::PickNextNodeToFollowPath(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    if (pilot.m_nPathNodeCount == 0) {
        JoinPaths().DoPathSearch(0, vehicle->GetPosition(), pilot.m_nNewNode, pilot.m_vecTargetCoors, pilot.m_aPathNodes,
                             &pilot.m_nPathNodeCount, CAutoPilot::kMaxPathNodes, vehicle, nullptr, kJoinFar, -1);
        // Two nodes are the minimum because the first is dropped below and the second becomes the
        // choice. Returning here leaves the autopilot's nodes as they were.
        if (pilot.m_nPathNodeCount < 2) {
            pilot.m_nPathNodeCount = 0;
            return true;
        }
        pilot.RemoveOnePathNode();
    }
    const int chosen = pilot.m_aPathNodes[0]->GetId();
    pilot.RemoveOnePathNode();
    JoinAdvance(pilot, chosen);
    const CVector start = pilot.GetOldLinkOneWayCoors(), end = pilot.GetNewLinkOneWayCoors();
    const float dx = start.x - end.x, dy = start.y - end.y;
    // Here the lane points must be more than 7 units apart, and again one draw in four changes
    // lane.
    if (dx * dx + dy * dy > 49.0f && (base::Random() & 0x600) == 0) JoinChangeLane(pilot);
    JoinLimitLane(pilot, JoinLanesFrom(pilot, pilot.GetNewNode()));
    pilot.m_nTimeToSpendOnCurve = JoinTimeCurve(pilot, start, end);
    return false;
}

// Asks the path search for only the first two nodes of a route and redoes this at every node, so a
// moving target is followed without a stored route. Without a usable result it takes the neighbour
// that points best towards the target.
void CCarCtrl::PickNextNodeTowardsCoords(CVehicle* vehicle, float x, float y, CEntity*) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    CPathNode* node = pilot.GetNewNode();
    if (node == nullptr) return;
    CPathNode* found[2] = {};
    int16_t count = 0;
    float distance = 0.0f;
    JoinPaths().DoPathSearch(0, node->GetCoors(), pilot.m_nNewNode, CVector(x, y, 0.0f), found, &count, 2, vehicle,
                         &distance, kJoinFar, -1);
    int chosen = -1;
    // The route may begin with the node the vehicle is already heading for. In that case the
    // second entry is the real next step.
    if ((count == 1 || count == 2) && found[0] != node)
        chosen = found[0]->GetId();
    else if (count == 2 && found[1] != node)
        chosen = found[1]->GetId();
    if (chosen < 0) {
        const CVector at = vehicle->GetPosition();
        const float wanted = CGeneral::GetATanOfXY(x - at.x, y - at.y);
        // More than a full turn, about 6.28 radians, so the first usable neighbour can win.
        float best = 10.0f;
        for (int n = 0; n < node->GetNumLinks(); ++n) {
            const int id = node->GetNthAdjacentNodeId(n);
            // Going back the way it came is allowed only when the node has no other link.
            if (id < 0 || (id == pilot.m_nOldNode && node->GetNumLinks() > 1)) continue;
            const CVector d = JoinPaths().GetNodePosition(id) - node->GetCoors();
            const float off = std::fabs(CGeneral::LimitRadianAngle(CGeneral::GetATanOfXY(d.x, d.y) - wanted));
            // On a tie the later neighbour wins.
            if (off <= best) {
                best = off;
                chosen = id;
            }
        }
    }
    // With no neighbour to go to, the nodes and the curve's timing all stay unchanged.
    if (chosen < 0) return;
    JoinAdvance(pilot, chosen);
    const CCarPathLink *oldLink = pilot.GetOldLink(), *newLink = pilot.GetNewLink();
    const int mission = pilot.m_nMission;
    const bool chasing = mission == CARMISSION_CHASE_PLAYER_ON_ROAD || mission == CARMISSION_BLOCK_PLAYER_ON_ROAD ||
                         mission == CARMISSION_CHASE_ENTITY_ON_ROAD || mission == CARMISSION_BLOCK_ENTITY_ON_ROAD;
    // Chasing and blocking cars keep their lane. Others may change it, one time in four, when the
    // two links' midpoints are more than 7 units apart.
    if (oldLink != nullptr && newLink != nullptr && !chasing) {
        const CVector d = oldLink->GetMidpoint() - newLink->GetMidpoint();
        if (d.x * d.x + d.y * d.y > 49.0f && (base::Random() & 0x600) == 0) JoinChangeLane(pilot);
    }
    JoinLimitLane(pilot, JoinLanesFrom(pilot, pilot.GetNewNode()));
    pilot.m_nTimeToSpendOnCurve = JoinTimeCurve(pilot, pilot.GetOldLinkOneWayCoors(), pilot.GetNewLinkOneWayCoors());
}

/*
 * Turns a ped's wanted direction aside from obstacles, doors, peds and vehicles near its path. A
 * pass fills the shared m_sAvoidInfo with the ped's own motion, then lets the things in the way
 * widen a fan of blocked headings about the wanted one, right negative and left positive, while
 * obstacles, peds and vehicles also add cost to a side. PickSide then follows one edge of the fan,
 * goes straight on, or stops the ped. Side choice, closed sides and smoothing live on between
 * passes. Separate refresh calls fill the close obstacle and door lists; a pass rebuilds only the
 * obstacles, after a removal.
 */
#include "game/ai/nav/AvoidanceManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "base/Matrix.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/nav/NavigablePathFollower.h"
#include "game/ai/nav/Obstacle.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/core/StepStages.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

namespace NPathFinding {

// One scratch record serves every manager. ProcessAvoidance resets it and the helpers read and
// write it in place, so a pass for one ped must end before another begins.
AvoidanceInfo CAvoidanceManager::m_sAvoidInfo;

// The heading is worked out on first use and kept for the rest of the pass, so wantedDirection
// must be set before the first call and left alone afterwards.
float AvoidanceInfo::WantedHeading() {
    if (!wantedHeadingKnown) {
        wantedHeading = CGeneral::GetHeading(wantedDirection);
        wantedHeadingKnown = true;
    }
    return wantedHeading;
}

namespace {
constexpr float kPerSecond = 50.0f;  // move speeds are per frame step
constexpr float kLookRange = 10.0f;
constexpr float kHeightRange = 2.5f;
constexpr float kClosePedRange = 2.0f;
// Squared: a player is looked at only within 5 units.
constexpr float kPlayerRangeSqr = 25.0f;
constexpr float kPlayerLookAhead = 3.0f;
constexpr float kMaxHorizon = 10.0f;
constexpr float kBlockedPedRange = 1.5f;
constexpr float kOptionLead = 0.3f;  // a side is walked this far beyond its weight
constexpr float kCloseRangeSqr = 400.0f;
constexpr float kDoorSearch = 20.0f;
// Milliseconds a choice of side stands before a small difference in cost may overturn it.
constexpr uint32_t kSideHold = 1000;
// Milliseconds: a refused side is closed for this long plus a random part of up to the same
// length, so 2 to 4 seconds.
constexpr uint32_t kSideLock = 2000;
constexpr float kTurnAccel = 50.0f;
constexpr float kTiny = 1.1920929e-7f;
constexpr int kBikeKind = 1;

CVector2D Flat(const CVector& v) { return {v.x, v.y}; }

float Cross2D(const CVector2D& a, const CVector2D& b) { return a.x * b.y - a.y * b.x; }

// Unclamped parameter along a0-a1 where it meets the infinite line b0-b1;
// false when the two are parallel.
bool MeetLine2D(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1, float& t) {
    // With a from (0,0) to (4,0) and b from (2,-1) to (2,1), denom is 8 and t is 4 / 8 = 0.5. Only
    // exact parallels are refused; nearly parallel lines can give a very large t.
    const CVector2D r = a1 - a0, s = b1 - b0;
    const float denom = Cross2D(r, s);
    if (denom == 0.0f) return false;
    t = Cross2D(b0 - a0, s) / denom;
    return true;
}

// The unit right-hand side of a direction; zero for none.
CVector2D Right2D(const CVector2D& d) {
    const CVector r = CLine(CVector2D(0.0f, 0.0f), d).Get2DRightVector();
    const float len = r.Magnitude2D();
    if (len <= 0.0f) return {0.0f, 0.0f};
    return {r.x / len, r.y / len};
}

// A ped with no model yet is no rat, even while the rat's index is unset.
bool IsRat(const CPed& ped) { return ped.m_bIsRat || (MI_RATPED >= 0 && ped.m_nModelIndex == MI_RATPED); }

float Length2D(const CVector& v) { return v.Magnitude2D(); }

CVector Flatten(const CVector& v) { return groundplane::Horizontal(v); }

CVector Normalised(CVector v) {
    v.Normalize();
    return v;
}

CVector RightOf(const AvoidanceInfo::Line& line) {
    const CVector2D r = Right2D(Flat(line.Direction()));
    return {r.x, r.y, 0.0f};
}

float DistanceToLine2D(const AvoidanceInfo::Line& line, const CVector& p) {
    return line.GetDistanceOfPointToLine(p);
}

// Seconds the other needs to cover its heading: 6 units at 3 per second give 2. One standing still
// gets FLT_MAX, which drops out of the minimum taken for the horizon and scales its move to almost
// nothing.
float OtherTime(const CVector& heading, float speed) { return speed != 0.0f ? Length2D(heading) / speed : FLT_MAX; }

// Keeps the nearest few by a measure, replacing the farthest kept one.
template <typename T, typename Store, int N>
void KeepNearest(Store (&kept)[N], float (&measure)[N], uint8_t& count, T* candidate, float q) {
    if (count < N) {
        kept[count] = candidate;
        measure[count] = q;
        ++count;
        return;
    }
    // The kept entries are in no order, so the farthest has to be sought anew for each candidate
    // once the table is full.
    int farthest = 0;
    for (int i = 1; i < N; ++i) {
        if (measure[i] > measure[farthest]) farthest = i;
    }
    // On a tie the entry already kept stays.
    if (q < measure[farthest]) {
        kept[farthest] = candidate;
        measure[farthest] = q;
    }
}

// A squared distance in which height counts double, so things on another floor lose to those on
// the same level: an offset of (3, 4, 2) gives 9 + 16 + 8 = 33.
float CloseMeasure(const CVector& from, const CVector& to) {
    const CVector d = to - from;
    return d.x * d.x + d.y * d.y + 2.0f * d.z * d.z;
}
}  // namespace

namespace avoidance {

// Sooner contact, a larger sideways offset and a faster other all raise the cost. A time of 2, a
// side of 1 and a speed of 3 give 0.2 + 2 + 1.5 = 3.7. The floor of 0.1 on the time caps the first
// term at 4 and avoids dividing by zero.
float CalcCost(float time, float side, float speed) {
    return 0.4f / std::max(0.1f, time) + 2.0f * std::fabs(side) + 0.5f * std::max(speed, 0.05f);
}

// Half the angle a circle covers as seen from a distance: radius 1 at distance 2 gives asin(0.5),
// about 0.52 radians. From inside the circle it is a quarter turn, which also keeps asin within
// its domain.
float GetAngleDiff(float distance, float radius) {
    return distance < radius ? static_cast<float>(M_PI_2) : std::asin(radius / distance);
}

// Gives the fraction of the path at which a point moving from start to end first comes within r of
// p, or -1 when it stays clear. Callers multiply the fraction by their horizon to get seconds.
float GetContactTime(const CVector& start, const CVector& end, const CVector& p, float r) {
    const CLine path(start, end);
    const float d = path.GetDistanceOfPointToLine(p);
    if (d > r) return -1.0f;
    float t = 0.0f;
    path.GetClosestPointToPoint2D(p, t);
    t = std::clamp(t, 0.0f, 1.0f);
    const CVector move = end - start;
    // The nearest point lies short of the path's end, so contact comes half a chord earlier. On a
    // path of 10 with p 6 along and 3 aside, r = 5 gives 0.6 - 4 / 10 = 0.2.
    if (t < 1.0f) {
        const float length = move.Magnitude();
        if (length > 0.0f) t -= std::sqrt(std::max(0.0f, r * r - d * d)) / length;
    } else {
        const float length = Length2D(move);
        if (length < kTiny) {
            t = 0.0f;
        } else {
            // With p level with the end or beyond it, the offset is split afresh into a part along
            // the path and a part across it. For a path of 10 with p 12 along and 3 aside, r = 5
            // gives (12 - 4) / 10 = 0.8.
            const CVector2D n(move.x / length, move.y / length), m(n.y, -n.x);
            const CVector2D offset = Flat(p) - Flat(start);
            const float a = DotProduct(n, offset), b = DotProduct(m, offset);
            t = (a - std::sqrt(std::max(0.0f, r * r - b * b))) / length;
        }
    }
    // A start already within r would give a negative fraction; it counts as contact now.
    return std::max(0.0f, t);
}

// Returns how many indices are filled; the rest stay -1. Six are enough because the outline of a
// projected box has at most six corners, and an upright box gives four. EarliestEdgeTime relies on
// the anticlockwise order to tell the outer side of an edge.
int GeneratePerimeterFromBox(const CVector corners[8], int indices[6]) {
    // A convex hull by gift wrapping from the lowest corner (then leftmost),
    // anticlockwise; corners standing on one another count once.
    for (int i = 0; i < 6; ++i) indices[i] = -1;
    int start = 0;
    for (int i = 1; i < 8; ++i) {
        if (corners[i].y < corners[start].y || (corners[i].y == corners[start].y && corners[i].x < corners[start].x)) {
            start = i;
        }
    }
    constexpr float kSame = 1e-4f;
    int count = 0;
    int current = start;
    do {
        if (count == 6) break;
        indices[count++] = current;
        int next = -1;
        for (int i = 0; i < 8; ++i) {
            const CVector2D d = Flat(corners[i]) - Flat(corners[current]);
            // This passes over the current corner and those standing on it, which give no
            // direction to wrap along.
            if (d.MagnitudeSqr() < kSame * kSame) continue;
            if (next < 0) {
                next = i;
                continue;
            }
            const CVector2D best = Flat(corners[next]) - Flat(corners[current]);
            const float turn = Cross2D(best, d);
            // Right of the best so far: a tighter anticlockwise wrap; on a
            // line, the farther corner.
            if (turn < 0.0f || (turn == 0.0f && d.MagnitudeSqr() > best.MagnitudeSqr())) next = i;
        }
        if (next < 0) break;
        current = next;
        // The wrap may come back to a corner standing on the first one instead of the first
        // itself, so closing is judged by position as well as by index.
        if ((Flat(corners[current]) - Flat(corners[start])).MagnitudeSqr() < kSame * kSame) break;
    } while (current != start);
    return count;
}

// Finds when a circle of the given radius moving along m touches edge e: t is the fraction of m, s
// the place along e from 0 to 1. A negative t means the circle already overlaps the edge's line.
// On false, t and s may hold leftovers.
bool GetTimesAtDistToLine(const AvoidanceInfo::Line& m, const AvoidanceInfo::Line& e, float radius, float& t,
                          float& s) {
    const CVector2D m0 = Flat(m.m_start), m1 = Flat(m.m_end), e0 = Flat(e.m_start), e1 = Flat(e.m_end);
    float u = 0.0f;
    // A crossing behind the start is refused here, which lets the distance to the crossing below
    // be taken as positive.
    if (!MeetLine2D(m0, m1, e0, e1, u) || u < 0.0f) return false;
    const float mLength = m.Direction().Magnitude();
    if (mLength <= 0.0f) return false;
    const CVector2D md = m1 - m0, ed = e1 - e0;
    const float mdLen = md.Magnitude(), edLen = ed.Magnitude();
    if (mdLen <= 0.0f || edLen <= 0.0f) return false;
    const float sine = std::fabs(Cross2D(md, ed)) / (mdLen * edLen);
    // The centre is one radius from the line well before it crosses it, and earlier still at a
    // slant. At 30 degrees a radius of 1 gives back = 2, so a crossing 6 along a motion of 10
    // yields t = (6 - 2) / 10 = 0.4.
    const float back = sine < kTiny ? 0.0f : radius / sine;
    const CVector2D p = m0 + md * u;
    t = ((p - m0).Magnitude() - back) / mLength;
    if (t > 1.0f) return false;
    const CVector2D q = m0 + md * t;
    s = DotProduct(q - e0, ed) / (edLen * edLen);
    if (s > -0.001f && s < 1.001f) return true;
    const float overshoot = (s < 0.0f ? -s : s - 1.0f) * e.Direction().Magnitude();
    if (overshoot > radius) return false;
    // The circle meets the line past the edge's end but may still clip the corner there, so the
    // nearer end is tested as a point. With the corner 5 ahead and 0.6 aside, radius 1 and a
    // motion of 10, t is (5 - 0.8) / 10 = 0.42.
    const CVector2D k = s > 0.0f ? e1 : e0;
    const CVector2D w = k - m0;
    const CVector2D dir(md.x / mdLen, md.y / mdLen);
    const float lateral = std::fabs(DotProduct(w, Right2D(md)));
    if (lateral > radius) return false;
    t = (DotProduct(dir, w) - std::sqrt(radius * radius - lateral * lateral)) / mLength;
    if (t > 1.0f) return false;
    s = s > 0.0f ? 1.0f : 0.0f;
    return true;
}

}  // namespace avoidance

// The node has no say in the result; IsValidOption takes the position node from the ped's own
// follower instead.
void CAvoidanceManager::GetAvoidDirection(CVector destination, CVector& direction, const CMeshNode& positionNode,
                                          float speed, bool smooth) {
    (void)positionNode;
    GetAvoidDirection(destination, direction, speed, smooth);
}

// On entry direction holds the wanted direction, and on return the one to walk. Rats and peds
// whose action tree is stationary leave before the flags are touched, with direction unchanged;
// the latter also get a speed of zero.
void CAvoidanceManager::GetAvoidDirection(CVector destination, CVector& direction, float speed, bool smooth) {
    StepStages::Scope timing(StepStages::kNavigation);
    if (IsRat(*m_pPed)) {
        m_fSpeed = speed;
        return;
    }
    if (m_pPed->m_pPedActionTree != nullptr && m_pPed->m_pPedActionTree->m_bStationary) {
        m_fSpeed = 0.0f;
        return;
    }
    // GetIsAvoiding is asked before the new value is stored, so it still sees the last pass's
    // bits. The passing side and the no-way-through bit are not cleared, as PickSide carries them
    // from pass to pass.
    m_nFlags = static_cast<uint8_t>((m_nFlags & ~(kWasAvoiding | kAvoidingPed | kAvoidingVehicle | kAvoidingObstacle |
                                                  kAvoidingDoor)) |
                                    (GetIsAvoiding() ? kWasAvoiding : 0));
    // Set before the pass, because PickSide may bring it down to zero.
    m_fSpeed = speed;
    ProcessAvoidance(direction, destination, smooth);
}

void CAvoidanceManager::ProcessAvoidance(CVector& direction, const CVector& destination, bool smooth) {
    AvoidanceInfo& info = m_sAvoidInfo;
    info = AvoidanceInfo();
    info.position = m_pPed->GetPosition();
    info.direction = direction;
    info.destination = destination;
    info.toDestination = Flatten(destination - info.position);

    const CVehicle* vehicle = m_pPed->m_pMyVehicle;
    // A bike's rider moves and is measured as the bike, with its side extent widened by a quarter:
    // a box reaching -0.4 gives a radius of 0.5. The speed floor of 0.5 keeps the rider's time to
    // the destination finite even at rest.
    if (vehicle != nullptr && vehicle->m_vehicleType == kBikeKind) {
        info.ownSpeed = std::max(kPerSecond * Length2D(vehicle->m_vecMoveSpeed), 0.5f);
        const CColModel* model = vehicle->GetColModel();
        info.ownRadius = model != nullptr ? std::fabs(1.25f * model->m_boundingBox.m_min.x) : m_pPed->GetAvoidRadius();
    } else {
        info.ownSpeed = kPerSecond * Length2D(m_pPed->m_vecMoveSpeed);
        info.ownRadius = m_pPed->GetAvoidRadius();
    }
    // Seconds to the destination at the present speed, 6 units at 3 per second giving 2. A ped at
    // rest gets FLT_MAX, so its own move over a horizon shrinks to nearly zero.
    info.ownTime = info.ownSpeed != 0.0f ? Length2D(info.toDestination) / info.ownSpeed : FLT_MAX;
    info.wantedDirection = direction;
    info.closestPedDistance = FLT_MAX;
    info.motionLine = {info.position, destination};
    m_pClosestPed = nullptr;

    // Obstacles and doors are tested against the plain line to the destination set above. The ped
    // and vehicle tests swap in a relative line and put this one back when done.
    ProcessObstacles();
    ProcessDoors();

    const CEntity* target = m_pTarget.Get();
    const PedMemory& memory = m_pPed->m_PedMemory;
    for (int i = 0; i < memory.m_nKnownPeds && i < PedMemory::kMaxKnownPeds; ++i) {
        CPed* other = memory.m_apKnownPeds[i].Get();
        if (other == nullptr || other == m_pPed || other == target) continue;
        // A player riding on a vehicle as its first-person passenger is
        // passed over.
        if (other->IsPlayer() && other->m_pFPPassengerVehicle.Get() != nullptr) continue;
        if (IsRat(*other) || !other->GetFlag(EF_USES_COLLISION)) continue;
        info.otherPosition = other->GetPosition();
        info.offset = info.otherPosition - info.position;
        const float d = Length2D(info.offset);
        if (d >= kLookRange || std::fabs(info.offset.z) >= kHeightRange) continue;
        const CVehicle* ridden = other->m_pMyVehicle;
        if (ridden != nullptr && ridden->m_vehicleType != kBikeKind) return;  // no side is chosen
        // Noted before the test for peds ahead, so one standing behind can still count as the
        // closest ped and be looked at by FinalCheckAvoid.
        if (ridden == nullptr && d < kClosePedRange) {
            info.closePeds[info.closePedCount] = other;
            info.closePedCount = std::min(info.closePedCount + 1, AvoidanceInfo::kMaxClosePeds);
            if (d < info.closestPedDistance) {
                info.closestPedDistance = d;
                m_pClosestPed = other;
            }
        }
        // Only peds level with the ped or ahead of it on the way to the destination are steered
        // round.
        if (DotProduct(info.toDestination, info.offset) >= 0.0f) AvoidPed(*other);
    }

    if (CPools::ms_pVehiclePool != nullptr) {
        // Every moving ped walks the whole pool each frame: its flag bytes
        // are read in place.
        const CBasePool::Slots slots = CPools::ms_pVehiclePool->GetSlots();
        for (int i = 0; i < slots.size; ++i) {
            auto* other = static_cast<CVehicle*>(slots.Get(i));
            if (other == nullptr || other == target || other == vehicle) continue;
            // A ridden bike is met as its rider.
            if (other->m_vehicleType == kBikeKind && other->m_seatList.GetOccupant(0) != nullptr) continue;
            info.otherPosition = other->GetPosition();
            info.offset = info.otherPosition - info.position;
            if (info.offset.Magnitude2DSqr() >= kLookRange * kLookRange || std::fabs(info.offset.z) >= kHeightRange) {
                continue;
            }
            AvoidVehicle(*other);
        }
    }

    // Both edges must exist, since FinalCheckAvoid casts a ray along each of them.
    if (info.leftExtreme != 0.0f && info.rightExtreme != 0.0f) FinalCheckAvoid();
    PickSide(smooth);
    direction = info.direction;
}

// Takes the other's move from the ped's own, so that the other can be treated as standing where it
// is now. With 6 units to go in 2 seconds, a horizon of 1 gives an own move of 3. A time of zero
// skips the scaling to avoid the division.
void CAvoidanceManager::SetRelativeMotion(float horizon, float otherTime) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const CVector ownMove = info.ownTime != 0.0f ? info.toDestination * (horizon / info.ownTime) : info.toDestination;
    const CVector otherMove = otherTime != 0.0f ? info.otherHeading * (horizon / otherTime) : info.otherHeading;
    info.relativeMove = ownMove - otherMove;
    info.motionLine = {info.position, info.position + info.relativeMove};
}

// Charges the side of the relative line on which the other lies; one exactly on the line counts as
// left. It must run before the caller restores motionLine.
void CAvoidanceManager::AddSideCost(float cost) {
    AvoidanceInfo& info = m_sAvoidInfo;
    if (DotProduct(RightOf(info.motionLine), Flatten(info.offset)) > 0.0f) {
        info.rightCost += cost;
    } else {
        info.leftCost += cost;
    }
}

void CAvoidanceManager::AvoidPed(CPed& other) {
    AvoidanceInfo& info = m_sAvoidInfo;
    CVector destination = other.GetPosition();
    // The player's goal is not read from a follower; the player is taken to head for a point 3
    // units in front.
    if (&other == FindPlayerPed()) {
        if (info.offset.Magnitude2DSqr() >= kPlayerRangeSqr) return;
        destination = other.GetPosition() + other.GetForwardVector() * kPlayerLookAhead;
    } else {
        // Where its own follower heads it now; a ped going nowhere stands.
        CVector heading;
        if (other.m_PathFollower.GetCurrentDestination(heading)) destination = heading;
    }
    info.otherDestination = destination;
    info.otherHeading = Flatten(destination - info.otherPosition);
    CVehicle* ridden = other.m_pMyVehicle;
    info.otherSpeed = kPerSecond * Length2D(ridden != nullptr ? ridden->m_vecMoveSpeed : other.m_vecMoveSpeed);
    info.otherRadius = other.GetAvoidRadius();
    bool avoided = false;
    if (ridden != nullptr) {
        if (CalcCollisionTimeVehicle(*ridden)) {
            m_nFlags |= kAvoidingVehicle;
            avoided = true;
        }
    } else if (CalcCollisionTime()) {
        m_nFlags |= kAvoidingPed;
        // The fan is opened about the place the other will have reached, but no more than 0.1
        // seconds on: at speed 3 with contact in 2 seconds, that is 0.3 ahead.
        AvoidPoint(info.otherPosition +
                   Normalised(info.otherHeading) * (info.otherSpeed * std::min(info.contactTime, 0.1f)));
        avoided = true;
    }
    // A ped avoided here is not looked at again at the fan's edges.
    if (avoided && info.closePedCount > 0 && info.closePeds[info.closePedCount - 1] == &other) --info.closePedCount;
}

void CAvoidanceManager::AvoidVehicle(CVehicle& vehicle) {
    AvoidanceInfo& info = m_sAvoidInfo;
    info.otherSpeed = kPerSecond * Length2D(vehicle.m_vecMoveSpeed);
    info.otherRadius = vehicle.GetAvoidRadius();
    // A vehicle is given one second of travel as its goal. Its time in CalcCollisionTimeVehicle
    // thus comes out as 1, and a moving vehicle is looked at no further ahead than that.
    info.otherDestination = info.otherPosition + vehicle.m_vecMoveSpeed * kPerSecond;
    info.otherHeading = Flatten(info.otherDestination - info.otherPosition);
    if (CalcCollisionTimeVehicle(vehicle)) m_nFlags |= kAvoidingVehicle;
}

bool CAvoidanceManager::CalcCollisionTime() {
    AvoidanceInfo& info = m_sAvoidInfo;
    const float otherTime = OtherTime(info.otherHeading, info.otherSpeed);
    // Prediction stops when the first of the two arrives, or after 10 seconds, since neither
    // course is known beyond its goal.
    const float horizon = std::min({info.ownTime, otherTime, kMaxHorizon});
    SetRelativeMotion(horizon, otherTime);
    const float t = avoidance::GetContactTime(info.motionLine.m_start, info.motionLine.m_end, info.otherPosition,
                                              info.ownRadius + info.otherRadius);
    bool hit = false;
    if (t >= 0.0f) {
        // The fraction becomes seconds: 0.2 of a 2.5 second horizon is 0.5.
        info.contactTime = t * horizon;
        AddSideCost(avoidance::CalcCost(info.contactTime, DotProduct(RightOf(info.motionLine), Flatten(info.offset)),
                                        info.otherSpeed));
        hit = true;
    }
    // Put back on a miss too, as later tests expect the plain line to the destination.
    info.motionLine = {info.position, info.destination};
    return hit;
}

bool CAvoidanceManager::CalcCollisionTimeVehicle(CVehicle& vehicle) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const float otherTime = std::fabs(info.otherSpeed) <= 0.05f ? FLT_MAX : Length2D(info.otherHeading) / info.otherSpeed;
    // Kept in the shared record because CalcVehicleLeftRight turns its edge time into seconds with
    // it.
    info.horizon = std::min({info.ownTime, otherTime, kMaxHorizon});
    SetRelativeMotion(info.horizon, otherTime);
    bool hit = false;
    // The cheap circle test spares most of the box work. CalcVehicleLeftRight has to come before
    // the cost, since it sets contactTime and has by then widened the fan.
    if (DistanceToLine2D(info.motionLine, vehicle.GetPosition()) <= info.ownRadius + info.otherRadius &&
        CalcVehicleLeftRight(vehicle)) {
        AddSideCost(avoidance::CalcCost(info.contactTime, DotProduct(RightOf(info.motionLine), Flatten(info.offset)),
                                        info.otherSpeed));
        hit = true;
    }
    info.motionLine = {info.position, info.destination};
    return hit;
}

// Gives the smallest fraction of motionLine at which the ped's circle touches an outline, or false
// for none. Points must run anticlockwise so that the right of an edge is outside. Two points make
// an edge there and one back, so either face can be met.
bool CAvoidanceManager::EarliestEdgeTime(const CVector2D* points, int count, float& earliest) {
    AvoidanceInfo& info = m_sAvoidInfo;
    earliest = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        const CVector2D& a = points[i];
        const CVector2D& b = points[(i + 1) % count];
        const CVector2D right = Right2D(b - a);
        if (DotProduct(a - Flat(info.position), right) >= 0.0f) continue;  // the ped stands inside this edge
        info.edgeLine = {CVector(a.x, a.y, 0.0f), CVector(b.x, b.y, 0.0f)};
        float t = 0.0f, s = 0.0f;
        if (avoidance::GetTimesAtDistToLine(info.motionLine, info.edgeLine, info.ownRadius, t, s) && t < earliest) {
            // Already touching: nothing can come earlier, so the search ends at zero.
            if (t < 0.0f) {
                earliest = 0.0f;
                break;
            }
            earliest = t;
        }
    }
    return earliest != FLT_MAX;
}

// Projects the vehicle's turned box to an outline, times the first contact and widens the fan. On
// false neither contactTime nor the fan has been changed.
bool CAvoidanceManager::CalcVehicleLeftRight(CVehicle& vehicle) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const CColModel* model = vehicle.GetColModel();
    if (model == nullptr) return false;
    const CVector& lo = model->m_boundingBox.m_min;
    const CVector& hi = model->m_boundingBox.m_max;
    CMatrix m;
    vehicle.GetTransform(&m);
    CVector corners[8];
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the low or high bound per axis: i = 5 takes high x, low y and
        // high z.
        const CVector local((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        corners[i] = Multiply4x3(m, local);
    }
    int indices[6];
    const int count = avoidance::GeneratePerimeterFromBox(corners, indices);
    if (count < 3) return false;
    CVector2D points[6];
    for (int i = 0; i < count; ++i) points[i] = Flat(corners[indices[i]]);
    float earliest = 0.0f;
    if (!EarliestEdgeTime(points, count, earliest)) return false;
    info.contactTime = earliest * info.horizon;
    // The time was found with the vehicle held still, but the fan needs the outline where it will
    // be at contact, so the points are moved on by its speed times that time.
    const CVector shift = Normalised(info.otherHeading) * (info.otherSpeed * info.contactTime);
    for (int i = 0; i < count; ++i) points[i] += Flat(shift);
    AvoidPerimeter(points, count);
    return true;
}

// Obstacles are charged by size and sideways offset, with no time term: a radius of 1.5 lying 2 to
// the right adds 3.5 to the right cost. An offset of zero charges the left.
void CAvoidanceManager::CalcCostObstacle(float radius) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const float s = DotProduct(RightOf(info.motionLine), Flatten(info.offset));
    (s > 0.0f ? info.rightCost : info.leftCost) += radius + std::fabs(s);
}

// Blocks the headings on which the two circles would touch. It reads otherRadius from the shared
// record, so callers set that first.
void CAvoidanceManager::AvoidPoint(const CVector& p) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const CVector v = p - info.position;
    const float d = Length2D(v);
    const float half = avoidance::GetAngleDiff(d, info.ownRadius + info.otherRadius);
    // The length of the tangent to the joined circle, which tells how far the side must be walked:
    // distance 5 and radius 3 give a cosine of 0.8 and a weight of 4.
    const float weight = d * std::cos(half);
    const float h = CGeneral::GetHeading(Flatten(v));
    AddAvoidanceAngle(h - half, weight);
    AddAvoidanceAngle(h + half, weight);
}

// Widens the fan when the angle lies beyond an edge and keeps the weight with the edge it belongs
// to. Blocked headings 0.2 to 0.5 left of the wanted one move only the left edge; the right stays
// 0, which PickSide reads as a free way.
void CAvoidanceManager::AddAvoidanceAngle(float angle, float weight) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const float diff = CGeneral::AngleDiff(info.WantedHeading(), angle);
    if (diff < info.rightExtreme) {
        info.rightExtreme = diff;
        info.rightWeight = weight;
    }
    if (diff > info.leftExtreme) {
        info.leftExtreme = diff;
        info.leftWeight = weight;
    }
}

// Corners are widened by the ped's own radius alone, as the outline already has the other's size.
// Only the outermost angle on either side is passed on, with the plain distance to its corner as
// weight.
void CAvoidanceManager::AvoidPerimeter(const CVector2D* points, int count) {
    AvoidanceInfo& info = m_sAvoidInfo;
    float largest = 0.0f, largestD = 0.0f, smallest = 0.0f, smallestD = 0.0f;
    bool haveLeft = false, haveRight = false;
    for (int i = 0; i < count; ++i) {
        const CVector v(points[i].x - info.position.x, points[i].y - info.position.y, 0.0f);
        const float h = CGeneral::GetHeading(v);
        const float d = Length2D(v);
        const float half = avoidance::GetAngleDiff(d, info.ownRadius);
        const float a = CGeneral::AngleDiff(info.WantedHeading(), h + half);
        const float b = CGeneral::AngleDiff(info.WantedHeading(), h - half);
        if (a > 0.0f && (!haveLeft || a > largest)) {
            largest = a;
            largestD = d;
            haveLeft = true;
        }
        if (b < 0.0f && (!haveRight || b < smallest)) {
            smallest = b;
            smallestD = d;
            haveRight = true;
        }
    }
    if (haveLeft) AddAvoidanceAngle(info.WantedHeading() + largest, largestD);
    if (haveRight) AddAvoidanceAngle(info.WantedHeading() + smallest, smallestD);
}

// The list points straight at obstacles, and a removal may leave an entry dangling, so a changed
// count rebuilds it before use. New obstacles do not trigger this; they wait for the next refresh.
void CAvoidanceManager::KeepCloseObstaclesValid() {
    if (m_nObstacleRemovalsSeen != CObstacleManager::GetNumRemovals()) RefreshCloseObstacles();
}

void CAvoidanceManager::ProcessObstacles() {
    AvoidanceInfo& info = m_sAvoidInfo;
    KeepCloseObstaclesValid();
    // One bit per group id, which holds ids 0 to 63. It stops a group already walked through one
    // member from being charged again through another.
    uint64_t handledGroups = 0;
    const CEntity* target = m_pTarget.Get();
    for (int i = 0; i < m_nNumCloseObstacles; ++i) {
        CObstacle* obstacle = m_apCloseObstacles[i];
        CEntity* entity = obstacle != nullptr ? obstacle->GetEntity() : nullptr;
        if (entity == nullptr || entity == target) continue;
        const int group = obstacle->GetGroupId();
        if (group >= 0 && (handledGroups & (uint64_t{1} << group)) != 0) continue;
        info.otherPosition = entity->GetPosition();
        info.offset = info.otherPosition - info.position;
        if (Length2D(info.offset) >= kLookRange) continue;
        if (!(obstacle->GetMinZ() < info.position.z && info.position.z < obstacle->GetMaxZ())) continue;
        const CVector centre(obstacle->GetCenter().x, obstacle->GetCenter().y, 0.0f);
        // A circle test against the straight path comes before the edge test, which costs more.
        if (DistanceToLine2D(info.motionLine, centre) >= obstacle->GetRadius() + info.ownRadius) continue;
        // Fewer than four corners give what they have.
        CVector2D points[CObstaclePerimeter::kMaxPoints];
        const int count = obstacle->GetNumPoints();
        for (int k = 0; k < count; ++k) points[k] = obstacle->GetPoint(k);
        float earliest = 0.0f;
        if (count < 2 || !EarliestEdgeTime(points, count, earliest)) continue;
        CalcCostObstacle(obstacle->GetRadius());
        AvoidPerimeter(points, count);
        m_nFlags |= kAvoidingObstacle;
        // One member in the way brings in its whole group, so the ped does not steer into the gap
        // beside it and meet the next member.
        if (obstacle->GetNextInGroup() != nullptr) {
            AvoidObstacleGroup(*obstacle);
            if (group >= 0) handledGroups |= uint64_t{1} << group;
        }
    }
}

// Follows the group's links round to the starting obstacle, which comes last; a null link ends the
// walk early.
void CAvoidanceManager::AvoidObstacleGroup(CObstacle& obstacle) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const CVector line = info.motionLine.Direction();
    const float length = line.Magnitude();
    const CVector n = Normalised(line);
    CObstacle* member = &obstacle;
    do {
        member = member->GetNextInGroup();
        if (member == nullptr) break;
        info.otherPosition = CVector(member->GetCenter().x, member->GetCenter().y, 0.0f);
        info.offset = info.otherPosition - info.position;
        CalcCostObstacle(member->GetRadius());
        // All members add cost, but those lying beyond the end of the path do not widen the fan.
        if (DotProduct(info.offset, n) < length) {
            CVector2D points[CObstaclePerimeter::kMaxPoints];
            const int count = member->GetNumPoints();
            for (int k = 0; k < count; ++k) points[k] = member->GetPoint(k);
            AvoidPerimeter(points, count);
        }
    } while (member != &obstacle);
}

// Doors are met through the boxes of their secondary collision model, with an outline looked up
// per box. They widen the fan but add no cost to either side.
void CAvoidanceManager::ProcessDoors() {
    AvoidanceInfo& info = m_sAvoidInfo;
    for (int i = 0; i < m_nNumCloseDoors; ++i) {
        CPropAnim* door = m_apCloseDoors[i].Get();
        if (door == nullptr || !door->GetUseSecondaryColModel()) continue;
        if ((door->GetPosition() - info.position).Magnitude() >= kLookRange) continue;
        const CPAnimModelInfo* info3 = CModelInfo::GetPAnimModelInfo(door->m_nModelIndex);
        const CColModel* secondary = info3 != nullptr ? info3->GetSecondaryColModel() : nullptr;
        if (secondary == nullptr || secondary->m_pColData == nullptr) continue;
        for (int box = 0; box < secondary->m_pColData->m_numBoxes; ++box) {
            const Doors::ObstacleData* data = Doors::GetObstacleDataForDoor(door, box);
            if (data == nullptr) continue;
            const CVector centre(data->m_centre.x, data->m_centre.y, 0.0f);
            if (DistanceToLine2D(info.motionLine, centre) >= data->m_fRadius + info.ownRadius) continue;
            float earliest = 0.0f;
            if (!EarliestEdgeTime(data->m_corners, 4, earliest)) continue;
            AvoidPerimeter(data->m_corners, 4);
            m_nFlags |= kAvoidingDoor;
        }
    }
}

void CAvoidanceManager::FinalCheckAvoid() {
    AvoidanceInfo& info = m_sAvoidInfo;
    // The rays are fixed before the loop, so peds are tested against the fan as it stood and not
    // against widening done here. Each ray reaches as far as its edge's weight.
    const AvoidanceInfo::Line rays[2] = {
        {info.position,
         info.position + CGeneral::GetHeadingVector(info.WantedHeading() + info.rightExtreme) * info.rightWeight},
        {info.position,
         info.position + CGeneral::GetHeadingVector(info.WantedHeading() + info.leftExtreme) * info.leftWeight}};
    const int count = info.closePedCount;
    for (int i = 0; i < count; ++i) {
        CPed* other = info.closePeds[i];
        const float reach = info.ownRadius + other->GetAvoidRadius();
        if (DistanceToLine2D(rays[0], other->GetPosition()) < reach ||
            DistanceToLine2D(rays[1], other->GetPosition()) < reach) {
            info.otherRadius = other->GetAvoidRadius();
            AvoidPoint(other->GetPosition());
        }
    }
}

// Tries to turn to one edge of the fan, and closes that side for a while when it is refused.
// Asking for a side that is still closed renews its time.
bool CAvoidanceManager::TakeSide(bool right, bool smooth) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    uint32_t& closedUntil = right ? m_nRightClosedUntil : m_nLeftClosedUntil;
    const float extreme = right ? info.rightExtreme : info.leftExtreme;
    const float weight = right ? info.rightWeight : info.leftWeight;
    const CVector option = CGeneral::GetHeadingVector(info.WantedHeading() + extreme);
    if (!(now < closedUntil) && IsValidOption(option, weight)) {
        if (smooth && (m_nFlags & kAvoidingPed) != 0) {
            // Toward the side by the short way round; the step's sign
            // follows the difference.
            const float target = m_fSmoothedHeading + CGeneral::AngleDiff(m_fSmoothedHeading, info.WantedHeading() + extreme);
            // The target is measured from the smoothed heading, so it may pass pi: from 3.0 toward
            // -3.0 it is about 3.28, a turn of 0.28 and not of 6. The result is brought back into
            // range below.
            CGeneral::AccelerateValueToTarget(m_fSmoothedHeading, m_fHeadingRate, target, kTurnAccel, 0.01f);
            m_fSmoothedHeading = CGeneral::LimitRadianAngle(m_fSmoothedHeading);
            info.direction = CGeneral::GetHeadingVector(m_fSmoothedHeading);
        } else {
            info.direction = Normalised(option);
        }
        return true;
    }
    // The random part keeps peds refused at the same moment from trying again together.
    closedUntil = now + kSideLock + static_cast<uint32_t>((static_cast<int64_t>(base::Random()) * kSideLock) >> 31);
    return false;
}

// Settles the pass: keeps the wanted direction, takes an edge of the fan, stops, or heads straight
// for the destination. The side kept in kPassingRight changes only under the conditions below, so
// the ped does not waver between two sides of like cost.
void CAvoidanceManager::PickSide(bool smooth) {
    AvoidanceInfo& info = m_sAvoidInfo;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const bool rightClosed = now < m_nRightClosedUntil;
    const bool leftClosed = now < m_nLeftClosedUntil;
    if (info.rightExtreme == 0.0f || info.leftExtreme == 0.0f) {
        // The wanted heading is free.
        if (!(rightClosed && leftClosed)) {
            m_nFlags &= static_cast<uint8_t>(~kNoWayThrough);
            // The next time the way is blocked, smoothing starts from the ped's heading at that
            // moment and not from an old one.
            m_bRestartSmoothing = true;
        }
    } else {
        info.leftCost += std::fabs(info.leftExtreme);
        info.rightCost += std::fabs(info.rightExtreme);
        // Turning away from the present heading weighs more than leaving the wanted one. With
        // edges at 0.6 left and -0.3 right and the ped facing 0.5, left gains 0.6 + 0.15 and right
        // 0.3 + 1.2, so the ped tends to keep its side.
        const float h = CGeneral::AngleDiff(info.WantedHeading(), m_pPed->m_fCurrentHeading);
        info.leftCost += 1.5f * std::fabs(CGeneral::AngleDiff(h, info.leftExtreme));
        info.rightCost += 1.5f * std::fabs(CGeneral::AngleDiff(h, info.rightExtreme));
        if (rightClosed && leftClosed) {
            m_nFlags |= kNoWayThrough;
        } else {
            m_nFlags &= static_cast<uint8_t>(~kNoWayThrough);
            const bool onRight = (m_nFlags & kPassingRight) != 0;
            // The choice is reopened only if the side not in use is open.
            if ((onRight && !leftClosed) || (!onRight && !rightClosed)) {
                // Faster peds switch on a smaller difference: at speed 4 it is 0.5, at speed 1 it
                // is 2.
                const float threshold = info.ownSpeed != 0.0f ? 2.0f / info.ownSpeed : 1.0f;
                if (now - m_nLastSideChoice > kSideHold || std::fabs(info.rightCost - info.leftCost) > threshold) {
                    if (info.rightCost < info.leftCost && !rightClosed) {
                        m_nFlags |= kPassingRight;
                    } else if (!leftClosed) {
                        m_nFlags &= static_cast<uint8_t>(~kPassingRight);
                    } else {
                        m_nFlags |= kNoWayThrough;
                    }
                    m_nLastSideChoice = now;
                }
            }
            if (m_bRestartSmoothing) {
                m_fHeadingRate = 0.0f;
                m_fSmoothedHeading = m_pPed->m_fCurrentHeading;
                m_bRestartSmoothing = false;
            }
            if ((m_nFlags & kNoWayThrough) == 0) {
                // Each side is tried at most once: a refused one is closed.
                bool taken = false;
                for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
                    const bool right = (m_nFlags & kPassingRight) != 0;
                    taken = TakeSide(right, smooth);
                    // After two refusals the bit has flipped twice, so the remembered side is the
                    // one it began with.
                    if (!taken) m_nFlags ^= kPassingRight;
                }
                if (!taken) m_nFlags |= kNoWayThrough;
            }
        }
    }
    if ((m_nFlags & kNoWayThrough) != 0) {
        // With a ped this close the way is held by peds, so this one waits. Otherwise it walks
        // straight at its destination, and the blocked mark keeps its last value.
        if (info.closestPedDistance < kBlockedPedRange) {
            m_fSpeed = 0.0f;
            SetBlockedByPeds(1);
        } else {
            info.direction = Normalised(info.toDestination);
        }
    } else {
        SetBlockedByPeds(0);
    }
}

void CAvoidanceManager::SetBlockedByPeds(int32_t blocked) { m_pPed->m_nBlockedByPeds = blocked; }

// A side is open when the line along it is clear on the mesh from the follower's node. Peds
// walking straight skip the test; the others are refused every side while their node is off the
// mesh.
bool CAvoidanceManager::IsValidOption(const CVector& direction, float distance) {
    const CNavigablePathFollower& follower = m_pPed->m_PathFollower;
    if (follower.WalksStraight()) return true;
    const CMeshNode& node = follower.GetPositionNode();
    if (!node.IsOnMesh()) return false;
    const CVector& from = m_pPed->GetPosition();
    return CWalkableMeshQueryService::ClearLineFromNodeToVector(node, from + direction * (kOptionLead + distance), 0,
                                                                nullptr, 0, true, nullptr);
}

// Goes through every obstacle and keeps the nearest within 20 units on the flat, or about 14
// straight up or down, as height counts double.
void CAvoidanceManager::RefreshCloseObstacles() {
    StepStages::Scope timing(StepStages::kNavigation);
    float measure[kMaxCloseObstacles] = {};
    m_nNumCloseObstacles = 0;
    // Recording the count here is what lets KeepCloseObstaclesValid tell that the list is up to
    // date.
    m_nObstacleRemovalsSeen = CObstacleManager::GetNumRemovals();
    const CVector& from = m_pPed->GetPosition();
    for (int i = 0; i < CObstacleManager::GetNumObstacles(); ++i) {
        CObstacle* obstacle = CObstacleManager::GetObstacle(i);
        if (obstacle == nullptr || obstacle->GetEntity() == nullptr) continue;
        const float q = CloseMeasure(from, obstacle->GetEntity()->GetPosition());
        if (q >= kCloseRangeSqr) continue;
        KeepNearest(m_apCloseObstacles, measure, m_nNumCloseObstacles, obstacle, q);
    }
}

// Null once the door is gone; i must lie within the door table.
CPropAnim* CAvoidanceManager::GetCloseDoor(int i) const { return m_apCloseDoors[i].Get(); }

// Searches the world sectors within 20 units each way and keeps the nearest doors. Without a
// sector table the list ends up empty.
void CAvoidanceManager::RefreshCloseDoors() {
    StepStages::Scope timing(StepStages::kNavigation);
    CPropAnim* kept[kMaxCloseDoors] = {};
    float measure[kMaxCloseDoors] = {};
    uint8_t count = 0;
    const CVector& from = m_pPed->GetPosition();
    if (CWorld::ms_aSectors != nullptr) {
        const int x0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(from.x - kDoorSearch));
        const int x1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(from.x + kDoorSearch));
        const int y0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(from.y - kDoorSearch));
        const int y1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(from.y + kDoorSearch));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (CPtrNode* n = CWorld::GetSector(x, y)->m_lists[1].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                    CEntity* e = n->GetEntity();
                    if (e == nullptr || e->GetType() != ENTITY_TYPE_PROPANIM) continue;
                    const CBaseModelInfo* info = CModelInfo::GetModelInfo(e->m_nModelIndex);
                    if (info == nullptr || !CPAnimModelInfo::IsDoor(*info)) continue;
                    auto* door = static_cast<CPropAnim*>(e);
                    if (std::find(kept, kept + count, door) != kept + count) continue;  // filed in two sectors
                    const float q = CloseMeasure(from, door->GetPosition());
                    if (q < kCloseRangeSqr) KeepNearest(kept, measure, count, door, q);
                }
            }
        }
    }
    // Slots past the count are cleared too, so no door from an earlier refresh lingers.
    for (int i = 0; i < kMaxCloseDoors; ++i) m_apCloseDoors[i] = i < count ? kept[i] : nullptr;
    m_nNumCloseDoors = count;
}

// Moves a point clear of the first close obstacle it touches and returns true; out is untouched on
// false. Later obstacles are not looked at, so the result may still touch another one. The point
// is taken by value, so out may be the caller's own variable.
bool CAvoidanceManager::PushPointOutOfObstacles(CVector& out, CVector point, float radius) {
    KeepCloseObstaclesValid();
    const CEntity* target = m_pTarget.Get();
    for (int i = 0; i < m_nNumCloseObstacles; ++i) {
        const CObstacle* obstacle = m_apCloseObstacles[i];
        const CEntity* entity = obstacle != nullptr ? obstacle->GetEntity() : nullptr;
        if (entity == nullptr || entity == target) continue;
        if (!(obstacle->GetMinZ() < point.z && point.z < obstacle->GetMaxZ())) continue;
        if ((Flat(entity->GetPosition()) - Flat(point)).Magnitude() >= obstacle->GetRadius() + radius) continue;
        const int count = obstacle->GetNumPoints();
        if (count < 2) continue;
        const bool inside = obstacle->TestForIntersection(point);
        int nearest = 0;
        float best = FLT_MAX;
        for (int k = 0; k < count; ++k) {
            const float d = CLine(obstacle->GetPoint(k), obstacle->GetPoint((k + 1) % count)).GetDistanceOfPointToLine(point);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        // Outside and at least one radius from the nearest edge: the circles met, but the outline
        // itself is clear.
        if (!inside && best >= radius) continue;
        const CVector2D right =
            Right2D(obstacle->GetPoint((nearest + 1) % count) - obstacle->GetPoint(nearest));
        // From inside, the point must first cross the edge; from outside only the missing part is
        // added. With radius 0.5 and an edge 0.2 away that is 0.75 and 0.35, the extra 0.05
        // keeping it from resting on the limit.
        const float push = (inside ? radius + best : radius - best) + 0.05f;
        out = point;
        out.x += right.x * push;
        out.y += right.y * push;
        return true;
    }
    return false;
}

}  // namespace NPathFinding

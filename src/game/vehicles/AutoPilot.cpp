/*
 * Turns the road or route state stored on a vehicle into lane points, travel directions and a
 * timed curve from one point to the next. Ids are looked up in the path tables when asked for, so
 * the getters must cope with ids that find nothing. Timing works in clock milliseconds: an entry
 * time and a duration give the progress, and a change of speed rewrites both while holding that
 * progress. Authored routes use the same timing, with their own points and segments in place of
 * links and lanes.
 */
#include "game/vehicles/AutoPilot.h"

#include <cmath>

#include "base/Timer.h"
#include "game/core/AiPaths.h"
#include "game/vehicles/Curves.h"
#include "game/vehicles/PathFind.h"

namespace {

// A link's lane centre as the curve timing measures it: the midpoint moved
// right of the travel direction by half a lane past the lane's inner edge.
CVector TimingLanePoint(const CCarPathLink* link, float dx, float dy, int lane) {
    if (link == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    const CVector mid = link->GetMidpoint();
    // Lane 0 lies 2.5 units from the midpoint and lane 1 lies 7.5. Heading along +y (dx 0, dy 1)
    // the shift goes to +x, the right-hand side.
    const float offset = CAutoPilot::kLaneWidth * (static_cast<float>(lane) + 0.5f);
    return CVector(mid.x + dy * offset, mid.y - dx * offset, 0.0f);
}

}  // namespace

// Both stuck timers start at the present time, so a new vehicle does not seem to have stood still
// since the clock began.
CAutoPilot::CAutoPilot()
    : m_nTimeOfLastReasonToStop(CTimer::m_snTimeInMilliseconds), m_nTimeLastMoved(CTimer::m_snTimeInMilliseconds) {}

bool CAutoPilot::SetMission(int mission) {
    // The check comes before the narrowing cast: 257 would otherwise be stored as mission 1.
    if (!IsValidMission(mission)) return false;
    m_nMission = static_cast<int8_t>(mission);
    return true;
}

bool CAutoPilot::SetDrivingMode(int mode) {
    if (!IsValidDrivingMode(mode)) return false;
    m_nDrivingMode = static_cast<int8_t>(mode);
    return true;
}

CPathNode* CAutoPilot::GetOldNode() const { return CPathFind::getInstance().GetPathNode(m_nOldNode); }
CPathNode* CAutoPilot::GetNewNode() const { return CPathFind::getInstance().GetPathNode(m_nNewNode); }
CPathNode* CAutoPilot::GetVeryOldNode() const { return CPathFind::getInstance().GetPathNode(m_nVeryOldNode); }
CCarPathLink* CAutoPilot::GetOldLink() const { return CPathFind::getInstance().GetCarPathLink(m_nOldLink); }
CCarPathLink* CAutoPilot::GetNewLink() const { return CPathFind::getInstance().GetCarPathLink(m_nNewLink); }

void CAutoPilot::GetOldDirections(float& dx, float& dy) const {
    if (const CCarPathLink* link = GetOldLink()) link->GetDirections(dx, dy, static_cast<float>(m_nOldDirection));
}

void CAutoPilot::GetNewDirections(float& dx, float& dy) const {
    if (const CCarPathLink* link = GetNewLink()) link->GetDirections(dx, dy, static_cast<float>(m_nNewDirection));
}

CVector CAutoPilot::GetOldLinkOneWayCoors() const {
    const CCarPathLink* link = GetOldLink();
    if (link == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    float dx = 0.0f, dy = 0.0f;
    GetOldDirections(dx, dy);
    return link->GetOneWayLaneCoors(dx, dy, m_nOldLane, kLaneWidth);
}

CVector CAutoPilot::GetNewLinkOneWayCoors() const {
    const CCarPathLink* link = GetNewLink();
    if (link == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    float dx = 0.0f, dy = 0.0f;
    GetNewDirections(dx, dy);
    return link->GetOneWayLaneCoors(dx, dy, m_nNewLane, kLaneWidth);
}

void CAutoPilot::RemoveOnePathNode() {
    if (m_nPathNodeCount <= 0) return;
    --m_nPathNodeCount;
    // Moves the remaining nodes one slot down. The slot after the last one keeps its old pointer,
    // so the count alone tells which entries are valid.
    for (int i = 0; i < m_nPathNodeCount && i + 1 < kMaxPathNodes; ++i) m_aPathNodes[i] = m_aPathNodes[i + 1];
}

int CAutoPilot::RoutePointCount() const { return AiPaths().RoutePointCount(m_nRoute); }

CVector CAutoPilot::RoutePoint(int index) const { return AiPaths().RoutePointPosition(m_nRoute, index); }

void CAutoPilot::FollowRoute(int route, bool onRails, bool looped) {
    m_nMission = looped ? CARMISSION_FOLLOW_ROUTE_LOOPED : CARMISSION_FOLLOW_ROUTE;
    // The route must be stored before the index is advanced, because the point count is looked up
    // through it.
    m_nRoute = route;
    m_nRoutePoint = 0;
    if (!onRails) return;
    // On rails the car heads for point 1 at once, so a missing or one-point route stops it here.
    if (!IncRouteNode()) {
        m_nMission = CARMISSION_STOPPED;
        return;
    }
    float ldx = 0.0f, ldy = 0.0f, dx = 0.0f, dy = 0.0f;
    GetRouteLastDirections(ldx, ldy);
    GetRouteDirections(dx, dy);
    const CVector a = RoutePoint(0);
    const CVector b = RoutePoint(1);
    m_nTimeEnteredCurve = CTimer::m_snTimeInMilliseconds;
    m_nTimeToSpendOnCurve = CCurves::CurveTime(m_fSpeed, CCurves::CalcSpeedScaleFactor(&a, &b, ldx, ldy, dx, dy));
}

bool CAutoPilot::IncRouteNode() {
    const int count = RoutePointCount();
    if (count <= 0) return false;
    // The index moves even when the end is reached: with 3 points, going from 2 to 3 returns false
    // and leaves 3 stored.
    ++m_nRoutePoint;
    return m_nRoutePoint < count;
}

bool CAutoPilot::AdvanceRouteOrFinish(bool onRails) {
    if (IncRouteNode()) return true;
    // A restart also returns false, so the caller must read the mission to tell it from a stop.
    if (m_nMission == CARMISSION_FOLLOW_ROUTE_LOOPED)
        FollowRoute(m_nRoute, onRails, true);
    else
        m_nMission = CARMISSION_STOPPED;
    return false;
}

CVector CAutoPilot::GetRouteNodePosition() const {
    if (RoutePointCount() <= 0) return CVector(0.0f, 0.0f, 0.0f);
    return RoutePoint(m_nRoutePoint);
}

CVector CAutoPilot::GetRouteLastNodePosition() const {
    if (RoutePointCount() <= 0) return CVector(0.0f, 0.0f, 0.0f);
    return RoutePoint(m_nRoutePoint - 1);
}

void CAutoPilot::GetRouteDirections(float& dx, float& dy) const {
    const int count = RoutePointCount();
    if (count <= 0) return;
    // Direction of the segment leaving the current point. The last point has none, so it reuses
    // the one before: with 4 points, index 3 gives segment 2 to 3.
    const int from = m_nRoutePoint >= count - 1 ? count - 2 : m_nRoutePoint;
    const CVector a = RoutePoint(from);
    const CVector b = RoutePoint(from + 1);
    dx = b.x - a.x;
    dy = b.y - a.y;
}

void CAutoPilot::GetRouteLastDirections(float& dx, float& dy) const {
    if (RoutePointCount() <= 0) return;
    // Direction of the segment arriving at the current point; index 0 borrows segment 0 to 1.
    const int to = m_nRoutePoint <= 0 ? 1 : m_nRoutePoint;
    const CVector a = RoutePoint(to - 1);
    const CVector b = RoutePoint(to);
    dx = b.x - a.x;
    dy = b.y - a.y;
}

float CAutoPilot::CurveProgressAt(uint32_t time) const {
    if (m_nTimeEnteredCurve == kNoCurve) return m_fCurveProgress;
    // Guards the unsigned subtraction against wrapping and the division against zero. The result
    // has no upper limit: entered at 1000 for 2000 ms, time 4000 gives 1.5.
    if (time < m_nTimeEnteredCurve || m_nTimeToSpendOnCurve == 0) return 0.0f;
    return static_cast<float>(time - m_nTimeEnteredCurve) / static_cast<float>(m_nTimeToSpendOnCurve);
}

void CAutoPilot::ModifySpeed(float speed) {
    const uint32_t prev = CTimer::m_snPreviousTimeInMilliseconds;
    m_fSpeed = speed;
    if (speed <= 0.0001f) {
        // An already untimed curve keeps its recorded progress, so repeated stops do not disturb
        // it.
        if (m_nTimeEnteredCurve != kNoCurve) m_fCurveProgress = CurveProgressAt(prev);
        m_fSpeed = 0.0f;
        m_nTimeEnteredCurve = kNoCurve;
        m_nTimeToSpendOnCurve = kNoCurve;
        return;
    }
    // Must be read before the duration is overwritten below. After a stop this is the recorded
    // progress, which lets the car resume where it stood.
    const float progress = CurveProgressAt(prev);
    CVector start, end;
    float ldx = 0.0f, ldy = 0.0f, dx = 0.0f, dy = 0.0f;
    if (m_nMission == CARMISSION_FOLLOW_ROUTE || m_nMission == CARMISSION_FOLLOW_ROUTE_LOOPED) {
        start = GetRouteLastNodePosition();
        end = GetRouteNodePosition();
        GetRouteLastDirections(ldx, ldy);
        GetRouteDirections(dx, dy);
    } else {
        GetOldDirections(ldx, ldy);
        GetNewDirections(dx, dy);
        start = TimingLanePoint(GetOldLink(), ldx, ldy, m_nOldLane);
        end = TimingLanePoint(GetNewLink(), dx, dy, m_nNewLane);
    }
    m_nTimeToSpendOnCurve = CCurves::CurveTime(m_fSpeed, CCurves::CalcSpeedScaleFactor(&start, &end, ldx, ldy, dx, dy));
    const float done = progress * static_cast<float>(m_nTimeToSpendOnCurve);
    // With a clock of 500, progress 0.5 and a new duration of 4000, 2000 ms would already have
    // passed, and the entry time would be negative, which the unsigned field cannot hold.
    if (done > static_cast<float>(prev)) {
        // The curve would have started before the clock did: keep the
        // progress and wait untimed.
        if (m_nTimeToSpendOnCurve != kNoCurve) m_fCurveProgress = progress;
        m_nTimeEnteredCurve = kNoCurve;
        m_nTimeToSpendOnCurve = kNoCurve;
        return;
    }
    // Back-dates the entry so the progress is unchanged at the new speed: at 10000 with progress
    // 0.25 and a duration of 4000, entry becomes 9000, and 1000 / 4000 is again 0.25.
    m_nTimeEnteredCurve = static_cast<uint32_t>(static_cast<float>(prev) - done);
}

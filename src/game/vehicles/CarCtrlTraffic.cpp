// Weaving through traffic and slowing down for it: the sector lists round
// an AI vehicle turned into blocked directions to steer past, or into the
// speed it may drive at behind the cars and peds ahead; and the warning of
// the peds in a vehicle's road.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/StopSignManager.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kTrafficPi = 3.14159265f;
// These three index CSector::m_lists, so they must keep to the order of the sector's lists.
constexpr int kTrafficVehicleList = 2;
constexpr int kTrafficPedList = 3;
constexpr int kTrafficObjectList = 1;

// Brings an angle into -pi to pi by whole turns, so 4.0 becomes about -2.283. The angle must be
// finite, or the loops would not end.
float TrafficWrap(float a) {
    while (a > kTrafficPi) a -= 2.0f * kTrafficPi;
    while (a < -kTrafficPi) a += 2.0f * kTrafficPi;
    return a;
}

// Null when there is no entity or no collision model; the extent helpers below turn that into a
// size of 0.
const CBox* TrafficBox(const CEntity* entity) {
    const CColModel* col = entity != nullptr ? entity->GetColModel() : nullptr;
    return col != nullptr ? &col->m_boundingBox : nullptr;
}
float TrafficBoxMaxX(const CEntity* e) { return TrafficBox(e) != nullptr ? TrafficBox(e)->m_max.x : 0.0f; }
float TrafficBoxMaxY(const CEntity* e) { return TrafficBox(e) != nullptr ? TrafficBox(e)->m_max.y : 0.0f; }
float TrafficSphereRadius(const CEntity* e) {
    const CColModel* col = e != nullptr ? e->GetColModel() : nullptr;
    return col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
}

// x and y normalised; (1, 0) when both are 0.
CVector TrafficFlat2D(const CVector& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 0.0f ? CVector(v.x / l, v.y / l, 0.0f) : CVector(1.0f, 0.0f, 0.0f);
}

// Sector indices with both ends included, so the loops over them run with <=.
struct TrafficSectorRange {
    int x0, y0, x1, y1;
};

TrafficSectorRange TrafficRangeOf(float minX, float minY, float maxX, float maxY) {
    // Only the low ends are raised to 0 and only the high ends are cut to the last sector. Where
    // that leaves a low end above its high end, the callers' loops simply run no times.
    return {std::max(0, CWorld::GetSectorIndexRaw(minX)), std::max(0, CWorld::GetSectorIndexRaw(minY)),
            std::min(CWorld::GetSectorIndexRaw(maxX), CWorld::kSectorsX - 1),
            std::min(CWorld::GetSectorIndexRaw(maxY), CWorld::kSectorsY - 1)};
}

// Every entity of the list near the query, not yet seen in this scan and
// using collision, marked as seen. An entity away from the query's box is
// passed over first (cheaply): it lies away from it in every other sector
// of the query too.
template <class Near, class Visit>
void TrafficForEachUnseenNear(CPtrList& list, Near near, Visit visit) {
    for (CPtrNode* node = list.GetFirst(); node != nullptr; node = node->GetNextPtr()) {
        CEntity* e = node->GetEntity();
        // The scan code must be advanced once before the first sector of a query, not for each
        // list: the mark is what keeps an entity listed in several sectors from being visited
        // again.
        if (e == nullptr || e->m_nScanCode == CWorld::ms_nCurrentScanCode || !near(e) || !e->GetUsesCollision())
            continue;
        // Marked before the visit, so an entity the visitor turns down is not offered again in
        // this scan. The visitor must not advance the scan code itself, or entities already
        // handled would come up a second time.
        e->m_nScanCode = CWorld::ms_nCurrentScanCode;
        visit(e);
    }
}

// How far the query's blocked interval has grown round from the aim, both
// edges together; the edges' wrapped angles cannot tell a full circle.
float g_trafficWeaveSpan = 0.0f;

// The blocked interval [low, high] widened by an obstacle at direction a of
// half-width h, when its directions reach the interval's edge. Each edge
// only moves outwards.
void TrafficWiden(float a, float h, float* low, float* high) {
    // Signed way from the edge to the obstacle. With low and high at 0, a = 0.1 and h = 0.3, low
    // moves to -0.2 (span +0.2) and high to 0.4 (span +0.4), so the span of 0.6 equals the
    // interval's width. Afterwards the obstacle lies h from the edge, and the strict test no
    // longer takes it in.
    const float offLow = TrafficWrap(a - *low);
    if (std::fabs(offLow) < h) {
        g_trafficWeaveSpan += h - offLow;
        *low = a - h;
        while (*low < -kTrafficPi) *low += 2.0f * kTrafficPi;
    }
    const float offHigh = TrafficWrap(a - *high);
    if (std::fabs(offHigh) < h) {
        g_trafficWeaveSpan += h + offHigh;
        *high = a + h;
        while (*high > kTrafficPi) *high -= 2.0f * kTrafficPi;
    }
}

bool TrafficInside(const CVector& p, float minX, float minY, float maxX, float maxY) {
    return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY;
}

float TrafficLookAhead() {
    return TrafficButes::s_pTrafficButes != nullptr ? TrafficButes::s_pTrafficButes->m_fPedLookAhead : 8.0f;
}
float TrafficDiveMinSpeed() {
    return TrafficButes::s_pTrafficButes != nullptr ? TrafficButes::s_pTrafficButes->m_fPedDiveMinSpeed : 0.17f;
}

// Entry and exit times (units of 30 steps) of a point at s moving at rate u
// through the band [lo, hi]; 1.0 for never.
void TrafficBandTimes(float s, float u, float lo, float hi, float& entry, float& exit) {
    // A point exactly on an edge counts as inside. For a point at -3 moving at 8 through [-1, 1],
    // entry is 2 / 8 = 0.25 and exit 0.25 + 2 / 8 = 0.5.
    if (s < lo || s > hi) {
        const bool towards = (s < lo && u > 0.0f) || (s > hi && u < 0.0f);
        if (!towards) {
            entry = exit = 1.0f;
            return;
        }
        entry = s < lo ? (lo - s) / u : (s - hi) / -u;
        // An entry at 1.0 or later is treated as never. The negated comparison also sends a NaN
        // this way.
        if (!(entry < 1.0f)) {
            entry = exit = 1.0f;
            return;
        }
        exit = entry + (hi - lo) / std::fabs(u);
        if (!(exit < 1.0f)) exit = 1.0f;
        return;
    }
    // Already inside, so only the way out matters. The exit is not capped here and may exceed 1.0;
    // that does no harm to the caller's test, because a band that is never entered has entry and
    // exit both at 1.0 and so fails entry < exit.
    entry = 0.0f;
    if (u > 0.0f)
        exit = (hi - s) / u;
    else if (u < 0.0f)
        exit = (s - lo) / -u;
    else
        exit = 1.0f;
}

// The point in the vehicle's own frame; its depth past the strip's near
// end when it lies strictly inside the strip.
bool TrafficInStrip(const CVehicle* vehicle, const CVector& p, float x0, float x1, float y0, float y1, float& depth) {
    const CVector d = p - vehicle->GetPosition();
    const CVector r = vehicle->GetRightVector(), f = vehicle->GetForwardVector();
    // Projects the offset on the vehicle's own right and forward vectors, height included, so the
    // strip tilts with the vehicle on a slope.
    const float lx = d.x * r.x + d.y * r.y + d.z * r.z, ly = d.x * f.x + d.y * f.y + d.z * f.z;
    // depth is written only on success; callers must not read it after a false return.
    if (!(lx > x0 && lx < x1 && ly > y0 && ly < y1)) return false;
    depth = ly - y0;
    return true;
}

}  // namespace

// ----- Weaving

float CCarCtrl::FindAngleToWeaveThroughTraffic(CVehicle* vehicle, CPhysical* target, float angle, float heading) {
    const CVector& at = vehicle->GetPosition();
    const CVector& v = vehicle->m_vecMoveSpeed;
    // The search grows with ground speed: 12 units at rest, 18 at a speed of 0.2, and 24 from 0.4
    // upwards.
    const float f = std::min(1.0f + std::sqrt(v.x * v.x + v.y * v.y) / 0.4f, 2.0f);
    const float reach = 12.0f * f;
    const float minX = at.x - reach, maxX = at.x + reach, minY = at.y - reach, maxY = at.y + reach;
    const TrafficSectorRange r = TrafficRangeOf(minX, minY, maxX, maxY);
    // The obstacles in the order a pass over the sector lists meets them;
    // kept between calls so a frame's weaves allocate nothing.
    static WeaveObstacles obstacles;
    // The list is static and still holds the last call's obstacles, so it must be emptied first.
    // It and g_trafficWeaveSpan are shared by all calls, which therefore must not overlap.
    obstacles.clear();
    CWorld::AdvanceCurrentScanCode();
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            CSector* sector = CWorld::GetSector(x, y);
            WeaveThroughCarsSectorList(sector->m_lists[kTrafficVehicleList], vehicle, target, minX, minY, maxX, maxY,
                                       obstacles);
            WeaveThroughPedsSectorList(sector->m_lists[kTrafficPedList], vehicle, target, minX, minY, maxX, maxY,
                                       obstacles);
            WeaveThroughObjectsSectorList(sector->m_lists[kTrafficObjectList], vehicle, minX, minY, maxX, maxY,
                                          obstacles);
        }
    }
    // The interval starts with no width at the wanted angle, so an obstacle counts only if it
    // covers that angle or, later, an edge already pushed outwards.
    float low = angle, high = angle;
    g_trafficWeaveSpan = 0.0f;
    // Halfway from the wanted angle to the heading by the shorter way round. For 3.0 and -3.0 the
    // difference wraps to about 0.283, which gives a direction near pi; a plain average would give
    // 0, the opposite way.
    const float mid = TrafficWrap(angle + 0.5f * TrafficWrap(heading - angle));
    // Each pass takes in what reaches the widened interval; the passes are
    // bounded, and an interval grown to a full circle (boxed in on every
    // side) leaves no free edge: the vehicle keeps to the halfway direction.
    for (int pass = 0; pass < kMaxWeavePasses; ++pass) {
        // One pass is not enough, because widening can bring in an obstacle met earlier. With the
        // aim at 0 and obstacles at 0.5 (half-width 0.3) and then 0.1 (half-width 0.2), the first
        // pass skips the former and ends at [-0.1, 0.3]; the second takes it in and moves high to
        // 0.8; the third changes nothing and stops.
        const float lastLow = low, lastHigh = high;
        for (const WeaveObstacle& o : obstacles) TrafficWiden(o.angle, o.halfWidth, &low, &high);
        if (low == lastLow && high == lastHigh) break;
        if (g_trafficWeaveSpan >= 2.0f * kTrafficPi) return mid;
    }
    const float dl = std::fabs(TrafficWrap(low - mid)), dh = std::fabs(TrafficWrap(high - mid));
    // When both free edges lie more than a quarter turn from the halfway direction, neither is
    // worth the swerve and that direction is kept.
    if (dl > 0.5f * kTrafficPi && dh > 0.5f * kTrafficPi) return mid;
    // Edges within 0.08 radians of each other in distance count as a tie and go to the high side.
    // This is also the way out when nothing blocks: low and high are both still the wanted angle,
    // which is returned unchanged.
    if (std::fabs(dl - dh) < 0.08f) return high;
    return dl < dh ? low : high;
}

void CCarCtrl::WeaveThroughCarsSectorList(CPtrList& list, CVehicle* vehicle, CPhysical* target, float minX,
                                          float minY, float maxX, float maxY, WeaveObstacles& out) {
    const float z = vehicle->GetPosition().z;
    auto near = [&](const CEntity* e) {
        // The target is left out because an obstacle there would bend the result away from the
        // very thing being driven at. The type test also has to come first, since WeaveForOtherCar
        // casts to CVehicle without checking.
        if (e == target || e == vehicle || e->GetType() != ENTITY_TYPE_VEHICLE) return false;
        return TrafficInside(e->GetBoundCentre(), minX, minY, maxX, maxY) && std::fabs(e->GetPosition().z - z) < 4.0f;
    };
    WeaveObstacle o;
    TrafficForEachUnseenNear(list, near, [&](CEntity* e) {
        if (WeaveForOtherCar(e, vehicle, o)) out.push_back(o);
    });
}

void CCarCtrl::WeaveThroughPedsSectorList(CPtrList& list, CVehicle* vehicle, CPhysical* target, float minX,
                                          float minY, float maxX, float maxY, WeaveObstacles& out) {
    const float z = vehicle->GetPosition().z;
    const CEntity* driver = vehicle->DriverEntity();
    auto near = [&](const CEntity* e) {
        const CVector& p = e->GetPosition();
        return TrafficInside(p, minX, minY, maxX, maxY) && std::fabs(p.z - z) < 4.0f;
    };
    WeaveObstacle o;
    TrafficForEachUnseenNear(list, near, [&](CEntity* e) {
        if (e != target && e != driver && WeaveForPed(e, vehicle, o)) out.push_back(o);
    });
}

void CCarCtrl::WeaveThroughObjectsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY, float maxX,
                                             float maxY, WeaveObstacles& out) {
    const float z = vehicle->GetPosition().z;
    auto near = [&](const CEntity* e) {
        const CVector& p = e->GetPosition();
        return TrafficInside(p, minX, minY, maxX, maxY) && std::fabs(p.z - z) < 8.0f;
    };
    WeaveObstacle o;
    TrafficForEachUnseenNear(list, near, [&](CEntity* e) {
        // An up vector with z of 0.9 or less means a lean of about 26 degrees or more, so objects
        // that have been knocked over no longer block a direction.
        if (e->GetUpVector().z > 0.9f && WeaveForObject(e, vehicle, o)) out.push_back(o);
    });
}

bool CCarCtrl::WeaveForOtherCar(CEntity* other, CVehicle* vehicle, WeaveObstacle& out) {
    const CAutoPilot& pilot = vehicle->m_autoPilot;
    // The vehicle being rammed must not count as an obstacle, or the rammer would steer round it.
    if (pilot.m_nMission == CARMISSION_RAM_PLAYER && other == traffic::PlayerVehicle()) return false;
    if (pilot.m_nMission == CARMISSION_RAM_ENTITY && other == pilot.m_pTargetEntity.GetEntity()) return false;
    const CVector d = other->GetPosition() - vehicle->GetPosition();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // Closer than this the direction means little and the division by the distance below would
    // blow the half-width up.
    if (dist < 1.0f) return false;
    const CVector rel = vehicle->m_vecMoveSpeed - other->GetMoveSpeed();
    const float closing = d.x * rel.x + d.y * rel.y;
    // closing is positive only when the gap is shrinking, so a car drawing away or keeping pace is
    // ignored. With both radii 3 and a distance of 20, closing must reach 26 / 110, about 0.236,
    // which is a closing speed of about 0.012 per step.
    if (dist > 110.0f * closing - TrafficSphereRadius(other) - TrafficSphereRadius(vehicle)) return false;
    const float a = CGeneral::GetATanOfXY(d.x, d.y);
    const CVector fwd = TrafficFlat2D(vehicle->GetForwardVector());
    const float r = a - CGeneral::GetATanOfXY(fwd.x, fwd.y);
    const CVehicle* otherVehicle = static_cast<const CVehicle*>(other);
    const bool kart = vehicle->GetVehicleClass() == VEHCLASS_GOKART || otherVehicle->GetVehicleClass() == VEHCLASS_GOKART;
    // sin and cos are taken by absolute value, so r needs no wrapping: dead ahead the other box
    // counts by its width, at a quarter turn by its length. Half-widths of 1 for both cars give 2
    // + 3.4 = 5.4 dead ahead.
    const float width = 2.0f * (std::fabs(std::sin(r) * TrafficBoxMaxY(other)) + std::fabs(std::cos(r) * TrafficBoxMaxX(other))) +
                        (kart ? 1.25f : 3.4f) * TrafficBoxMaxX(vehicle);
    // Half the width over the distance stands in for the angle: 5.4 at a distance of 10 blocks
    // 0.27 radians to either side.
    out = {a, 0.5f * width / dist};
    return true;
}

bool CCarCtrl::WeaveForPed(CEntity* ped, CVehicle* vehicle, WeaveObstacle& out) {
    if (vehicle->m_autoPilot.m_nMission == CARMISSION_RAM_PLAYER && ped->IsPlayerPed()) return false;
    const CVector d = ped->GetPosition() - vehicle->GetPosition();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // A ped right at the vehicle's position has no direction to steer past.
    if (!(dist > 0.0f)) return false;
    // With the vehicle's half-width at 1 and the ped 8 units away, this blocks 0.5 * 3.2 / 8 = 0.2
    // radians to either side.
    out = {CGeneral::GetATanOfXY(d.x, d.y), 0.5f * (0.8f + 2.4f * TrafficBoxMaxX(vehicle)) / dist};
    return true;
}

bool CCarCtrl::WeaveForObject(CEntity* object, CVehicle* vehicle, WeaveObstacle& out) {
    // Stop signs are the one kind of object steered round. A negative index means the model is not
    // known, and must not be allowed to match an object's own index.
    if (MI_STOPSIGN < 0 || object->m_nModelIndex != MI_STOPSIGN) return false;
    // The sign's post stands off the model's origin.
    const CVector post = object->GetPosition() + object->GetRightVector() * 2.957f + object->GetForwardVector() * 0.147f;
    const CVector d = post - vehicle->GetPosition();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(dist > 0.0f)) return false;
    out = {CGeneral::GetATanOfXY(d.x, d.y), 0.5f * (0.3f + 2.4f * TrafficBoxMaxX(vehicle)) / dist};
    return true;
}

// ----- Slowing down

float CCarCtrl::FindMaximumSpeedForThisCarInTraffic(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const float c = pilot.m_nCruiseSpeed * pilot.m_fSpeedMultiplier;
    const int mode = pilot.m_nDrivingMode;
    // These modes return before any scan, so kFlagRoadScanned stays as it was and no ped is warned
    // from here; ScanForPedDanger can do that for them.
    if (mode == DRIVINGMODE_AVOID_CARS || mode == DRIVINGMODE_PLOUGH_THROUGH) return c;
    const CVector& at = vehicle->GetPosition();
    const float minX = at.x - 14.0f, maxX = at.x + 14.0f, minY = at.y - 14.0f, maxY = at.y + 14.0f;
    const TrafficSectorRange r = TrafficRangeOf(minX, minY, maxX, maxY);
    CWorld::AdvanceCurrentScanCode();
    // The scans only ever lower this, so the order in which sectors and entities are met does not
    // change the result.
    float limit = c;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            CSector* sector = CWorld::GetSector(x, y);
            SlowCarDownForCarsSectorList(sector->m_lists[kTrafficVehicleList], vehicle, minX, minY, maxX, maxY, &limit, c);
            SlowCarDownForPedsSectorList(sector->m_lists[kTrafficPedList], vehicle, minX, minY, maxX, maxY, &limit, c);
        }
    }
    vehicle->m_vehicleFlags |= CVehicle::kFlagRoadScanned;
    if (mode == DRIVINGMODE_STOP_FOR_CARS || mode == DRIVINGMODE_STOP_FOR_CARS_IGNORE_LIGHTS ||
        mode == DRIVINGMODE_STOP_FOR_CARS_NO_PEDS)
        return limit;
    // The other modes heed traffic only by half: with c at 20 and a limit of 0 the answer is 10,
    // so they do not stop through this function.
    return 0.5f * (limit + c);
}

void CCarCtrl::SlowCarDownForCarsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY, float maxX,
                                            float maxY, float* limit, float cruise) {
    const float z = vehicle->GetPosition().z;
    auto near = [&](const CEntity* e) {
        if (e == vehicle || e->GetType() != ENTITY_TYPE_VEHICLE) return false;
        const CVector c = e->GetBoundCentre();
        return TrafficInside(c, minX, minY, maxX, maxY) && std::fabs(c.z - z) < 5.0f;
    };
    TrafficForEachUnseenNear(list, near, [&](CEntity* e) { SlowCarDownForOtherCar(e, vehicle, limit, cruise); });
}

void CCarCtrl::SlowCarDownForOtherCar(CEntity* other, CVehicle* vehicle, float* limit, float cruise) {
    CVector fv = TrafficFlat2D(vehicle->GetForwardVector());
    const CVector d = other->GetPosition() - vehicle->GetPosition();
    // Whatever lies behind the nose's side of the vehicle's position is no reason to slow; exactly
    // abreast still goes on to the test.
    if (d.x * fv.x + d.y * fv.y < 0.0f) return;
    const CVector vo = other->GetMoveSpeed() * 30.0f;
    // Cruise speed is used, not the present speed, so a vehicle that has already stopped goes on
    // measuring what would happen if it drove off. The other car's speed per step is scaled by 30
    // to match, which makes the times below units of 30 steps.
    const CVector vm = fv * cruise;
    CVector fo = TrafficFlat2D(other->GetForwardVector());
    const float rx = vo.x - vm.x, ry = vo.y - vm.y;
    CVehicle* car = static_cast<CVehicle*>(other);
    // Each call tests only the corners of its first vehicle against the rectangle of its second,
    // so both orders are needed: a narrow nose can strike the middle of a long side that brings no
    // corner of its own. Swapping the roles also reverses the relative velocity and swaps the
    // forward vectors.
    const float t = std::min(TestCollisionBetween2MovingRects(car, vehicle, rx, ry, &fv, &fo, 0),
                             TestCollisionBetween2MovingRects(vehicle, car, -rx, -ry, &fo, &fv, 0));
    if (t >= 0.0f && t < 1.5f) {
        // A time of 0.2 or less gives a full stop, and 0.85 gives 0.65 / 1.3 = 0.5, half the
        // cruise speed.
        const float factor = std::max(0.0f, (t - 0.2f) / 1.3f);
        vehicle->m_autoPilot.m_bSlowedForCar = true;
        *limit = std::min(*limit, factor * cruise);
    }
}

float CCarCtrl::TestCollisionBetween2MovingRects(CVehicle* a, CVehicle* b, float vx, float vy, CVector* forwardB,
                                                 CVector* forwardA, unsigned char) {
    const CBox* boxA = TrafficBox(a);
    const CBox* boxB = TrafficBox(b);
    if (boxA == nullptr || boxB == nullptr) return 1.0f;
    const float scaleA = a->m_vehicleType == VEHICLE_TYPE_BIKE ? 0.6f : 1.0f;
    const float scaleB = b->m_vehicleType == VEHICLE_TYPE_BIKE ? 0.6f : 1.0f;
    const float wb = boxB->m_max.x * scaleB, yb = boxB->m_max.y * scaleB, rb = -boxB->m_min.y;
    const CVector& fb = *forwardB;
    const CVector& fa = *forwardA;
    // Right vectors are the forward vectors turned a quarter clockwise: forward (0, 1) gives right
    // (1, 0). Both forwards must come in flat and of unit length.
    const CVector rbv(fb.y, -fb.x, 0.0f), rav(fa.y, -fa.x, 0.0f);
    const CVector d(a->GetPosition().x - b->GetPosition().x, a->GetPosition().y - b->GetPosition().y, 0.0f);
    // a's position inside b's rectangle (b's own axes).
    {
        const float s = d.x * rbv.x + d.y * rbv.y, l = d.x * fb.x + d.y * fb.y;
        const float bMinX = boxB->m_min.x, bMinY = boxB->m_min.y;
        // 2.0 lies above the caller's cut of 1.5, so vehicles that already overlap do not hold
        // each other still on this result. The caller takes the smaller of the two orders, so the
        // other one may still slow it.
        if (s > bMinX && s < wb && l > bMinY && l < yb) return 2.0f;
    }
    const float wa = boxA->m_max.x * scaleA, ya = boxA->m_max.y * scaleA, ra = -boxA->m_min.y;
    // Corners are relative to b's position but still in world axes. ra is the rear reach as a
    // positive length, hence the minus.
    const CVector corners[4] = {d + fa * ya + rav * wa, d + fa * ya - rav * wa, d - fa * ra + rav * wa,
                                d - fa * ra - rav * wa};
    const float u = vx * rbv.x + vy * rbv.y, w = vx * fb.x + vy * fb.y;
    float result = 1.0f;
    for (const CVector& p : corners) {
        float latIn = 0.0f, latOut = 0.0f, lonIn = 0.0f, lonOut = 0.0f;
        TrafficBandTimes(p.x * rbv.x + p.y * rbv.y, u, -wb, wb, latIn, latOut);
        TrafficBandTimes(p.x * fb.x + p.y * fb.y, w, -rb, yb, lonIn, lonOut);
        // A corner is inside the rectangle only while it is inside both bands, so it enters at the
        // later entry and must do so before either exit. Times 0.1 to 0.4 across and 0.3 to 0.6
        // along give a hit at 0.3; entering along at 0.5 would miss.
        const float enter = std::max(latIn, lonIn);
        if (enter < latOut && enter < lonOut) result = std::min(result, enter);
    }
    return result;
}

void CCarCtrl::SlowCarDownForPedsSectorList(CPtrList& list, CVehicle* vehicle, float minX, float minY, float maxX,
                                            float maxY, float* limit, float cruise) {
    if (list.IsEmpty()) return;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const float z = vehicle->GetPosition().z;
    auto near = [&](const CEntity* ped) {
        const CVector& p = ped->GetPosition();
        return TrafficInside(p, minX, minY, maxX, maxY) && std::fabs(p.z - z) < 4.0f;
    };
    // The strip ahead and the vehicle's ways, worked out at the first ped
    // near enough to need them (most lists have none).
    bool ready = false, bike = false, fast = false;
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f, f = 0.0f;
    CEntity* driver = nullptr;
    const int mode = pilot.m_nDrivingMode;
    ITrafficPeds& peds = TrafficPeds();
    // Must run before the strip, driver or speed are read; ready keeps it to one run for each
    // list.
    auto prepare = [&] {
        ready = true;
        const CBox* box = TrafficBox(vehicle);
        bike = vehicle->m_vehicleType == VEHICLE_TYPE_BIKE;
        const float widen = bike ? 1.5f : 1.0f;
        x0 = box != nullptr ? box->m_min.x * widen : 0.0f, x1 = box != nullptr ? box->m_max.x * widen : 0.0f;
        y0 = box != nullptr ? box->m_max.y : 0.0f, y1 = y0 + 2.0f;
        f = DotProduct(vehicle->GetForwardVector(), vehicle->m_vecMoveSpeed);
        // A time step of 0 would divide by zero; k of 0 leaves the strip at its basic 2 units.
        const float k = CTimer::ms_fTimeStep != 0.0f ? 50.0f / CTimer::ms_fTimeStep : 0.0f;
        const float stretch = f * k * TrafficLookAhead();
        // Going forwards, the far end moves out: f of 0.01, a time step of 1 and a look-ahead of 8
        // add 0.01 * 50 * 8 = 4 units. In reverse the stretch is negative, so the far end stays
        // and the near end moves back past the vehicle's tail instead.
        y1 = std::max(y1, y1 + stretch);
        y0 = std::min(y0, y0 + stretch);
        fast = f > TrafficDiveMinSpeed();
        driver = vehicle->DriverEntity();
    };
    TrafficForEachUnseenNear(list, near, [&](CEntity* ped) {
        if (MI_RATPED >= 0 && ped->m_nModelIndex == MI_RATPED) return;
        if (!ready) prepare();
        const CVector& p = ped->GetPosition();
        float depth = 0.0f;
        if (!TrafficInStrip(vehicle, p, x0, x1, y0, y1, depth)) return;
        // Peds are made to dive only from vehicles that will not brake for them in the usual way:
        // the two modes that ignore traffic, a player at the wheel, nobody at the wheel, or a
        // bike.
        const bool react = mode == DRIVINGMODE_AVOID_CARS || mode == DRIVINGMODE_PLOUGH_THROUGH || driver == nullptr ||
                           driver->IsPlayerPed() || bike;
        peds.ApproachingCar(ped, vehicle);
        if (driver != nullptr && peds.IsAuthority(driver)) {
            const CVehicle* in = ped->GetMyVehicle();
            // The squared speeds are compared with 0.01, so still means slower than 0.1, both for
            // the ped and for a vehicle it may be in.
            const bool still = ped->GetMoveSpeed().MagnitudeSqr() < 0.01f &&
                               (in == nullptr || in->m_vecMoveSpeed.MagnitudeSqr() < 0.01f);
            if (still && CTimer::m_snTimeInMilliseconds - pilot.m_nTimeLastMoved > 5000) peds.HeldUpByPed(ped, driver);
        }
        if (react && fast && !peds.IsDivingFromVehicle(ped)) {
            const CVector toVehicle = TrafficFlat2D(vehicle->GetPosition() - p);
            const CVector pedForward = ped->GetForwardVector();
            // -0.707 is the cosine of 135 degrees: a ped whose back is turned to the vehicle to
            // within about 45 degrees does not dive.
            if (toVehicle.x * pedForward.x + toVehicle.y * pedForward.y > -0.707f) peds.SetEvasiveDive(ped, vehicle);
        }
        // DRIVINGMODE_STOP_FOR_CARS_NO_PEDS is not among the modes, so such a vehicle warns peds
        // without slowing for them.
        if (f < 10.0f && depth < 3.0f &&
            (mode == DRIVINGMODE_STOP_FOR_CARS || mode == DRIVINGMODE_SLOW_DOWN_FOR_CARS ||
             mode == DRIVINGMODE_STOP_FOR_CARS_IGNORE_LIGHTS)) {
            *limit = std::min(*limit, cruise * std::max(0.0f, f - 1.0f) / 10.0f);
            pilot.m_bSlowedForPed = true;
            // The wait is started only when none is running, so a ped who stays in the road does
            // not keep pushing its end time back.
            if (f < 2.0f && pilot.m_nTempAction != TEMPACT_WAIT) {
                pilot.m_nTempAction = TEMPACT_WAIT;
                pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + 3000;
            }
        }
    });
}

void CCarCtrl::ScanForPedDanger(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    // The scan is run for its effect on the peds alone: the speed limit it works out is dropped,
    // and this flag is put back so the vehicle does not appear to have slowed.
    const bool slowedBefore = pilot.m_bSlowedForPed;
    const CVector& at = vehicle->GetPosition();
    const float minX = at.x - 11.0f, maxX = at.x + 11.0f, minY = at.y - 11.0f, maxY = at.y + 11.0f;
    const TrafficSectorRange r = TrafficRangeOf(minX, minY, maxX, maxY);
    CWorld::AdvanceCurrentScanCode();
    float limit = pilot.m_nCruiseSpeed;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x)
            SlowCarDownForPedsSectorList(CWorld::GetSector(x, y)->m_lists[kTrafficPedList], vehicle, minX, minY, maxX, maxY,
                                         &limit, pilot.m_nCruiseSpeed);
    }
    vehicle->m_vehicleFlags |= CVehicle::kFlagRoadScanned;
    pilot.m_bSlowedForPed = slowedBefore;
}

void CCarCtrl::SlowCarOnRailsDownForTrafficAndLights(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    // Stays 0 at a stop sign, which brakes the vehicle to a halt; the traffic scan is then not run
    // at all.
    float limit = 0.0f;
    if (StopSignManager::DoesVehicleNeedToStop(vehicle))
        CCarAI::CarHasReasonToStop(vehicle);
    else
        limit = FindMaximumSpeedForThisCarInTraffic(vehicle);
    const float s = pilot.m_fSpeed;
    const float step = CTimer::ms_fTimeStep;
    if (limit < s) {
        if (s == 0.0f) return;
        // The braking branch never goes below 0.01, so it is this snap to 0 under 0.1 that brings
        // the vehicle to a real stop.
        if (s < 0.1f)
            pilot.ModifySpeed(0.0f);
        else
            pilot.ModifySpeed(std::max({limit, s - kBrakingPower * step, 0.01f}));
    } else if (limit > s) {
        // Speeding up is gradual, 0.05 per unit of time step and no further than the limit: from 0
        // with a step of 1 the speed becomes 0.05. The floor of 0.01 applies even to a smaller
        // limit.
        pilot.ModifySpeed(std::max(std::min(limit, s + 0.05f * step), 0.01f));
    }
}

// ----- The peds' answers

namespace {
ITrafficPeds g_defaultTrafficPeds;
// Points at the default from the start and is never set to null, so TrafficPeds can dereference it
// unchecked.
ITrafficPeds* g_pTrafficPeds = &g_defaultTrafficPeds;
}  // namespace

ITrafficPeds& TrafficPeds() { return *g_pTrafficPeds; }
// Null brings the default back. The object is not owned or copied, so it must outlive its use
// here; swap it out before destroying it.
void SetTrafficPeds(ITrafficPeds* peds) { g_pTrafficPeds = peds != nullptr ? peds : &g_defaultTrafficPeds; }

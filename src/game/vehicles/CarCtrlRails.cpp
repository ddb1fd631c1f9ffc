// Driving on rails: a vehicle with the on-rails status is not simulated but
// placed each frame on its timed curve, along the road's lanes or along an
// authored route, with its wheels dropped onto the ground.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/General.h"
#include "base/Timer.h"
#include "game/collision/Collision.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/Curves.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kBarLength = 3.0f;

CVector Unit2D(float dx, float dy) {
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) return CVector(0.0f, 0.0f, 0.0f);
    return CVector(dx / length, dy / length, 0.0f);
}

bool IsWaterCollision(const CEntity* entity) {
    if (entity == nullptr) return false;
    const int model = entity->m_nModelIndex;
    for (const int water : {MI_WATER_COLLISION01, MI_WATER_COLLISION02, MI_WATER_COLLISION03, MI_WATER_COLLISION04})
        if (water >= 0 && model == water) return true;
    return false;
}

void HoldStill(CVehicle* vehicle, float brake) {
    vehicle->m_brakePedal = brake;
    vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
}

// Missions that hold the vehicle where it stands.
bool HoldsStill(int mission) {
    return mission == CARMISSION_STOPPED || mission == CARMISSION_HOLD_10 || mission == CARMISSION_HOLD;
}

bool CurveEnded(const CAutoPilot& pilot, uint32_t now) {
    return static_cast<uint64_t>(now) >=
           static_cast<uint64_t>(pilot.m_nTimeEnteredCurve) + static_cast<uint64_t>(pilot.m_nTimeToSpendOnCurve);
}

float CurveFraction(const CAutoPilot& pilot, uint32_t now) {
    if (pilot.m_nTimeToSpendOnCurve == 0) return 1.0f;
    const double elapsed = static_cast<double>(now) - static_cast<double>(pilot.m_nTimeEnteredCurve);
    return static_cast<float>(elapsed / static_cast<double>(pilot.m_nTimeToSpendOnCurve));
}

// The first steps both kinds of rails share: holding, waiting and slowing.
// False when the frame is done.
bool RailsPrelude(CVehicle* vehicle) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (HoldsStill(pilot.m_nMission)) {
        vehicle->SetSteerAngle(0.0f);
        vehicle->m_gasPedal = 0.0f;
        vehicle->m_vehicleFlags |= CVehicle::kFlagHandbrake;
        HoldStill(vehicle, 0.5f);
        pilot.ModifySpeed(0.0f);
        return false;
    }
    // A bike's pause at a stop zone holds it on rails as a wait does: no
    // steering code ends it there.
    const bool waits = pilot.m_nTempAction == TEMPACT_WAIT || pilot.m_nTempAction == TEMPACT_MISSION_STEERS;
    if (waits) {
        pilot.ModifySpeed(std::max(0.0f, pilot.m_fSpeed - CCarCtrl::kBrakingPower * CTimer::ms_fTimeStep));
        if (now > pilot.m_nTempActionEndTime) {
            if (CCarCtrl::FindMaximumSpeedForThisCarInTraffic(vehicle) > 0.0f) {
                pilot.m_nTempAction = TEMPACT_NONE;
                pilot.m_nTimeOfLastReasonToStop = now;
                pilot.m_nTimeLastMoved = now;
            } else {
                pilot.m_nTempActionEndTime = now + 1000;
            }
        }
        if (pilot.m_nTempAction != TEMPACT_NONE && pilot.m_fSpeed == 0.0f) {
            HoldStill(vehicle, 0.5f);
            return false;
        }
    }
    CCarCtrl::SlowCarOnRailsDownForTrafficAndLights(vehicle);
    return true;
}

// The last steps: the vehicle placed on the curve point, a wait on water,
// and the move speed of the curve.
void PlaceOnCurve(CVehicle* vehicle, const CVector& start, const CVector& end, const CVector& startDir,
                  const CVector& endDir, float t) {
    CAutoPilot& pilot = vehicle->m_autoPilot;
    CVector point, velocity;
    CCurves::CalcCurvePoint(&start, &end, &startDir, &endDir, t, static_cast<int>(pilot.m_nTimeToSpendOnCurve),
                            &point, &velocity);
    // The rear point is taken from the vehicle's heading: a vehicle put on
    // rails facing away from its way, or ahead of the curve's start, would
    // be dragged backwards along it for good. Such a vehicle is first set
    // on the curve behind its front point, facing its way.
    const CVector way = Unit2D(velocity.x, velocity.y);
    if (way.x != 0.0f || way.y != 0.0f) {
        const CVector forward = vehicle->GetForwardVector();
        const CVector pos = vehicle->GetPosition();
        const float rearAlong =
            (pos.x - 1.5f * forward.x - point.x) * way.x + (pos.y - 1.5f * forward.y - point.y) * way.y;
        if (rearAlong >= 0.0f) {
            vehicle->SetHeading(std::atan2(-way.x, way.y));
            vehicle->SetPosition(point.x - 1.5f * way.x, point.y - 1.5f * way.y, pos.z);
        }
    }
    CEntity* hit = nullptr;
    CCarCtrl::DragCarToPoint(vehicle, &point, hit);
    if (IsWaterCollision(hit)) {
        pilot.m_nTempAction = TEMPACT_WAIT;
        pilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + 1000;
        if (pilot.m_fSpeed == 0.0f) {
            HoldStill(vehicle, 0.5f);
            return;
        }
    }
    const CVector v = velocity * (1.0f / 30.0f);
    vehicle->m_brakePedal = vehicle->m_vecMoveSpeed.MagnitudeSqr() > v.MagnitudeSqr() + 0.002f ? 0.5f : 0.0f;
    vehicle->m_vecMoveSpeed = v;
}

// The ground height under a point: the stored polygon while it still
// holds, else a short probe and a long one; else the last height.
float GroundHeight(CVehicle* vehicle, const CVector& at, CStoredCollPoly& poly, float& last, CEntity*& hit) {
    const float z = vehicle->GetPosition().z;
    CColPoint contact;
    if (CCollision::IsStoredPolyStillValidVerticalLine(CVector(at.x, at.y, z + 10.0f), z - 10.0f, contact, &poly)) {
        last = contact.m_point.z;
        return last;
    }
    CEntity* entity = nullptr;
    if (CWorld::ProcessVerticalLine(CVector(at.x, at.y, z + 1.5f), z - 2.0f, contact, entity, 1, &poly) ||
        CWorld::ProcessVerticalLine(CVector(at.x, at.y, z + 10.0f), z - 10.0f, contact, entity, 1, &poly)) {
        if (entity != nullptr) hit = entity;
        last = contact.m_point.z;
    }
    return last;
}

}  // namespace

float CCarCtrl::FindSpeedMultiplier(float angle, float minAngle, float maxAngle, float minMultiplier) {
    const float a = std::fabs(CGeneral::LimitRadianAngle(angle));
    const float excess = std::max(0.0f, a - minAngle);
    const float range = maxAngle - minAngle;
    if (excess > range) return minMultiplier;
    // A range of no width has nothing to ease through.
    if (range <= 0.0f) return 1.0f;
    return 1.0f - (1.0f - minMultiplier) * excess / range;
}

void CCarCtrl::UpdateCarOnRails(CVehicle* vehicle) {
    if (!RailsPrelude(vehicle)) return;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (pilot.m_nTimeEnteredCurve == CAutoPilot::kNoCurve) {
        HoldStill(vehicle, 0.5f);
        return;
    }
    if (CurveEnded(pilot, now)) {
        PickNextNodeAccordingStrategy(vehicle);
        if (vehicle->GetStatus() == VEHSTATUS_PHYSICS) return;
    }
    const float t = std::clamp(CurveFraction(pilot, now), 0.0f, 1.0f);
    float odx = 0.0f, ody = 0.0f, ndx = 0.0f, ndy = 0.0f;
    pilot.GetOldDirections(odx, ody);
    pilot.GetNewDirections(ndx, ndy);
    PlaceOnCurve(vehicle, pilot.GetOldLinkOneWayCoors(), pilot.GetNewLinkOneWayCoors(), Unit2D(odx, ody),
                 Unit2D(ndx, ndy), t);
}

void CCarCtrl::UpdateCarOnPath(CVehicle* vehicle) {
    if (!RailsPrelude(vehicle)) return;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (pilot.m_nTimeEnteredCurve == CAutoPilot::kNoCurve) {
        HoldStill(vehicle, 0.01f);
        return;
    }
    float ldx = 0.0f, ldy = 0.0f, dx = 0.0f, dy = 0.0f;
    if (CurveEnded(pilot, now)) {
        if (!pilot.AdvanceRouteOrFinish(vehicle->GetStatus() == VEHSTATUS_ON_RAILS)) return;
        pilot.m_nTimeEnteredCurve += pilot.m_nTimeToSpendOnCurve;
        pilot.GetRouteLastDirections(ldx, ldy);
        pilot.GetRouteDirections(dx, dy);
        const CVector a = pilot.GetRouteLastNodePosition();
        const CVector b = pilot.GetRouteNodePosition();
        pilot.m_nTimeToSpendOnCurve =
            CCurves::CurveTime(pilot.m_fSpeed, CCurves::CalcSpeedScaleFactor(&a, &b, ldx, ldy, dx, dy));
    }
    pilot.GetRouteLastDirections(ldx, ldy);
    pilot.GetRouteDirections(dx, dy);
    PlaceOnCurve(vehicle, pilot.GetRouteLastNodePosition(), pilot.GetRouteNodePosition(), Unit2D(ldx, ldy),
                 Unit2D(dx, dy), CurveFraction(pilot, now));
}

void CCarCtrl::DragCarToPoint(CVehicle* vehicle, CVector* front, CEntity*& hit) {
    const CVector pos = vehicle->GetPosition();
    const CVector forward = vehicle->GetForwardVector();
    const CVector f(front->x, front->y, 0.0f);
    CVector rear(pos.x - 1.5f * forward.x, pos.y - 1.5f * forward.y, 0.0f);
    float rx = rear.x - f.x, ry = rear.y - f.y;
    float length = std::sqrt(rx * rx + ry * ry);
    if (length <= 0.0f) {
        // The front point sits on the rear one: the bar keeps the vehicle's
        // heading.
        const CVector back = Unit2D(-forward.x, -forward.y);
        rx = back.x == 0.0f && back.y == 0.0f ? -1.0f : back.x;
        ry = back.y;
        length = 1.0f;
    }
    rear = CVector(f.x + rx * kBarLength / length, f.y + ry * kBarLength / length, 0.0f);

    const float frontZ = GroundHeight(vehicle, f, vehicle->m_groundPolys[0], vehicle->m_frontGroundZ, hit);
    const float rearZ = GroundHeight(vehicle, rear, vehicle->m_groundPolys[1], vehicle->m_rearGroundZ, hit);

    const float pitch = std::atan((frontZ - rearZ) / kBarLength);
    const CVector right((f.y - rear.y) / kBarLength, -(f.x - rear.x) / kBarLength, 0.0f);
    const CVector fwd(-std::cos(pitch) * right.y, std::cos(pitch) * right.x, std::sin(pitch));
    const CVector up = CrossProduct(right, fwd);
    CMatrix m;
    vehicle->GetTransform(&m);
    m.GetRight() = right;
    m.GetForward() = fwd;
    m.GetUp() = up;
    if (CTimer::m_snTimeInMilliseconds / 1000 != CTimer::m_snPreviousTimeInMilliseconds / 1000) m.Reorthogonalize();
    m.pos = CVector(0.5f * (f.x + rear.x), 0.5f * (f.y + rear.y),
                    0.5f * (frontZ + rearZ) + vehicle->GetHeightAboveRoad());
    vehicle->SetMatrix(m, true);
}

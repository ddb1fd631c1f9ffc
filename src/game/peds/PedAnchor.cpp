// Holding on: towed behind a car on springs (skitching), and the grapple
// hook's probe for a surface to climb or hang from.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/collision/Collision.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr int kAnchorKindCar = 0;
// The grip may lie no further across the car's centre line.
constexpr float kAnchorMaxAcross = 0.85f;
constexpr float kAnchorSubStep = 0.2f;
// The distance kept behind the anchor point.
constexpr float kAnchorNear = 0.38f, kAnchorFar = 0.42f;
constexpr int kAnchorAllVolumes = 15;

CVector AnchorFlatUnit(CVector v) {
    v.z = 0.0f;
    v.Normalize();
    return v;
}

CVector AnchorUnit(CVector v) {
    v.Normalize();
    return v;
}

// Heading 0 faces along +y and a heading of a quarter turn faces along -x.
CVector AnchorFacing(float heading) { return CVector(-std::sin(heading), std::cos(heading), 0.0f); }

}  // namespace

// A wide sweep through the world finds a candidate car, then a narrower one against that car's own
// model finds the grip. Each refusal also clears m_pAnchorVehicle, so a failed attempt lets go of
// a car held before.
bool CPed::AttemptAnchorToVehicle() {
    const CVector pos = GetPosition();
    const CVector reach = 1.5f * AnchorFacing(GetHeading());
    const CVector from = pos + CVector(0.0f, 0.0f, 1.2f);
    const CVector to = m_PedFlags.Get(kPedFlagHoldsOnFromBehind) ? pos - reach : pos + reach;
    CColPoint hit;
    CEntity* entity = nullptr;
    CVehicle* car = nullptr;
    if (CWorld::ProcessSweptSphere(from, to, 0.4f, hit, entity, CWorld::QUERY_VEHICLES, kAnchorAllVolumes, true) &&
        entity != nullptr && entity->GetType() == ENTITY_TYPE_VEHICLE) {
        car = static_cast<CVehicle*>(entity);
    }
    CColModel* model = car != nullptr ? car->GetColModel() : nullptr;
    // The car the ped stands on is refused, so it cannot be towed by what carries it.
    if (car == nullptr || model == nullptr || car->m_vehicleType != kAnchorKindCar || car == m_pStandingOnEntity) {
        m_pAnchorVehicle = nullptr;
        return false;
    }
    // The second sweep is level, at the height of the first hit but no more than 0.65 above the
    // ped's position: with the ped at 10 and a hit at 11.2 it runs at 10.65.
    const float height = std::min(hit.m_point.z, pos.z + 0.65f);
    const CVector a(pos.x, pos.y, height), b(hit.m_point.x, hit.m_point.y, height);
    CMatrix carMatrix;
    car->GetTransform(&carMatrix);
    CColPoint contact;
    float fraction = 1.0f;
    const bool touches =
        CCollision::ProcessSweptSphere(a, b, 0.25f, carMatrix, *model, contact, fraction, 8, kAnchorAllVolumes, false);
    // The surface must face within about 37 degrees of straight back, or within 45 degrees of the
    // car's up; an upright side or front is refused.
    const bool fromBehindOrAbove = DotProduct(contact.m_normal, carMatrix.forward) < -0.8f ||
                                   DotProduct(contact.m_normal, carMatrix.up) > 0.707f;
    if (!touches || !fromBehindOrAbove) {
        m_pAnchorVehicle = nullptr;
        return false;
    }
    // The grip is kept in the car's own axes, so it follows the car as it moves and turns.
    CVector offset = Multiply3x3Transposed(contact.m_point - carMatrix.pos, carMatrix);
    if (std::fabs(offset.x) >= kAnchorMaxAcross) {
        m_pAnchorVehicle = nullptr;
        return false;
    }
    // The grip is drawn a quarter of the way to the centre line, so a contact 0.8 across is held
    // at 0.6.
    offset.x *= 0.75f;
    offset.y += 0.02f;
    m_vecAnchorOffset = offset;
    m_pAnchorVehicle = car;
    HudService().SetNewHelpMessage("USE_SKITCH");
    return true;
}

// A ratio of 1 is the spring at rest. Above 1 the force runs along dir, below 1 against it, or not
// at all with onlyStretched. A ratio of 1.5 with mass 70, stiffness 8.5, time step 0.2 and scale 1
// gives 0.5 * 2 * 0.56 * 8.5 * 0.2, about 0.95.
void CPed::ApplySpringForceForAnchor(float stiffness, CVector& dir, CVector& point, float ratio, float scale,
                                     bool onlyStretched) {
    const float s = 1.0f - ratio;
    if (onlyStretched && s >= 0.0f) return;
    const float amount =
        -s * 2.0f * (0.008f * m_fMass) * stiffness * std::min(CTimer::ms_fTimeStep, 3.0f) * scale;
    const CVector force = dir * amount;
    ApplyMoveForce(force);
    ApplyTurnForce(force, point);
}

void CPed::ApplyAnchorToVehicleForces() {
    CVehicle* car = m_pAnchorVehicle;
    if (car == nullptr) {
        ApplyMoveSpeed();
        return;
    }
    const float frameStep = CTimer::ms_fTimeStep;
    CMatrix v;
    car->GetTransform(&v);
    const CVector carPos = v.pos;
    const CVector carSpeed = car->m_vecMoveSpeed;
    // The car's transform is taken as the end of the frame, so its speed is run backwards to find
    // where the frame began.
    const CVector start = carPos - carSpeed * frameStep;
    const float step = std::min(frameStep, kAnchorSubStep);
    // The spring force reads this global time step, so it must hold the slice length during the
    // loop and be put back afterwards.
    CTimer::ms_fTimeStep = step;
    // Counted, not summed, so that a frame of exactly 1.0 takes 5 slices.
    for (int i = 0; static_cast<float>(i) * kAnchorSubStep < frameStep; ++i) {
        // The car as it was at the end of this slice of the frame.
        const float t = static_cast<float>(i) * kAnchorSubStep;
        // The cap stops the car at its end position: in a frame of 0.5 the slices end at 0.2, 0.4
        // and 0.5.
        const CVector carAt = start + carSpeed * std::min(t + step, frameStep);
        const CVector anchor = carAt + Multiply3x3(v, m_vecAnchorOffset);
        // Aiming 0.6 ahead of the anchor makes the distance 1, the spring's rest ratio, when the
        // ped is 0.4 behind it, the middle of the kAnchorNear to kAnchorFar band.
        const CVector d = anchor + 0.6f * v.forward - GetPosition();
        // This is 0 with the ped straight behind and grows as it swings out, which bends the pull
        // from the car's heading towards the target point.
        const float c = 1.0f - std::fabs(DotProduct(v.forward, AnchorUnit(d)));
        const CVector p = AnchorUnit(v.forward + 2.0f * c * d);
        const float pull = DotProduct(d, p);
        CVector pullDir = AnchorFlatUnit(p);
        const float side = DotProduct(d, v.right);
        CVector sideDir = AnchorFlatUnit(v.right);
        CVector grip = 0.5f * (m_PedFlags.Get(kPedFlagHoldsOnFromBehind) ? -GetForwardVector() : GetForwardVector());
        // The pull only acts when stretched, so it never pushes the ped back; the sideways spring
        // below works both ways and rests at no side offset.
        ApplySpringForceForAnchor(8.5f, pullDir, grip, pull, 1.0f, true);
        ApplySpringForceForAnchor(14.0f, sideDir, grip, 1.0f + side, 1.0f, false);
        CVector speed = GetSpeed(grip);
        ApplySpringDampening(0.94f, pullDir, grip, speed);
        // The speed is read again so that the second damping sees what the first one changed.
        speed = GetSpeed(grip);
        ApplySpringDampening(0.3f, sideDir, grip, speed);
        ApplyMoveSpeed();
    }
    CTimer::ms_fTimeStep = frameStep;

    CVector pos = GetPosition();
    const float z0 = pos.z;
    const CVector local = Multiply3x3Transposed(pos - carPos, v);
    if (std::fabs(local.x) < kAnchorMaxAcross) {
        const CVector pedFlat(m_vecMoveSpeed.x, m_vecMoveSpeed.y, 0.0f);
        const CVector carFlat(carSpeed.x, carSpeed.y, 0.0f);
        const float cross = DotProduct(pedFlat.Magnitude() * GetForwardVector(), carFlat.Magnitude() * v.right);
        // The grip slides with the ped, and further out the more it steers across at speed. At
        // local.x = -0.4, both speeds 0.1 and the ped turned 30 degrees off the car's heading, it
        // becomes -0.3 - 0.06 = -0.36.
        m_vecAnchorOffset.x = 0.75f * local.x + 30.0f * local.x * std::fabs(cross);
    }
    const CVector anchor = carPos + Multiply3x3(v, m_vecAnchorOffset);
    CVector away = pos - anchor;
    away.z = 0.0f;
    // The anchor above was taken before this limit, so the limited offset first counts in the next
    // call.
    m_vecAnchorOffset.x = std::clamp(m_vecAnchorOffset.x, -0.45f, 0.05f);
    const CVector g = AnchorFlatUnit(v.forward);
    const float behind = -DotProduct(g, away);
    const bool carFaster = DotProduct(carSpeed, g) > DotProduct(m_vecMoveSpeed, g);
    const float boost = 0.06f * std::fabs(DotProduct(GetForwardVector(), v.forward)) * frameStep;
    // Outside the band the position is moved to its nearer edge: 0.5 behind becomes 0.42, and 0.3
    // becomes 0.38.
    if (behind > kAnchorFar || behind < kAnchorNear) {
        if (carFaster) {
            m_vecMoveSpeed += carSpeed * boost;
        } else if (behind < kAnchorNear && carSpeed.Magnitude2DSqr() < 0.005f) {
            // The power makes the slowing the same over a given time whatever the frame length.
            m_vecMoveSpeed *= std::pow(0.93f, frameStep);
        }
        pos += g * (behind - (behind > kAnchorFar ? kAnchorFar : kAnchorNear));
    }
    pos.z = z0;
    SetPosition(pos);
}

// One sweep goes down just ahead of the ped to find a top surface, and a second goes level from
// the ped to that point to find the wall face below it. With no hit the matrix is still written,
// at the lower end of the sweep and facing as the ped does.
void CPed::GrapplingHookCast(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable) {
    const CVector pos = GetPosition();
    const CVector ahead = 0.45f * AnchorFacing(GetHeading());
    const CVector start = pos + ahead + CVector(0.0f, 0.0f, 2.75f);
    const CVector end(start.x, start.y, pos.z - 0.5f);
    int flags = 0;
    if (buildings) flags |= CWorld::QUERY_BUILDINGS;
    if (objects) flags |= CWorld::QUERY_OBJECTS;
    // Both sweeps run under these shared settings, which are set to false afterwards so that later
    // queries are not affected.
    CWorld::bIgnoreAnimProps = ignoreAnimProps;
    CWorld::bIgnoreNonClimbableAnimProps = ignoreNonClimbable;

    CVector at = end, up(0.0f, 0.0f, 1.0f), facing = AnchorUnit(ahead);
    CColPoint hit;
    CEntity* entity = nullptr;
    if (flags != 0 && CWorld::ProcessSweptSphere(start, end, 0.25f, hit, entity, flags, kAnchorAllVolumes, false)) {
        at = hit.m_point;
        up = hit.m_normal;
        CColPoint wall;
        CEntity* wallEntity = nullptr;
        const CVector axis(pos.x, pos.y, at.z);
        if (CWorld::ProcessSweptSphere(axis, at, 0.25f, wall, wallEntity, flags, kAnchorAllVolumes, true)) {
            facing = -wall.m_normal;
        }
    }
    CWorld::bIgnoreAnimProps = false;
    CWorld::bIgnoreNonClimbableAnimProps = false;

    CMatrix& m = m_GrappleHookFree;
    // Two cross products square the axes: forward is the facing with its part along the surface
    // normal removed.
    m.right = AnchorUnit(CrossProduct(facing, up));
    m.forward = AnchorUnit(CrossProduct(up, m.right));
    m.up = up;
    m.pos = at;
}

// While m_bGrappleCastDone is set, the stored result is returned and the arguments have no effect.
const CMatrix& CPed::GetGrappleHookFree(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable) {
    if (!m_bGrappleCastDone) {
        GrapplingHookCast(buildings, objects, ignoreAnimProps, ignoreNonClimbable);
        m_bGrappleCastDone = true;
    }
    return m_GrappleHookFree;
}

void CPed::AnchorGrappleHook(bool buildings, bool objects, bool ignoreAnimProps, bool ignoreNonClimbable) {
    m_GrappleHookAnchor = GetGrappleHookFree(buildings, objects, ignoreAnimProps, ignoreNonClimbable);
}

CVehicle* CPed::GetAnchoredVehicle() const { return m_pAnchorVehicle.Get(); }

// On false neither output is written, and a null output is skipped.
bool CPed::GetAnchorVehicle(CMatrix* matrix, CVector* offset) const {
    const CVehicle* car = m_pAnchorVehicle;
    if (car == nullptr) return false;
    if (matrix != nullptr) car->GetTransform(matrix);
    if (offset != nullptr) *offset = m_vecAnchorOffset;
    return true;
}

bool CPed::IsAnchorVehicleUnderfoot() const {
    // Without the null test, a ped holding nothing and standing on nothing would compare as equal.
    return m_pAnchorVehicle != nullptr && m_pStandingOnEntity == m_pAnchorVehicle;
}

// Contact responses peds and vehicles use: impulses between two bodies or
// against a fixed surface, and the spring and damping rules.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/physics/Physical.h"
#include "game/world/World.h"

namespace {

// The vertical share of an impulse on a vehicle from a contact that is not
// mostly from below.
constexpr float kVehicleVerticalShare = 0.3f;
// Lowest normal z that counts as a contact from below, a slope of about 45 degrees.
constexpr float kVehicleFloorNormal = 0.7f;
// A ped hardly moves a vehicle, and a vehicle hardly moves by a ped.
constexpr float kPedVehicleShare = 0.01f;

// Mass the body shows at the contact along n, which must have unit length; mass and turn mass must
// not be zero. A hit through the centre gives the plain mass. With mass 2, turn mass 4 and a
// perpendicular arm of 2 it is 1 / (0.5 + 1), about 0.67.
float EffectiveMass(const CPhysical& body, const CVector& arm, const CVector& n) {
    const float inv = 1.0f / body.m_fMass + CrossProduct(arm, n).MagnitudeSqr() / body.m_fTurnMass;
    return 1.0f / inv;
}

void ApplyImpulse(CPhysical& body, const CVector& impulse, const CVector& arm, float moveScale, float turnScale) {
    if ((body.m_nPhysicsFlagsA & CPhysical::kPfaIgnoresImpulses) != 0) return;
    body.ApplyMoveForce(impulse * moveScale);
    // The turn scale acts on the horizontal parts only; the vertical part turns the body in full.
    const CVector turn(impulse.x * turnScale, impulse.y * turnScale, impulse.z);
    body.ApplyTurnForce(turn, arm);
}

// Capped at 3, so a long frame cannot produce an outsized spring force.
float SpringStep() { return std::min(CTimer::ms_fTimeStep, 3.0f); }

}  // namespace

// Turns a downward vector level but keeps its length: (3, 0, -4) becomes (5, 0, 0). One pointing
// straight down becomes zero.
void CPhysical::ConvertDownwardContribution(CVector& v) {
    if (!(v.z < 0.0f)) return;
    const float length = v.Magnitude();
    v.z = 0.0f;
    const float flat = v.Magnitude();
    if (flat > 0.0f) v *= length / flat;
}

bool CPhysical::ApplyCollision(CPhysical* other, CColPoint& point, float& impulseA, float& impulseB,
                               bool flattenDownward, float moveScale, float turnScale) {
    const CVector& n = point.m_normal;
    const CVector rA = point.m_point - GetPosition();
    const CVector rB = point.m_point - other->GetPosition();
    const float vA = DotProduct(GetSpeed(rA), n);
    const float vB = DotProduct(other->GetSpeed(rB), n);
    const float mA = EffectiveMass(*this, rA, n);
    const float mB = EffectiveMass(*other, rB, n);
    // The normal speed both bodies would share if they did not bounce. With masses 1 and 3 and
    // speeds -4 and 0 it is -1; elasticity 0.5 then aims for 0.5 and -1.5, and both impulses come
    // out as 4.5.
    const float u = (mA * vA + mB * vB) / (mA + mB);
    // Bodies already separating along the normal are left alone.
    if (!(vA - u < 0.0f)) return false;

    const float e = (m_fElasticity + other->m_fElasticity) * 0.5f;
    // A body with this flag is brought to the shared speed without any bounce.
    const float tA = GetFlag(kEfHitFixed) ? u : u - e * (vA - u);
    const float tB = other->GetFlag(kEfHitFixed) ? u : u - e * (vB - u);
    // Reported before the vehicle, ped and caller scales below, and left untouched when the
    // function returns false.
    impulseA = mA * (tA - vA);
    impulseB = -mB * (tB - vB);
    CVector jA = n * impulseA;
    CVector jB = n * -impulseB;

    const bool aVehicle = GetType() == ENTITY_TYPE_VEHICLE;
    const bool bVehicle = other->GetType() == ENTITY_TYPE_VEHICLE;
    if (aVehicle && n.z < kVehicleFloorNormal) jA.z *= kVehicleVerticalShare;
    // The normal points towards this body, so its sign is reversed to judge the other one.
    if (bVehicle && -n.z < kVehicleFloorNormal) jB.z *= kVehicleVerticalShare;
    if (GetType() == ENTITY_TYPE_PED && bVehicle) jB *= kPedVehicleShare;
    if (aVehicle && other->GetType() == ENTITY_TYPE_PED) jA *= kPedVehicleShare;
    if (flattenDownward) {
        ConvertDownwardContribution(jA);
        ConvertDownwardContribution(jB);
    }
    ApplyImpulse(*this, jA, rA, moveScale, turnScale);
    ApplyImpulse(*other, jB, rB, moveScale, turnScale);
    return true;
}

bool CPhysical::ApplyCollision(CColPoint& point, float& impulse, float moveScale, float turnScale, CVector* offset) {
    const CVector& n = point.m_normal;
    const CVector r = offset != nullptr ? point.m_point - (GetPosition() + *offset) : point.m_point - GetPosition();
    const float v = DotProduct(GetSpeed(r), n);
    if (!(v < 0.0f)) return false;
    const float m = EffectiveMass(*this, r, n);
    // Cancels the approach speed and adds the bounce: speed -2 with elasticity 0.5 and effective
    // mass 1 gives impulse 3 and leaves the point at speed 1.
    impulse = -(1.0f + m_fElasticity) * v * m;
    CVector j = n * impulse;
    if (GetType() == ENTITY_TYPE_VEHICLE && n.z < kVehicleFloorNormal) j.z *= kVehicleVerticalShare;
    if ((m_nPhysicsFlagsA & kPfaIgnoresImpulses) == 0) {
        ApplyMoveForce(j * moveScale);
        if (!CWorld::bNoMoreCollisionTorque) {
            j.x *= turnScale;
            j.y *= turnScale;
            ApplyTurnForce(j, r);
        }
    }
    return true;
}

bool CPhysical::ApplySpringCollision(float k, CVector& dir, CVector& point, float ratio, float bias) {
    // A ratio of 1 or more means no compression and no force; the force grows as the ratio falls.
    const float c = 1.0f - ratio;
    if (c <= 0.0f) return true;
    const float f = -bias * SpringStep() * c * 2.0f * kGravity * m_fMass * k;
    ApplyMoveForce(dir * f);
    ApplyTurnForce(dir * f, point);
    return true;
}

bool CPhysical::ApplySpringCollisionAlt(float k, CVector& dir, CVector& point, float ratio, float bias,
                                        CVector& normal) {
    const float c = 1.0f - ratio;
    if (c <= 0.0f) return true;
    // Flips the caller's own vector when needed, so the push always acts against dir.
    if (DotProduct(dir, normal) > 0.0f) normal = -normal;
    float f = bias * SpringStep() * c * 2.0f * kGravity * m_fMass * k;
    if ((m_nPhysicsFlagsA & kPfaInLiquid) != 0) f *= 0.75f;
    ApplyMoveForce(normal * f);
    ApplyTurnForce(normal * f, point);
    return true;
}

bool CPhysical::ApplySpringDampening(float damping, CVector& dir, CVector& point, CVector& speed) {
    // Averages the speed passed in with the point's present speed, which already includes forces
    // applied earlier in the step.
    const float s = 0.5f * (DotProduct(speed, dir) + DotProduct(GetSpeed(point), dir));
    float f = 0.53f * SpringStep() * m_fMass * (-damping * s);
    if ((m_nPhysicsFlagsA & kPfaInLiquid) != 0) f *= 2.0f;
    const float q = std::min(m_fTurnMass / (2.0f * m_fMass * (1.0f + point.MagnitudeSqr())), 1.0f);
    if (std::fabs(s) > 0.0001f) {
        const float ratio = std::fabs(f / (s * m_fMass));
        // Limits the move force to removing the share q of s, so damping cannot reverse the
        // motion. With ratio 0.8 and q 0.5 the force is scaled by 0.625. The test on s avoids
        // dividing by almost zero.
        if (ratio > q) f = q * f / ratio;
    }
    ApplyMoveForce(dir * f);
    ApplyTurnForce(dir * f, point);
    return true;
}

// The car's wheels on the ground: drive and brake per axle through the
// shared tyre model, the wheels spinning in the air, the extra rear
// traction of handbrake turns and burnouts, the ground normal, the wheel
// states and the drag of sand.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/Timer.h"
#include "formats/SurfaceTables.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/Weather.h"
#include "game/world/SurfaceTable.h"

namespace car_traction {


// Wheels 0 and 2 are the front pair, 1 and 3 the rear pair, a numbering the whole class relies on.
// A drive type other than '4', 'F' or 'R' leaves every wheel undriven.
bool Driven(char driveType, int wheel) {
    const bool front = wheel == 0 || wheel == 2;
    return driveType == '4' || (driveType == 'F' && front) || (driveType == 'R' && !front);
}

// The wheel's own forward and right axes on the ground under it, turned
// by the steer angle.
void WheelAxes(const CVector& carForward, const CVector& normal, float steer, CVector& forward, CVector& right) {
    // Taking out the part along the normal lays the car's forward on the ground plane; this needs
    // a normal of unit length.
    CVector f = carForward - normal * DotProduct(carForward, normal);
    f.Normalize();
    CVector r = CrossProduct(f, normal);
    r.Normalize();
    const float c = std::cos(steer), s = std::sin(steer);
    // A positive steer angle turns the wheel away from the right axis, so to the left. At zero the
    // axes are just f and r.
    forward = f * c - r * s;
    right = r * c + f * s;
}

// A wheel in the air speeds up or slows down toward the drive.
void SpinInAir(float& speed, float accel, bool bounded) {
    // Driving forward counts the wheel speed downward: a positive accel takes 0.2 off per call,
    // while reverse adds 0.1. Callers skip an accel of zero, which would otherwise land in the
    // reverse branch.
    if (accel > 0.0f) {
        if (!bounded || speed < 2.0f) speed -= 0.2f;
    } else if (!bounded || speed > -2.0f) {
        speed += 0.1f;
    }
}

}  // namespace car_traction

// Both arrays are indexed by wheel, and both axles work from these same values. The suspension
// compressions and contact points must already be up to date. New wheel states are only stored
// aside here; UpdateWheelStates makes them current.
void CAutomobile::ProcessTraction(CVector* points, CVector* speeds) {
    // Cleared before the handling check, so a car without handling data reports no drive and no
    // brake rather than stale values.
    m_driveAcceleration = m_brakeForce = 0.0f;
    if (m_pHandling == nullptr) return;
    const tHandlingData& h = *m_pHandling;
    const float ts = CTimer::ms_fTimeStep;
    CMatrix m;
    GetTransform(&m);
    const float forwardSpeed = DotProduct(m_vecMoveSpeed, m.forward);
    float gas = m_gasPedal;
    if (m_powerSlideMultiplier > 0.0f) {
        m_gasPedalScale = 1.0f;
        // A power slide blends in extra throttle: with gas 1 and a multiplier of 1 this gives 0.75
        // + 1.25 = 2.
        gas = 0.75f * gas + 0.25f * 5.0f * GetPowerSlideMultiplier();
    }
    const float a = m_pHandling->m_transmission.CalculateDriveAccelerationNoGears(gas, forwardSpeed, this, 0.0f, 1.0f,
                                                                                  FLT_MAX);
    const float b = m_brakePedal * h.m_brakeDeceleration * ts;
    m_driveAcceleration = a;
    m_brakeForce = b;

    float frontBrake = 1.0f, rearBrake = 1.0f, frontTraction = 1.0f, rearTraction = 1.0f;
    // AI cars whose handling carries the neutral flag keep all four factors at 1. For the others a
    // traction bias of 0.6 gives 1.2 in front and 0.8 behind, always adding up to 2.
    if (DriverIsPlayer() || (h.m_flags & kHfAiNeutralBias) == 0) {
        frontBrake = 2.0f * h.m_brakeBias;
        rearBrake = 2.0f - h.m_brakeBias;
        frontTraction = 2.0f * h.m_tractionBias;
        rearTraction = 2.0f - frontTraction;
    }

    const char drive = h.m_transmission.m_driveType;
    m_numWheelsOnGround = m_numDrivenWheelsOnGround = 0;
    CVector normalSum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kNumWheels; ++i) {
        // A wheel that loses contact still counts as grounded until its timer runs out. With a
        // time step of 1 it reads 3, 2, 1 and then 0, so three more steps use the last contact
        // point and short hops don't cut the traction.
        m_wheelContactTimer[i] = m_suspensionCompression[i] < 1.0f ? 4.0f : std::max(0.0f, m_wheelContactTimer[i] - ts);
        if (!(m_wheelContactTimer[i] > 0.0f)) continue;
        ++m_numWheelsOnGround;
        if (car_traction::Driven(drive, i)) ++m_numDrivenWheelsOnGround;
        normalSum += m_wheelColPoints[i].m_normal;
    }
    if (m_numWheelsOnGround > 0) {
        // This is a plain average and isn't normalised, so it comes out shorter than 1 when the
        // wheels stand on differing slopes.
        m_groundNormal = normalSum * (1.0f / static_cast<float>(m_numWheelsOnGround));
        // A result pointing well against the car's up axis is turned round, so that it stays on
        // the car's side of the surface.
        if (DotProduct(m_groundNormal, m.up) < -0.5f) m_groundNormal = -m_groundNormal;
    } else {
        m_groundNormal = CVector(0.0f, 0.0f, 1.0f);
    }
    const float t = 0.004f * h.m_tractionMultiplier * 0.25f;
    const float radius = 0.5f * WheelScale();
    const bool player = DriverIsPlayer();

    const auto grip = [&](int wheel, float traction) {
        CColPoint& contact = m_wheelColPoints[wheel];
        // The tyre side of the contact is filled in first because the adhesion lookup takes the
        // whole contact, both surfaces included. Only the player's car loses grip to the wet.
        contact.m_surfaceA = formats::kSurface_WHEELBASE;
        float adhesion = traction * CSurfaceTable::GetAdhesiveLimit(contact);
        if (player) adhesion *= CSurfaceTable::GetWetMultiplier(contact.m_surfaceB);
        return adhesion;
    };
    const auto runWheel = [&](int wheel, float thrust, float brake, float adhesion, float steer) {
        CVector forward, right;
        car_traction::WheelAxes(m.forward, m_wheelColPoints[wheel].m_normal, steer, forward, right);
        const bool burst = m_damageManager.GetWheelStatus(wheel) == 1;
        if (burst) adhesion *= m_damageManager.m_wheelDamageEffect;
        // The tyre model works on a copy, so m_wheelState keeps the last published state until
        // UpdateWheelStates runs.
        tWheelState state = m_wheelState[wheel];
        ProcessWheel(forward, right, speeds[wheel], points[wheel], m_numWheelsOnGround, thrust, brake, adhesion,
                     static_cast<char>(wheel), &m_wheelSpeed[wheel], &state, burst ? 1 : 0);
        m_newWheelState[wheel] = state;
        m_wheelProcessed[wheel] = true;
        // The rolling speed is worked out after the tyre model because it depends on the state
        // that call has just settled on.
        m_wheelSpeed[wheel] = ProcessWheelRotation(state, forward, speeds[wheel], radius);
        m_wheelRotation[wheel] += m_wheelSpeed[wheel];
    };

    const auto frontAxle = [&]() {
        if (m_wheelContactTimer[0] > 0.0f || m_wheelContactTimer[2] > 0.0f) {
            for (int wheel : {0, 2}) {
                if (!(m_wheelContactTimer[wheel] > 0.0f)) continue;
                const float thrust = drive == 'R' ? 0.0f : a;
                runWheel(wheel, thrust, b * frontBrake, grip(wheel, t) * frontTraction, m_steerAngle);
            }
        }
        for (int wheel : {0, 2}) {
            if (m_wheelContactTimer[wheel] > 0.0f) continue;
            // An airborne front wheel of a driven axle spins up with the drive; otherwise it loses
            // 5 percent of its speed per call.
            if (drive != 'R' && a != 0.0f) car_traction::SpinInAir(m_wheelSpeed[wheel], a, true);
            else m_wheelSpeed[wheel] *= 0.95f;
            m_wheelRotation[wheel] += m_wheelSpeed[wheel];
        }
    };
    const auto rearAxle = [&]() {
        const bool handbrake = (m_vehicleFlags & kFlagHandbrake) != 0;
        if (m_wheelContactTimer[1] > 0.0f || m_wheelContactTimer[3] > 0.0f) {
            float brake = b, traction = t;
            if (handbrake) {
                // The handbrake replaces the pedal's brake value instead of adding to it.
                brake = 20000.0f;
                if (forwardSpeed > 0.1f && (h.m_flags & kHfHandbrakeTraction) != 0) {
                    // The surplus builds up while the handbrake is held, but this branch leaves
                    // traction at t. It takes effect after release, when the last branch of this
                    // chain multiplies it in.
                    m_rearTractionMult = std::min(2.0f, m_rearTractionMult + 0.005f * ts);
                }
            } else if (m_burnout != 0 && drive != 'F') {
                // In a burnout the rear wheels neither brake nor grip, so they spin freely, and
                // the steer angle alone pushes the tail sideways. With the wheels straight there
                // is no push.
                brake = traction = 0.0f;
                ApplyTurnForce(m.right * (-0.001f * m_fTurnMass * m_steerAngle), points[1]);
            } else if (m_rearTractionMult > 1.0f) {
                traction = t * m_rearTractionMult;
            }
            // With a multiplier of 1 the brake becomes 0.75 + 0.3 = 1.05 times its value; this
            // also scales the handbrake's 20000.
            if (m_powerSlideMultiplier > 0.0f) brake = 0.75f * brake + 1.2f * 0.25f * brake * m_powerSlideMultiplier;
            for (int wheel : {1, 3}) {
                if (!(m_wheelContactTimer[wheel] > 0.0f)) continue;
                const float thrust = drive == 'F' ? 0.0f : a;
                runWheel(wheel, thrust, brake * rearBrake, grip(wheel, traction) * rearTraction, 0.0f);
            }
        }
        // Both the published state and the one from this call are checked, since new states aren't
        // published yet and a wheel may have started spinning only now.
        const bool spinning = m_wheelState[1] == WHEEL_STATE_SPINNING || m_wheelState[3] == WHEEL_STATE_SPINNING ||
                              (m_wheelProcessed[1] && m_newWheelState[1] == WHEEL_STATE_SPINNING) ||
                              (m_wheelProcessed[3] && m_newWheelState[3] == WHEEL_STATE_SPINNING);
        if (m_burnout != 0 && drive != 'F' && spinning) {
            m_rearTractionMult = std::min(3.0f, m_rearTractionMult + 0.001f * ts);
        } else if (m_rearTractionMult > 1.0f) {
            // Only the part above 1 fades: from 2.0 the multiplier falls to about 1.61 after 100
            // time units and never drops below 1.
            m_rearTractionMult = 1.0f + (m_rearTractionMult - 1.0f) * std::pow(0.995f, ts);
        }
        for (int wheel : {1, 3}) {
            if (m_wheelContactTimer[wheel] > 0.0f) continue;
            // The handbrake holds airborne rear wheels still, so their drawn rotation stops too.
            if (handbrake) {
                m_wheelSpeed[wheel] = 0.0f;
                continue;
            }
            if (drive != 'F' && a != 0.0f) car_traction::SpinInAir(m_wheelSpeed[wheel], a, wheel == 1);
            else m_wheelSpeed[wheel] *= 0.95f;
            m_wheelRotation[wheel] += m_wheelSpeed[wheel];
        }
    };

    // The flags must be cleared before either axle runs, or the spin test in rearAxle could read a
    // leftover state.
    for (bool& processed : m_wheelProcessed) processed = false;
    if ((h.m_flags & kHfRearAxleFirst) != 0) {
        rearAxle();
        frontAxle();
    } else {
        frontAxle();
        rearAxle();
    }
}

// Wheels that weren't run through the tyre model keep their previous state. Clearing the flags
// makes a second call publish nothing.
void CAutomobile::UpdateWheelStates() {
    for (int i = 0; i < kNumWheels; ++i) {
        if (m_wheelProcessed[i]) m_wheelState[i] = m_newWheelState[i];
        m_wheelProcessed[i] = false;
    }
    // In reverse a spinning rear wheel is put back to normal, so AddWheelEffects shows no smoke or
    // skid for it.
    if (m_gasPedal < 0.0f) {
        for (int wheel : {1, 3}) {
            if (m_wheelState[wheel] == WHEEL_STATE_SPINNING) m_wheelState[wheel] = WHEEL_STATE_NORMAL;
        }
    }
}

// Returns true only for the player's car on sand. Other cars are slowed as well but still get
// false, so the result doesn't tell whether drag was applied.
bool CAutomobile::ProcessSandDrag(bool player) {
    bool onSand = false;
    for (int i = 0; i < kNumWheels && !onSand; ++i) {
        onSand = m_suspensionCompression[i] < 1.0f &&
                 CSurfaceTable::GetAdhesionGroup(m_wheelColPoints[i].m_surfaceB) == kSandGroup;
    }
    if (!onSand) return false;
    const float ts = CTimer::ms_fTimeStep;
    const float wet = Weather::WetRoads;
    if (player) {
        const CVector up = GetUpVector();
        // Only motion in the car's own plane is slowed; speed along its up axis is left alone.
        CVector u = m_vecMoveSpeed - up * DotProduct(m_vecMoveSpeed, up);
        float d = 0.01f;
        if (u.MagnitudeSqr() > 0.09f) {
            // Above a speed of 0.3 the drag weakens, so a fast car skims over the sand. At 0.35
            // the factor is 0.003, and from 0.4 on it stays at 0.002, applied to a speed capped at
            // 0.3.
            d = 0.01f * std::max(0.2f, 1.0f - 2.0f * u.Magnitude());
            u.Normalize();
            u *= 0.3f;
        } else {
            m_carFlags |= kCarOnSand;
        }
        if (m_pHandling != nullptr && (m_pHandling->m_flags & kHfHalfSandDrag) != 0) d *= 0.5f;
        // Wet sand drags less. The factor starts at 1 for a wetness of 0.2, so there is no jump,
        // and falls to 0.2 at full wetness.
        if (wet > 0.2f) d *= 1.2f - wet;
        ApplyMoveForce(u * (-d * m_fMass * ts));
        return true;
    }
    m_carFlags |= kCarOnSand;
    // For other cars the drag falls in a straight line with the wetness and is gone at 1. It acts
    // on the whole velocity, vertical part included.
    const float d = wet > 0.0f ? 0.01f * (1.0f - wet) : 0.01f;
    ApplyMoveForce(m_vecMoveSpeed * (-d * m_fMass * ts));
    return false;
}

// The tyre model both vehicle classes share, and a wheel's visual spin.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/Vehicle.h"

namespace {

// The wobble of a burst tyre.
constexpr float fBurstTyreMod = 0.13f;
// Caps the speed that scales a burst tyre's wobble, so the sideways jolt stops growing above 0.3.
constexpr float fBurstSpeedMax = 0.3f;
constexpr unsigned short kSpecialBurstTyre = 1;
// A driven wheel that exceeds its grip counts as spinning below this forward speed, and as
// skidding from there on.
constexpr float kSpinningBelow = 0.2f;
constexpr float kLockedAbove = 0.005f;
constexpr float kLightVehicle = 500.0f;
// Negative like the spin of a wheel rolling forward in ProcessWheelRotation, so both turn the same
// way.
constexpr float kSpinSpeed = -1.1f;

}  // namespace

// Works out the forward and sideways speed change this wheel asks for, cuts it to the available
// grip, and applies it to the vehicle as a move force and a turn force. The state carries the
// wheel's condition from one call to the next.
void CVehicle::ProcessWheel(CVector& wheelForward, CVector& wheelRight, CVector& contactSpeed, CVector& contactPoint,
                            int wheelsOnGround, float thrust, float brake, float adhesion, char wheel, float*,
                            tWheelState* state, unsigned short special) {
    const float tractionLoss = m_pHandling != nullptr ? m_pHandling->m_tractionLoss : 1.0f;
    const float torqueFactor = m_pHandling != nullptr ? m_pHandling->driveTorqueFactor : 0.0f;
    // Each wheel on the ground takes an equal share of the correction; at least 1 avoids a
    // division by zero.
    const float wheels = static_cast<float>(std::max(wheelsOnGround, 1));
    const float s = DotProduct(contactSpeed, wheelForward);
    const bool braking = brake != 0.0f;
    // Braking overrides thrust, so a wheel never drives and brakes in the same call.
    if (braking) thrust = 0.0f;
    const bool driving = !braking && thrust != 0.0f;

    // A wheel that came in skidding or spinning grips as a skidding one for
    // this call; the latch is the wheel's own and lasts the call.
    const bool latched = *state != WHEEL_STATE_NORMAL;
    *state = WHEEL_STATE_NORMAL;
    adhesion *= CTimer::ms_fTimeStep;
    if (latched) adhesion *= tractionLoss;

    float right = 0.0f, forward = 0.0f;
    const float side = DotProduct(contactSpeed, wheelRight);
    // Cancels this wheel's share of the sideways speed: 0.4 over four wheels gives -0.1.
    if (side != 0.0f) right = -side / wheels;
    if (special == kSpecialBurstTyre) {
        right += std::min(s, fBurstSpeedMax) * CGeneral::GetRandomNumberInRange(-fBurstTyreMod, fBurstTyreMod);
    }

    if (driving) {
        forward = thrust;
        right = std::clamp(right, -adhesion, adhesion);
    } else if (s != 0.0f) {
        forward = -s / wheels;
        // Coasting: with no brake and hardly any gas, rolling friction acts as a weak brake,
        // weaker the heavier the vehicle is.
        if (!braking && m_gasPedal < 0.01f) {
            const float friction = cHandlingDataMgr::getInstance()->wheelFriction;
            if (m_vehicleType == VEHICLE_TYPE_BIKE) {
                brake = 0.6f * friction / (200.0f + m_fMass);
            } else if (m_fMass < kLightVehicle) {
                brake = 0.2f * friction / m_fMass;
            } else {
                brake = friction / m_fMass;
            }
        }
        // A brake within the grip limits the slowing. A stronger one locks the wheel unless it is
        // almost still, and the grip check below then cuts the full stopping demand.
        if (brake <= adhesion) {
            forward = std::clamp(forward, -brake, brake);
        } else if (std::fabs(s) > kLockedAbove) {
            *state = WHEEL_STATE_FIXED;
        }
    }

    float slide = 1.0f;
    if (m_powerSlideMultiplier > 0.0f) {
        const bool rear = wheel == 1 || wheel == 3;
        // With a multiplier of 1, slide is 0.295 for a rear wheel and 0.2725 for a front one. It
        // only takes effect below 1.
        slide = 0.25f + 0.75f * (rear ? 0.06f : 0.03f) * m_powerSlideMultiplier;
    }

    // Grip limits both directions together. For a wheel that came in skidding, with forward 0.3,
    // right 0.4 and adhesion 0.25, the length is 0.5, so both are halved.
    const float load = forward * forward + right * right;
    if (load > adhesion * adhesion) {
        if (*state != WHEEL_STATE_FIXED) {
            *state = driving && s < kSpinningBelow ? WHEEL_STATE_SPINNING : WHEEL_STATE_SKIDDING;
        }
        // A latched wheel already had tractionLoss multiplied into adhesion above, so it isn't
        // applied twice.
        const float k = (latched ? 1.0f : tractionLoss) * adhesion / std::sqrt(load);
        forward *= k;
        right *= k;
        if (slide < 1.0f) right *= slide;
    } else if (slide < 1.0f) {
        const float q = latched ? slide : slide * tractionLoss;
        // In a power slide even a wheel within its grip loses sideways hold, while its forward
        // part stays whole.
        if (load > (adhesion * q) * (adhesion * q)) right *= q * adhesion / std::sqrt(load);
    }

    if (forward == 0.0f && right == 0.0f) return;
    const CVector force = wheelForward * forward + wheelRight * right;
    // The vehicle's speed gets the full force, while its rotation gets less of the forward part
    // when braking or driving, by the handling's torque factor.
    CVector turn = force;
    if (torqueFactor > 0.0001f) {
        if (braking) {
            turn = force - wheelForward * (torqueFactor * forward);
        } else if (driving) {
            turn = force - wheelForward * (0.5f * torqueFactor * forward);
        }
    }
    ApplyMoveForce(force * m_fMass);
    const float turnSize = turn.Magnitude();
    if (turnSize > 0.0f && m_fMass > 0.0f && m_fTurnMass > 0.0f) {
        const CVector direction = turn * (1.0f / turnSize);
        const float arm = CrossProduct(contactPoint, direction).MagnitudeSqr();
        // The mass felt at the contact point, lower the further the force acts from the centre.
        // Mass 1000, turn mass 2000 and a squared arm of 2 give 500.
        const float effectiveMass = 1.0f / (1.0f / m_fMass + arm / m_fTurnMass);
        ApplyTurnForce(direction * (turnSize * effectiveMass), contactPoint);
    }
}

float CVehicle::ProcessWheelRotation(tWheelState state, const CVector& forward, const CVector& speed, float radius) {
    float spin = 0.0f;
    if (state == WHEEL_STATE_SPINNING) {
        // Fixed speed, whatever the vehicle's own. A locked wheel or a zero radius leaves the spin
        // at 0.
        spin = kSpinSpeed;
    } else if (state != WHEEL_STATE_FIXED && radius != 0.0f) {
        spin = -DotProduct(speed, forward) / radius;
    }
    return spin * CTimer::ms_fTimeStep;
}

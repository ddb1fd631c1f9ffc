// The bike's lean and stabilising torques, the power slide, the dash, the
// hop and the air control.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/scenegraph/Material.h"
#include "game/effects/MotionBlurManager.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

namespace {

// The x factor damps pitch and the y factor damps roll, both in the bike's own frame.
// UpdateStabilization raises them to the power of the time step, so they are the share of spin
// kept per unit of step time: nearly all of the pitch, but only 0.9 of the roll.
const CVector kTestResistance(0.9995f, 0.9f, 0.95f);
const RGBA kBlurColour{192, 192, 192, 160};
constexpr int kInputSlide = 2;
constexpr int kInputDash = 9;

float PadInput(int type) { return Platform_GetUserInputState(static_cast<UserInput::Type>(type), 0); }

// Both stabilising methods return early when this is true, because their damping and righting
// torques would fight the flip the player is steering. A centred stick (0.01 or less) makes it
// false again, so stabilising resumes in mid-air as soon as the stick is let go.
bool FlipsInTheAir(const CBike& bike) {
    const int vehicleClass = bike.GetVehicleClass();
    return bike.m_airTrickControl && std::fabs(bike.m_forwardInput) > 0.01f && bike.m_airPitchEnabled &&
           (vehicleClass == VEHCLASS_BICYCLE || vehicleClass == VEHCLASS_CUSTOM_BIKE);
}

// Only the rotation is applied, so the result is an offset from the bike's origin along world
// axes, not a world position. Callers add a unit axis to it to get the point where a turning force
// acts.
CVector CentreOfMassWorld(const CBike& bike) {
    CMatrix m;
    bike.GetTransform(&m);
    return Multiply3x3(m, bike.m_vecCentreOfMass);
}

}  // namespace

// Lean has two sources. The first block smooths a target from sideways acceleration, and the
// second replaces it with one from steering whenever the bike has contact and is not parked. The
// smoothed value therefore lasts only for a parked bike, while a bike without contact lets its
// target fade.
void CBike::UpdateLean(CVector previous) {
    const float ts = CTimer::ms_fTimeStep;
    const bool contact = m_wheelsLifted || m_wheelContactTimer[0] != 0.0f || m_wheelContactTimer[1] != 0.0f;
    const float maxLeanSine = m_pBikeHandling != nullptr ? m_pBikeHandling->maxLeanSine : 0.0f;
    if (IsHeld() && contact) {
        m_leanAxis = CrossProduct(GetForwardVector(), m_groundNormal);
        m_leanAxis.Normalize();
        float a;
        if (m_wheelsOnGround == 0) {
            const float maxTurn = GetMaxTurnAngleAtCurrentSpeed();
            // With no wheel down there is no cornering force to measure, so steering stands in for
            // it. With a step of 1 and the bars at half the allowed turn this gives -0.002, which
            // the division below turns into -0.25.
            a = maxTurn != 0.0f ? ts * 0.008f * 0.5f * -(m_steerAngle / (3.14159265f * maxTurn / 180.0f)) : 0.0f;
        } else {
            a = DotProduct(m_vecMoveSpeed - previous, m_leanAxis);
        }
        // The 0.5 floor keeps a very short step from blowing a small speed change up into a large
        // lean.
        a /= 0.008f * std::max(0.5f, ts);
        const float limit = m_tyreState[0] == 1 ? 0.4f * maxLeanSine : maxLeanSine;
        // The clamp has to come before asin, which is undefined outside -1 to 1. Without bike
        // handling data the limit is 0 and the target heads for upright.
        a = std::clamp(a, -limit, limit);
        // Raising the smoothing factor to the time step makes the blend settle at the same pace
        // whatever the frame rate.
        const float k = std::pow(m_pBikeHandling != nullptr ? m_pBikeHandling->leanSmoothing : 0.0f, ts);
        m_leanTarget = k * m_leanTarget + (1.0f - k) * std::asin(a);
    } else {
        m_leanTarget *= std::pow(0.95f, ts);
    }
    if ((m_bikeFlags & kParked) == 0 && contact) {
        const BikeButes& butes = BikeButes::Current();
        const float maxVelocity = m_pHandling->m_transmission.m_maxVelocity;
        float speed = maxVelocity > 0.0f ? std::fabs(DotProduct(m_vecMoveSpeed, GetForwardVector())) / maxVelocity : 0.0f;
        if (m_pedalSoundState == 2) speed *= 1.2f;
        // Speed is a fraction of top speed, so turned bars give no lean at a standstill. The minus
        // sign makes positive steering give negative lean.
        m_leanTarget = std::clamp(-m_steerAngle * butes.m_fLeanPerSteer * speed, -butes.m_fMaxLean, butes.m_fMaxLean);
        // This comes after the clamp, so a power slide can lean the bike past m_fMaxLean.
        if (m_powerSlideMultiplier > 0.0f) m_leanTarget *= 1.85f;
    }
    m_leanAngle = m_leanTarget;
}

// Uses the angle left by UpdateLean, so it must run after it to show the current lean. The roll
// comes with a slight pitch that has the same sign whichever way the bike leans.
void CBike::CalculateLeanMatrix() {
    CMatrix tilt;
    tilt.SetRotateX(-0.05f * std::fabs(m_leanAngle));
    CMatrix roll;
    roll.SetRotateY(m_leanAngle);
    CMatrix m;
    GetTransform(&m);
    m_leanMatrix = m * (roll * tilt);
    const CColModel* col = BikeColModel();
    const float bottom = col != nullptr ? col->m_boundingBox.m_min.z : 0.0f;
    // Rolling about the origin lifts the lowest point, and this shift lowers it again. With a
    // bottom of -0.6 and a lean of 0.5 radians, the point rises to about -0.527 and the shift of
    // -0.073 brings it back to -0.6.
    m_leanMatrix.pos += GetUpVector() * (bottom * (1.0f - std::cos(m_leanAngle)));
    m_leanMatrixValid = true;
}

// Damps pitch and roll spin, then pulls the bike towards world vertical. The parked flag is
// updated before the early return, so it changes even for a bike that is not held.
void CBike::UpdateStabilization() {
    const CVector right = GetRightVector(), forward = GetForwardVector(), up = GetUpVector();
    // The limits are sines: about 20 degrees of sideways tip or 30 degrees of pitch ends the
    // parked state.
    if ((m_bikeFlags & kParked) != 0 && (std::fabs(right.z) > 0.35f || std::fabs(forward.z) > 0.5f)) {
        m_bikeFlags &= static_cast<uint8_t>(~kParked);
    }
    const float horizontal = std::sqrt(m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y);
    if (GetVehicleClass() == VEHCLASS_SCOOTER && Rider() == nullptr && horizontal < 0.006f) m_bikeFlags |= kParked;
    if (FlipsInTheAir(*this) || !IsHeld()) return;

    CVector res = kTestResistance;
    CMatrix m;
    GetTransform(&m);
    const CVector w = Multiply3x3Transposed(m_vecTurnSpeed, m);
    float k = 40.0f;
    const float wheeliePitch = m_pBikeHandling != nullptr ? m_pBikeHandling->wheeliePitch : 0.0f;
    const float stoppiePitch = m_pBikeHandling != nullptr ? m_pBikeHandling->stoppiePitch : 0.0f;
    if (m_wheelContactTimer[0] == 0.0f) {
        k = 100.0f;
        if ((m_wheelContactTimer[1] != 0.0f || m_wheelsLifted) && forward.z > 0.0f) {
            // Damping is weakest at the wheelie balance pitch and grows with distance from it.
            // With a balance of 0.5 and a nose height of 0.3, 0.05 is taken off, leaving 0.9495.
            res.x -= std::min(0.07f, 0.25f * std::fabs(wheeliePitch - forward.z));
        } else {
            res.x = 0.98f;
        }
    } else if (m_wheelContactTimer[1] == 0.0f) {
        k = 100.0f;
        // Here it is the other way round: damping is strongest at the stoppie balance pitch and
        // the extra part vanishes about a third away from it. A distance of 0.2 gives a factor of
        // 0.96.
        if (forward.z < 0.0f) res.x *= 0.9f + std::min(0.1f, 0.3f * std::fabs(stoppiePitch - forward.z));
    }
    const float ts = CTimer::ms_fTimeStep;
    // The squared spin makes fast rotation die much sooner than slow. With k at 40 and a spin of
    // 0.05, the divisor is 1.1 and about 0.909 of the spin is left after a step of 1.
    res.x = std::pow(res.x / (1.0f + k * w.x * w.x), ts);
    res.y = std::pow(res.y / (1.0f + 1000.0f * w.y * w.y), ts);
    const float dx = w.x * res.x - w.x;
    const float dy = w.y * res.y - w.y;
    const CVector centre = CentreOfMassWorld(*this);
    // An upward push at the right side turns the bike about its backward axis, hence the minus on
    // dy. The same push ahead of the centre turns it about its right axis, so dx keeps its sign.
    ApplyTurnForce(up * (-dy * m_fTurnMass), right + centre);
    ApplyTurnForce(up * (dx * m_fTurnMass), forward + centre);

    const CVector z(0.0f, 0.0f, 1.0f);
    if (GetVehicleClass() == VEHCLASS_COP_BIKE) {
        ApplyTurnForce((z - up) * (0.06f * m_fTurnMass), up);
        return;
    }
    // An overturned bike is left lying unless someone is mounting it.
    if (up.z > 0.0f || (m_bikeFlags & kMounting) != 0) {
        // The pull is four times stronger when the wheels are lifted, or when one wheel is down
        // and the bike is more than about 26 degrees off the ground normal.
        const bool tipped = m_wheelsLifted || (m_wheelsOnGround == 1 && DotProduct(up, m_groundNormal) < 0.9f);
        const float s = tipped ? 0.04f : 0.01f;
        ApplyTurnForce((z - up) * (s * m_fTurnMass), up);
    }
}

// Pulls the bike's up vector towards the lean angle set by UpdateLean, where UpdateStabilization
// pulls towards vertical. The two work against each other, and the lean settles between them.
void CBike::UpdateStabilization2() {
    if (FlipsInTheAir(*this) || !IsHeld()) return;
    const CVector forwardVector = GetForwardVector();
    const float heading = std::atan2(-forwardVector.x, forwardVector.y);
    const float sinLean = std::sin(m_leanAngle);
    // The right vector turned to the heading: the lean tips the up vector
    // towards the bike's right.
    const CVector rightFlat(std::cos(heading), std::sin(heading), 0.0f);
    CVector t = rightFlat * sinLean + CVector(0.0f, 0.0f, std::cos(m_leanAngle));
    t.Normalize();
    CVector f = forwardVector;
    if (m_wheelsOnGround == 2) {
        f = CrossProduct(GetRightVector(), m_groundNormal);
        f.Normalize();
    }
    // Removing the part along the forward direction leaves a push that rolls the bike without
    // pitching it.
    t = t - f * DotProduct(t, f);
    t.Normalize();
    const CVector up = GetUpVector();
    const CVector at = CentreOfMassWorld(*this) + up;
    if ((m_bikeFlags & kMounting) != 0) {
        // A bike on its back is harder to right, so the force grows as it turns over, up to double
        // when up.z is -1.
        const float m = up.z < 0.0f ? 1.0f - up.z : 1.0f;
        ApplyTurnForce(t * (0.23f * m_fTurnMass * m), at);
        return;
    }
    ApplyTurnForce(t * (0.18f * m_fTurnMass), at);
    const float horizontal2 = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
    // 0.0016 is the square of a speed of 0.04. The mounting branch returns earlier, so parking is
    // not ended here during a mount.
    if (Rider() != nullptr || horizontal2 > 0.0016f) m_bikeFlags &= static_cast<uint8_t>(~kParked);
}

// m_powerSlideMultiplier is the slide's remaining strength: set to 1 at the start, it runs down to
// 0. m_powerSliding is the request, read from the pad for a player and left as ProcessDirection
// set it for other riders.
void CBike::UpdatePowerSlide() {
    CEntity* rider = Rider();
    if (rider == nullptr || rider->GetMyVehicle() != this) {
        m_powerSliding = 0;
        m_powerSlideMultiplier = 0.0f;
        return;
    }
    const float ts = CTimer::ms_fTimeStep;
    const float speed2 = m_vecMoveSpeed.MagnitudeSqr();
    // Fast slides last longer. At rest the strength falls by 0.025 per unit of step time and is
    // gone after 40; from a squared speed of 0.0825 the rate is 0.65 of that, or about 61 units.
    m_powerSlideMultiplier -= 0.025f * ts * std::clamp(1.2f - speed2 / 0.15f, 0.65f, 1.0f);
    // Must be read before the pad overwrites the request, since a player's slide starts only on a
    // new press. Holding the button after a slide runs out does not start another.
    const bool requestedBefore = m_powerSliding != 0;
    const bool player = rider->IsPlayerPed();
    const bool wheelDown = m_wheelRatioPrev[0] < 1.0f || m_wheelRatioPrev[1] < 1.0f;
    if (player) m_powerSliding = PadInput(kInputSlide) > 0.0f && wheelDown ? 1 : 0;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const float horizontal2 = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
    const float minSpeed = BikeButes::Current().m_fPowerSlideMinSpeed;
    if (m_powerSlideMultiplier <= 0.0f) {
        m_powerSlideMultiplier = 0.0f;
        if (m_powerSliding != 0) {
            if ((!requestedBefore && horizontal2 > minSpeed * minSpeed) || !player) {
                m_powerSlideMultiplier = 1.0f;
                m_timeOfLastPowerSlide = now;
            }
            return;
        }
        // The dash needs the slide button released and a fresh dash press within 250 ms of the
        // last slide. Clearing the time stamp allows one dash per slide.
        if (player && Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(kInputDash), 0) &&
            m_timeOfLastPowerSlide + 250 > now && GetVehicleClass() != VEHCLASS_SCOOTER && wheelDown) {
            m_timeOfLastPowerSlide = 0;
            ApplyMoveForce(GetForwardVector() * (0.12f * m_fMass));
        }
        return;
    }
    m_timeOfLastPowerSlide = now;
    if (m_powerSliding == 0) {
        m_powerSlideMultiplier = 0.0f;
        return;
    }
    if (!wheelDown) return;
    // Divided by its length: the vector's own normalising leaves slow speeds
    // as they are.
    const float speed = m_vecMoveSpeed.Magnitude();
    const CVector along = speed > 0.0f ? m_vecMoveSpeed / speed : CVector(0.0f, 0.0f, 0.0f);
    const CVector forward = GetForwardVector();
    const float d = DotProduct(along, forward);
    const float F = 0.5f * ts * 0.09f * m_fMass * std::clamp(speed2 / 0.2f, 0.5f, 1.0f);
    // The force grows as travel and heading part: 0.15 of F when they agree, 1.15 when the bike is
    // moving square to its heading.
    float f = std::max(0.0f, 1.15f - d) * F;
    if (player && PadInput(kInputDash) == 0.0f) f *= 0.5f;
    if (GetVehicleClass() == VEHCLASS_SCOOTER) f *= 0.5f;
    const float amount = m_powerSlideMultiplier;
    // The pair of forces swaps speed along the travel direction for speed along the heading, more
    // so as the slide runs down. At a strength of 0.5 the bike loses 0.5 f along its travel and
    // gains 0.665 f forwards.
    ApplyMoveForce(along * (-(1.0f - amount) * f));
    ApplyMoveForce(forward * ((1.0f - 0.67f * amount) * f));
    const float t = 0.016f * m_fTurnMass * (-m_steerAngle * (amount + std::sin(m_wobblePhase)));
    const float m = std::min(1.2f, 0.5f + speed2 / 0.05f);
    const CVector rear = m_wheelColPoints[1].m_point - GetPosition();
    ApplyTurnForce(rear, GetRightVector() * (t * m * ts * 0.5f * d));
}

// Spends the stored hop in one push and clears it, so one request gives one jump. Without a rider
// the request stays stored.
void CBike::ProcessHop() {
    if (Rider() == nullptr || m_hop == 0.0f) return;
    const float hopForce = m_pBikeHandling != nullptr ? m_pBikeHandling->hopForce : 0.0f;
    // A raised nose at speed adds up to 40 percent: a forward z of 0.2 at a squared speed of 0.1
    // gives 1.2.
    const float factor = 1.0f + std::min(0.4f, std::max(0.0f, GetForwardVector().z) * m_vecMoveSpeed.MagnitudeSqr() / 0.1f);
    const float F = m_hop * hopForce * factor * m_fMass;
    ApplyMoveForce((GetUpVector() * 0.15f + CVector(0.0f, 0.0f, 0.85f)) * F);
    m_hop = 0.0f;
}

// Works for the player's bike alone. Trick mode is updated first because the choice of turn rates
// below depends on it.
void CBike::UpdateAirControl() {
    CEntity* rider = Rider();
    if (rider == nullptr || rider != GetPedAsEntity(FindPlayerPed()) || m_pBikeHandling == nullptr) return;
    SetAirTrickControl(!(m_wheelRatio[0] < 1.0f) && !(m_wheelRatio[1] < 1.0f));
    if (m_wheelsOnGround > 0 && !m_wheelsLifted) {
        // A bike on one wheel and more than 45 degrees off the ground normal still counts as
        // airborne and keeps its control.
        if (m_wheelsOnGround == 2 || DotProduct(GetUpVector(), m_groundNormal) >= 0.707f) {
            m_airPitchEnabled = false;
            return;
        }
    }
    const tBikeHandlingData& b = *m_pBikeHandling;
    const bool collided = GetFlag(CPhysical::kEfCollidedThisFrame) && m_wheelsOnGround == 0;
    const bool trick = (m_airTrickControl || m_wheelsLifted || collided) && b.airPitchRateTrick > b.airPitchRate;
    const float pitchRate = trick ? b.airPitchRateTrick : b.airPitchRate;
    const float yawRate = trick ? b.airYawRateTrick : b.airYawRate;
    const BikeButes& butes = BikeButes::Current();
    const float ts = CTimer::ms_fTimeStep;
    const CVector centre = CentreOfMassWorld(*this);
    const CVector forward = GetForwardVector();
    if (rider->GetMyVehicle() == this) {
        // SetAirTrickControl switches pitch off at take-off, and it comes on only once the stick
        // is not pushed forward. A stick held forward since before the jump therefore does not tip
        // the bike at once.
        if (m_forwardInput > -1.1f && m_forwardInput < 0.1f) m_airPitchEnabled = true;
        if (m_airPitchEnabled) {
            const float gain = m_forwardInput != 0.0f ? butes.m_fAirPitchGain : butes.m_fAirPitchDamping;
            // The torque vanishes when the spin about the right axis equals minus input times
            // pitchRate, so the bike settles at that rate. With no input only the spin term
            // remains and acts as a brake.
            const float t = (m_forwardInput * pitchRate + DotProduct(GetRightVector(), m_vecTurnSpeed)) * m_fMass * gain;
            ApplyTurnForce(GetUpVector() * (-t * ts), centre + forward);
        }
    }
    const float gain = m_sideInput != 0.0f ? butes.m_fAirYawGain : butes.m_fAirYawDamping;
    // The sign differs from the pitch case because a sideways push at the nose turns the other way
    // about the up axis. The spin settles at input times yawRate.
    const float t = (m_sideInput * yawRate - DotProduct(GetUpVector(), m_vecTurnSpeed)) * m_fMass * gain;
    ApplyTurnForce(GetRightVector() * (-t * ts), centre + forward);
}

// Acts only on a change of state, so it can be called every frame without restarting the blurs. A
// handle of -1 means no blur is held, and an old handle is faded out before it is replaced.
void CBike::SetAirTrickControl(bool on) {
    MotionBlurManager* blurs = MotionBlurManager::getInstance();
    if (on && !m_airTrickControl) {
        for (int32_t& blur : m_airTrickBlur) {
            if (blur != -1) blurs->KillFadeMotionBlur(blur);
            blur = blurs->CreateMotionBlur(5, 0.9f, kBlurColour, 2);
        }
        m_airTrickControl = true;
        m_airPitchEnabled = false;
    } else if (!on && m_airTrickControl) {
        for (int32_t& blur : m_airTrickBlur) {
            if (blur != -1) blurs->KillFadeMotionBlur(blur);
            blur = -1;
        }
        m_airTrickControl = false;
        m_airPitchEnabled = false;
    }
}

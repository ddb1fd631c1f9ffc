// The bike's steering, rider inputs, drive and speed limits.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "game/core/GameAudio.h"
#include "game/core/MinigameService.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/DriverIntention.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRaceMinigame = 15;
constexpr int kInputSideStick = 16;
constexpr int kInputForwardStick = 17;
// The same input type as kInputDash in BikeBalance.cpp, so one button serves the sprint here and
// both the dash and the stronger power slide there.
constexpr int kInputSprint = 9;

float Input(int type) { return Platform_GetUserInputState(static_cast<UserInput::Type>(type), 0); }

// Riders other than the player drive differently during this minigame: ProcessDirection leaves
// their pedal scale at their intention strength, and ProcessMaxDownhillSpeed does not cap them.
bool InTheRace() {
    IMinigameService& minigames = MinigameService();
    return minigames.MinigameActive() && minigames.CurrentMinigameNumber() == kRaceMinigame;
}

bool IsStairSurface(int surface) {
    return surface == 8 || surface == 35 || surface == 42 || surface == 56 || surface == 58;
}

}  // namespace

// Fills m_sideInput and m_forwardInput, which the air control reads, from the sticks for the
// player and from the driver's intention for others.
void CBike::ProcessControlInputs() {
    CEntity* rider = Rider();
    if (rider == nullptr) return;
    m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
    float x = 0.0f, y = 0.0f;
    if (rider == GetPedAsEntity(FindPlayerPed())) {
        x = Input(kInputSideStick);
        y = Input(kInputForwardStick);
    } else {
        const CVector d = GetDriverDirection() * DriverIntentionStrength(rider);
        // The sign is flipped to match the steering, where a direction to the right also gives a
        // negative angle.
        x = -d.x;
        y = d.y;
    }
    const BikeButes& butes = BikeButes::Current();
    // Inside the dead zone the value is exactly 0, which UpdateAirControl relies on to choose
    // damping over steering gain. Values outside are not rescaled, so with a zone of 0.2 an input
    // of 0.21 passes as 0.21.
    m_sideInput = std::fabs(x) < butes.m_fStickDeadZoneX ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    m_forwardInput = std::fabs(y) < butes.m_fStickDeadZoneY ? 0.0f : std::clamp(y, -1.0f, 1.0f);
    if (!g_UserInputManager.IsInputEnabled()) {
        m_brakePedal = 1.0f;
        m_vehicleFlags |= kFlagHandbrake;
        SetGasPedal(0.0f);
        const float speed = m_vecMoveSpeed.Magnitude();
        // Scales all three components, so the direction is kept: at a speed of 0.56 each is
        // halved.
        if (speed > 0.28f) m_vecMoveSpeed *= 0.28f / speed;
    }
}

// Turns the wanted direction, given in the bike's frame, into pedals through ProcessDirection and
// then into steering.
void CBike::ProcessAutomaticInputs() {
    CEntity* rider = Rider();
    if (rider != nullptr) {
        const CVector wanted = rider->GetMotionIntentionDirection();
        // No wish to move means braking and straightening the bars. ProcessDirection with a zero
        // vector takes its braking branch for a rider who is not the player.
        if (wanted.x == 0.0f && wanted.y == 0.0f && wanted.z == 0.0f) {
            ProcessDirection(CVector(0.0f, 0.0f, 0.0f));
            SetSteerAngle(0.0f);
            return;
        }
    }
    m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
    const CVector d = GetDriverDirection();
    ProcessDirection(d);
    const float maxSteer = (m_pHandling != nullptr ? m_pHandling->m_steeringLock : 0.0f) * kPi / 180.0f;
    // The angle to the target, slightly exaggerated, and positive to the left. A direction of (-1,
    // 1) gives 1.1 times 0.785, or about 0.86 radians.
    const float a = 1.1f * std::atan2(-d.x, d.y);
    float g = 1.0f;
    // The ceiling on the pedal scale falls from 2.2 when heading straight to 1 at full lock; half
    // lock gives 1.6. With no steering lock the test fails, which also avoids dividing by zero.
    if (std::fabs(a) < maxSteer) g = 1.0f + 1.2f * (maxSteer - std::fabs(a)) / maxSteer;
    m_gasPedalScale = std::max(0.0f, std::min(g, m_gasPedalScale));
    float steer = std::clamp(a, -maxSteer, maxSteer);
    // In reverse the bars must turn the other way to swing the bike towards a target behind it.
    if (m_gasPedal < 0.0f && d.y < 0.0f) steer = -steer;
    SetSteerAngle(steer);
}

// Chooses gas and brake for riders other than the player. The tests run in order: too fast,
// forwards, no direction, then backwards, which may mean a slide, a slow turn or reversing.
void CBike::ProcessDirection(CVector d) {
    CEntity* rider = Rider();
    if (rider == nullptr || rider->IsPlayerPed()) return;
    const float s = DotProduct(m_vecMoveSpeed, GetForwardVector());
    const float sign = d.y < 0.0f ? -1.0f : 1.0f;
    // Sideways wishes count for half and push the same way as d.y. A direction of (1, 0) gives 0.5
    // and so drives forwards, while (0.6, -0.2) gives -0.5.
    const float g = d.y + sign * std::fabs(0.5f * d.x);
    const float strength = DriverIntentionStrength(rider);
    m_gasPedalScale = strength;
    // Saved before the request is cleared, so that a slide under way can continue at speeds too
    // low to start one.
    const bool slideBefore = m_powerSliding != 0;
    m_powerSliding = 0;
    const float maxVelocity = m_pHandling != nullptr ? m_pHandling->m_transmission.m_maxVelocity : 0.0f;
    // Above the wanted speed the bike coasts. The brake keeps its previous value unless there is
    // no direction at all.
    if (s > maxVelocity * strength) {
        m_gasPedal = 0.0f;
        if (g == 0.0f) m_brakePedal = 1.0f;
        return;
    }
    if (g > 0.0f) {
        // Outside the race the rider gets full gas whatever his strength, and the speed test above
        // still limits how fast he goes.
        if (!InTheRace()) m_gasPedalScale = 1.0f;
        m_gasPedal = g * m_gasPedalScale;
        m_brakePedal = 0.0f;
        return;
    }
    if (g == 0.0f) {
        m_gasPedal = 0.0f;
        m_brakePedal = std::fabs(s) < 0.001f ? 0.1f : 1.0f;
        return;
    }
    const float slideMin = BikeButes::Current().m_fPowerSlideMinSpeed;
    const float horizontal = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
    if (m_gasPedalScale < 0.001f) {
        m_gasPedal = 0.0f;
        m_brakePedal = 0.2f;
    } else if (s > 0.008f && (slideBefore || horizontal > 0.7f * slideMin * slideMin)) {
        m_powerSliding = 1;
        m_gasPedal = 1.0f * m_gasPedalScale;
        m_brakePedal = 0.5f;
    } else if (d.y > -0.65f && s > 0.008f) {
        m_gasPedal = 0.25f * m_gasPedalScale;
        m_brakePedal = 0.0f;
    } else {
        m_gasPedal = g * m_gasPedalScale;
        m_brakePedal = 0.0f;
    }
}

// Moves the steering towards the target by at most one step, and lands exactly on it when closer
// than that, so it cannot overshoot. Turning towards the centre or across it uses its own rate:
// from 0.2 to a target of -0.1 with a step of 0.05, the result is 0.15.
void CBike::SetSteerAngle(float target) {
    const BikeButes& butes = BikeButes::Current();
    const float current = m_steerAngle;
    const bool back = target * current < 0.0f || std::fabs(target) < std::fabs(current);
    const float rate = (back ? butes.m_fSteerRateBack : butes.m_fSteerRateOut) * CTimer::ms_fTimeStep;
    if (std::fabs(target - current) > rate) {
        m_steerAngle = current + (target > current ? rate : -rate);
    } else {
        m_steerAngle = target;
    }
}

// The bars of a bike left unparked and riderless fall towards its lower side, by half a degree per
// unit of step time up to about 25 degrees. The change goes through SetSteerAngle, so the steering
// rates still limit it.
void CBike::UpdateRestingSteerAngle() {
    if ((m_bikeFlags & (kHasRider | kMounting | kParked)) != 0) return;
    constexpr float kLimit = 0.43633f, kStep = 0.0087266f;
    const float ts = CTimer::ms_fTimeStep;
    if (GetRightVector().z < 0.0f) {
        if (m_steerAngle > -kLimit) SetSteerAngle(m_steerAngle - kStep * ts);
    } else if (m_steerAngle < kLimit) {
        SetSteerAngle(m_steerAngle + kStep * ts);
    }
}

// The bar angle normally follows the steering. A parked bike instead turns its bars 1.5 degrees
// per unit of step time to about 20 degrees, and a still bike with no steering lets them ease back
// to straight.
void CBike::UpdateBarSteerAngle(float) {
    const float ts = CTimer::ms_fTimeStep;
    if (GetStatus() != VEHSTATUS_PLAYER && (m_bikeFlags & kParked) != 0 && (m_bikeFlags & kMounting) == 0) {
        if (m_barSteerAngle < 0.3490659f) m_barSteerAngle += 0.0261799f * ts;
    } else if (std::fabs(m_vecMoveSpeed.x) < 0.01f && std::fabs(m_vecMoveSpeed.y) < 0.01f && m_steerAngle == 0.0f) {
        m_barSteerAngle *= std::pow(0.96f, ts);
    } else {
        m_barSteerAngle = m_steerAngle;
    }
}

// The result is in degrees, like the steering lock, so UpdateLean converts it before comparing it
// with the steering angle. Standing still or rolling backwards allows the full lock.
float CBike::GetMaxTurnAngleAtCurrentSpeed() {
    const float lock = m_pHandling != nullptr ? m_pHandling->m_steeringLock : 0.0f;
    const float s = DotProduct(m_vecMoveSpeed, GetForwardVector());
    if (s <= 0.0f) return lock;
    float T = m_pHandling->m_transmission.m_maxVelocity;
    const float maxLean = BikeButes::Current().m_fMaxLean;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_pedalSoundState <= 2 && m_lastPedalTime + 50 < now) {
        if (m_turnSpeedMemory > 1.19f || m_lastPedalTime + 3000 < now || std::fabs(m_leanAngle) < 0.1f * maxLean) {
            m_turnSpeedMemory = 1.2f;
        } else {
            // Climbs from 1 to 1.2 over the three seconds after a pedal stroke; 1500 ms gives 1.1.
            m_turnSpeedMemory = 1.0f + 0.2f * static_cast<float>(now - m_lastPedalTime) / 3000.0f;
        }
        T *= m_turnSpeedMemory;
    } else {
        m_turnSpeedMemory = 1.0f;
    }
    const float q = (std::fabs(m_leanAngle) + 0.05f) / (1.1f * maxLean);
    // Leaning raises the reference speed and so allows sharper turns. With a maximum lean of 0.8,
    // full lean gives q of about 0.966 and a factor of about 1.21.
    T *= 0.7f + 0.55f * q * q;
    m_turnSpeedMemory = T;
    if (!(T > 0.0f)) return lock;
    const float r = m_pBikeHandling != nullptr ? m_pBikeHandling->minTurnFraction : 1.0f;
    float fraction;
    // The curves meet at r when s equals T. With r at 0.4, half of T allows 0.55 of the lock and
    // 1.5 times T allows 0.1, which is also the floor for that r.
    if (s > T) {
        fraction = r - (1.0f - r) * (s - T) / T;
    } else {
        const float k = 1.0f - s / T;
        fraction = k * k * (1.0f - r) + r;
    }
    fraction = std::max(fraction, std::min(r, 0.1f));
    return lock * fraction;
}

void CBike::PlayHornIfNecessary() {
    if (m_autoPilot.m_bSlowedForCar || m_autoPilot.m_bSlowedForPed) PlayCarHorn();
}

// m_hornState is both a countdown and a coin toss: calls use it up before a new draw, and its low
// three bits then decide, about half the time, whether the horn sounds.
void CBike::PlayCarHorn() {
    if (m_hornCounter != 0) return;
    if (m_hornState > 0) {
        --m_hornState;
        return;
    }
    m_hornState = static_cast<uint8_t>((base::Random() & 127) + 150);
    if ((m_hornState & 7) < 4) m_hornCounter = 45;
}

// The old time has to move to m_prevPedalTime before it is overwritten, since UpdateSprintAmount
// compares the two strokes. The sum is not limited here; that method clamps it.
void CBike::IncBoost(float amount) {
    m_prevPedalTime = m_lastPedalTime;
    m_lastPedalTime = CTimer::m_snTimeInMilliseconds;
    m_sprintAmount += amount;
}

// Unsigned subtraction stays correct when the millisecond counter wraps.
uint32_t CBike::GetTimeSinceLastPedalling() const { return CTimer::m_snTimeInMilliseconds - m_lastPedalTime; }

// Sprint blends from the minimum fraction up to the full base speed. With a fraction of 0.6, a
// sprint of 0.5 gives 0.8 of the base, and a sprint of 1.1 gives 1.04.
float CBike::GetMaxSpeed() const {
    float base = m_pHandling != nullptr ? m_pHandling->m_transmission.m_maxVelocity : 0.0f;
    if (RiderIsPlayer()) base = m_desiredSpeed;
    const float minFraction = BikeButes::Current().m_fMinSprintSpeedFraction;
    return base * (minFraction + (1.0f - minFraction) * m_sprintAmount);
}

void CBike::UpdateSprintAmount() {
    const BikeButes& butes = BikeButes::Current();
    const float ts = CTimer::ms_fTimeStep;
    const int vehicleClass = GetVehicleClass();
    const CEntity* rider = Rider();
    if (vehicleClass == VEHCLASS_SCOOTER || vehicleClass == VEHCLASS_COP_BIKE) {
        if (Input(kInputSprint) > 0.0f) {
            m_sprintAmount = 1.0f;
        } else {
            m_sprintAmount = std::clamp(m_sprintAmount - butes.m_fSprintDecay * ts, 0.0f, 1.0f);
        }
    } else if (rider != nullptr && !rider->IsPlayerPed()) {
        // Gains on average in seven calls out of eight, so these riders hover near full sprint
        // with small dips.
        if ((base::Random() & 7) != 0) {
            m_sprintAmount += butes.m_fSprintBoost * ts;
        } else {
            m_sprintAmount -= butes.m_fSprintDecay * ts;
        }
        m_sprintAmount = std::clamp(m_sprintAmount, 0.0f, 1.0f);
    } else {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        // Two strokes less than 400 ms apart, the last one equally recent, count as steady
        // pedalling. Sprint then fades at a tenth of the normal rate and may stay above 1, up to
        // 1.1; once the rhythm breaks it is cut back to 1.
        if (m_lastPedalTime + 400 > now && m_prevPedalTime + 400 > m_lastPedalTime) {
            m_sprintAmount = std::clamp(m_sprintAmount - 0.1f * butes.m_fSprintDecay * ts, 0.0f, 1.1f);
        } else {
            m_sprintAmount = std::clamp(m_sprintAmount - butes.m_fSprintDecay * ts, 0.0f, 1.0f);
        }
    }
}

// Runs one step of the drive: suspension, brake, engine, then the tyre forces of both wheels.
// m_forwardSpeed has to be set before the engine part, which uses it for the acceleration and the
// slide limit.
void CBike::UpdateDriveMechanics(float& accel, float& brake) {
    CVector offsets[2];
    UpdateSuspension(offsets);
    const tHandlingData& h = *m_pHandling;
    const float k = 0.004f * h.m_tractionMultiplier * 0.25f;
    const CVector forward = GetForwardVector();
    m_forwardSpeed = DotProduct(m_vecMoveSpeed, forward);
    UpdateBarSteerAngle(0.0f);
    const float ts = CTimer::ms_fTimeStep;
    brake = m_brakePedal * h.m_brakeDeceleration * ts;
    // Replaces the pedal's braking altogether, so a padlocked bike is held whatever the rider
    // does.
    if ((m_bikeFlags & kPadlocked) != 0) brake = 1000.0f * ts;

    const bool playerDrives = Rider() != nullptr && Rider() == GetPedAsEntity(FindPlayerPed());
    float speedScale = 2.0f;
    if (playerDrives) {
        // For the player the pedal scale is the desired speed as a share of top speed: 0.1 out of
        // 0.2 gives 0.5.
        m_gasPedalScale = h.m_transmission.m_maxVelocity > 0.0f
                              ? std::fabs(m_desiredSpeed) / h.m_transmission.m_maxVelocity
                              : 0.0f;
        speedScale = m_gasPedalScale;
    }
    float driveFactor = 1.0f;
    if (GetVehicleClass() == VEHCLASS_SCOOTER && m_pBikeHandling != nullptr) {
        driveFactor = m_pBikeHandling->scooterDriveFactor;
        // The player's gas supplies 30 percent of the factor: 0.6 at full gas becomes 0.72. Others
        // get at least 0.5.
        driveFactor = playerDrives ? 0.7f * driveFactor + 0.3f * m_gasPedal : std::max(driveFactor, 0.5f);
    }
    float gas = m_gasPedal;
    float limit = GetMaxSpeed();
    if (m_powerSlideMultiplier > 0.0f) {
        speedScale = 1.0f;
        m_gasPedalScale = 1.0f;
        gas = GetPowerSlideMultiplier();
        // Capping the limit at the present forward speed keeps the engine from speeding the bike
        // up during a slide.
        limit = std::min(limit, m_forwardSpeed);
    }
    cTransmission& transmission = m_pHandling->m_transmission;
    if (transmission.m_numberOfGears <= 1) {
        accel = transmission.CalculateDriveAccelerationNoGears(gas, m_forwardSpeed, this, driveFactor, speedScale,
                                                               limit);
    } else {
        // Kept for comparison, because the call below can change the gear and the sounds depend on
        // which way it went.
        const uint8_t before = m_currentGear;
        accel = transmission.CalculateDriveAcceleration(gas, m_currentGear, m_forwardSpeed, this, driveFactor,
                                                        speedScale, limit);
        if (m_currentGear > before) PlayGearUpSound();
        if (m_currentGear < before) PlayGearDownSound();
    }
    m_driveAccel = accel;

    CMatrix m;
    GetTransform(&m);
    const float visual = 0.5f * VisualWheelScale();
    const CColLine* lines = SuspensionLines();
    for (int i = 0; i < 2 && lines != nullptr; ++i) {
        // The wheel hangs below the start of its suspension line by the extended length plus half
        // the visual wheel scale. With a start of 0, a ratio of 0.5, a length of 0.4 and a half
        // scale of 0.3, z is -0.5.
        const CVector local(0.0f, lines[i].m_start.y,
                            lines[i].m_start.z - m_wheelRatio[i] * m_suspensionLength[i] - visual);
        offsets[i] = Multiply3x3(m, local);
    }
    float grip[2];
    // Grip is full when the spring pushes straight against the surface and shrinks with the cosine
    // as the two tilt apart.
    for (int i = 0; i < 2; ++i) grip[i] = k * -DotProduct(m_springDir[i], m_wheelColPoints[i].m_normal);
    if ((h.m_flags & 0x200000u) == 0) {
        UpdateFrontWheel(0, grip[0], offsets[0], brake, accel);
        UpdateBackWheel(1, grip[1], offsets[1], brake, accel);
    } else {
        UpdateBackWheel(1, grip[1], offsets[1], brake, accel);
        UpdateFrontWheel(0, grip[0], offsets[0], brake, accel);
    }
    // Comes after the wheels, so that whatever small drift their forces leave is removed in the
    // same step.
    ApplyStandingRest();
    (void)brake;
}

// A bike standing on both wheels with no gas loses its tiny drift.
void CBike::ApplyStandingRest() {
    // Worked out again from the pedal, so the padlock's much larger brake value does not count
    // here. Vertical speed is tested but left alone, which lets the suspension keep settling.
    const float brake = m_brakePedal * m_pHandling->m_brakeDeceleration * CTimer::ms_fTimeStep;
    if ((m_gasPedal == 0.0f || m_gasPedalScale == 0.0f) && brake <= 0.01f && std::fabs(m_vecMoveSpeed.x) < 0.005f &&
        std::fabs(m_vecMoveSpeed.y) < 0.005f && std::fabs(m_vecMoveSpeed.z) < 0.02f && m_wheelRatioPrev[0] < 0.9f &&
        m_wheelRatioPrev[1] < 0.9f && !m_wheelsLifted) {
        m_vecMoveSpeed.x = m_vecMoveSpeed.y = 0.0f;
        m_vecTurnSpeed.z = 0.0f;
    }
}

// Caps horizontal speed only, so falls and jumps keep their vertical speed. Both components shrink
// by the same ratio, which preserves the heading: 1.0 against a cap of 0.5 halves each.
void CBike::ProcessMaxDownhillSpeed() {
    const CEntity* rider = Rider();
    if (InTheRace() && rider != nullptr && !rider->IsPlayerPed()) return;
    if (m_pHandling == nullptr) return;
    const float cap = m_pHandling->m_transmission.m_maxVelocity * BikeButes::Current().m_fDownhillSpeedFactor;
    const float horizontal = std::sqrt(m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y);
    if (horizontal > cap && horizontal > 0.0f) {
        m_vecMoveSpeed.x *= cap / horizontal;
        m_vecMoveSpeed.y *= cap / horizontal;
    }
}

void CBike::PlayGearUpSound() {
    if (!RiderIsPlayer()) return;
    Platform_PadStartVibration(0, 50, 24, true);
    GameAudio().PlaySoundAt("BikeShift", GetPosition());
}

void CBike::UpdateKerbVibration() {
    const float speed2 = m_vecMoveSpeed.MagnitudeSqr();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // True about once every 256 ms, when the clock enters a new block, so the random rumble below
    // does not depend on the frame rate.
    const bool newTick = (now >> 8) != (CTimer::m_snPreviousTimeInMilliseconds >> 8);
    for (int i = 0; i < 2; ++i) {
        const uint8_t surface = m_wheelColPoints[i].m_surfaceB;
        // Recorded before the contact test, so a wheel in the air updates its surface too.
        m_surfaceRecords[i].SetCurrentSurfaceType(surface);
        if (!(m_wheelRatio[i] < 1.0f)) continue;
        // The check for a running vibration lets each pulse finish instead of restarting it every
        // frame. Strength grows with squared speed: 0.1 gives about 5.
        if (speed2 > 0.007f && IsStairSurface(surface) && !Platform_PadIsVibrating()) {
            Platform_PadStartVibration(0, 75, static_cast<unsigned char>(1.0f + 40.0f * speed2), true);
            continue;
        }
        if (speed2 > 0.04f && surface == 59 && newTick) {
            // The chance rises with speed: a squared speed of 0.05 rumbles about half the time,
            // and anything above 0.1 does so on each tick.
            if (CGeneral::GetRandomNumberInRange(0.0f, 0.1f) < speed2) {
                Platform_PadStartVibration(0, static_cast<short>(25 * static_cast<int>(30.0f * speed2)),
                                           static_cast<unsigned char>(10.0f * speed2), true);
            }
            return;
        }
    }
}

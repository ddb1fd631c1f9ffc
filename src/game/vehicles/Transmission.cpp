/*
 * Works out drive acceleration from the accelerator and the forward speed. InitGearRatios has to
 * fill the gear records before the geared form can shift by them. Both public forms first pass the
 * speed caps in PassesGate and then share DriveFromFactor; the geared form also steps the caller's
 * gear and derives a stronger factor for the low gears. Reverse is gear 0, and its speeds are
 * negative.
 */
#include "game/vehicles/Transmission.h"

#include <cmath>

#include "base/Timer.h"
#include "game/core/MinigameService.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"

namespace {

bool RaceRunning() {
    IMinigameService& minigames = MinigameService();
    return minigames.CurrentMinigameRunning() && minigames.CurrentMinigameNumber() == cTransmission::kRaceMinigame;
}

}  // namespace

// Spreads the top speed evenly over the gears. With a top speed of 1.0 and 4 gears, gear 1 tops
// out at 0.25 and changes up at 0.2375, while gear 2 changes down at 0.105. The gap between those
// two speeds keeps the gear from flickering.
void cTransmission::InitGearRatios() {
    for (tTransmissionGear& gear : m_gears) gear = tTransmissionGear{};
    const int gears = m_numberOfGears;
    if (gears < 1 || gears > kMaxGears) return;  // the reader and the tuning keep 1..5
    const float step = 1.0f / static_cast<float>(gears);
    for (int g = 1; g <= gears; ++g) {
        m_gears[g].m_maxVelocity = m_maxVelocity * step * static_cast<float>(g);
        const float d = m_gears[g].m_maxVelocity - m_gears[g - 1].m_maxVelocity;
        if (g < gears) {
            m_gears[g + 1].m_changeDownVelocity = m_gears[g - 1].m_maxVelocity + 0.42f * d;
            m_gears[g].m_changeUpVelocity = m_gears[g - 1].m_maxVelocity + 0.95f * d;
        } else {
            m_gears[g].m_changeUpVelocity = m_maxVelocity;
        }
    }
    // Record 0 is filled after the loop because gear 1's spacing is measured from its top speed,
    // which must still be 0 there.
    m_gears[0].m_maxVelocity = m_maxReverseVelocity;
    m_gears[0].m_changeUpVelocity = -0.01f;
    m_gears[0].m_changeDownVelocity = m_maxReverseVelocity;
    m_gears[1].m_changeDownVelocity = -0.01f;
}

float cTransmission::GetChangeUpVelocity(signed char gear) const {
    if (gear >= 0) return gear <= kMaxGears ? m_gears[gear].m_changeUpVelocity : 0.0f;
    // Mirrors the record: the change-up speed of gear -2 is gear 2's change-down speed with the
    // sign turned.
    const int g = -gear;
    return g <= kMaxGears ? -m_gears[g].m_changeDownVelocity : 0.0f;
}

float cTransmission::GetChangeDownVelocity(signed char gear) const {
    if (gear >= 0) return gear <= kMaxGears ? m_gears[gear].m_changeDownVelocity : 0.0f;
    const int g = -gear;
    return g <= kMaxGears ? -m_gears[g].m_changeUpVelocity : 0.0f;
}

bool cTransmission::PassesGate(float gas, float velocity, const CVehicle* vehicle, float speedScale,
                               float playerSpeedLimit) {
    if (velocity < m_maxReverseVelocity && gas < 0.0f) return false;
    // A running race lifts both forward caps; the reverse cap above still holds.
    if (gas > 0.0f && !RaceRunning()) {
        if (velocity > m_maxVelocity * speedScale) return false;
        if (velocity > playerSpeedLimit && vehicle != nullptr) {
            const CEntity* driver = vehicle->m_seatList.GetOccupantEntity(0);
            if (driver != nullptr && driver->IsPlayerPed()) return false;
        }
    }
    // Stored only when the gate lets the drive through, so a refused call keeps the earlier speed.
    m_currentVelocity = velocity;
    return true;
}

float cTransmission::DriveFromFactor(float b, float gas, float velocity, CVehicle* vehicle, float hillFactor,
                                     float speedScale) {
    const bool race = RaceRunning();
    float top = m_maxVelocity;
    if (vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_CAR && race) {
        // In a race, a car driven by anyone but the player gets ten times the top speed, so its
        // force hardly fades as it speeds up.
        const CEntity* driver = vehicle->m_seatList.GetOccupantEntity(0);
        if (driver != nullptr && !driver->IsPlayerPed()) top *= 10.0f;
    }
    const float scaledTop = top * speedScale;
    // The force fades in a straight line to zero at the top speed. With b 1, drive force 0.02, top
    // 1.0 and speed 0.25 it is 0.015. The test below avoids dividing by a zero top speed.
    float a = b * m_driveForce * (scaledTop - velocity);
    if (std::fabs(scaledTop) > 0.0f) a /= std::fabs(scaledTop);
    // Above the top speed there is no drive, except in a race, where the factor has turned
    // negative and the accelerator slows the vehicle.
    float acceleration = (std::fabs(scaledTop) >= std::fabs(velocity) || race) ? gas * a * CTimer::ms_fTimeStep : 0.0f;
    if (vehicle == nullptr) return acceleration;
    acceleration *= vehicle->m_accelerationMult;

    if (hillFactor > 0.0f) {
        const float slope = vehicle->GetForwardVector().z;
        const float gravity = vehicle->GetGravityForce();
        const auto* bike = vehicle->m_vehicleType == VEHICLE_TYPE_BIKE ? dynamic_cast<const CBike*>(vehicle) : nullptr;
        const bool hopping = bike != nullptr && bike->m_hop > 0.01f;
        // Climbing with the accelerator down, or hopping on a bike, gives back part of gravity's
        // pull. Coasting forward uphill gets a tenth of that.
        if (slope > 0.01f && (gas > 0.1f || hopping)) {
            acceleration += hillFactor * slope * gravity * CTimer::ms_fTimeStep;
        } else if (slope > 0.01f && gas > -0.01f &&
                   DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector()) > 0.005f) {
            acceleration += 0.1f * hillFactor * slope * gravity * CTimer::ms_fTimeStep;
        }
    }
    return acceleration;
}

float cTransmission::CalculateDriveAcceleration(const float& gas, unsigned char& gear, const float& velocity,
                                                CVehicle* vehicle, float hillFactor, float speedScale,
                                                float playerSpeedLimit) {
    if (!PassesGate(gas, velocity, vehicle, speedScale, playerSpeedLimit)) return 0.0f;
    // Gear changes step one gear at a time until neither test holds. With a
    // top speed at or below 0 a gear's change-up speed lies below the next
    // gear's change-down speed and the two tests would hand the gear back
    // and forth for ever: the steps stop after as many as could pass every
    // gear up and down once.
    for (int steps = 0; steps < 2 * (kMaxGears + 1); ++steps) {
        const signed char g = static_cast<signed char>(gear);
        // Reverse is left only with the accelerator forward, and the test below enters it from
        // gear 1 only with the accelerator backward.
        if (gear < m_numberOfGears && velocity > GetChangeUpVelocity(g) && (gear != 0 || gas > 0.0f)) {
            ++gear;
            continue;
        }
        if (velocity < GetChangeDownVelocity(g) && gear != 0 && (gear != 1 || gas < 0.0f)) {
            --gear;
            continue;
        }
        break;
    }
    float b = 1.0f;
    if (m_numberOfGears > 1) {
        if (gear == 0) {
            b = 2.0f;
        } else {
            // Whole-number division gives 0 below the top gear and 1 in it. With 5 gears and flag
            // 0x01, gears 1 to 4 get a factor of 4 and gear 5 gets 1.
            const int q = (static_cast<int>(gear) - 1) / (static_cast<int>(m_numberOfGears) - 1);
            const float r = static_cast<float>(1 - q);
            const float boost = (m_flags & 0x01) != 0 ? 3.0f : (m_flags & 0x02) != 0 ? 2.5f : 2.0f;
            b = 1.0f + boost * r * r;
        }
    }
    return DriveFromFactor(b, gas, velocity, vehicle, hillFactor, speedScale);
}

float cTransmission::CalculateDriveAccelerationNoGears(const float& gas, const float& velocity, CVehicle* vehicle,
                                                       float hillFactor, float speedScale, float playerSpeedLimit) {
    if (!PassesGate(gas, velocity, vehicle, speedScale, playerSpeedLimit)) return 0.0f;
    return DriveFromFactor(1.0f, gas, velocity, vehicle, hillFactor, speedScale);
}

// The car's driving inputs: the player's pad turned into pedals and a
// steering target, the steering's limited rate, and an AI driver's wanted
// direction turned into pedals; the arcade car's rockets.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/core/GameAudio.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/GlobalEffects.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/DriverIntention.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/weapons/ProjectileInfo.h"

namespace car_controls {

// These are UserInput::Type values held as plain ints; PadInput casts them back before asking the
// platform.
constexpr int kInputAccelerate = 9;
constexpr int kInputBrake = 2;
constexpr int kInputRocket = 7;
// Both pedals above this at a standstill make a burnout.
constexpr float kBurnoutPedal = 10.0f / 17.0f;
// A car whose player may not drive is held to this speed.
constexpr float kHeldSpeed = 0.28f;

float PadInput(int type, int pad) { return Platform_GetUserInputState(static_cast<UserInput::Type>(type), pad); }

}  // namespace car_controls

void CAutomobile::ProcessControlInputs() {
    const float forwardSpeed = DotProduct(m_vecMoveSpeed, GetForwardVector());
    // The handbrake bit is cleared on each call and comes back only in the branch for disabled
    // input below, so it lasts no longer than the lock on the controls.
    m_vehicleFlags &= static_cast<uint8_t>(~kFlagHandbrake);
    const float ts = CTimer::ms_fTimeStep;
    // The input closes a fifth of the remaining gap per unit of time step: from 0 towards 1 with a
    // step of 1 it goes 0.2, then 0.36. A step above 5 would overshoot the target, which is why
    // the clamp follows.
    m_steerInput += 0.2f * (-GetPlayerMovement(true) - m_steerInput) * ts;
    m_steerInput = std::clamp(m_steerInput, -1.0f, 1.0f);

    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (now < m_timeOfLastBrakeTrack + 50) {
        // An action tree's brake holds the car: no gas, its brake stands.
        SetGasPedal(0.0f);
    } else {
        const float accelerate = car_controls::PadInput(car_controls::kInputAccelerate, m_controllerPad);
        const float reverse = car_controls::PadInput(car_controls::kInputBrake, m_controllerPad);
        // The pedals work against each other: 0.8 of gas with 0.3 of brake leaves 0.5. The sign of
        // d then means gas or brake depending on which way the car rolls.
        const float d = accelerate - reverse;
        if (std::fabs(forwardSpeed) < 0.01f) {
            if (accelerate > car_controls::kBurnoutPedal && reverse > car_controls::kBurnoutPedal) {
                // A burnout keeps both raw pedal values, because the difference would nearly
                // cancel: 0.9 against 0.8 leaves just 0.1.
                SetGasPedal(accelerate);
                m_brakePedal = reverse;
                m_burnout = 1;
            } else {
                SetGasPedal(d);
                m_brakePedal = 0.0f;
            }
        } else if (forwardSpeed >= 0.01f) {
            // While rolling forward the reverse pedal is a brake: d of -0.4 gives gas 0 and brake
            // 0.4. Negative gas has to wait until the speed drops below 0.01.
            SetGasPedal(std::max(d, 0.0f));
            m_brakePedal = std::max(-d, 0.0f);
        } else if (d >= 0.0f) {
            // Rolling backwards swaps the roles, so the accelerator first brakes the car to a
            // standstill.
            SetGasPedal(0.0f);
            m_brakePedal = d;
        } else {
            SetGasPedal(d);
            m_brakePedal = 0.0f;
        }
    }

    const float s = m_steerInput;
    const float lock = m_pHandling != nullptr ? m_pHandling->m_steeringLock : 0.0f;
    // Squaring with the sign kept makes small stick movements gentle: half input asks for a
    // quarter of the lock. With a lock of 30 degrees that is 7.5 degrees, or about 0.131 radians.
    // Without handling data the target is 0, the centre.
    SetSteerAngle((s < 0.0f ? -s * s : s * s) * kPi * lock / 180.0f);

    if (!g_UserInputManager.IsInputEnabled()) {
        // This must come after the pedal code above, since it overrides whatever the pad asked
        // for.
        m_brakePedal = 1.0f;
        m_vehicleFlags |= kFlagHandbrake;
        SetGasPedal(0.0f);
        const float speed = m_vecMoveSpeed.Magnitude();
        // Scaling the whole vector keeps the direction: a speed of 0.56 is multiplied by 0.5. The
        // comparison also keeps a standing car from dividing by zero.
        if (speed > car_controls::kHeldSpeed) m_vecMoveSpeed *= car_controls::kHeldSpeed / speed;
    } else if (GetVehicleClass() == VEHCLASS_ARCADE_CAR && now > m_timeOfLastRocket + 500 &&
               Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(car_controls::kInputRocket),
                                                         m_controllerPad)) {
        FireRocket();
        m_timeOfLastRocket = now;
    }
}

void CAutomobile::FireRocket() {
    MARROWFEN_TRACE("CAutomobile::FireRocket");
    char weaponName[] = "brocket";
    const int weapon = CModelInfo::FindWeapon(weaponName);
    if (weapon < 0) {
        // A disc without the rocket's model launches nothing.
        static bool said = false;
        if (!said) MARROWFEN_TRACE("CAutomobile::FireRocket: no rocket model");
        said = true;
        return;
    }
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                              ActionTreeName("ArcadeRaceRocket")};
    const auto* butes = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName));
    // The race's own placing of the sound is the positional one here: the
    // launch is heard from the car.
    GameAudio().PlaySoundAt("MissleFire", GetPosition());
    EffectProxySetLocation trail;
    // An id of 0xFFFF creates no effect; the trail object is still handed to the projectile below,
    // as it was constructed.
    if (GlobalEffects::MissileTrail != 0xFFFF) EffectManager::CreateEffect(GlobalEffects::MissileTrail, &trail, false);
    const CVector forward = GetForwardVector();
    // The rocket starts 2 units ahead of the car's position. The extra 0.11 of height tilts a
    // level shot up by about 6 degrees.
    CProjectile* rocket = CProjectileInfo::AddProjectile(
        Driver(), weapon, GetPosition() + forward * 2.0f, forward + CVector(0.0f, 0.0f, 0.11f), butes, 0.0f, 0.0f,
        &trail, 0, 0, CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f), nullptr, false);
    // The car's ground speed is added only when it moves forward, so a reversing car doesn't slow
    // its own rocket. Vertical speed is left out.
    if (rocket != nullptr && DotProduct(m_vecMoveSpeed, forward) > 0.0f) {
        rocket->m_vecMoveSpeed.x += m_vecMoveSpeed.x;
        rocket->m_vecMoveSpeed.y += m_vecMoveSpeed.y;
    }
}

void CAutomobile::SetSteerAngle(float target) {
    // The angle moves by at most one rate step per call. With a time step of 0.02, going from 0.1
    // towards 0.3 gives 0.12, but towards 0 gives 0.09. A target on the opposite side also uses
    // the half rate until the centre is reached.
    const float c = m_steerAngle;
    const float ts = CTimer::ms_fTimeStep;
    // Turning further out is quicker than coming back to the centre.
    const float rate = target * c >= 0.0f && std::fabs(target) >= std::fabs(c) ? ts : 0.5f * ts;
    if (std::fabs(target - c) > rate) {
        m_steerAngle = c + (target > c ? rate : -rate);
    } else {
        // Within one step of the target the angle lands on it exactly, so it can't swing back and
        // forth around it.
        m_steerAngle = target;
    }
}

void CAutomobile::ProcessDirection(CVector dir) {
    const CEntity* driver = Driver();
    // Empty cars and player drivers are left alone, so the pedals set by ProcessControlInputs
    // stand.
    if (driver == nullptr || driver->IsPlayerPed()) return;
    const float s = DotProduct(m_vecMoveSpeed, GetForwardVector());
    const float lean = std::fabs(0.5f * dir.x);
    // Sideways wish adds to the size of y without changing its sign: (0.6, 0.2) gives 0.5. A
    // purely sideways wish counts as forward, so y is 0 only when both x and y are.
    const float y = dir.y < 0.0f ? dir.y - lean : dir.y + lean;
    m_gasPedalScale = 1.0f;
    m_powerSliding = 0;
    const float strength = DriverIntentionStrength(driver);
    const float maxVelocity = m_pHandling != nullptr ? m_pHandling->m_transmission.m_maxVelocity : 0.0f;
    // The driver's strength scales the top speed: a maximum of 1.0 at strength 0.8 lifts the gas
    // above 0.8. Without handling data the limit is 0.
    if (s > maxVelocity * strength) {
        SetGasPedal(0.0f);
        m_brakePedal = y == 0.0f ? 1.0f : std::max(m_brakePedal, 0.2f);
    } else if (y == 0.0f) {
        SetGasPedal(0.0f);
        m_brakePedal = std::fabs(s) < 0.001f ? 0.1f : 1.0f;
    } else if (y > 0.0f) {
        SetGasPedal(1.0f);
        m_brakePedal = 0.0f;
    }
}

// What sets the karts and the arcade cars apart: the power slide, which
// lets the car's path go while it pushes along its nose and swings its rear
// round, and the arcade car's jet flames, whose length follows the gas, the
// speed, the steering and the race's boost.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/core/CameraService.h"
#include "game/core/MinigameService.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"

namespace car_slide {

constexpr int kInputSlide = 6, kInputAccelerate = 9;
constexpr int kMinigameRace = 15;
// UpdateArcadeThruster lets the boost fall from 1.5 to zero over exactly this time, so changing it
// means changing the 1.5 there as well.
constexpr uint32_t kBoostMs = 1500;
// The camera mode that keeps the pad still during a boost.
constexpr int kCameraModeNoBoostRumble = 14;
constexpr int kDummyExhaust = 6;

float Input(int type) { return Platform_GetUserInputState(static_cast<UserInput::Type>(type), 0); }

}  // namespace car_slide

// m_powerSlideMultiplier is both the slide's state and its strength: 1 at the start, falling each
// call, and 0 when there is no slide. The forces need this frame's compressions, so the call must
// come before ProcessBumps sets them back to 1.
void CAutomobile::UpdatePowerSlide() {
    using namespace car_slide;
    CEntity* driver = Driver();
    if (driver == nullptr || driver->GetMyVehicle() != this || GetVehicleClass() == VEHCLASS_MOWER) {
        m_powerSliding = 0;
        m_powerSlideMultiplier = 0.0f;
        return;
    }
    const float ts = CTimer::ms_fTimeStep;
    const float s2 = m_vecMoveSpeed.MagnitudeSqr();
    // A slow car loses its slide sooner. With s2 at 0.03 or less the full 0.025 is lost per unit
    // of time step, about 40 units for a whole slide; from 0.0825 up the loss is 0.65 of that,
    // about 62 units.
    m_powerSlideMultiplier -= 0.025f * ts * std::clamp(1.2f - s2 / 0.15f, 0.65f, 1.0f);

    const uint8_t previous = m_powerSliding;
    const bool player = driver->IsPlayerPed();
    // Only a player's flag is rewritten here; for other drivers it stays as it was set elsewhere
    // and serves as the request.
    if (player) m_powerSliding = (Input(kInputSlide) > 0.0f && m_numWheelsOnGround > 0) ? 1 : 0;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;

    if (m_powerSlideMultiplier <= 0.0f) {
        m_powerSlideMultiplier = 0.0f;
        // A player's slide starts on a fresh press while moving; an AI's at
        // its request. The first frame applies no force.
        const float h2 = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
        // A player who keeps the button down has previous at 1 and gets no second slide until he
        // lets go, while an AI's slide restarts as long as its flag stays set.
        if (m_powerSliding != 0 && ((previous == 0 && h2 > 0.0025f) || !player)) {
            m_powerSlideMultiplier = 1.0f;
            m_timeOfLastPowerSlide = now;
        }
        return;
    }
    m_timeOfLastPowerSlide = now;
    if (m_powerSliding == 0) {
        m_powerSlideMultiplier = 0.0f;
        return;
    }
    int touching = 0;
    // A compression is a fraction of the spring's travel, and 1 means that the wheel touches
    // nothing.
    for (float c : m_suspensionCompression) touching += c < 1.0f ? 1 : 0;
    if (touching == 0) return;

    const float amount = m_powerSlideMultiplier;
    const float g = 0.25f * static_cast<float>(touching);
    CVector n = m_vecMoveSpeed;
    n.Normalize();
    const CVector forward = GetForwardVector();
    const float d = DotProduct(n, forward);
    const float push = 0.5f * ts * 0.165f * g * m_fMass * std::clamp(s2 / 0.2f, 0.5f, 1.0f);
    // The push grows as the nose turns away from the path: d is 1 when they agree, giving 0.15 of
    // push, and 0 when the car is square to its path, giving 1.15.
    float f = std::max(0.0f, 1.15f - d) * push;
    if (player && Input(kInputAccelerate) == 0.0f) f *= 0.5f;
    // A fresh slide has amount 1, so nothing holds back the old path and 0.33 of f goes along the
    // nose. At amount 0.5 the path loses 0.5 of f and the nose gains 0.665.
    ApplyMoveForce(n * (-(1.0f - amount) * f));
    ApplyMoveForce(forward * ((1.0f - 0.67f * amount) * f));
    // The rear swings round toward the steering.
    const CVector rear = (m_wheelColPoints[1].m_point + m_wheelColPoints[3].m_point) * 0.5f;
    const float t = g * 0.017f * m_fTurnMass * amount * -m_steerAngle;
    const float m = std::min(1.2f, 0.5f + s2 / 0.05f);
    // The factor d fades the swing as the car comes square to its path, and turns it the other way
    // when the car travels backwards.
    ApplyTurnForce(rear - GetPosition(), GetRightVector() * (t * m * ts * 0.5f * d));
}

// Slots 0 and 1 hold the small and the big flame of one jet, slots 2 and 3 those of the player's
// second jet. The effects are created once and afterwards only moved and stretched through their
// matrices.
void CAutomobile::UpdateArcadeThruster() {
    using namespace car_slide;
    if (GetStatus() == VEHSTATUS_WRECKED && m_vecMoveSpeed.MagnitudeSqr() < 0.01f) {
        for (EffectProxySetLocation& slot : m_effectSlots) {
            if (slot.GetEffectContainerPtr() != nullptr) slot.KillEffect();
        }
        return;
    }
    CEntity* driver = Driver();
    const bool player = driver != nullptr && driver->IsPlayerPed();
    if (m_effectSlotIds[0] == 0xFFFF) m_effectSlotIds[0] = GlobalEffects::ThrusterSmall;
    if (m_effectSlotIds[1] == 0xFFFF) m_effectSlotIds[1] = GlobalEffects::Thruster;
    for (int i = 0; i < (player ? 4 : 2); ++i) {
        if (m_effectSlots[i].GetEffectContainerPtr() == nullptr) {
            const uint16_t id = static_cast<uint16_t>(m_effectSlotIds[i & 1]);
            EffectManager::CreateEffect(id, &m_effectSlots[i], false);
        }
    }

    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    CVector o = mi != nullptr ? mi->m_dummyPos[kDummyExhaust] : CVector(0.0f, 0.0f, 0.0f);
    if (!player) o.x = 0.0f;
    o.z += 0.2f;
    CMatrix lean;
    lean.SetRotateY(-0.5f * m_steerAngle);
    const CMatrix m = Transform() * lean;
    const CVector u = m.GetUp(), r = m.GetRight(), b = m.GetForward() * -1.0f;

    float boost = 0.0f, steer = 0.0f;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    IMinigameService& minigames = MinigameService();
    uint32_t boostTime = 0;
    // The boostTime <= now test must precede the subtraction, which is unsigned and would wrap to
    // a huge age for a later time.
    if (driver != nullptr && minigames.MinigameActive() && minigames.CurrentMinigameNumber() == kMinigameRace &&
        minigames.RacerBoostTime(driver, boostTime) && boostTime <= now && now - boostTime < kBoostMs) {
        boost = 1.5f - static_cast<float>(now - boostTime) / 1000.0f;
        if (player && static_cast<int>(CameraService().Mode()) != kCameraModeNoBoostRumble) {
            const float s2 = m_vecMoveSpeed.MagnitudeSqr();
            Platform_PadStartVibration(0, 65, static_cast<unsigned char>(boost + 35.0f * s2), true);
        }
    }
    if (player) steer = m_steerAngle;

    const float s2 = m_vecMoveSpeed.MagnitudeSqr();
    const float sigma = m_gasPedal < 0.0f ? -1.0f : 1.0f;
    const auto flames = [&](const CVector& offset, int big, int small, float bigScale) {
        CMatrix flame;
        flame.GetUp() = u;
        flame.pos = Multiply4x3(m, offset);
        flame.GetRight() = r * bigScale;
        flame.GetForward() = b * bigScale;
        m_effectSlots[big].SetMatrix(flame, true);
        // The small flame follows speed alone: with s2 at 0.1 its length factor is 0.8, or 0.4
        // when the gas pedal is negative.
        flame.GetForward() = b * (0.6f + 2.0f * s2 * sigma);
        flame.GetRight() = r * (1.0f + 1.5f * s2 * sigma);
        m_effectSlots[small].SetMatrix(flame, true);
    };
    flames(o, 1, 0, 1.0f + m_gasPedal + boost + steer);
    if (player) {
        o.x = -o.x;
        // The steering enters with the opposite sign, so one big flame grows as the other shrinks:
        // gas 1, no boost and steer 0.2 give 2.2 and 1.8.
        flames(o, 3, 2, 1.0f + m_gasPedal + boost - steer);
    }
}

// What a car shows of itself each frame: the wheels' surface effects, skid
// marks and skid sounds, exhaust smoke, shadow, the spin and steer of the
// drawn wheels; its lights by the clock and the weather, the brake and
// reverse lights and the siren; and its drawing, with the arcade wreck's
// blinking.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/Pools.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/BrightLights.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/Particle.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"
#include "game/world/WorldSurfaceTableManager.h"

namespace car_visuals {

constexpr uint32_t kHfNoExhaust = 0x100000, kHfTwinExhaust = 0x100, kHfBlueLights = 0x8000;
constexpr uint32_t kHfWideRearWheels = 0x1000000, kHfNarrowFrontWheels = 0x2000000;
constexpr int kParticleExhaust = 4;
constexpr int kDummyHeadlights = 0, kDummyTaillights = 1, kDummyExhaust = 6, kDummySirenBlue = 7, kDummySirenRed = 8;
constexpr float kPi = 3.14159265f;
// Identity offsets of the lights' coronas and pools.
constexpr int kIdHeadlight = 0, kIdGlare = 6, kIdRear = 14, kIdSirenRed = 17, kIdSirenBlue = 19;
// Lamps and sirens come in pairs that use a base and the number after it, so the blue siren ends
// at 20 and the pools start clear of it. A new base must leave room for its pair.
constexpr int kIdHeadPool = 22, kIdRearPool = 25;

// The clamp comes before the cast because converting an out-of-range float to a byte is undefined
// in C++. 300 becomes 255, and fractions are cut off.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// The identity must be the same every frame, as the later UpdateCoronaCoors calls use it to find
// the corona registered here. The default distance matches the 50 those calls pass.
void Corona(uintptr_t id, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const CVector& at, float size, int texture,
            uint8_t lightCheck, float angle, bool longDistance, float nearClip, float distance = 50.0f) {
    CCoronas::RegisterCorona(id, r, g, b, a, at, size, distance, texture, 0, 0, lightCheck, angle, longDistance,
                             true, nearClip);
}

}  // namespace car_visuals

// The remembered ids are cleared along with the effects, so the next AddWheelEffects starts
// afresh. Here the effects end at once, while a change of effect there lets the old one fade.
void CAutomobile::KillWheelEffects() {
    for (int i = 0; i < kNumWheels; ++i) {
        m_effectSlotIds[i] = 0xFFFF;
        if (m_effectSlots[i].GetEffectContainerPtr() != nullptr) m_effectSlots[i].KillEffect();
    }
}

// Each wheel owns one effect slot, and m_effectSlotIds holds the effect running in it, with 0xFFFF
// for none. Each frame picks the wanted effect and then updates, replaces or fades out the slot's
// current one.
void CAutomobile::AddWheelEffects() {
    if (GetVehicleClass() == VEHCLASS_ARCADE_CAR) return;
    const int status = GetStatus();
    if (status < VEHSTATUS_PLAYER || status > VEHSTATUS_PHYSICS) {
        KillWheelEffects();
        return;
    }
    const float s = std::fabs(180.0f * DotProduct(m_vecMoveSpeed, GetForwardVector()));
    // The strength rises from 0 at a scaled speed of 5 to 1 at 20, so 12.5 gives 0.5. Reversing
    // counts the same because s is absolute.
    float intensity = std::clamp((s - 5.0f) / 15.0f, 0.0f, 1.0f);
    static const uint32_t kImpact = HashUCstring("AutoWheel");
    const bool outside = CGameState::IsOutSide(CGameState::currArea);
    const bool mower = GetVehicleClass() == VEHCLASS_MOWER;
    const CVector forward = GetForwardVector();
    for (int i = 0; i < kNumWheels; ++i) {
        const CColPoint& contact = m_wheelColPoints[i];
        uint16_t id = 0xFFFF;
        // Surface effects need a wheel whose last stored suspension was compressed and a car that
        // is really moving.
        if (m_prevSuspensionCompression[i] < 1.0f && s > 5.0f) {
            id = g_WorldSurfaceTableManager.GetEffectForSurfaceImpact(contact.m_surfaceB, kImpact);
        }
        bool skid = false;
        const bool rear = i == 1 || i == 3;
        switch (m_wheelState[i]) {
        case WHEEL_STATE_SPINNING:
            intensity = 1.0f;
            // The surface's own effect takes precedence; the tyre effect is used only when the
            // surface gave none.
            if (id == 0xFFFF) id = GlobalEffects::BikeBrake;
            if (gpScreamer != nullptr) gpScreamer->HandleSkid(this, 1);
            skid = true;
            break;
        case WHEEL_STATE_SKIDDING:
            // A sliding front wheel makes no smoke, sound or mark. A sliding rear wheel is treated
            // like a locked one, which counts on either axle.
            if (!rear) break;
            [[fallthrough]];
        case WHEEL_STATE_FIXED:
            intensity = 1.0f;
            if (id == 0xFFFF && !mower) id = GlobalEffects::BikeBrake;
            if (gpScreamer != nullptr) gpScreamer->HandleSkid(this, 2);
            skid = true;
            break;
        default: break;
        }
        // The two-player mower lays no marks on the lawn it mows.
        if (skid && m_twoPlayerMower == 0 && m_wheelContactTimer[i] > 0.0f) {
            Skidmarks::RegisterOne(LightIdentity(i), contact.m_point, forward.x, forward.y, m_wheelSkidType[i], 0, 0);
        }
        // Outdoors, a contact below height zero overrides whatever was chosen above, tyre smoke
        // included, and starts an effect even when none was chosen.
        if (outside && contact.m_point.z < 0.0f) id = GlobalEffects::BikeOnBigWet;

        EffectProxySetLocation& slot = m_effectSlots[i];
        // The same effect still alive is only moved and rescaled. Creating it again each frame
        // would restart it.
        if (id != 0xFFFF && id == m_effectSlotIds[i] && slot.GetEffectContainerPtr() != nullptr) {
            slot.SetParticleRateMultiply(intensity);
            slot.SetParticleInitialVelocityMultiply(intensity);
            slot.SetLocation(contact.m_point, false);
            continue;
        }
        // This must be read before the id is reset on the next line, or each wanted effect would
        // look like a change.
        const bool changed = id != m_effectSlotIds[i];
        m_effectSlotIds[i] = 0xFFFF;
        if (slot.GetEffectContainerPtr() != nullptr) {
            // The old effect fades out on its own.
            slot.SetParticleRateMultiply(0.0f);
            slot.KillInTime(1.0f);
            // Detaching frees the slot for a new effect while the old one fades. The container is
            // checked again because KillInTime comes in between.
            if (slot.GetEffectContainerPtr() != nullptr) EffectManager::DetachEffectProxy(&slot);
        }
        if (id == 0xFFFF) continue;
        if (changed || slot.GetEffectContainerPtr() == nullptr) {
            EffectManager::CreateEffect(id, &slot, false);
            // The id is kept even if creation left the slot empty. The next frame then finds no
            // container and tries again.
            m_effectSlotIds[i] = id;
        }
        if (slot.GetEffectContainerPtr() != nullptr && m_effectSlotIds[i] == id) {
            slot.SetParticleRateMultiply(intensity);
            slot.SetParticleInitialVelocityMultiply(intensity);
            slot.SetLocation(contact.m_point, false);
        }
    }
}

// Takes the signed scaled speed from PreRender, so a reversing car always falls into the slow case
// below.
void CAutomobile::AddExhaust(float s) {
    using namespace car_visuals;
    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    if ((m_vehicleFlags & kFlagEngineOn) == 0 || (flags & kHfNoExhaust) != 0) return;
    if (GetVehicleClass() == VEHCLASS_ARCADE_CAR || !(s < 130.0f)) return;
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    const CVector e = mi != nullptr ? mi->m_dummyPos[kDummyExhaust] : CVector(0.0f, 0.0f, 0.0f);
    // A dummy at the origin stands for a model without an exhaust, as does missing model info.
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f) return;
    CVector d(m_vecMoveSpeed.x, m_vecMoveSpeed.y, 0.0f);
    if (s < 10.0f) {
        // Slow, the smoke drifts back from where the front wheels point.
        const float k = CGeneral::GetRandomNumberInRange(-0.06f, -0.03f);
        // This is the heading of the front wheels, with positive steer to the left as in
        // WheelAxes. Since k is negative the smoke moves the opposite way.
        const CVector u = GetRightVector() * -std::sin(m_steerAngle) + GetForwardVector() * std::cos(m_steerAngle);
        d = CVector(k * u.x, k * u.y, 0.0f);
    }
    const CMatrix m = Transform();
    const CVector p1 = Multiply4x3(m, e);
    const bool twin = (flags & kHfTwinExhaust) != 0;
    // The second pipe is the first mirrored across the car's middle, so the model needs to hold
    // only one.
    const CVector p2 = Multiply4x3(m, CVector(-e.x, e.y, e.z));
    // Smoke gets denser with the throttle. At zero gas the random factor must exceed about 1.82,
    // which happens roughly six times in ten; at full gas it always passes, and at full reverse
    // never.
    if (!((1.1f + m_gasPedal) * CGeneral::GetRandomNumberInRange(1.0f, 3.0f) > 2.0f)) return;
    CParticle::AddParticle(kParticleExhaust, p1, d, 0.0f, 0u, 0, 0);
    if (twin) CParticle::AddParticle(kParticleExhaust, p2, d, 0.0f, 0u, 0, 0);
    // Hard throttle in a low gear adds a puff from one pipe at random. With a single pipe, half of
    // the draws add nothing.
    if (m_gasPedal > 0.5f && m_currentGear < 3) {
        if ((base::Random() & 1) != 0) {
            CParticle::AddParticle(kParticleExhaust, p1, d, 0.0f, 0u, 0, 0);
        } else if (twin) {
            CParticle::AddParticle(kParticleExhaust, p2, d, 0.0f, 0u, 0, 0);
        }
    }
}

// The phase runs from 0 to 25 for one cycle. The shifted cosine equals minus the sine, so the two
// values always add up to 1: both are 0.5 at phase 0, red peaks at 6.25 and blue at 18.75.
void CAutomobile::SirenIntensities(float phase, float* red, float* blue) {
    const float phi = phase / 25.0f;
    *red = 0.5f * (1.0f + std::sin(2.0f * car_visuals::kPi * phi));
    *blue = 0.5f * (1.0f + std::cos(2.0f * car_visuals::kPi * phi + 0.5f * car_visuals::kPi));
}

void CAutomobile::AddLights() {
    using namespace car_visuals;
    const CVector camera = CameraService().Position();
    const IGameTime& clock = GameTime();
    // This has to come first: it sets the lights flag from clock and weather, and the flag is read
    // further down to choose between the two branches.
    UpdateLightsFlag(LightsWanted(clock.ClockHours(), clock.ClockMinutes(), Weather::Foggyness, Weather::WetRoads),
                     camera);

    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    const CVector h = mi != nullptr ? mi->m_dummyPos[kDummyHeadlights] : CVector(0.0f, 0.0f, 0.0f);
    const CVector t = mi != nullptr ? mi->m_dummyPos[kDummyTaillights] : CVector(0.0f, 0.0f, 0.0f);
    const CMatrix m = Transform();
    const CVector forward = m.GetForward(), right = m.GetRight(), up = m.GetUp();
    CVector d = GetPosition() - camera;
    const float distance = d.Magnitude();
    // The unit vector from camera to car falls back to the x axis when both coincide, which avoids
    // dividing by zero.
    d = distance > 0.0f ? d * (1.0f / distance) : CVector(1.0f, 0.0f, 0.0f);
    // About -1 means the car faces the camera, about 1 that it is seen from behind. Rounding could
    // push the product just past 1, where acos returns NaN, hence the clamp.
    const float c = std::clamp(DotProduct(d, forward), -1.0f, 1.0f);
    const float alpha = std::fabs(std::acos(c));
    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    const uint8_t frontKind = m_pHandling != nullptr ? m_pHandling->m_frontLights : 0;
    const uint8_t rearKind = m_pHandling != nullptr ? m_pHandling->m_rearLights : 0;
    // Lights 0 and 1 are the front pair, 2 and 3 the rear pair, so rear loops add 2 to the index.
    const auto intact = [this](int light) { return m_damageManager.GetLightStatus(light) == 0; };
    const bool arcade = GetVehicleClass() == VEHCLASS_ARCADE_CAR;
    const bool engine = (m_vehicleFlags & kFlagEngineOn) != 0, lights = (m_vehicleFlags & kFlagLightsOn) != 0;
    const int status = GetStatus();

    if (engine && lights) {
        // The model gives one lamp per pair. With that lamp at x = -0.8, the other is placed 1.6
        // to the right, at 0.8.
        const CVector head[2] = {Multiply4x3(m, h), Multiply4x3(m, h) + right * std::fabs(2.0f * h.x)};
        const CVector rear[2] = {Multiply4x3(m, t), Multiply4x3(m, t) + right * std::fabs(2.0f * t.x)};
        if (!arcade) {
            CEntity* player = GetPedAsEntity(FindPlayerPed());
            const bool players = player != nullptr && player->GetMyVehicle() == this;
            // Headlight coronas appear only when the camera is ahead of the lamp, and not for the
            // car the player is in.
            if (DotProduct(head[0] - camera, forward) < 0.0f && !players) {
                // The extra glare needs a nearly head-on view, within about 14 degrees, and a
                // distance under 30.
                if (c < -0.97f && distance < 30.0f) {
                    const bool blue = (flags & kHfBlueLights) != 0;
                    for (int i = 0; i < 2; ++i) {
                        if (!intact(i)) continue;
                        Corona(LightIdentity(kIdGlare + i), blue ? 150 : 160, blue ? 150 : 160, blue ? 195 : 140, 255,
                               head[i], 0.65f, 3, 0, alpha, false, 1.5f, 45.0f);
                    }
                }
                // Brightness runs from 0.3 seen from the side to 0.8 head-on, so the 210 channel
                // peaks at 168. The size grows the same way, from 0.7 to 1.4.
                const float b = 0.3f + 0.5f * -c;
                const bool blue = (flags & kHfBlueLights) != 0;
                for (int i = 0; i < 2; ++i) {
                    if (!intact(i)) continue;
                    Corona(LightIdentity(kIdHeadlight + i), Byte((blue ? 190.0f : 210.0f) * b),
                           Byte((blue ? 190.0f : 210.0f) * b), Byte((blue ? 255.0f : 195.0f) * b), 255, head[i],
                           0.7f * (1.0f - c), 7, 1, alpha, false, 1.5f);
                }
            } else {
                for (int i = 0; i < 2; ++i) {
                    // No corona is registered here; one registered earlier only has its position
                    // brought along with the car.
                    if (intact(i)) CCoronas::UpdateCoronaCoors(LightIdentity(kIdHeadlight + i), head[i], 50.0f, alpha);
                }
            }
            for (int i = 0; i < 2; ++i) {
                if (intact(i) && !GetFlag(29)) {
                    // The handling's light kind is offset by block: 4 for front lamps and 8 for
                    // rear ones. Reverse lamps of a car with its lights off use the block at 4 as
                    // well.
                    CBrightLights::RegisterOne(head[i], up, right, forward, static_cast<uint8_t>(frontKind + 4), 0, 0, 0);
                }
            }
            if (DotProduct(rear[0] - camera, forward) > 0.0f) {
                // Seen straight from behind, b is 0.8 and z is 0.25. Braking or reversing lifts
                // them to 1.2 and 0.55, so the red channel goes from 102 to 153.
                float b = 0.4f + 0.4f * c, z = 0.2f * (1.0f + 0.25f * c);
                const bool reversing = m_gasPedal < 0.0f;
                if (reversing || m_brakePedal > 0.0f) {
                    b += 0.4f;
                    z += 0.3f;
                }
                for (int i = 0; i < 2; ++i) {
                    if (!intact(2 + i)) continue;
                    // In reverse all three channels get the same value, which turns the red lamp
                    // white.
                    const uint8_t red = Byte(128.0f * b), other = reversing ? red : 0;
                    Corona(LightIdentity(kIdRear + i), red, other, other, 255, rear[i], z, 7, 1, alpha, false, 1.5f);
                }
            } else {
                for (int i = 0; i < 2; ++i) {
                    if (intact(2 + i)) CCoronas::UpdateCoronaCoors(LightIdentity(kIdRear + i), rear[i], 50.0f, alpha);
                }
            }
            for (int i = 0; i < 2; ++i) {
                if (intact(2 + i)) {
                    CBrightLights::RegisterOne(rear[i], up, right, forward, static_cast<uint8_t>(rearKind + 8), 0, 0, 0);
                }
            }
        }
        // Pools of light on the ground before and behind the car.
        CVector f(forward.x, forward.y, 0.0f);
        // A car standing on its nose or tail has no horizontal heading, and a zero vector must not
        // be normalised.
        if (f.x != 0.0f || f.y != 0.0f) f.Normalize();
        const float hy = arcade ? 0.0f : h.y;
        const CVector pf = GetPosition() + CVector(f.x * (6.0f + hy), f.y * (6.0f + hy), 1.0f);
        // One intact lamp is enough for the whole pool of light; it goes out only when both are
        // broken. The arcade car gets these pools too, though its coronas are skipped above.
        if (intact(0) || intact(1)) {
            Shadows::AddShadowCarLight(this, static_cast<uint32_t>(LightIdentity(kIdHeadPool)), g_pShadowHeadLightsTex,
                                       pf, 5.0f * f.x, 5.0f * f.y, 3.5f * f.y, -3.5f * f.x, 45, 45, 45, 7.0f);
        }
        // The headlight offset cancels out, so the rear pool always lies 2.5 behind the car's
        // centre, whatever the model.
        const CVector pr = pf - CVector(f.x, f.y, 0.0f) * (8.5f + hy);
        if (intact(2) || intact(3)) {
            Shadows::AddShadowCarLight(this, static_cast<uint32_t>(LightIdentity(kIdRearPool)), g_pShadowExplosionTex,
                                       pr, 3.0f, 0.0f, 0.0f, -3.0f, 8, 0, 0, 4.0f);
        }
        if (intact(0) || intact(1)) {
            // The squared horizontal speed is compared with 0.45 squared, which saves a square
            // root.
            const float h2 = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
            CPointLights::AddLight(1, GetPosition(), forward, 10.0f, 1.0f, 1.0f, 1.0f, h2 < 0.2025f ? 1 : 0, false);
        }
        if (intact(2) || intact(3)) {
            const CVector rp = GetPosition() - forward * 2.6f;
            const bool braking = m_brakePedal > 0.0f;
            CPointLights::AddLight(0, rp, CVector(0.0f, 0.0f, 0.0f), braking ? 10.0f : 7.0f, braking ? 0.5f : 0.3f,
                                   0.0f, 0.0f, 0, false);
        }
    } else if (status != VEHSTATUS_ABANDONED && status != VEHSTATUS_WRECKED && !arcade) {
        // Brake and reverse lights of a car with its lights off.
        const CVector tl(t.x, t.y - 0.05f, t.z);
        // Mirroring by twice t.x works for a dummy on either side: from -0.7 the second lamp lands
        // at 0.7.
        const CVector rear[2] = {Multiply4x3(m, tl), Multiply4x3(m, tl) - right * (2.0f * t.x)};
        const bool reversing = m_gasPedal < 0.0f;
        // These lamps show only from behind and while braking or reversing; otherwise the else
        // branch merely moves the coronas along.
        if ((m_brakePedal > 0.0f || reversing) && DotProduct(d, forward) > 0.0f) {
            for (int i = 0; i < 2; ++i) {
                if (!intact(2 + i)) continue;
                const uint8_t other = reversing ? 120 : 0;
                Corona(LightIdentity(kIdRear + i), 120, other, other, 255, rear[i], 0.9f, 0, 1, 0.0f, true, 0.25f);
                CBrightLights::RegisterOne(rear[i], up, right, forward,
                                           static_cast<uint8_t>(rearKind + (reversing ? 4 : 8)), 0, 0, 0);
            }
        } else {
            for (int i = 0; i < 2; ++i) {
                if (intact(2 + i)) CCoronas::UpdateCoronaCoors(LightIdentity(kIdRear + i), rear[i], 50.0f, 0.0f);
            }
        }
    }
    // The siren is handled in both branches because it doesn't depend on the headlights. AddSiren
    // makes its own checks.
    AddSiren(m, forward);
}

void CAutomobile::AddSiren(const CMatrix& m, const CVector& forward) {
    using namespace car_visuals;
    const int status = GetStatus();
    if (!UsesSiren() || m_sirenOn != 1 || status == VEHSTATUS_WRECKED) return;
    // An abandoned car keeps flashing only if its flag asks for it; a wrecked one was already
    // turned away.
    if (status == VEHSTATUS_ABANDONED && (m_vehicleFlags3 & kFlag3SirenAlwaysOn) == 0) return;
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    const CVector sr = Multiply4x3(m, mi != nullptr ? mi->m_dummyPos[kDummySirenRed] : CVector(0.0f, 0.0f, 0.0f));
    const CVector sb = Multiply4x3(m, mi != nullptr ? mi->m_dummyPos[kDummySirenBlue] : CVector(0.0f, 0.0f, 0.0f));
    // Subtracting instead of resetting keeps the remainder, so 25.4 goes on at 0.4 and the rhythm
    // stays even. One subtraction suffices as long as a time step is shorter than a cycle.
    if (m_lightFlashPhase > 25.0f) m_lightFlashPhase -= 25.0f;
    float red = 0.0f, blue = 0.0f;
    SirenIntensities(m_lightFlashPhase, &red, &blue);
    const float phi = m_lightFlashPhase / 25.0f;
    // Turns the car's heading about the vertical axis by theta and keeps its slope. Red starts at
    // half a turn and blue at zero, and they sweep in opposite directions, one turn per cycle.
    const auto beam = [&forward](float theta) {
        CVector b(forward.x * std::cos(theta) - forward.y * std::sin(theta),
                  forward.x * std::sin(theta) + forward.y * std::cos(theta), forward.z);
        b.Normalize();
        return b;
    };
    const CVector none(0.0f, 0.0f, 0.0f);
    // The intensity k sets the size of the flash: at 0.5 the radius is 1.5 and the length 0.5. The
    // three arrays are the colours of cone, halo and corona.
    const auto flash = [](const CVector& at, const CVector& dir, float k, const float dim[4], const float full[4],
                          const float lit[4]) {
        flLight light;
        light.position = at;
        light.direction = dir;
        light.intensity = 1.0f;
        light.radius = 3.0f * k;
        light.spread = 6.0f;
        light.length = k;
        light.cone = RGBAReal(dim[0], dim[1], dim[2], dim[3]);
        light.halo = RGBAReal(full[0], full[1], full[2], full[3]);
        light.corona = RGBAReal(lit[0], lit[1], lit[2], lit[3]);
        g_FlashLights.AddLight(light);
    };
    // The glow pulses through its radius, up to 1.5, while its colour stays constant.
    CPointLights::AddLight(0, sr, none, 1.5f * red, 10.0f, 0.0f, 0.0f, 0, false);
    // Close to the dark part of the cycle the sweeping beam and the flash are left out.
    if (red > 0.125f) {
        CPointLights::AddLight(1, sr, beam(kPi + 2.0f * kPi * phi), 7.0f, 10.0f, 0.0f, 0.0f, 0, false);
        CCoronas::UpdateCoronaCoors(LightIdentity(kIdSirenRed), sr, 50.0f, 0.0f);
        CCoronas::UpdateCoronaCoors(LightIdentity(kIdSirenRed + 1), sr, 50.0f, 0.0f);
        const float dim[4] = {0.25f, 0.0f, 0.0f, 0.0f}, full[4] = {1.0f, 0.0f, 0.0f, 0.0f},
                    lit[4] = {1.0f, 0.0f, 0.0f, red};
        flash(sr, beam(kPi + 2.0f * kPi * phi), red, dim, full, lit);
    }
    for (int i = 0; i < 2; ++i) {
        // Two coronas lie on the same spot under separate identities, so their light adds up. The
        // alpha follows the cycle, 127 at half intensity.
        Corona(LightIdentity(kIdSirenRed + i), 255, 0, 0, Byte(255.0f * red), sr, 0.5f, 0, 0, 0.0f, false, 1.5f);
    }
    CPointLights::AddLight(0, sb, none, 1.5f * blue, 0.0f, 0.0f, 29.445984f, 0, false);
    if (blue > 0.125f) {
        CPointLights::AddLight(1, sb, beam(-2.0f * kPi * phi), 7.0f, 0.0f, 0.0f, 29.445984f, 0, false);
        CCoronas::UpdateCoronaCoors(LightIdentity(kIdSirenBlue), sb, 50.0f, 0.0f);
        CCoronas::UpdateCoronaCoors(LightIdentity(kIdSirenBlue + 1), sb, 50.0f, 0.0f);
        const float dim[4] = {0.0f, 0.0f, 0.25f, 0.0f}, full[4] = {0.0f, 0.0f, 1.0f, 0.0f},
                    lit[4] = {0.0f, 0.0f, 1.0f, blue};
        flash(sb, beam(-2.0f * kPi * phi), blue, dim, full, lit);
    }
    for (int i = 0; i < 2; ++i) {
        Corona(LightIdentity(kIdSirenBlue + i), 0, 0, 255, Byte(255.0f * blue), sb, i == 0 ? 0.6f : 0.5f, 0, 0, 0.0f,
               false, 1.5f);
    }
    // The phase moves on only in frames that get this far, so a siren switched off resumes where
    // it stopped.
    m_lightFlashPhase += CTimer::ms_fTimeStep;
}

void CAutomobile::SpinWheels() {
    const float w = WheelScale();
    // A car counts as standing when drive, brake and motion are all negligible. The vertical limit
    // allows for one step's gravity, since a car resting on its springs can still carry that much
    // downward speed.
    bool atRest = (m_gasPedal == 0.0f || m_gasPedalScale == 0.0f) &&
                  (m_pHandling == nullptr ||
                   m_pHandling->m_brakeDeceleration * m_brakePedal * CTimer::ms_fTimeStep <= 0.01f) &&
                  std::fabs(m_vecMoveSpeed.x) < 0.005f && std::fabs(m_vecMoveSpeed.y) < 0.005f &&
                  std::fabs(m_vecMoveSpeed.z) < 0.02001f + GetGravityForce() * CTimer::ms_fTimeStep;
    // One wheel without compressed suspension is enough to rule out standing still.
    for (float c : m_prevSuspensionCompression) atRest = atRest && c < 1.0f;
    const CVector steered =
        GetRightVector() * -std::sin(m_steerAngle) + GetForwardVector() * std::cos(m_steerAngle);
    for (int i = 0; i < kNumWheels; ++i) {
        // Airborne wheels are left out because ProcessTraction has already turned them.
        if (!(m_wheelContactTimer[i] > 0.0f)) continue;
        const CVector r = m_wheelColPoints[i].m_point - GetPosition();
        // A standing car feeds in zero speed, so leftover jitter in the physics doesn't make the
        // drawn wheels creep.
        const CVector v = atRest ? CVector(0.0f, 0.0f, 0.0f) : GetSpeed(r);
        const bool front = i == 0 || i == 2;
        m_wheelSpeed[i] = ProcessWheelRotation(m_wheelState[i], front ? steered : GetForwardVector(), v, 0.5f * w);
        m_wheelRotation[i] += m_wheelSpeed[i];
    }
}

void CAutomobile::PlaceWheelNodes() {
    using namespace car_visuals;
    const float w = WheelScale();
    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    // Only the width along the axle changes with these flags; height and length keep the plain
    // wheel scale.
    const float rearX = (flags & kHfWideRearWheels) != 0 ? 1.15f * w : w;
    const float frontX = (flags & kHfNarrowFrontWheels) != 0 ? 0.7f * w : w;
    const bool kart = GetVehicleClass() == VEHCLASS_GOKART;
    const float lower = m_pHandling != nullptr ? m_pHandling->m_suspensionLowerLimit : 0.0f;
    const float a = m_steerAngle;
    // The outer wheel of a turn steers less than the inner one. With a = 0.5, a left turn, the
    // right wheel gets 0.3 and the left keeps 0.5.
    const float sigmaR = a > 0.0f ? 0.6f * a : a, sigmaL = a < 0.0f ? 0.6f * a : a;
    struct Wheel {
        int node, wheel;
        float sx, yaw;
        bool left;
    };
    // Six nodes share four simulated wheels, so the middle wheels copy the rear wheel on their
    // side. Left wheels are turned half round, hence the yaw of pi.
    const Wheel wheels[] = {
        {CAR_WHEEL_RB, 3, rearX, 0.0f, false},  {CAR_WHEEL_RM, 3, rearX, 0.0f, false},
        {CAR_WHEEL_LB, 1, rearX, kPi, true},    {CAR_WHEEL_LM, 1, rearX, kPi, true},
        {CAR_WHEEL_RF, 2, frontX, sigmaR, false}, {CAR_WHEEL_LF, 0, frontX, kPi + sigmaL, true},
    };
    for (const Wheel& wh : wheels) {
        CFrame* node = m_aCarNodes[wh.node];
        if (node == nullptr) continue;
        CMatrix& local = node->GetLocal();
        CVector position = local.pos;
        // Only the height comes from the suspension; x and y keep what the node already holds.
        position.z = m_wheelPosition[wh.wheel];
        if (kart) position.z = std::clamp(position.z, lower - 0.5f, lower);
        const float r = m_wheelRotation[wh.wheel];
        // A left wheel faces the other way, so its spin is negated to roll in the same direction
        // as the right one.
        CVector angles(wh.left ? -r : r, 0.0f, wh.yaw);
        // A burst tyre wobbles as it turns.
        if (m_damageManager.GetWheelStatus(wh.wheel) == 1) angles.z += 0.3f * std::sin(angles.x);
        CMatrix placed;
        // The matrix is built anew each time, so the scales below don't pile up from frame to
        // frame. The rotation has to be set before them, since it would overwrite scaled axes.
        placed.SetRotate(angles);
        placed.GetRight() *= wh.sx;
        placed.GetForward() *= w;
        placed.GetUp() *= w;
        placed.pos = position;
        local = placed;
        // The matrix was written in place, so the node has to be told to refresh what it derives
        // from it.
        node->UpdateElements();
    }
}

void CAutomobile::PreRender() {
    CVehicle::PreRender();
    const float s = 180.0f * DotProduct(m_vecMoveSpeed, GetForwardVector());
    if (GetStatus() == VEHSTATUS_ON_RAILS) {
        // No suspension runs on rails: the contacts sit under the nodes.
        const CMatrix m = Transform();
        // The nodes are listed in the order of the wheel indices, left front, left rear, right
        // front, right rear. The points must be set before AddWheelEffects reads them.
        const int nodes[kNumWheels] = {CAR_WHEEL_LF, CAR_WHEEL_LB, CAR_WHEEL_RF, CAR_WHEEL_RB};
        for (int i = 0; i < kNumWheels; ++i) {
            const CFrame* node = m_aCarNodes[nodes[i]];
            if (node == nullptr) continue;
            CVector local = node->GetLocal().pos;
            local.z = 1.5f * m_wheelPosition[i];
            m_wheelColPoints[i].m_point = Multiply4x3(m, local);
            m_wheelColPoints[i].m_surfaceB = 0;
        }
    }
    AddWheelEffects();
    const int klass = GetVehicleClass();
    if (klass == VEHCLASS_ARCADE_CAR && GetIsOnScreen()) UpdateArcadeThruster();
    if (DriverIsPlayer()) UpdateKerbVibration();
    AddExhaust(s);
    // Karts and mowers skip AddLights, and with it the siren.
    if (klass != VEHCLASS_GOKART && klass != VEHCLASS_MOWER) AddLights();
    if (klass != VEHCLASS_ARCADE_CAR) {
        const bool driven = Driver() != nullptr;
        // The same condition makes Render skip the car, so a hidden kart or mower leaves no shadow
        // behind during a cutscene.
        const bool hidden = !driven && GetStatus() != VEHSTATUS_PICKED_UP && CutsceneActivity::ms_bProcessing &&
                            (klass == VEHCLASS_GOKART || klass == VEHCLASS_MOWER);
        // A driven car that casts a projected shadow gets no plain one, which would darken the
        // ground twice.
        if (!hidden && !(CProjectedShadows::isShadowCastingVehicle(this) && driven)) {
            Shadows::AddShadowVehicle(this, VEH_SHD_CAR, 0.0f, DriverIsPlayer());
        }
    }
    DoSunGlare();
    SpinWheels();
    // This must follow SpinWheels, or the nodes would show the rotation of the frame before.
    PlaceWheelNodes();
}

void CAutomobile::Render() {
    const int klass = GetVehicleClass();
    if (Driver() == nullptr && GetStatus() != VEHSTATUS_PICKED_UP && CutsceneActivity::ms_bProcessing &&
        (klass == VEHCLASS_GOKART || klass == VEHCLASS_MOWER)) {
        return;
    }
    if (klass == VEHCLASS_ARCADE_CAR) {
        // The wreck blinks every 128 ms between 2.5 and 5 s after its blast.
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        // Unsigned subtraction gives the right age even after the millisecond counter wraps. A
        // blast time of 0 means the car hasn't blown up, so it is tested separately.
        const uint32_t since = now - m_timeBlownUp;
        if (m_timeBlownUp != 0 && since > 2500 && since < 5000 && (now & 0x80) != 0) return;
    }
    if (CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex)) {
        // The model info is shared by all cars of this model, so the colours have to be set again
        // right before each one is drawn.
        mi->SetVehicleColour(m_primaryColour, m_secondaryColour);
    }
    CVehicle::Render();
}

// What a bike shows around itself each frame: brake and riding-surface
// effects, air-trick trails, skid marks, exhaust, shadow and the lights of
// the scooter and the police bike; and the bike's own drawing.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Trace.h"
#include "game/audio/BikeAudio.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/MotionBlurManager.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/visuals/BrightLights.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/Particle.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/Weather.h"

namespace {

// Ride-surface effects in the cache's order.
const char* const kRideSurfaceNames[4] = {"BikeOnGrass", "BikeOnSand", "BikeOnDirt", "BikeOnBigWet"};
// Filled by SetUpEffectIDCache in the order of the names above: grass, sand, dirt, water. -1 means
// not looked up yet.
int32_t g_RideSurfaceEffectIDs[4] = {-1, -1, -1, -1};
int32_t g_BikeBrakeEffectID = -1;
int32_t g_BikeBrakeSnowEffectID = -1;

constexpr int kSurfaceDirt = 2;
constexpr int kSurfaceGrass = 3;
constexpr int kSurfaceSand = 27;
constexpr uint8_t kSurfaceShallowWater = 30;

bool Outdoors() { return CGameState::IsOutSide(CGameState::currArea); }
// While this holds, braking uses the snow effect and new riding-surface effects are not made.
bool SnowSeasonOutdoors() { return GameTime().CurrentSeason() == 2 && Outdoors(); }

}  // namespace

// Turns effect names into ids. The four surface ids are looked up while the first is still -1; the
// two brake ids are looked up again on each call.
void CBike::SetUpEffectIDCache() {
    if (g_RideSurfaceEffectIDs[0] == -1) {
        for (int i = 0; i < 4; ++i) {
            g_RideSurfaceEffectIDs[i] = EffectDefinitionManager::GetEffectIdentifierFromCharString(kRideSurfaceNames[i]);
        }
    }
    g_BikeBrakeEffectID = EffectDefinitionManager::GetEffectIdentifierFromCharString("BikeBrake");
    g_BikeBrakeSnowEffectID = EffectDefinitionManager::GetEffectIdentifierFromCharString("BikeBrakeSnow");
}

void CBike::KillRideOverSurfaceEffects() {
    for (EffectProxySetLocation& proxy : m_rideSurfaceEffects) {
        if (proxy.GetEffectContainerPtr() == nullptr) continue;
        proxy.KillInTime(0.5f);
        // KillInTime may already have emptied the proxy, hence the second test. Detaching frees
        // the proxy for a new effect while the old one fades out over half a second.
        if (proxy.GetEffectContainerPtr() != nullptr) EffectManager::DetachEffectProxy(&proxy);
    }
}

// Starts one effect when hard braking begins, keeps it at the front wheel's contact while braking
// lasts, and fades it out afterwards.
void CBike::AddBrakeEffect() {
    const bool touching = m_wheelRatio[0] < 1.0f || m_wheelRatio[1] < 1.0f;
    // The speed test equals a speed of at least 0.1, since 100 * 0.1 * 0.1 is 1.
    const bool braking = m_brakePedal > 0.5f && touching && 100.0f * m_vecMoveSpeed.MagnitudeSqr() >= 1.0f;
    if (braking) {
        // The effect is picked when it is created, so a change of ground during one stretch of
        // braking does not swap it.
        if (m_brakeEffect.GetEffectContainerPtr() == nullptr) {
            int32_t id = g_BikeBrakeEffectID;
            if (SnowSeasonOutdoors()) {
                id = g_BikeBrakeSnowEffectID;
            } else if (m_wheelColPoints[0].m_point.z < 0.0f && Outdoors()) {
                id = g_RideSurfaceEffectIDs[3];
            }
            m_brakeEffectId = static_cast<uint16_t>(id);
            EffectManager::CreateEffect(m_brakeEffectId, &m_brakeEffect, false);
        }
        m_brakeEffect.SetLocation(m_wheelColPoints[0].m_point, false);
    } else if (m_brakeEffect.GetEffectContainerPtr() != nullptr) {
        // Stops new particles at once, while those already out get a second to fade.
        m_brakeEffect.SetParticleRateMultiply(0.0f);
        m_brakeEffect.KillInTime(1.0f);
    }
}

// Picks the effect for the ground under the wheels. The rear wheel is looked at last and wins:
// grass in front and sand behind gives sand. A wheel on a surface without an effect changes
// nothing, so grass in front and road behind still gives grass, and with no match the caller's
// value stands.
void CBike::EffectRidingOverSurface(int* effect) {
    for (int i = 0; i < 2; ++i) {
        const CColPoint& contact = m_wheelColPoints[i];
        if (contact.m_point.z < 0.0f) {
            *effect = g_RideSurfaceEffectIDs[3];
        } else if (contact.m_surfaceB == kSurfaceGrass) {
            *effect = g_RideSurfaceEffectIDs[0];
        } else if (contact.m_surfaceB == kSurfaceDirt) {
            *effect = g_RideSurfaceEffectIDs[2];
        } else if (contact.m_surfaceB == kSurfaceSand) {
            *effect = g_RideSurfaceEffectIDs[1];
        }
    }
}

// Replaces the riding-surface effects on each call, so a change of ground or speed shows at once.
// It fills the id cache first, because the ids are read further down.
void CBike::AddRidingOverSurfaceEffects() {
    SetUpEffectIDCache();
    if (SnowSeasonOutdoors()) return;
    const float s = 100.0f * m_vecMoveSpeed.MagnitudeSqr();
    // In water the effect shows at low speed as well, where dry ground needs a speed above 0.1.
    const bool wet = Outdoors() && (m_wheelColPoints[0].m_point.z < 0.0f || m_wheelColPoints[1].m_point.z < 0.0f);
    if (!(s > 1.0f || wet)) {
        KillRideOverSurfaceEffects();
        return;
    }
    // On dry ground the effect grows from nothing at speed 0.1 to full at 0.2; at 0.15, s is 2.25
    // and the intensity about 0.42. In water s counts directly, so a speed of 0.05 gives 0.25.
    const float intensity = std::clamp(wet ? s : (s - 1.0f) / 3.0f, 0.0f, 1.0f);
    int effect = -1;
    EffectRidingOverSurface(&effect);
    KillRideOverSurfaceEffects();
    // Neither wheel found a matching surface. The old effects are already fading by now, so
    // leaving the ground type ends them.
    if (effect == -1) return;
    m_rideSurfaceEffectId = static_cast<uint16_t>(effect);
    for (int i = 0; i < 2; ++i) {
        EffectProxySetLocation& proxy = m_rideSurfaceEffects[i];
        EffectManager::CreateEffect(m_rideSurfaceEffectId, &proxy, false);
        // Creation can leave the proxy empty, and then there is nothing to place or scale.
        if (proxy.GetEffectContainerPtr() == nullptr) continue;
        proxy.SetLocation(m_wheelColPoints[i].m_point, false);
        proxy.SetParticleRateMultiply(intensity);
        proxy.SetParticleInitialVelocityMultiply(intensity);
    }
}

// Puts out the bike's effects for the frame, and nothing for an invisible bike. Brake, surface,
// trail, skid, exhaust and shadow serve all bikes; the light part at the end is for the police
// bike and the scooter.
void CBike::PreRender() {
    if (!GetFlag(EF_VISIBLE)) return;
    AddBrakeEffect();
    AddRidingOverSurfaceEffects();
    if (m_airTrickControl && m_pBikeHandling != nullptr &&
        (m_pBikeHandling->airPitchRateTrick != 0.0f || m_pBikeHandling->airYawRateTrick != 0.0f)) {
        CVector front = GetPosition(), rear = GetPosition();
        GetSocketWorldPos("frontwheel", front);
        GetSocketWorldPos("backwheel", rear);
        MotionBlurManager* blurs = MotionBlurManager::getInstance();
        // -1 marks a trail that was not started.
        if (m_airTrickBlur[0] != -1) blurs->MotionBlurSetCenterPosition(m_airTrickBlur[0], front);
        if (m_airTrickBlur[1] != -1) blurs->MotionBlurSetCenterPosition(m_airTrickBlur[1], rear);
    }
    if (m_wheelContactTimer[1] > 0.0f) {
        const CColPoint& rear = m_wheelColPoints[1];
        // The rear wheel skids when it has left its normal state, or in a power slide while still
        // moving forward. Shallow water takes no skid.
        const bool skidding =
            (m_wheelState[1] != WHEEL_STATE_NORMAL || (m_powerSlideMultiplier > 0.1f && m_forwardSpeed > 0.005f)) &&
            rear.m_surfaceB != kSurfaceShallowWater;
        const CVector forward = GetForwardVector();
        if (skidding) {
            CBikeAudioItem::HandleSkids(this, rear.m_surfaceB, 0.0f);
        }
        // A wheel sinking into the ground leaves a track without the skid sound.
        if (skidding || m_wheelSinking[1] != 0) {
            // The bike's address serves as the id of the track, which keeps the marks of two bikes
            // apart.
            Skidmarks::RegisterOne(reinterpret_cast<uintptr_t>(this), rear.m_point, forward.x, forward.y,
                                   m_wheelGroundClass[1], 0, 0);
        }
    }
    AddExhaust();
    AddShadow();
    const int vehicleClass = GetVehicleClass();
    if (vehicleClass != VEHCLASS_COP_BIKE && vehicleClass != VEHCLASS_SCOOTER) return;
    const IGameTime& clock = GameTime();
    const CVector camera = CameraService().Position();
    // Must run before the lights flag is read below, or the lights would lag a frame behind the
    // clock and the weather.
    UpdateLightsFlag(LightsWanted(clock.ClockHours(), clock.ClockMinutes(), Weather::Foggyness, Weather::WetRoads),
                     camera);
    const bool engine = (m_vehicleFlags & kFlagEngineOn) != 0, lights = (m_vehicleFlags & kFlagLightsOn) != 0;
    if (engine && lights) {
        // AddLitLights and LightPosition place the lights by the lean matrix, so it has to be up
        // to date first.
        CalculateLeanMatrix();
        MARROWFEN_TRACE("CBike::LitLights", static_cast<int>(m_brakePedal > 0.0f));
        AddLitLights();
    } else if (GetStatus() != VEHSTATUS_ABANDONED && GetStatus() != VEHSTATUS_WRECKED) {
        CalculateLeanMatrix();
        MARROWFEN_TRACE("CBike::UnlitTaillight", static_cast<int>(m_brakePedal > 0.0f || m_gasPedal < 0.0f));
    }
}

// A light's place: its socket on the model when it has one, else the
// model's light dummy (or the default offset) turned with the lean.
CVector CBike::LightPosition(const char* socket, int dummy, const CVector& fallback, CVector* local) const {
    CVector at;
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    CVector offset = mi != nullptr ? mi->m_dummyPos[dummy] : CVector(0.0f, 0.0f, 0.0f);
    // An offset of exactly zero is taken as a model without that dummy.
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) offset = fallback;
    *local = offset;
    // local is already filled here, because the ground pools need the offset even when the light
    // itself sits on a socket.
    if (GetSocketWorldPos(socket, at)) return at;
    return Multiply4x3(m_leanMatrix, offset);
}

// Registers the glow, beams and ground light of both lamps. What shows depends on c, the cosine
// between the line from camera to bike and the bike's heading: -1 when the bike comes straight at
// the camera, 1 when it is seen from behind.
void CBike::AddLitLights() {
    constexpr int kIdHeadlight = 0, kIdGlare = 6, kIdRear = 14, kIdHeadPool = 22, kIdRearPool = 25;
    constexpr uint32_t kBlueLights = 0x8000;
    // The clamp stops a bright value from wrapping round to a dark one when cut to a byte.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
    CVector v = GetPosition() - CameraService().Position();
    const float distance = v.Magnitude();
    // A camera exactly at the bike would divide by zero, so a fixed direction stands in.
    v = distance > 0.0f ? v * (1.0f / distance) : CVector(1.0f, 0.0f, 0.0f);
    const CVector forward = m_leanMatrix.forward, right = m_leanMatrix.right, up = m_leanMatrix.up;
    const float c = std::clamp(DotProduct(v, GetForwardVector()), -1.0f, 1.0f);
    const float angle = std::fabs(std::acos(std::fabs(c)));
    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    const bool blue = (flags & kBlueLights) != 0;
    CVector headLocal, tailLocal;
    const CVector head = LightPosition("Headlight", 0, CVector(0.0f, 0.5f, 0.0f), &headLocal);
    if (c < 0.0f) {
        // The extra glare needs the camera within about 14 degrees of straight ahead and closer
        // than 30.
        if (c < -0.97f && distance < 30.0f) {
            CCoronas::RegisterCorona(uint32_t(LightIdentity(kIdGlare)), blue ? 150 : 160, blue ? 150 : 160,
                                     blue ? 195 : 140, 255, head, 0.65f, 45.0f, 3, 0, 0, 0, angle, false, true, 1.5f);
        }
        // Brightest head on: at c of -1, b is 0.8 and the size 1.4. Near side on, b falls to 0.3
        // and the size to 0.7.
        const float b = 0.3f + 0.5f * -c;
        CCoronas::RegisterCorona(uint32_t(LightIdentity(kIdHeadlight)), byte((blue ? 190.0f : 210.0f) * b),
                                 byte((blue ? 190.0f : 210.0f) * b), byte((blue ? 255.0f : 195.0f) * b), 255, head,
                                 0.7f * (1.0f - c), 50.0f, 7, 0, 0, 1, angle, false, true, 1.5f);
    } else {
        // Seen from behind, the headlight's corona is not registered, but its position is kept
        // current.
        CCoronas::UpdateCoronaCoors(uint32_t(LightIdentity(kIdHeadlight)), head, 50.0f, angle);
    }
    const uint8_t frontKind = m_pHandling != nullptr ? m_pHandling->m_frontLights : 0;
    const uint8_t rearKind = m_pHandling != nullptr ? m_pHandling->m_rearLights : 0;
    CBrightLights::RegisterOne(head, up, right, forward, static_cast<uint8_t>(frontKind + 4), 0, 0, 0);
    const CVector tail = LightPosition("Taillight", 1, CVector(0.0f, -0.7f, 0.0f), &tailLocal);
    // Seen straight from behind, b is 0.8 and red 102; braking lifts b to 1.2 and red to 153, and
    // the size from 0.25 to 0.3. With a negative gas pedal the rear corona is not registered.
    if (c > 0.0f && m_gasPedal >= 0.0f) {
        float b = 0.4f + 0.4f * c, size = 0.2f * (1.0f + 0.25f * c);
        if (m_brakePedal > 0.0f) {
            b += 0.4f;
            size += 0.05f;
        }
        CCoronas::RegisterCorona(uint32_t(LightIdentity(kIdRear)), byte(128.0f * b), 0, 0, 255, tail, size, 50.0f, 7, 0,
                                 0, 1, angle, false, true, 1.5f);
    } else if (c <= 0.0f) {
        CCoronas::UpdateCoronaCoors(uint32_t(LightIdentity(kIdRear)), tail, 50.0f, angle);
    }
    CBrightLights::RegisterOne(tail, up, right, forward, static_cast<uint8_t>(rearKind + 8), 0, 0, 0);
    // Pools of light on the ground before and behind the bike.
    CVector f(forward.x, forward.y, 0.0f);
    // A bike pointing straight up or down has no level direction to normalise.
    if (f.x != 0.0f || f.y != 0.0f) f.Normalize();
    // The pool's centre lies 6 ahead of the lamp's offset, so a lamp at 0.5 puts it 6.5 in front,
    // raised by 2.
    const CVector front = GetPosition() + f * (6.0f + headLocal.y) + CVector(0.0f, 0.0f, 2.0f);
    // The two vectors are at right angles, 7 along the heading and 3.5 across, which stretches the
    // pool forward.
    Shadows::AddShadowCarLight(this, uint32_t(LightIdentity(kIdHeadPool)), g_pShadowExplosionTex, front, 7.0f * f.x,
                               7.0f * f.y, 3.5f * f.y, -3.5f * f.x, 45, 45, 45, 7.0f);
    const CVector back = GetPosition() + f * (tailLocal.y - 2.5f) + CVector(0.0f, 0.0f, 2.0f);
    Shadows::AddShadowCarLight(this, uint32_t(LightIdentity(kIdRearPool)), g_pShadowExplosionTex, back, 3.0f, 0.0f,
                               0.0f, -3.0f, 8, 0, 0, 4.0f);
    const float h2 = m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y;
    // The limit 0.2025 is 0.45 squared, which saves a square root; below that level speed the
    // light gets a 1 in place of 0.
    CPointLights::AddLight(CPointLights::kSpot, GetPosition(), GetForwardVector(), 10.0f, 1.0f, 1.0f, 1.0f,
                           h2 < 0.2025f ? 1 : 0, false);
    const bool braking = m_brakePedal > 0.0f;
    CPointLights::AddLight(CPointLights::kPoint, tail, GetForwardVector() * -1.0f, braking ? 5.0f : 3.5f,
                           braking ? 0.4f : 0.2f, 0.0f, 0.0f, 0, false);
}

// Puffs smoke from one or two pipes while the engine runs, unless the handling flags rule it out
// or the bike goes too fast.
void CBike::AddExhaust() {
    constexpr uint32_t kNoExhaust = 0x100000u;
    constexpr int kParticleExhaust = 4;
    if ((m_vehicleFlags & kFlagEngineOn) == 0) return;
    if (m_pHandling != nullptr && (m_pHandling->m_flags & kNoExhaust) != 0) return;
    const float forward = DotProduct(m_vecMoveSpeed, GetForwardVector()) * 180.0f;
    // The limit is a forward speed of about 0.72. Rolling backwards gives a negative value and
    // passes.
    if (!(forward < 130.0f)) return;
    CVector pipes[2] = {GetPosition(), GetPosition()};
    GetSocketWorldPos("Exhaust_left", pipes[0]);
    // The right pipe's socket decides the count; with none, smoke leaves the first pipe position
    // alone.
    const int count = GetSocketWorldPos("Exhaust_right", pipes[1]) ? 2 : 1;
    // Slow, the smoke drifts back from where the front wheel points; fast,
    // it goes with the bike.
    CVector velocity(m_vecMoveSpeed.x, m_vecMoveSpeed.y, 0.0f);
    if (forward < 10.0f) {
        // A negative factor, so with the wheel straight the smoke moves backwards at 0.03 to 0.06.
        const float k = CGeneral::GetRandomNumberInRange(-0.06f, -0.03f);
        const CVector along = GetRightVector() * -std::sin(m_steerAngle) + GetForwardVector() * std::cos(m_steerAngle);
        velocity = CVector(k * along.x, k * along.y, 0.0f);
    }
    // More throttle, more smoke: without gas the random number must exceed about 1.82, while at
    // full gas 2.1 times even the lowest draw passes.
    if (!((1.1f + m_gasPedal) * CGeneral::GetRandomNumberInRange(1.0f, 3.0f) > 2.0f)) return;
    for (int i = 0; i < count; ++i) CParticle::AddParticle(kParticleExhaust, pipes[i], velocity, 0.0f, 0u, 0, 0);
}

// Adds the simple vehicle shadow, turned by the lean. A ridden bike that casts a projected shadow
// goes without, or it would have two.
void CBike::AddShadow() {
    constexpr int kShadowVehicle = 1;
    const bool rider = Rider() != nullptr;
    // The same test as in Render, so a bike hidden during a cutscene leaves no shadow behind.
    if (!rider && GetStatus() != VEHSTATUS_PICKED_UP && CutsceneActivity::ms_bProcessing) return;
    if (CProjectedShadows::isShadowCastingVehicle(this) && rider) return;
    Shadows::AddShadowVehicle(this, kShadowVehicle, m_leanAngle, RiderIsPlayer());
}

void CBike::Render() {
    if (!GetFlag(EF_VISIBLE)) return;
    // During a cutscene riderless bikes are not drawn, except one that is being carried.
    if (Rider() == nullptr && GetStatus() != VEHSTATUS_PICKED_UP && CutsceneActivity::ms_bProcessing) return;
    CVehicle::Render();
}

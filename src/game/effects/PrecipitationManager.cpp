/*
 * Runs the rain or snow effect held in m_Proxy. SetPrecipitation only records the wanted type and
 * begins ending the old effect; Update does the rest: it tests the sky, creates or ends the
 * effect, moves it and sets its rate. m_fIntensity and m_bCovered carry over between updates, and
 * Reset clears both.
 */
#include "game/effects/PrecipitationManager.h"

#include <algorithm>

#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/GlobalEffects.h"
#include "game/world/World.h"

namespace {

constexpr float kSkyTestChance = 0.25f;
// Squared distances, about 5.6 and 7.3 units, to match MagnitudeSqr.
constexpr float kCameraFarOnFootSqr = 31.0f;
constexpr float kCameraFarInVehicleSqr = 53.0f;
constexpr float kAbovePlayer = 8.0f;

uint16_t EffectOf(PrecipitationType type) {
    switch (type) {
    case PRECIPITATION_SNOW: return GlobalEffects::Snow;
    case PRECIPITATION_RAIN: return GlobalEffects::rain;
    case PRECIPITATION_HURRICANE: return GlobalEffects::rain_Hurricane;
    case PRECIPITATION_BLIZZARD: return GlobalEffects::Snow_Blizzard;
    default: return 0xFFFF;
    }
}

}  // namespace

void PrecipitationManager::SetPrecipitation(PrecipitationType type, bool fullSettings) {
    // Starting from none or repeating the same type leaves the ramp alone; a change restarts it
    // from 0.
    if (m_nType != PRECIPITATION_NONE && type != m_nType) {
        m_fIntensity = 0.0f;
        m_Proxy.KillInTime(0.5f);
    }
    m_nType = type;
    m_bFullSettings = fullSettings;
}

void PrecipitationManager::Reset() {
    m_Proxy.KillEffect();
    m_nType = PRECIPITATION_NONE;
    m_bCovered = false;
    m_bFullSettings = false;
    m_fIntensity = 0.0f;
}

void PrecipitationManager::Update(float rate) {
    PrecipitationPlayer player;
    const bool hasPlayer = ms_pPlayerQuery != nullptr && ms_pPlayerQuery(&player);
    if (m_nType != PRECIPITATION_NONE) {
        m_fIntensity = std::min(1.0f, m_fIntensity + 0.01f);
        if (hasPlayer && g_EffectRandomNumberGenerator.GenerateFloat() <= kSkyTestChance) {
            CVector at = player.position;
            const CVector camera = CameraService().Position();
            const float far = player.inVehicle ? kCameraFarInVehicleSqr : kCameraFarOnFootSqr;
            // When the camera is far from the player, the sky is tested above the camera instead.
            // Six units away gives 36: beyond 31 on foot, within 53 in a vehicle.
            if ((camera - at).MagnitudeSqr() > far) at = camera;
            CColPoint point;
            CEntity* hit = nullptr;
            // The ignored entity is global, so it is put back after the test. Ignoring the player
            // keeps his own entity from counting as cover.
            CEntity* ignoreBefore = CWorld::pIgnoreEntity;
            CWorld::pIgnoreEntity = player.entity;
            m_bCovered = CWorld::ProcessLineOfSight(at + CVector(0.0f, 0.0f, 1.0f), at + CVector(0.0f, 0.0f, 100.0f),
                                                    point, hit, 15);
            CWorld::pIgnoreEntity = ignoreBefore;
        }
    }
    const bool on = m_nType != PRECIPITATION_NONE && !m_bCovered;
    if (on) {
        // After a change of type the new effect waits until the proxy is empty.
        if (m_Proxy.GetEffectContainerPtr() == nullptr) {
            EffectManager::CreateEffect(EffectOf(m_nType), &m_Proxy, false);
            if (m_nType == PRECIPITATION_BLIZZARD) m_Proxy.SetParticleViewLimits(2.5f, 6.0f, 0);
            else m_Proxy.SetParticleViewLimits(5.0f, 8.0f, 0);
        }
    } else if (m_Proxy.GetEffectContainerPtr() != nullptr) {
        if (m_bCovered || !CGameState::IsOutSide(CGameState::currArea)) {
            m_Proxy.KillEffect();
        } else {
            m_fIntensity -= 0.01f;
            if (m_fIntensity < 0.0f) {
                m_fIntensity = 0.0f;
                m_Proxy.KillInTime(1.0f);
            }
        }
    }
    if (m_Proxy.GetEffectContainerPtr() == nullptr) return;
    if (hasPlayer) m_Proxy.SetLocation(player.position + CVector(0.0f, 0.0f, kAbovePlayer), false);
    // The clamp caps high rates: intensity 0.5 with rate 3 gives 1.5, then 1.
    const float multiply = std::clamp(m_fIntensity * rate, 0.0f, 1.0f);
    m_Proxy.SetParticleRateMultiply(multiply);
    // Repeated on each update, so setting the flag also reaches an effect already running.
    if (m_bFullSettings) {
        m_Proxy.SetParticleSizeMultiply(0.5f);
        m_Proxy.SetParticleInitialVelocityMultiply(0.5f);
        m_Proxy.SetParticleColorMultiply(CRGBA(255, 255, 255, 128));
    }
}

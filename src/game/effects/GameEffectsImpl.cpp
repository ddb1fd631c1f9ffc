/*
 * Passes each effect request made through the IGameEffects interface on to the manager that does
 * the work, so callers depend on the interface alone. The class keeps no fields of its own:
 * whatever a call changes lives in the managers. A shattered light reaches two of them, and a
 * projectile's shadow has its strength worked out here before it is stored.
 */
#include "game/effects/GameEffectsImpl.h"

#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/core/ProjectileTable.h"
#include "game/visuals/3dMarkers.h"
#include "game/visuals/Clouds.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/visuals/WindowGlowManager.h"

void CGameEffectsImpl::LightShatterAt(const CVector& at) {
    EffectManager::CreateEffectAt(GlobalEffects::LightShatter, at);
    WindowGlowManager::getInstance().TurnOffWindowGlowsCloseToPosition(at, 1.0f);
}

void CGameEffectsImpl::InsertDecal(uint16_t decal, const CVector& at, const CVector& normal, uint8_t surface) {
    DecalManager::InsertDecal(decal, at, normal, surface);
}

void CGameEffectsImpl::RemoveAllDecals() { DecalManager::RemoveAllDecals(); }
void CGameEffectsImpl::CreateEffectAt(uint16_t effect, const CVector& at) { EffectManager::CreateEffectAt(effect, at); }
uint16_t CGameEffectsImpl::EffectId(const char* name) const {
    return EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
}
void CGameEffectsImpl::AddProjectedShadow(CEntity* entity) { CProjectedShadows::addEntity(entity); }
void CGameEffectsImpl::AddMarker(const CVector& at, int model, void* owner) {
    // The marker call is given a local copy, so the caller's vector stays as it was whatever the
    // call does with its argument.
    CVector position = at;
    C3dMarkers::AddMarkerHack(position, model, owner);
}
void CGameEffectsImpl::KillAllEffects() { EffectManager::KillAllEffects(); }
void CGameEffectsImpl::CreateAreaEffects(int area) { ScriptEffectManager::CreateAreaEffects(area); }
void CGameEffectsImpl::LightsAffectingObject(const CVector& at) { CPointLights::GenerateLightsAffectingObject(&at); }
void CGameEffectsImpl::LoadSkyDomeLayer(const char* name) { Clouds::LoadSkyDomeLayer(name); }
float CGameEffectsImpl::WetRoads() const { return Weather::WetRoads; }

void CGameEffectsImpl::AddProjectileShadow(const CVector& at, float fade, const CProjectileWeaponData& data) {
    const uint8_t light = CTimeCycle::m_currentCycle.shadowStrength;
    // The strength comes from the weapon data file: an out-of-range product
    // is held to what the intensity can carry rather than overflowing it.
    const float intensity = fade * data.m_fShadowStrength * light;
    // Stays 0 for a zero or negative product, and for a NaN, which fails both comparisons. With
    // fade 0.5, strength 1.5 and light 100 the product is 75; a product of 40000 is held to 32767.
    int16_t truncated = 0;
    if (intensity >= 32767.0f) {
        truncated = 32767;
    } else if (intensity > 0.0f) {
        truncated = static_cast<int16_t>(intensity);
    }
    CVector pos = at;
    // Five values are read from here, indexes 0 to 4.
    const float* shape = data.m_afShadowShape;
    Shadows::AddStoredShadow(1, g_pShadowPedTex, &pos, shape[0], shape[1], shape[2], shape[3], truncated, light, light,
                             light, shape[4]);
}

// Built on the first call and shared by every later one.
CGameEffectsImpl& TheGameEffects() {
    static CGameEffectsImpl effects;
    return effects;
}

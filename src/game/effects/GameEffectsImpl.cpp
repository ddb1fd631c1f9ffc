#include "game/effects/GameEffectsImpl.h"

#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/visuals/3dMarkers.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/ProjectedShadows.h"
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
    CVector position = at;
    C3dMarkers::AddMarkerHack(position, model, owner);
}
void CGameEffectsImpl::KillAllEffects() { EffectManager::KillAllEffects(); }
void CGameEffectsImpl::CreateAreaEffects(int area) { ScriptEffectManager::CreateAreaEffects(area); }

CGameEffectsImpl& TheGameEffects() {
    static CGameEffectsImpl effects;
    return effects;
}

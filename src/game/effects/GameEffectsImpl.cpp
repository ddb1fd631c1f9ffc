#include "game/effects/GameEffectsImpl.h"

#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/WindowGlowManager.h"

void CGameEffectsImpl::LightShatterAt(const CVector& at) {
    EffectManager::CreateEffectAt(GlobalEffects::LightShatter, at);
    WindowGlowManager::getInstance().TurnOffWindowGlowsCloseToPosition(at, 1.0f);
}

void CGameEffectsImpl::InsertDecal(uint16_t decal, const CVector& at, const CVector& normal, uint8_t surface) {
    DecalManager::InsertDecal(decal, at, normal, surface);
}

CGameEffectsImpl& TheGameEffects() {
    static CGameEffectsImpl effects;
    return effects;
}

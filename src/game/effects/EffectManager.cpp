#include "game/effects/EffectManager.h"

#include "base/Trace.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectProxy.h"

void EffectManager::Update() {
    MARROWFEN_TRACE("EffectManager::Update");
}

void EffectManager::Render(bool overlay) {}

void EffectManager::KillAllEffects() {}

void EffectManager::CreateEffectAt(uint16_t id, const CVector&) { MARROWFEN_TRACE("EffectManager::CreateEffectAt", id); }

void EffectManager::CreateEffect(const uint16_t& id, EffectProxy* proxy, bool) {
    MARROWFEN_TRACE("EffectManager::CreateEffect", id);
    ++ms_nInterimCreated;
    ms_nInterimLastCreatedId = id;
    if (proxy == nullptr) return;
    const EffectDefinition* definition = EffectDefinitionManager::GetEffectDefinition(id);
    if (definition == nullptr) return;
    proxy->m_bRunning = true;
    proxy->m_container.m_pDefinition = definition;
}

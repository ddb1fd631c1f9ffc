#include "game/effects/EffectDefinitionManager.h"

#include "base/Trace.h"

void EffectDefinitionManager::FileLoadUniqueEffects(const char* file) {
    MARROWFEN_TRACE("EffectDefinitionManager::FileLoadUniqueEffects", file);
}

namespace {
EffectDefinition g_interimDefinitions[0xFFFF];
}  // namespace

const EffectDefinition* EffectDefinitionManager::GetEffectDefinition(uint16_t id) {
    if (id == 0xFFFF) return nullptr;
    g_interimDefinitions[id].m_id = id;
    return &g_interimDefinitions[id];
}

#include "game/visuals/PointLights.h"

#include "base/Trace.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Entity.h"

void CPointLights::RenderFogEffect() {}

// interim(game/visuals): the lights of a model's 2D effects (coronas, point
// lights, shadows) come with the visual effects; only the call is recorded.
void CEntity::ProcessLightsForEntity() {
    MARROWFEN_TRACE("CEntity::ProcessLightsForEntity", m_nModelIndex);
}

bool CEntity::IsBreakableLight() const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr) return false;
    // The first light byte is the breakable one.
    for (const C2dEffect& effect : info->m_effects) {
        if (effect.lightBytes[0] != 0) return true;
    }
    return false;
}

#include "game/visuals/PointLights.h"

#include "base/Trace.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Entity.h"

void CPointLights::RenderFogEffect() {}

void CPointLights::AddLight(int kind, const CVector&, const CVector&, float range, float, float, float, uint8_t,
                            bool) {
    MARROWFEN_TRACE("CPointLights::AddLight", kind, range);
}

void CPointLights::GenerateLightsAffectingObject(const CVector* position) {
    MARROWFEN_TRACE("CPointLights::GenerateLightsAffectingObject", position->x, position->y, position->z);
    ++ms_nInterimLightings;
    ms_vecInterimLastLit = *position;
}

// interim(game/visuals): the lights of a model's 2D effects (coronas, point
// lights, shadows) come with the visual effects; only the call is recorded.
void CEntity::ProcessLightsForEntity() {
    MARROWFEN_TRACE("CEntity::ProcessLightsForEntity", m_nModelIndex);
    ++CPointLights::ms_nInterimEntityLightings;
    CPointLights::ms_nInterimLastLitModel = m_nModelIndex;
}

bool CEntity::IsBreakableLight() const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr) return false;
    // The first light byte is the breakable one.
    for (const C2dEffect* effect = info->GetFirst2dEffect(); effect != nullptr; effect = effect->Next()) {
        if (effect->m_lightBytes[0] != 0) return true;
    }
    return false;
}

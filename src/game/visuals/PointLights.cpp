#include "game/visuals/PointLights.h"

#include "base/Trace.h"
#include "game/world/Entity.h"

void CPointLights::RenderFogEffect() {}

// interim(game/visuals): the lights of a model's 2D effects (coronas, point
// lights, shadows) come with the visual effects; only the call is recorded.
void CEntity::ProcessLightsForEntity() {
    MARROWFEN_TRACE("CEntity::ProcessLightsForEntity", m_nModelIndex);
}

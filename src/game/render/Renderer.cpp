#include "game/render/Renderer.h"

#include "base/Trace.h"
#include "game/streaming/Streaming.h"
#include "game/world/Entity.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CRenderer::Init() {
    MARROWFEN_TRACE("CRenderer::Init");
}

void CRenderer::ConstructRenderList() {
    MARROWFEN_TRACE("CRenderer::ConstructRenderList");
}

void CRenderer::PreRender(bool full) {
    MARROWFEN_TRACE("CRenderer::PreRender", full);
}

void CRenderer::RenderEverythingBarRoads() {}

void CRenderer::RenderBoats() {}

void CRenderer::RenderFadingInUnderwaterEntities() {}

void CRenderer::RenderFadingInEntities() {}

void CRenderer::RenderFirstPersonVehicle() {}

void CRenderer::RenderOneNonRoad(CEntity* entity) {}

int CRenderer::SetupEntityVisibility(CEntity* entity) {
    if (entity == nullptr || entity->m_nModelIndex < 0) return 0;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(entity->m_nModelIndex);
    return info != nullptr && !info->IsLoaded() ? kVisibilityStreamMe : 0;
}

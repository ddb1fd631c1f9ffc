#include "game/render/Renderer.h"

#include "base/CallLog.h"

void CRenderer::Init() {
    calllog::Call("CRenderer::Init");
}

void CRenderer::ConstructRenderList() {
    calllog::Call("CRenderer::ConstructRenderList");
}

void CRenderer::PreRender(bool full) {
    calllog::Call("CRenderer::PreRender", full);
}

void CRenderer::RenderEverythingBarRoads() {
    calllog::Call("CRenderer::RenderEverythingBarRoads");
}

void CRenderer::RenderBoats() {
    calllog::Call("CRenderer::RenderBoats");
}

void CRenderer::RenderFadingInUnderwaterEntities() {
    calllog::Call("CRenderer::RenderFadingInUnderwaterEntities");
}

void CRenderer::RenderFadingInEntities() {
    calllog::Call("CRenderer::RenderFadingInEntities");
}

void CRenderer::RenderFirstPersonVehicle() {
    calllog::Call("CRenderer::RenderFirstPersonVehicle");
}

void CRenderer::RenderOneNonRoad(CEntity* entity) {
    calllog::Call("CRenderer::RenderOneNonRoad", entity);
}

#include "game/flow/ReflectionPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DefinedState.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/flow/RenderGame.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/render/Renderer.h"
#include "game/visuals/ReflectionManager.h"
#include "game/world/World.h"
#include "host/gx/GX.h"

namespace {

constexpr int kFirstPersonCamera = 2;

bool ClothingVisible() {
    const HUDComponent* clothing = CHud::m_HUDComponentPtrArray[HUDComponentEnum::CLOTHING];
    return clothing != nullptr && clothing->GetVisibility();
}

float ScreenAspect() { return CHomeButtonMenu::getInstance()->IsWideScreen() ? 16.0f / 9.0f : 4.0f / 3.0f; }

void DrawReflectedScene(const CMatrix&, const ReflectionInfo& mirror, float distance) {
    CCamera* camera = Scene.camera;
    if (camera == nullptr || camera->GetFrame() == nullptr) return;
    CFrame* frame = camera->GetFrame();
    const CMatrix local = frame->GetLocal();
    const float farClip = camera->m_fFarClip, nearClip = camera->m_fNearClip;
    // The scene camera's own frame mirrored in the glass's plane. (The
    // reflected camera matrix the manager hands over is the view's, whose
    // axes a camera frame holds in another order; applied to the frame it
    // would move the camera a second time, out of the room.)
    frame->GetLocal() = ReflectionManager::ReflectionMatrix(mirror) * frame->GetLTM();
    frame->UpdateElements();
    camera->m_fFarClip = mirror.farClip;
    camera->m_fNearClip = 0.05f;
    g_CameraManager.SetFogDistance(mirror.fogDistance);
    CameraSize(camera, nullptr, std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f),
               ReflectionManager::AspectAt(mirror, distance, ScreenAspect()));
    // Seen in the mirror, the player shows whole even where the camera
    // fades him.
    CPed* player = FindPlayerPed();
    const bool firstPerson = g_CameraManager.m_CurrentCameraType == kFirstPersonCamera;
    const uint8_t alpha = player != nullptr ? player->GetAlpha() : 255;
    if (player != nullptr && !firstPerson && alpha < 255) player->SetAlpha(255, false);
    CRenderer::ConstructRenderList();
    CRenderer::PreRender(false);
    if (camera->BeginUpdate(true)) {
        g_CameraManager.UpdateViewMatrix();
        DefinedState();
        NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_FRONT));
        NrRenderer::PushAndSetRenderState(QVLRS_FOGENABLE, QvlRSValue(0));
        RenderScene();
        RenderEffects(true);
        EffectRenderManager::BeginRender(camera);
        EffectManager::Render(false);
        NrRenderer::PopRenderState();
        NrRenderer::PopRenderState();
        camera->EndUpdate();
    }
    if (player != nullptr && !firstPerson && alpha < 255) player->SetAlpha(alpha, false);
    frame->GetLocal() = local;
    frame->UpdateElements();
    camera->m_fFarClip = farClip;
    camera->m_fNearClip = nearClip;
}

void Triangles(const CVector* p, const uint16_t* tris, int numIndices, int numVerts) {
    uint16_t* idx = nullptr;
    _tag_Wii_Unlit3DVertex* vtx = nullptr;
    int first = 0;
    RenderBuffer::Begin();
    if (RenderBuffer::StartStoring(numIndices, numVerts, &idx, &vtx, &first)) {
        for (int i = 0; i < numVerts; ++i)
            vtx[i] = _tag_Wii_Unlit3DVertex{p[i].x, p[i].y, p[i].z, 255, 255, 255, 255, 0.0f, 0.0f};
        for (int i = 0; i < numIndices; ++i) idx[i] = static_cast<uint16_t>(first + tris[i]);
        RenderBuffer::StopStoring();
    }
    RenderBuffer::End();
}

// The depth buffer at the far plane everywhere, then the mirror's depth on
// its two triangles; no colour is written, so the reflection stays.
void PrepareDepth(const ReflectionInfo& mirror) {
    CCamera* camera = Scene.camera;
    if (camera == nullptr || !camera->BeginUpdate(true)) return;
    const CMatrix& view = camera->GetFrame() != nullptr ? camera->GetFrame()->GetLTM() : CMatrix();
    // Camera frames look along their at (up) row, with forward their up.
    const CVector at = view.up, up = view.forward, right = view.right;
    QvlRenderStateSet(QVLRS_COLORUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(1));
    NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(1));
    NrRenderer::PushAndSetRenderState(QVLRS_ZCOMPARE, QvlRSValue(GX_ALWAYS));
    // A square about the far plane that the rasterizer sets up (one unit
    // across would cover no pixel's centre that far off, leaving no plane
    // for the co-planar quad to take).
    const float depth = camera->m_fFarClip - 1.0f;
    const float half = std::max(1.0f, 0.01f * depth);
    const CVector far = view.pos + at * depth;
    const CVector square[4] = {far - (right + up) * half, far + (right - up) * half, far + (right + up) * half,
                               far - (right - up) * half};
    static const uint16_t kSquare[6] = {0, 1, 2, 0, 2, 3};
    Triangles(square, kSquare, 6, 4);
    GXSetCoPlanar(GX_TRUE);
    NrRenderer::DrawQuad2d(0.0f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255, nullptr, false, 0, 0);
    GXSetCoPlanar(GX_FALSE);
    NrRenderer::PopRenderState();
    // The glass's own depth, written whatever the reflected pass left the
    // depth states at (its effects end with depth writes off, which left
    // the mask empty and the room drawn over the whole reflection).
    NrRenderer::PushAndSetRenderState(QVLRS_ZCOMPARE, QvlRSValue(GX_LEQUAL));
    static const uint16_t kMirror[6] = {0, 1, 2, 1, 3, 2};
    Triangles(mirror.corners, kMirror, 6, 4);
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    QvlRenderStateSet(QVLRS_COLORUPDATE, QvlRSValue(1));
    camera->EndUpdate();
}

}  // namespace

void InstallReflectionPass() {
    ReflectionManager::ms_hooks.drawReflectedScene = DrawReflectedScene;
    ReflectionManager::ms_hooks.prepareDepth = PrepareDepth;
    ReflectionManager::ms_pClothingVisible = ClothingVisible;
}

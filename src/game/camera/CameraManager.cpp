#include "game/camera/CameraManager.h"

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/input/UserInput.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "engine/render/BlockedRendering.h"
#include "game/core/GameHooks.h"

CameraManager g_CameraManager;

bool CameraManager::HandleUserInput(const UserInput& input) { return input.m_Value <= 0.0f; }

void CameraManager::StartUp() { MARROWFEN_TRACE("CameraManager::StartUp"); }
void CameraManager::Reset() {
    MARROWFEN_TRACE("CameraManager::Reset");
    m_vecPosition = CVector(90.0f, -2.5f, 8.0f);
    m_vecInterimTarget = CVector(90.0f, 0.75f, 5.0f);
    PlaceInterimViewpoint();
}

void CameraManager::Update() {
    MARROWFEN_TRACE("CameraManager::Update");
    if (m_bInterimFollowPlayer) {
        if (const CPed* player = FindPlayerPed()) {
            CVector forward = player->GetForwardVector();
            forward.z = 0.0f;
            forward.Normalize();
            m_vecPosition = player->GetPosition() + CVector(0.0f, 0.0f, kInterimEyeHeight);
            m_vecInterimTarget = m_vecPosition + forward * kInterimLookAhead - CVector(0.0f, 0.0f, kInterimLookDown);
        }
    }
    PlaceInterimViewpoint();
}

void CameraManager::PlaceInterimViewpoint() {
    CVector at = m_vecInterimTarget - m_vecPosition;
    if (at.Magnitude() < 1.0e-4f) return;
    at.Normalize();
    CVector right = CrossProduct(at, CVector(0.0f, 0.0f, 1.0f));
    if (right.Magnitude() < 1.0e-4f) right = CVector(1.0f, 0.0f, 0.0f);
    right.Normalize();
    const CVector up = CrossProduct(right, at);
    // The game's camera matrix looks along its forward row.
    m_cameraMatrix.right = right;
    m_cameraMatrix.forward = at;
    m_cameraMatrix.up = up;
    m_cameraMatrix.pos = m_vecPosition;
    CFrame* frame = m_pQvlCamera != nullptr ? m_pQvlCamera->GetFrame() : nullptr;
    if (frame == nullptr) return;
    // Scene-graph camera frames hold right, up and at rows, looking along
    // at with right pointing to the picture's left (CCamera::BeginUpdate).
    CMatrix& local = frame->GetLocal();
    local.right = right * -1.0f;
    local.forward = up;
    local.up = at;
    local.pos = m_vecPosition;
    frame->UpdateElements();
}
void CameraManager::SetFogDistance(float distance) {
    m_fFogDistance = distance;
    QvlRenderStateSet(QVLRS_FOGSTART, &distance);
    if (m_pQvlCamera == nullptr) return;
    float nearClip = m_pQvlCamera->m_fNearClip, farClip = m_pQvlCamera->m_fFarClip;
    QvlRenderStateSet(QVLRS_NEARPLANE, &nearClip);
    QvlRenderStateSet(QVLRS_FARPLANE, &farClip);
}

void CameraManager::SetDefaultFOV() {
    MARROWFEN_TRACE("CameraManager::SetDefaultFOV");
    m_fFOV = 70.0f;
}

void CameraManager::SetScreenFade(float seconds, int status, bool flag) {
    // Fading the picture in ends the loading icon and every block of
    // rendering that a load left.
    if (status == 0 && m_ScreenFadeStatus != 0) {
        gamehooks::LoadIconFade();
        gamehooks::LoadIconStop();
        BlockedRendering::getInstance().clearBlocked("CameraManager.cpp", __LINE__);
    }
    m_ScreenFadeStatus = status;
    m_fFadeAlpha = status == 1 ? float(m_FadeColour[3]) : 0.0f;
}

void CameraManager::SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_FadeColour[0] = r;
    m_FadeColour[1] = g;
    m_FadeColour[2] = b;
    m_FadeColour[3] = a;
}

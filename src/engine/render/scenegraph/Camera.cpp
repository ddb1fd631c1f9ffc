#include "engine/render/scenegraph/Camera.h"

#include "base/Trace.h"
#include "engine/render/device/Gu.h"

// Trace points mark the calls whose order tests check; real code keeps them.

namespace {
constexpr float kDefaultWx = 0.7f;
constexpr float kDefaultWy = 0.7f / 1.7777778f;
}  // namespace

float CCamera::sm_f2dHorizScale = 2.0f * kDefaultWx;
float CCamera::sm_f2dHorizOffset = -kDefaultWx;
float CCamera::sm_f2dVertScale = -2.0f * kDefaultWy;
float CCamera::sm_f2dVertOffset = kDefaultWy;

void CCamera::Set2dHelpers(float wx, float wy) {
    sm_f2dHorizScale = 2.0f * wx;
    sm_f2dHorizOffset = -wx;
    sm_f2dVertScale = -2.0f * wy;
    sm_f2dVertOffset = wy;
}

bool CCamera::BeginUpdate(bool) {
    cGu::Begin();
    return true;
}

void CCamera::EndUpdate() {}

void CCamera::ShowRaster() {
    MARROWFEN_TRACE("CCamera::ShowRaster");
    cGu::End();
}

CCamera* CameraCreate(uint32_t width, uint32_t height) {
    MARROWFEN_TRACE("CameraCreate", int(width), int(height));
    CCamera* camera = new CCamera;
    camera->m_nWidth = width;
    camera->m_nHeight = height;
    return camera;
}

void CameraSize(CCamera* camera, void*, float viewWindow, float aspect) {
    if (camera == nullptr) return;
    camera->m_viewWindow[0] = viewWindow;
    camera->m_viewWindow[1] = viewWindow / aspect;
    camera->m_fAspect = aspect;
    CCamera::Set2dHelpers(camera->m_viewWindow[0], camera->m_viewWindow[1]);
}

void CameraDestroy(CCamera* camera) { delete camera; }

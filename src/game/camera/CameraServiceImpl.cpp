#include "game/camera/CameraViewImpl.h"

#include "game/camera/CameraManager.h"

CameraMode CCameraViewImpl::Mode() const { return static_cast<CameraMode>(g_CameraManager.m_CurrentCameraType); }
const CVector& CCameraViewImpl::Position() const { return g_CameraManager.GetPosition(); }
const CVector& CCameraViewImpl::Forward() const { return g_CameraManager.GetForward(); }
int CCameraViewImpl::ScreenFadeStatus() const { return g_CameraManager.GetScreenFadeStatus(); }

const CCameraViewImpl& TheCameraView() {
    static const CCameraViewImpl camera;
    return camera;
}

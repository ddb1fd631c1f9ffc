/*
 * Answers the camera service's calls from g_CameraManager, and the cutscene calls from
 * g_CutsceneCameraController. It keeps no camera state of its own, so each answer is what the
 * manager holds at that moment. Mode changes go in as requests, while fades, resets and borders go
 * straight to the manager. The cutscene calls depend on a controller that may not exist yet, and
 * test for it first.
 */
#include "game/camera/CameraServiceImpl.h"

#include <atomic>

#include "base/SayOnce.h"
#include "game/anim/AnimRenObj.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/CutsceneCameraController.h"

// The cast relies on CameraMode using the same numbers as CameraTypeEnum.
CameraMode CCameraServiceImpl::Mode() const { return static_cast<CameraMode>(g_CameraManager.m_CurrentCameraType); }
const CVector& CCameraServiceImpl::Position() const { return g_CameraManager.GetPosition(); }
const CVector& CCameraServiceImpl::Forward() const { return g_CameraManager.GetForward(); }
bool CCameraServiceImpl::IsSphereVisible(const CVector& centre, float radius) const {
    return g_CameraManager.IsSphereVisible(centre, radius);
}
// The manager's answer is 0 to 255.
float CCameraServiceImpl::AlphaForEntity(const void* entity) const { return g_CameraManager.GetAlphaForEntity(entity) / 255.0f; }
const CMatrix& CCameraServiceImpl::Matrix() const { return g_CameraManager.m_cameraMatrix; }
float CCameraServiceImpl::NearClip() const { return g_CameraManager.m_fNearClip; }
float CCameraServiceImpl::FarClip() const { return g_CameraManager.m_fFarClip; }
const CVector& CCameraServiceImpl::SidePlaneNormal(int side) const {
    // Any nonzero side means the second plane, which keeps the index inside the array of two.
    return g_CameraManager.m_sidePlaneNormals[side != 0 ? 1 : 0];
}
int CCameraServiceImpl::ScreenFadeStatus() const { return g_CameraManager.GetScreenFadeStatus(); }
// This stays on the manager's 0 to 255 scale, unlike AlphaForEntity, which is divided down to 0 to
// 1.
float CCameraServiceImpl::FadeAlpha() const { return g_CameraManager.m_fFadeAlpha; }
void CCameraServiceImpl::SetScreenFade(float seconds, int status) { g_CameraManager.SetScreenFade(seconds, status, false); }
void CCameraServiceImpl::SetScreenFadeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    g_CameraManager.SetScreenFadeColour(r, g, b, a);
}
// Records an ordinary request with no blend, reset or shot. Mode() keeps giving the old camera
// until the camera's action tree applies it.
void CCameraServiceImpl::SetControlMode(CameraMode mode) { g_CameraManager.SetControlMode(mode, 0, false, nullptr, 0); }
void CCameraServiceImpl::ResetActiveCamera() { g_CameraManager.ResetActiveCamera(); }
void CCameraServiceImpl::ResetActiveCameraWithDirection(const CVector& direction) {
    g_CameraManager.ResetActiveCameraWithDirection(direction);
}
void CCameraServiceImpl::Reset() { g_CameraManager.Reset(); }
float CCameraServiceImpl::ZoomPercent() const { return g_CameraManager.GetZoomPercent(); }
float CCameraServiceImpl::FieldOfView() const { return g_CameraManager.GetFOV(); }
bool CCameraServiceImpl::IsOffsetCameraActive() const { return g_CameraManager.m_CurrentCameraType == CAMERA_OFFSET; }
int CCameraServiceImpl::DebugMode() const { return g_CameraManager.m_Debug.m_Mode; }

bool CCameraServiceImpl::LoadCutsceneCameraPath(const char* text, size_t size, const char* fileName) {
    if (g_CutsceneCameraController == nullptr) {
        // The flag is static so that repeated loads share it and the message is not printed for
        // each cutscene.
        static std::atomic<bool> s_said{false};
        SayOnce(s_said, "cutscene camera: the camera manager has not started; cutscenes run without their camera");
        return false;
    }
    return g_CutsceneCameraController->ParseSplineFloats(text, size, fileName);
}

void CCameraServiceImpl::SetCutsceneCameraObject(AM_RenObj* animatedCamera) {
    if (g_CutsceneCameraController == nullptr) return;
    g_CutsceneCameraController->SetAnimatedCamera(animatedCamera);
    // Null only detaches the controller from its object; there is nothing to hook.
    if (animatedCamera == nullptr) return;
    animatedCamera->m_pPostAnimCallback = &CutsceneCameraController::AnimProcControlCB;
    // The object keeps a raw pointer to the controller, which must therefore outlive any further
    // run of the callback.
    animatedCamera->m_pUserData = g_CutsceneCameraController;
}

void CCameraServiceImpl::UnloadCutsceneCamera() {
    if (g_CutsceneCameraController == nullptr) return;
    g_CutsceneCameraController->Unload();
    // Clearing the object as well leaves the controller with no pointer to an animated camera that
    // may be freed after the cutscene.
    g_CutsceneCameraController->SetAnimatedCamera(nullptr);
}

void CCameraServiceImpl::SetWideScreenBorders(bool on, float from) {
    g_CameraManager.m_bBorderMode = on;
    // Unlike SetBorderMode, which restarts at 0, the caller picks the starting progress. With 1
    // the next draw shows the final state at once; with 0.4 it advances to 0.55.
    g_CameraManager.m_fBorderProgress = from;
}

CCameraServiceImpl& TheCameraService() {
    // Built on the first call, so it does not depend on the order in which globals are
    // constructed.
    static CCameraServiceImpl camera;
    return camera;
}

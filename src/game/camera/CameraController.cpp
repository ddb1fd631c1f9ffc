#include "game/camera/CameraController.h"

#include "game/camera/CameraManager.h"

void CameraController::Update() {
    // The follow camera, cut to at once and reset, no shot, no change type.
    g_CameraManager.SetControlMode(1, 0, true, nullptr, 0);
}

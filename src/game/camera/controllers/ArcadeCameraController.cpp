/*
 * Places the camera at a fixed offset from the player on each update, taking its heights and
 * distance from the record that SetShot or Reset last chose; both velocities are handed over as
 * zero.
 */
#include "game/camera/controllers/ArcadeCameraController.h"

#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"

const ArcadeRaceCameraButes& ArcadeCameraController::DefaultButes() {
    if (ArcadeRaceCameraButes::s_pArcadeRaceCameraButes != nullptr)
        return *ArcadeRaceCameraButes::s_pArcadeRaceCameraButes;
    return DefaultShot<ArcadeRaceCameraButes>();
}

bool ArcadeCameraController::SetShot(const char* name) {
    const ArcadeRaceCameraButes* shot =
        name != nullptr ? FindShot<ArcadeRaceCameraButes>("ArcadeRaceCameraShots", name) : nullptr;
    // An unknown name still succeeds, with the default record, so m_pButes is not null after this
    // call.
    m_pButes = shot != nullptr ? shot : &DefaultButes();
    return true;
}

void ArcadeCameraController::Update() {
    if (m_pButes == nullptr) Reset();
    const float targetHeight = m_pButes->m_fTargetHeight;
    const float cameraHeight = m_pButes->m_fCameraHeight;
    const float backDistance = m_pButes->m_fBackDistance;
    // Without a player there is nothing to frame: the view stays.
    const CPed* player = camlink::Player();
    if (player == nullptr) return;
    const CVector target = player->GetPosition() + CVector(0.0f, 0.0f, targetHeight);
    // With the player at (10, 20, 5), target height 1, back distance 6 and camera height 3, the
    // target is (10, 20, 6) and the camera (10, 14, 9).
    CVector camera = target - CVector(0.0f, backDistance, 0.0f);
    camera.z += cameraHeight;
    const CVector still(0.0f, 0.0f, 0.0f);
    camlink::Hand(camera, target, still, still);
}

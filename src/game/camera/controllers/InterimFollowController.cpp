/*
 * Sets the camera manager's transform directly; when the flag is off or there is no player, Update
 * leaves the last transform standing.
 */
#include "game/camera/controllers/InterimFollowController.h"

#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

void InterimFollowController::Reset() {
    g_CameraManager.SetTransform(CVector(90.0f, -2.5f, 8.0f), CVector(90.0f, 0.75f, 5.0f));
}

void InterimFollowController::Update() {
    if (!g_CameraManager.m_bInterimFollowPlayer) return;
    const CPed* player = FindPlayerPed();
    if (player == nullptr) return;
    CVector forward = player->GetForwardVector();
    // Flattening the direction keeps a tilt of the player's body out of the view's pitch.
    forward.z = 0.0f;
    forward.Normalize();
    const CVector eye = player->GetPosition() + CVector(0.0f, 0.0f, kEyeHeight);
    g_CameraManager.SetTransform(eye, eye + forward * kLookAhead - CVector(0.0f, 0.0f, kLookDown));
}

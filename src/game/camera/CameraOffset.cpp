/*
 * Bends the render frame after the current controller has written it, either by adding a position
 * and rotation offset or by clamping the view direction around a reference. Both parts edit the
 * manager's FrameMatrix and publish the result, through CommitFrame or SetTransform, so that the
 * view records follow. The offset works as a pair around the controllers: Update saves the clean
 * frame before disturbing it, and PreUpdate puts that frame back on the next pass.
 */
#include "game/camera/CameraOffset.h"

#include "base/General.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {
constexpr float kOffsetPi = 3.14159265f;
// A vehicle anchor: flag 94 with the vehicle the ped is in (the ped keeps no
// separate anchor vehicle yet).
bool PlayerAnchoredToVehicle(const CEntity* target) {
    const CPed* player = FindPlayerPed();
    // The null test comes first so that a null target cannot match a missing player.
    return player != nullptr && target == player && player->m_PedFlags.Get(94) && player->IsInVehicle();
}
}  // namespace

// ---------------------------------------------------------------- CCameraOffset

void CCameraOffset::SetEnabled(bool on) {
    // PreUpdate may run before the next Update, so the capture must already hold the present frame
    // and not one from an earlier use.
    m_CapturedMatrix = g_CameraManager.FrameMatrix();
    m_bEnabled = on;
    m_vecPosition = m_vecRotation = CVector(0.0f, 0.0f, 0.0f);
}

void CCameraOffset::PreUpdate() {
    if (!m_bEnabled) return;
    // Without this, a controller that starts from the current frame would build on the offset, and
    // a shift of 2 would grow to 4 a frame later.
    g_CameraManager.FrameMatrix() = m_CapturedMatrix;
    g_CameraManager.CommitFrame();
}

void CCameraOffset::Update() {
    if (!m_bEnabled) return;
    CMatrix& frame = g_CameraManager.FrameMatrix();
    m_CapturedMatrix = frame;
    // The turns are given in degrees (90 becomes about 1.5708) and are applied before the
    // translation; swapping the order would give a different camera position.
    frame.PreConcatRotation(CVector(1.0f, 0.0f, 0.0f), kOffsetPi * m_vecRotation.x / 180.0f);
    frame.PreConcatRotation(CVector(0.0f, 1.0f, 0.0f), kOffsetPi * m_vecRotation.y / 180.0f);
    frame.PreConcatRotation(CVector(0.0f, 0.0f, 1.0f), kOffsetPi * m_vecRotation.z / 180.0f);
    frame.PreConcatTranslation(m_vecPosition);
    g_CameraManager.CommitFrame();
}

// ---------------------------------------------------------------- CameraRotationLimit

void CameraRotationLimit::SetLimit(float pitchMin, float pitchMax, float yawMin, float yawMax,
                                   const CVector& direction) {
    // Each minimum must not exceed its maximum, because the clamp in Update tests the lower bound
    // first and stops there.
    m_fPitchMin = pitchMin;
    m_fPitchMax = pitchMax;
    m_fYawMin = yawMin;
    m_fYawMax = yawMax;
    m_vecDirection = direction;
    m_bEnabled = true;
}

void CameraRotationLimit::GetLimit(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax,
                                   CVector* direction) const {
    *pitchMin = m_fPitchMin;
    *pitchMax = m_fPitchMax;
    *yawMin = m_fYawMin;
    *yawMax = m_fYawMax;
    // With an entity that has a matrix, the direction is in the entity's space and the limit turns
    // with it; otherwise it is used as it stands.
    const CEntity* entity = m_Entity.Get();
    const CMatrix* matrix = entity != nullptr ? entity->GetMatrix() : nullptr;
    *direction = matrix != nullptr ? Multiply3x3(*matrix, m_vecDirection) : m_vecDirection;
}

void CameraRotationLimit::Update() {
    if (!m_bEnabled) return;
    // The follow camera clamps its own yaw input then.
    if (PlayerAnchoredToVehicle(g_CameraManager.GetFollowTarget())) return;
    float pitchMin, pitchMax, yawMin, yawMax;
    CVector r;
    GetLimit(&pitchMin, &pitchMax, &yawMin, &yawMax, &r);
    const CMatrix& frame = g_CameraManager.FrameMatrix();
    const CVector c = frame.up;  // the at row
    const CVector position = frame.pos;
    m_bPitchLimited = m_bYawLimited = false;
    // Differences run from the reference to the camera. With a reference pitch of 0.2, a camera
    // pitch of 1.0 and a maximum of 0.5, the 0.8 is cut to 0.5 and the camera ends at 0.7.
    float dpitch = CGeneral::AngleDiff(CGeneral::GetPitch(r), CGeneral::GetPitch(c));
    if (dpitch < pitchMin) {
        dpitch = pitchMin;
        m_bPitchLimited = true;
    } else if (dpitch > pitchMax) {
        dpitch = pitchMax;
        m_bPitchLimited = true;
    }
    float dyaw = CGeneral::AngleDiff(CGeneral::GetYaw(r), CGeneral::GetYaw(c));
    if (dyaw < yawMin) {
        dyaw = yawMin;
        m_bYawLimited = true;
    } else if (dyaw > yawMax) {
        dyaw = yawMax;
        m_bYawLimited = true;
    }
    // This runs even when nothing was clamped, and SetTransform rebuilds the axes from the
    // direction alone, so roll is lost while the limit is enabled.
    g_CameraManager.SetTransform(position, CGeneral::GetYaw(r) + dyaw, CGeneral::GetPitch(r) + dpitch);
}

/*
 * Drives a view from the followed entity's head height, with the heading held in degrees and the
 * pitch as a 0..1 position between two tuned limits. Reset chooses the starting direction from the
 * offset camera, a target or the player's heading, and leaves it pending for Update. Update then
 * reads the pitch back from the render frame, applies the pending heading, turns, tilts, sets the
 * near clip and moves the eye. The steps share the frame through camlink, each reading what the
 * one before wrote, so their order matters.
 */
#include "game/camera/controllers/FirstPersonCameraController.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraOffset.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/World.h"

namespace {

constexpr float kFpPi = 3.14159265f;
constexpr float kFpDegrees = 180.0f / kFpPi;
constexpr float kFpRadians = kFpPi / 180.0f;
constexpr int kFpNearFlags = 0x8F;
constexpr int kFpAimFlags = 0x10F;
constexpr float kFpAimReach = 50.0f;
constexpr int kFpHeadJoint = 14;
constexpr int kFpTargetJoint = 13;

// The angle of a look direction from straight up.
float FpAngleFromUp(const CVector& at) { return at.z > 1.0f ? 0.0f : std::acos(std::max(at.z, -1.0f)); }

// Heading 0 at a quarter turn from up is (0, 1, 0). A growing heading turns towards -x, and a zero
// angle from up points straight up.
CVector FpDirection(float headingRadians, float fromUp) {
    return CVector(-std::sin(headingRadians) * std::sin(fromUp), std::cos(headingRadians) * std::sin(fromUp),
                   std::cos(fromUp));
}

}  // namespace

FirstPersonCameraController::FirstPersonCameraController() {
    GlobalButes::RegisterCB(&FirstPersonCameraController::ReloadButeCB, this);
}

FirstPersonCameraController::~FirstPersonCameraController() {
    GlobalButes::UnRegisterCB(&FirstPersonCameraController::ReloadButeCB, this);
}

// Fetches the record again after a tuning reload. StartUp asks for no name, so the controller
// returns to the Regular shot.
void FirstPersonCameraController::ReloadButeCB(void* data) {
    auto* self = static_cast<FirstPersonCameraController*>(data);
    self->ShutDown();
    self->StartUp();
}

void FirstPersonCameraController::StartUp() {
    m_bStarted = false;
    SetShot(nullptr);
}

// An unknown name falls back to Regular and still returns true, so the result does not tell
// whether the name exists. The pointer may stay null, which is why readers go through Butes().
bool FirstPersonCameraController::SetShot(const char* name) {
    m_pButes = name != nullptr ? FindShot<FirstPersonCamButes>("FirstPersonCamShots", name) : nullptr;
    if (m_pButes == nullptr) m_pButes = FindShot<FirstPersonCamButes>("FirstPersonCamShots", "Regular");
    return true;
}

// A tuning tree without the Regular record still gets a working camera.
const FirstPersonCamButes& FirstPersonCameraController::Butes() const {
    return m_pButes != nullptr ? *m_pButes : DefaultShot<FirstPersonCamButes>();
}

// Takes an angle from straight up in radians. With limits of 30 and 150 degrees, 90 degrees gives
// 0.5, and angles outside are clamped to the ends. Equal limits return 0 to avoid dividing by
// zero.
float FirstPersonCameraController::PositionForAngle(float a) const {
    const float low = Butes().m_fPitchLimitLow * kFpRadians, high = Butes().m_fPitchLimitHigh * kFpRadians;
    if (high == low) return 0.0f;
    return std::clamp((a - low) / (high - low), 0.0f, 1.0f);
}

void FirstPersonCameraController::Reset() {
    m_bPlacementPending = true;
    m_fYawStep = m_fYawInput = 0.0f;
    const CPed* player = camlink::Player();
    // The offset camera's aim takes priority over a target, so coming from it keeps the player's
    // own aim.
    if (camlink::PreviousType() == CAMERA_OFFSET) {
        GetOrientationFromOffsetCam();
    } else if (player != nullptr && camlink::CameraButtonDown(0) && camlink::TargetOf(camlink::FollowPed()) != nullptr) {
        GetOrientationFromTarget();
    } else {
        m_fGoalHeading = player != nullptr ? player->m_fCurrentHeading * kFpDegrees : 0.0f;
        m_fPitchPosition = m_fPitchGoal = Butes().m_fInitialPitch;
    }
    // m_bJustReset stops the next Update from reading the pitch back, since the frame still holds
    // the previous camera's direction and would overwrite the one chosen here.
    m_bStarted = m_bJustReset = true;
    camlink::SetDefaultFOV();
}

void FirstPersonCameraController::Pitch(float input) { m_fPitchGoal = std::clamp(m_fPitchGoal - input, 0.0f, 1.0f); }

// Sets both the pitch position and its goal, so the view snaps instead of easing. Subtracting from
// a quarter turn converts elevation to an angle from up: a level target gives 90 degrees.
void FirstPersonCameraController::LookAtPosition(const CVector& p) {
    const CVector d = p - GetPosition();
    m_fGoalHeading = CGeneral::GetHeading(d) * kFpDegrees;
    m_bPlacementPending = true;
    m_fPitchPosition = m_fPitchGoal = PositionForAngle(kFpPi / 2.0f - CGeneral::GetPitch(d));
}

void FirstPersonCameraController::GetOrientationFromTarget() {
    CEntity* target = camlink::TargetOf(camlink::FollowPed());
    if (target == nullptr) return;
    // The entity's own position is the fallback. A ped with enough joints is aimed at through the
    // joint instead.
    CVector point = target->GetPosition();
    const CPed* ped = GetEntityAsPed(target);
    if (ped != nullptr && ped->m_pAnimInstance != nullptr && ped->m_pAnimInstance->GetNumJoints() > kFpTargetJoint)
        camlink::JointPosition(*ped, kFpTargetJoint, &point);
    LookAtPosition(point);
}

void FirstPersonCameraController::GetOrientationFromOffsetCam() {
    const auto* offset = dynamic_cast<const OffsetCameraController*>(camlink::ControllerOf(CAMERA_OFFSET));
    if (offset == nullptr) return;
    const CVector from = offset->GetCameraPosition();
    const CVector to = from + offset->GetForward() * kFpAimReach;
    CColPoint hit;
    CEntity* entity = nullptr;
    // The eye is not where the offset camera was, so copying its direction would miss what it
    // aimed at. The ray finds that point and looks at it; with nothing in reach the direction is
    // copied after all.
    if (CWorld::ProcessLineOfSight(from, to, hit, entity, kFpAimFlags)) {
        LookAtPosition(hit.m_point);
        return;
    }
    m_fGoalHeading = offset->GetHeading() * kFpDegrees;
    m_fPitchPosition = m_fPitchGoal = PositionForAngle(offset->GetViewAngle());
}

// Built from the stored heading and pitch, not from the render frame. The tangent is the slope
// over a horizontal length of 1: 90 degrees from up gives 0, and 45 degrees gives 1 before
// normalizing.
CVector FirstPersonCameraController::GetForward() const {
    const FirstPersonCamButes& b = Butes();
    const float a = (b.m_fPitchLimitLow + m_fPitchPosition * (b.m_fPitchLimitHigh - b.m_fPitchLimitLow)) * kFpRadians;
    const float h = m_fHeading * kFpRadians;
    CVector v(-std::sin(h), std::cos(h), std::tan(kFpPi / 2.0f - a));
    v.Normalize();
    return v;
}

CVector FirstPersonCameraController::GetPosition() const {
    const CEntity* followed = camlink::FollowTarget();
    if (followed == nullptr) return camlink::FramePosition();
    CVector eye = followed->GetPosition();
    CVector head;
    // Just the height comes from the head joint, so head movement in the animation does not shift
    // the view sideways.
    if (camlink::JointPosition(*followed, kFpHeadJoint, &head)) eye.z = head.z;
    eye.z += Butes().m_fEyeHeight;
    return eye;
}

void FirstPersonCameraController::SetPosition(const CVector* p) {
    if (p != nullptr) camlink::Aim(*p, camlink::FrameAt());
}

// The ignored entity is a world-wide setting, so it is saved and put back. Without it the ray
// could hit the player's own body.
bool FirstPersonCameraController::TestIntersection(CColPoint* point, const CVector& from, const CVector& to) {
    CEntity* const saved = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = camlink::Player();
    CEntity* entity = nullptr;
    const bool hit = CWorld::ProcessLineOfSight(from, to, *point, entity, kFpNearFlags);
    CWorld::pIgnoreEntity = saved;
    return hit;
}

void FirstPersonCameraController::Update() {
    const FirstPersonCamButes& b = Butes();
    const float low = b.m_fPitchLimitLow * kFpRadians, high = b.m_fPitchLimitHigh * kFpRadians;
    if (!m_bJustReset && high != low) {
        // Starts from the pitch the frame really has, so a change made to the frame elsewhere is
        // not undone.
        m_fPitchPosition = (FpAngleFromUp(camlink::FrameAt()) - low) / (high - low);
        const CameraRotationLimit& limit = camlink::RotationLimit();
        // While a pitch limit is active the goal is moved to the actual pitch, so the easing does
        // not keep pulling against the limit.
        if (limit.IsEnabled() && limit.m_bPitchLimited) m_fPitchGoal = m_fPitchPosition;
    }
    // Must come before UpdateYaw, which turns from the frame's present direction and would
    // otherwise start from the previous camera's heading.
    if (m_bPlacementPending) {
        camlink::AimByHeading(camlink::FramePosition(), (m_fGoalHeading - 180.0f) * kFpRadians, 0.0f);
        m_fHeading = m_fGoalHeading;
        m_bPlacementPending = false;
    }
    m_fYawInput = camlink::FrameYawDelta();
    Pitch(camlink::FramePitchDelta());
    UpdateYaw();
    UpdatePitch();
    UpdateNearPlane();
    const CVector eye = GetPosition();
    SetPosition(&eye);
    m_bJustReset = false;
}

void FirstPersonCameraController::UpdateYaw() {
    m_fYawStep = m_fYawInput;
    const CVector at = camlink::FrameAt();
    const float turn = m_fYawStep * kFpRadians;
    const float c = std::cos(turn), s = std::sin(turn);
    // Rotates about the vertical axis and keeps z, so yaw leaves the pitch alone: a 90 degree turn
    // takes (0, 1, z) to (-1, 0, z).
    const CVector turned(at.x * c - at.y * s, at.x * s + at.y * c, at.z);
    camlink::Aim(camlink::FramePosition(), turned);
    m_fYawInput = 0.0f;
    // Read back from the frame after aiming, so the stored heading matches the direction in
    // effect.
    m_fHeading = CGeneral::GetHeading(camlink::FrameAt()) * kFpDegrees;
}

void FirstPersonCameraController::UpdatePitch() {
    const FirstPersonCamButes& b = Butes();
    // Eases by a fraction per call: from 0.4 towards 0.8 at a rate of 0.25 gives 0.5.
    m_fPitchPosition += (m_fPitchGoal - m_fPitchPosition) * b.m_fPitchFollowRate;
    const CVector at = camlink::FrameAt();
    m_fViewAngle = FpAngleFromUp(at);
    // The reverse of PositionForAngle: 0.5 between limits of 30 and 150 is 90 degrees. The heading
    // is taken from the frame, so the turn UpdateYaw made is kept.
    const float target = (b.m_fPitchLimitLow + m_fPitchPosition * (b.m_fPitchLimitHigh - b.m_fPitchLimitLow)) * kFpRadians;
    camlink::Aim(camlink::FramePosition(), FpDirection(CGeneral::GetHeading(at), target));
}

// Probes a short way ahead and switches to the close near clip when something is hit, so that a
// wall right in front of the eye is not cut open.
void FirstPersonCameraController::UpdateNearPlane() {
    const FirstPersonCamButes& b = Butes();
    const CVector from = camlink::FramePosition();
    CColPoint hit;
    const bool close = TestIntersection(&hit, from, from + camlink::FrameAt() * b.m_fNearProbeDistance);
    camlink::SetNearClip(close ? b.m_fCloseNearClip : b.m_fNearClip);
}

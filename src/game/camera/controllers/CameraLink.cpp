/*
 * Forwards the controllers' reads and writes to the camera manager, the blend, the input and the
 * player butes, so that a controller need not reach those globals itself. Nothing is stored here:
 * a read gives what the global holds at that moment, so two reads in one update can differ if
 * something was written between them. The joint lookups do more than forward, and one of them may
 * first pose the skeleton.
 */
#include "game/camera/controllers/CameraLink.h"

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/AnimResources.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace camlink {

uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }
float FrameStep() { return CTimer::ms_fTimeStep; }

// Can still be null, when the manager has no target and there is no player.
CEntity* FollowTarget() {
    if (CEntity* target = g_CameraManager.GetFollowTarget()) return target;
    return FindPlayerPed();
}

CPed* FollowPed() { return GetEntityAsPed(FollowTarget()); }

CPed* Player() { return FindPlayerPed(); }
CEntity* FightTarget() { return g_CameraManager.GetFightTarget(); }
CEntity* SecondFightTarget() { return g_CameraManager.GetSecondFightTarget(); }
void SetSecondFightTarget(CEntity* entity) { g_CameraManager.SetSecondFightTarget(entity); }

// A null ped is accepted and gives null, as does a ped on foot, so the result of Player or
// FollowPed can be passed straight in.
CVehicle* VehicleOf(const CPed* ped) {
    if (ped == nullptr || !ped->IsInVehicle()) return nullptr;
    return ped->m_pMyVehicle;
}

CEntity* TargetOf(const CPed* ped) { return ped != nullptr ? ped->GetTarget() : nullptr; }

bool Enabled() { return g_CameraManager.m_bEnabled; }
bool Blending() { return g_CamBlendInfo.IsBlending(); }
bool BorderMode() { return g_CameraManager.m_bBorderMode; }
float FadeAlpha() { return g_CameraManager.m_fFadeAlpha; }
float GetFOV() { return g_CameraManager.GetFOV(); }
void SetFOV(float fov) { g_CameraManager.SetFOV(fov); }
float AspectRatio() { return g_CameraManager.GetAspectRatio(); }
CVector Position() { return g_CameraManager.GetPosition(); }
CVector LookAtPoint() { return g_CameraManager.m_vecLookAt; }
CVector CameraVelocity() { return g_CameraManager.m_vecVelocity; }
CVector LookAtVelocity() { return g_CameraManager.m_vecLookAtVelocity; }
const CMatrix& GameMatrix() { return g_CameraManager.GetGameCamMatrix(); }
float GameFOV() { return g_CameraManager.GetGameFOV(); }
float DeltaYaw() { return g_CameraManager.GetControlDeltaYaw(); }
float DeltaPitch() { return g_CameraManager.GetControlDeltaPitch(); }
float FrameYawDelta() { return g_CameraManager.m_fYawDelta; }
float FramePitchDelta() { return g_CameraManager.m_fPitchDelta; }

// Besides the transform this sets both velocities and m_vecLookAt, which LookAtPoint,
// CameraVelocity and LookAtVelocity read back. Aim and AimByHeading ask for the transform alone.
void Hand(const CVector& camera, const CVector& lookAt, const CVector& cameraVelocity,
          const CVector& lookAtVelocity) {
    g_CameraManager.SetTransform(camera, lookAt);
    g_CameraManager.SetVelocity(cameraVelocity);
    g_CameraManager.m_vecLookAtVelocity = lookAtVelocity;
    g_CameraManager.m_vecLookAt = lookAt;
}

float Control(int type) { return Platform_GetUserInputState(static_cast<UserInput::Type>(type), 0); }
bool UserInputEnabled() { return g_UserInputManager.IsInputEnabled(); }

// The butes pointer is looked up on each call, so a tuning tree loaded later takes effect at the
// next read; the same goes for the three getters below.
int TargetMemoryMs() {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    return butes != nullptr ? butes->m_nLostTargetFramedTime : 175;
}

int DefaultFov() {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    return butes != nullptr ? butes->m_nDefaultFov : 60;
}

float VehicleInAirHeight() {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    return butes != nullptr ? butes->m_fVehicleCamInAirHeight : 2.0f;
}

float VehicleBlendRate(int which) {
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    static constexpr float kDefaults[3] = {1.0f, 0.5f, 0.05f};
    // Must come before the table is indexed: a value outside 0 to 2, say 5, counts as 0 and gives
    // 1.0 without a tree.
    if (which < 0 || which > 2) which = 0;
    if (butes == nullptr) return kDefaults[which];
    if (which == 1) return butes->m_fVehicleCamFlyBlendRate;
    if (which == 2) return butes->m_fVehicleCamRegularBlendRate;
    return butes->m_fVehicleCamShotBlendRate;
}

// Reads the pose as it stands and does not bring it up to date, unlike NamedJointPosition. On
// false, out is left untouched.
bool JointPosition(const CEntity& entity, int joint, CVector* out) {
    if (entity.m_pAnimInstance == nullptr) return false;
    const CMatrix* matrix = entity.m_pAnimInstance->GetJointMatrix(joint);
    if (matrix == nullptr) return false;
    *out = matrix->pos;
    return true;
}

// The name is hashed to find the joint's index, and the index then picks its matrix. The entity is
// not const because its matrix and pose may be renewed on the way; on false, out keeps its old
// value.
bool NamedJointPosition(CEntity& entity, const char* name, CVector* out) {
    AM_RenObj* instance = entity.m_pAnimInstance;
    const AM_Hierarchy* hierarchy = instance != nullptr ? instance->GetHierarchy() : nullptr;
    if (hierarchy == nullptr || name == nullptr) return false;
    unsigned int index = 0;
    if (hierarchy->GetJoint(HashUCstring(name), &index) == nullptr) return false;
    // A pose not yet made this frame holds where the figure stood when it
    // was last drawn (nowhere, for one just made; the old place, for one a
    // script has just moved): posed now where it stands, no time passing.
    if ((instance->m_nFlags & AM_RenObj::kPreRendered) == 0) {
        entity.UpdateQvlMatrix();
        RV_AnimationManager::gAnimationManager.PreRender(instance, 0.0f, nullptr, true, true);
    }
    instance->buildMatrixStackHierarchy();
    const CMatrix* matrix = instance->GetJointMatrix(int(index));
    if (matrix == nullptr) return false;
    *out = matrix->pos;
    return true;
}

bool PoseFrozenOffScreen(const CEntity& entity) { return entity.GetFlag(EF_OFF_SCREEN); }

bool IsOutside() { return CGameState::IsOutSide(CGameState::currArea); }
bool PedFlag(const CPed* ped, int flag) { return ped != nullptr && ped->m_PedFlags.Get(flag); }

int CurrentType() { return g_CameraManager.m_CurrentCameraType; }
int PreviousType() { return g_CameraManager.m_PreviousCameraType; }
int BlendSideType(int side) { return g_CamBlendInfo.GetCam(side); }
float BlendFactorFor(int type) { return g_CamBlendInfo.GetFactorForCamera(type); }
void StopBlend() { g_CamBlendInfo.Stop(); }

void RequestCamera(int type, int blendMs, bool reset, int changeType) {
    g_CameraManager.SetControlMode(type, blendMs, reset, nullptr, changeType);
}

CameraController* ControllerOf(int type) { return g_CameraManager.GetController(type); }

// SetTransform is given a point to look at, so the direction is added to the position: (1, 2, 3)
// with direction (0, 1, 0) looks at (1, 3, 3).
void Aim(const CVector& position, const CVector& direction) {
    g_CameraManager.SetTransform(position, position + direction);
}

void AimByHeading(const CVector& position, float heading, float pitch) {
    g_CameraManager.SetTransform(position, heading, pitch);
}

// The render frame's rows are right, up and at, so the look direction sits in the member named up.
CVector FrameAt() { return g_CameraManager.FrameMatrix().up; }
CVector FramePosition() { return g_CameraManager.FrameMatrix().pos; }

void SetNearClip(float distance) { g_CameraManager.SetNearClip(distance); }

void SetDefaultFOV() { g_CameraManager.SetDefaultFOV(); }

// The range check has to come before the lookup, as it guards the index; buttons outside 0 to 8
// read as not pressed.
bool CameraButtonDown(int button) {
    return button >= 0 && button < 9 && g_CameraManager.m_CameraButtons[button][0] != 0;
}

// This is the manager's own object, so a change made through the reference acts there directly.
CameraRotationLimit& RotationLimit() { return g_CameraManager.m_RotationLimit; }

void SetControlInput(int scheme, float maxRate, float acceleration, float turnExponent, float magnitudeExponent,
                     float pitchScale) {
    // All six settings are replaced together, so a camera that wants to change one must pass the
    // other five as well.
    CameraManager& m = g_CameraManager;
    m.m_ControlScheme = scheme;
    m.m_fMaxRate = maxRate;
    m.m_fAcceleration = acceleration;
    m.m_fTurnExponent = turnExponent;
    m.m_fMagnitudeExponent = magnitudeExponent;
    m.m_fPitchScale = pitchScale;
}

}  // namespace camlink

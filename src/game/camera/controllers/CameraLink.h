#pragma once
// What the controllers read of the camera manager and hand back to it, in
// one place, with the shared helpers of the follow, fight and vehicle
// cameras (the clock, the pad, the player butes).
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

class CameraController;
class CameraRotationLimit;
class CEntity;
class CPed;
class CVehicle;

namespace camlink {

// Game time in milliseconds and the frame step in fiftieths of a second.
uint32_t Now();
float FrameStep();

// The entity the cameras follow: the manager's follow target, else the player.
CEntity* FollowTarget();
// The follow target when it is a ped.
CPed* FollowPed();
CPed* Player();
CEntity* FightTarget();
CEntity* SecondFightTarget();
void SetSecondFightTarget(CEntity* entity);
// The ped's vehicle while it rides one.
CVehicle* VehicleOf(const CPed* ped);
// The entity the ped targets (its targeting system's target).
CEntity* TargetOf(const CPed* ped);

bool Enabled();
bool Blending();
bool BorderMode();
float FadeAlpha();
float GetFOV();
void SetFOV(float fov);
float AspectRatio();
CVector Position();
CVector LookAtPoint();
CVector CameraVelocity();
CVector LookAtVelocity();
const CMatrix& GameMatrix();
float GameFOV();
// The per-call reads of the camera controls (the follow cameras').
float DeltaYaw();
float DeltaPitch();
// The turn the manager's input step worked out for this frame, in degrees
// (the first-person and offset cameras'): the pointer scheme's sensitivity
// and the stick's build-up are in it.
float FrameYawDelta();
float FramePitchDelta();
// The camera and look-at points of the frame and their movement.
void Hand(const CVector& camera, const CVector& lookAt, const CVector& cameraVelocity,
          const CVector& lookAtVelocity);

// The analogue state of a pad-0 control (0 when not pressed).
float Control(int type);
bool UserInputEnabled();

// Player butes with their defaults when no tuning tree is loaded.
int TargetMemoryMs();
int DefaultFov();
float VehicleInAirHeight();
float VehicleBlendRate(int which);  // 0 shot or class record, 1 fly, 2 regular

// The world position of a joint of the entity's animated skeleton; false
// without a skeleton or that joint.
bool JointPosition(const CEntity& entity, int joint, CVector* out);
// The world position of a joint of the entity's skeleton by name, its pose
// brought up to date first; false without a skeleton or that joint.
bool NamedJointPosition(CEntity& entity, const char* name, CVector* out);
// The entity's pose is not being updated while it is off screen.
bool PoseFrozenOffScreen(const CEntity& entity);

bool IsOutside();
bool PedFlag(const CPed* ped, int flag);

// What the conversation, first-person and offset cameras ask of the manager
// besides the frame's hand-over.
int CurrentType();
int PreviousType();
// The camera type of a blend side; the blend's factor for a camera type (1
// without a blend, 0 for a type outside it).
int BlendSideType(int side);
float BlendFactorFor(int type);
void StopBlend();
// A change request (no shot).
void RequestCamera(int type, int blendMs, bool reset, int changeType);
CameraController* ControllerOf(int type);
// The frame placed at position looking along direction, without roll.
void Aim(const CVector& position, const CVector& direction);
void AimByHeading(const CVector& position, float heading, float pitch);
// The render frame's look direction and position.
CVector FrameAt();
CVector FramePosition();
void SetNearClip(float distance);
void SetDefaultFOV();
// A sampled camera button, current state.
bool CameraButtonDown(int button);
CameraRotationLimit& RotationLimit();
// The control scheme and the stick's shaping (1 pointer, 2 stick, 3 both).
void SetControlInput(int scheme, float maxRate, float acceleration, float turnExponent, float magnitudeExponent,
                     float pitchScale);

}  // namespace camlink

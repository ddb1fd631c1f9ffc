#pragma once
// What the controllers read of the camera manager and hand back to it, in
// one place, with the shared helpers of the follow, fight and vehicle
// cameras (the clock, the pad, the player butes).
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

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
float DeltaYaw();
float DeltaPitch();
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
// The entity's pose is not being updated while it is off screen.
bool PoseFrozenOffScreen(const CEntity& entity);

bool IsOutside();
bool PedFlag(const CPed* ped, int flag);

}  // namespace camlink

#pragma once
// The door props ("DOOR", "GATE"): opening and closing through the shared
// door tree, the push of a ped walking into a door, the swing shut, the
// glow at doors near the player and the parked vehicles a closing door
// clears. The prop's own door operations call these.
#include "base/ColourTypes.h"
#include "base/Vector.h"

class ActionNode;
class CEntity;
class CPropAnim;

namespace PropDoor {

// The widest push that still opens a door; past it the ped is beside it.
constexpr float kPushLimit = 1.7407963f;
// Added to the closing speed of a swinging door each frame.
constexpr float kSwingShutGain = 0.075f;
// Glows and markers show within this many metres of the player.
constexpr float kMarkerRange = 20.0f;
inline const CRGBA kDoorColour{0, 128, 255, 100};
inline const CRGBA kDoorColourOutside{63, 227, 92, 64};

bool IsDoorOrGate(const CPropAnim& prop);

// The two collision flags of the entity, read and written together.
bool GetCollision(const CPropAnim& door);
void SetCollision(CPropAnim& door, bool on);

float ParametricTime(const CPropAnim& door);
// How far the door's leaf stands turned from shut, in degrees, as its
// skeleton's hinge joint has it (0 for a door without a skeleton).
float LeafAngle(const CPropAnim& door);
float GetDoorWidth(const CPropAnim& door);
// How far the ped pushes the door open, 0 to 1.
float CalculateParametricValue(CPropAnim& door, CEntity* ped);
// An attacking ped opens only a door between it and its target.
bool OpenDoorForObjective(const CPropAnim* door, const CEntity* ped);
// Whether the ped faces the door, and the door's trigger position.
bool IsFacingDoor(const CPropAnim& door, const CEntity& ped, const CVector& triggerAt, bool& facesTrigger);

// A push this frame: the parametric node starts when it is not playing; the
// door opens to `value` when that is further; then its tree and animation
// take the step.
void StartParametric(CPropAnim& door);
void PushOpen(CPropAnim& door, float value);
void StepPushed(CPropAnim& door, float seconds);

bool OpenDoor(CPropAnim& door, bool value, CEntity* ped, bool immediate);
bool CloseDoor(CPropAnim& door, CEntity* ped);
// Every frame for a door: a pushed door swings shut (its leaf following),
// then the glow.
void HandleDoors(CPropAnim& door);
void HandleDoorEffects(CPropAnim& door);
// Driverless vehicles parked where the closing door would hit go.
void RemoveOffendingCollidingObjects(CPropAnim& door);

// The door tree's nodes by path.
inline constexpr const char* kOpenPath = "/Global/Door/DoorFunctions/Opening/";
inline constexpr const char* kOpenImmediatePath = "/Global/Door/NotUseable/Opened/Immediate/";
inline constexpr const char* kClosePath = "/Global/Door/DoorFunctions/Closing/";
inline constexpr const char* kCloseImmediatePath = "/Global/Door/DoorFunctions/Closing/Immediate/";
inline constexpr const char* kParametricPath = "/Global/Door/NotUseable/OpenParametric/";
inline constexpr const char* kPedUseDoorPath = "/Global/Door/PedPropsActions/BeforeAndAfterUsingDoor/";

}  // namespace PropDoor

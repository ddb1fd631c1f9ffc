#pragma once
// The glowing markers of props near the player, drawn as beams: the
// lockers', the save points' and the beds', and the door glow's frame.
#include "base/ColourTypes.h"
#include "base/Matrix.h"

class CPropAnim;

namespace PropMarkers {

inline constexpr const char* kDoorTexture = "HandLogo";
inline constexpr const char* kLockerUnlockedTexture = "Locker_Unlocked";
inline constexpr const char* kLockerLockedTexture = "Locker_Locked";
inline constexpr const char* kSaveTexture = "C_Square";
inline const CRGBA kLockerUnlockedColour{0, 128, 255, 100};
inline const CRGBA kLockerLockedColour{200, 0, 0, 100};
constexpr float kLockerSize = 0.33f;
constexpr float kSaveSize = 0.75f;
// Every marker shows within this many metres.
constexpr float kRange = 20.0f;

// A beam on the frame (its forward row turned round), shown within 20 m.
void AddBeam(const CMatrix& frame, const CRGBA& colour, float size, const char* texture);
// A socket's frame laid flat on the ground under it, raised by `height`.
CMatrix DecalOnGround(const CMatrix& socket, float height);
// A beam at the prop's first sync socket; without one, when `sides`, at the
// nearer to the player of its fourth and fifth. False when none is there.
bool AddSocketBeam(const CPropAnim& prop, const CRGBA& colour, float size, float height, const char* texture,
                   bool sides);
// The player is within 20 m, no marker is barred by the prop and the
// cut-scene borders are down.
bool MarkerShows(const CPropAnim& prop);

// The marker of a locker near the player: blue unlocked, red locked.
void HandleLockerEffects(const CPropAnim& locker);
// The save point's square, and the usable bed's, which also pulses: grey
// by the prop's light intensity, so they throb.
void UpdateMarkers(CPropAnim& prop);

}  // namespace PropMarkers

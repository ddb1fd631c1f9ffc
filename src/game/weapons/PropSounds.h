#pragma once
// The sounds a prop's object data gives it: a bank loaded while the player
// is near (loaded inside the bank radius, unloaded only well beyond it, so
// walking along the edge does not load and unload it every frame), a loop
// played at the prop while it is heard, or a streamed emitter the audio
// picks the nearest of.
class CPropAnim;
class SFXItemPtr;
struct CObjectData;

namespace PropSounds {

// A nibble of the volume byte read as a signed value.
int LoopVolumeTable(const CObjectData& data);
int HitVolumeTable(const CObjectData& data);

// One frame of the prop's sounds, with the player's squared distance.
void Update(CPropAnim& prop, const CObjectData& data, float distanceSqr, SFXItemPtr& loop);
// Gives the bank back when this prop loaded it.
void UnloadBank(CPropAnim& prop, const CObjectData* data);

}  // namespace PropSounds

#pragma once
// interim(game/audio): looping sounds are not played yet. The queue only
// keeps which loops are running (by id, and the entity, prop or position
// they belong to), so that a loop is not started twice and can be stopped.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPed;
class CPropAnim;

class SoundLoopQueue {
public:
    static constexpr int kMaxLoops = 32;
    // False when the same loop runs already or no place is free.
    static bool AddSoundLoopItem(uint32_t id, const CVector* position, int volumeTable, CPed* ped);
    static bool AddSoundLoopItemPed(CEntity* entity, uint32_t id, int volumeTable, CPed* ped);
    static bool AddSoundLoopItemProp(CPropAnim* prop, uint32_t id, int volumeTable, CPed* ped);
    static void RemoveSoundLoopItem(const CEntity* entity, const CPropAnim* prop, uint32_t id);
    static bool IsPlaying(const CEntity* entity, const CPropAnim* prop, uint32_t id);
    static int Count();
    static void Clear();
    // interim(game/audio): the queue keeps no loop's kind, so none counts as
    // interruptible and nothing is removed; the call names itself.
    static void RemoveInterruptedSoundLoopItems(CPed* ped, bool all);

private:
    static bool Add(const CEntity* entity, const CPropAnim* prop, uint32_t id);
};

#pragma once
// The lip-sync data of the two speech channels: per slot one event's block
// (the index of its lines and their mouth samples), which also tells the
// speech stream where each line lies in its file. A slot may share the
// other's block. Two lines may move a mouth at once; each playing line is
// reached through a handle (instance index in the low 16 bits, a serial in
// the high 16), so a stale handle reads silence instead of another line.
#include <cstdint>
#include <memory>

#include "formats/LipSyncBlock.h"

class CEntity;

class LipSyncData {
public:
    static constexpr int kSlots = 2;
    static constexpr int kInstances = 2;

    // Binds a handle (0: none) to the mouth of the entity when it is a ped
    // with a face; the ped code installs it.
    using MouthBinder = void (*)(CEntity* entity, uint32_t handle);
    static void SetMouthBinder(MouthBinder binder);

    // Checks the block whole against its size and copies it into the slot;
    // with `duplicate` the other slot shares it. A damaged block is named
    // and leaves the slot empty (false).
    static bool LoadAndCopy(int slot, const uint8_t* block, int size, bool duplicate);
    // Empties the slot; when the other slot shares its block both are emptied.
    static void Destroy(int slot);
    // The slot shares the other slot's block.
    static void Duplicate(int slot);
    // The slot lets go of a shared block without emptying the other.
    static void UnDuplicate(int slot);
    static void SwapLipSyncSlots();
    // Both slots and both handles emptied; serials start again at 1.
    static void Clear();
    // The first entry from first to last (negative: the whole slot) whose key
    // equals the key; null when none.
    static const formats::LipSyncEntry* IndexSearch(int slot, unsigned key, int first, int last);
    // Where the key's line lies in the speech stream file (a is always 0).
    static bool LocateStream(int slot, unsigned key, unsigned& a, unsigned& offset, unsigned& size);
    // Starts the key's line now and binds it to the entity's mouth; 0 when
    // the key is missing or both lines are busy.
    static uint32_t StartAmbientLipSync(int slot, unsigned key, CEntity* entity);
    // Silences and frees a valid handle and unbinds the mouth; -1 otherwise.
    static int EndAmbientLipSync(uint32_t handle, CEntity* entity);
    static uint32_t AllocHandle();
    // Frees the handle only when its serial is still current.
    static void FreeHandle(uint32_t handle);
    // The instance a valid handle names, or -1.
    static int GetHandleData(uint32_t handle);
    // The line's current mouth opening, 0 to 1; 0 for an invalid handle.
    static float GetSoundAmplitude(uint32_t handle);
    // Once a frame: every playing line's mouth moves towards its sample.
    static void Update();
    // How many entries the slot holds.
    static int Count(int slot);

    // The mouth opening (0 to 1) a line's samples give `ms` after it started,
    // leading the sound a little.
    static float SampleAt(const formats::LipSyncEntry& entry, const uint8_t* samples, uint32_t ms);
};

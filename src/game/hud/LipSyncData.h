#pragma once
// The lip-sync data of the two speech channels: per slot one event's block
// (the index of its lines and their mouth samples), which also tells the
// speech stream where each line lies in its file. A slot may share the
// other's block.
// interim(game/hud): no mouth follows the samples yet: ambient lip sync
// gives no handle and the per-frame update has no instance to move.
#include <cstdint>
#include <memory>

#include "formats/LipSyncBlock.h"

class CEntity;

class LipSyncData {
public:
    static constexpr int kSlots = 2;

    // Checks the block against its size and copies it into the slot; with
    // `duplicate` the other slot shares it. False, the slot left as it was,
    // for a damaged block.
    static bool LoadAndCopy(int slot, const uint8_t* block, int size, bool duplicate);
    // Empties the slot; when the other slot shares its block both are emptied.
    static void Destroy(int slot);
    // The slot shares the other slot's block.
    static void Duplicate(int slot);
    // The slot lets go of a shared block without emptying the other.
    static void UnDuplicate(int slot);
    static void SwapLipSyncSlots();
    static void Clear();
    // The first entry from first to last (negative: the whole slot) whose key
    // equals the key; null when none.
    static const formats::LipSyncEntry* IndexSearch(int slot, unsigned key, int first, int last);
    // Where the key's line lies in the speech stream file (a is always 0).
    static bool LocateStream(int slot, unsigned key, unsigned& a, unsigned& offset, unsigned& size);
    static uint32_t StartAmbientLipSync(int slot, unsigned key, CEntity* entity);
    static int EndAmbientLipSync(uint32_t handle, CEntity* entity);
    static void FreeHandle(uint32_t handle);
    static void Update();
    // How many entries the slot holds.
    static int Count(int slot);
};

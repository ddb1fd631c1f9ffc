#pragma once
// The placement store: one record per placement slot (one placement file
// each), a quad tree over the slots' rectangles, the choice of the slots a
// position needs, their loading into entities and world data through the
// placement loaders, and their removal. Slot s streams as index 17540 + s.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "formats/IplStoreFile.h"
#include "game/placement/IplDef.h"

class CEntity;
class CQuadTreeNode;

namespace Loading {
// The margin round a slot's rectangle inside which a blocking load takes it.
inline float IplStreamingDist = 0.0f;
}  // namespace Loading

// A set of slot numbers (below 128), one bit a slot.
struct IplSlotSet {
    uint64_t words[2] = {};
    void Set(int slot) { words[slot >> 6] |= uint64_t{1} << (slot & 63); }
    void Clear(int slot) { words[slot >> 6] &= ~(uint64_t{1} << (slot & 63)); }
    void ClearAll() { words[0] = words[1] = 0; }
    // Ascending; fn may change the set (the walk goes over a copy).
    template <typename Fn>
    void ForEach(Fn fn) const {
        for (int w = 0; w < 2; ++w) {
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) fn(w * 64 + __builtin_ctzll(bits));
        }
    }
};

class CIplStoreI {
public:
    static constexpr const char* kSlotFile = formats::kIplStoreFile;
    // Slots beyond this many have no streaming index.
    static constexpr int kMaxSlots = 100;
    static constexpr float kWorldExtent = 900.0f;
    static constexpr int kQuadTreeDepth = 3;

    // Builds the quad tree (node pool first), then reads the slot file when
    // the store has no slots yet.
    static void Initialise();
    // Drops the slots and the tree: the state before Initialise.
    static void Shutdown();
    // Reads the slot file. Without one, placement files found in the
    // streaming directory still get slots; one that fails its checks is
    // named in a message and gives no slots.
    static void Load();
    // The slot file's bytes: false, with a message naming file and nothing
    // taken, when its counts or record size do not fit the bytes.
    static bool LoadSlotFile(const uint8_t* data, uint32_t size, const char* file);

    static int FindIplSlot(const char* name);
    static int FindIplSlotFromHash(unsigned int hash);
    // A slot for a placement file the slot file does not list: bounds still
    // unknown, area -1, world data off. -1 once every streaming index is
    // taken.
    static int AddIplSlot(const char* name);
    static int AddIplSlotFromDir(const char* name) { return AddIplSlot(name); }
    static void ResetIplDef(IplDef* def);
    static void ResetIplDefAfterRemove(IplDef* def);

    // Builds the slot's objects from a placement file in memory. False when
    // the read stopped at its time budget: call again with the same bytes.
    static bool LoadIpl(int slot, const unsigned char* data, int size, bool untimed);
    static void IncludeEntity(int slot, CEntity* entity);

    // Marks required the slots the position needs in area (-1: the current
    // area).
    static void SetIplsRequired(const CVector& position, int area);
    // The quad tree's callback; item is the slot number (see SlotItem).
    static void SetIfIplIsRequired(const CVector2D& position, void* item);
    static void LoadIpls(CVector position, bool unused);
    static void EnsureIplsAreInMemory(const CVector& position, bool removeOthers);
    static void RemoveIpl(int slot);
    static void RemoveAllIpls();
    static void RemoveAllStreamedDATs();
    static void UnloadAndLoadIpls();
    // Reads the files of the slots whose rectangle the slot file did not
    // give, once the directory has bound every file to its slot, to measure
    // them.
    static void MeasureUnboundedSlots();

    static int GetSize() { return static_cast<int>(ms_Array.GetSize()); }
    static IplDef* GetIplDef(int slot) { return &ms_Array[static_cast<uint32_t>(slot)]; }
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < GetSize(); }

    // The tree files slot numbers, never record addresses: the record array
    // grows when the streaming directory adds slots.
    static void* SlotItem(int slot) { return reinterpret_cast<void*>(static_cast<uintptr_t>(slot) + 1); }
    static int SlotFromItem(const void* item) { return static_cast<int>(reinterpret_cast<uintptr_t>(item)) - 1; }

    static DynamicSizeVector<IplDef> ms_Array;
    static inline CQuadTreeNode* ms_pQuadTree = nullptr;
    static inline int ms_areaCode = 0;

private:
    static void FileInQuadTree(int slot);
    // The loaded slots and those the position marked, so that the per-frame
    // pass visits only them, not every slot.
    static inline IplSlotSet ms_loaded;
    static inline IplSlotSet ms_required;
};

// The static front; every call forwards to the store.
class CIplStore {
public:
    static void Initialise() { CIplStoreI::Initialise(); }
    static void Load() { CIplStoreI::Load(); }
    static int FindIplSlot(const char* name) { return CIplStoreI::FindIplSlot(name); }
    static int FindIplSlotFromHash(unsigned int hash) { return CIplStoreI::FindIplSlotFromHash(hash); }
    static int AddIplSlotFromDir(const char* name) { return CIplStoreI::AddIplSlotFromDir(name); }
    static bool LoadIpl(int slot, const unsigned char* data, int size, bool untimed) {
        return CIplStoreI::LoadIpl(slot, data, size, untimed);
    }
    static void IncludeEntity(int slot, CEntity* entity) { CIplStoreI::IncludeEntity(slot, entity); }
    static void SetIplsRequired(const CVector& position, int area) { CIplStoreI::SetIplsRequired(position, area); }
    static void LoadIpls(CVector position, bool unused) { CIplStoreI::LoadIpls(position, unused); }
    static void EnsureIplsAreInMemory(const CVector& position, bool removeOthers) {
        CIplStoreI::EnsureIplsAreInMemory(position, removeOthers);
    }
    static void RemoveIpl(int slot) { CIplStoreI::RemoveIpl(slot); }
    static void RemoveAllIpls() { CIplStoreI::RemoveAllIpls(); }
    static void RemoveAllStreamedDATs() { CIplStoreI::RemoveAllStreamedDATs(); }
    static void UnloadAndLoadIpls() { CIplStoreI::UnloadAndLoadIpls(); }
    static void MeasureUnboundedSlots() { CIplStoreI::MeasureUnboundedSlots(); }
    static int GetSize() { return CIplStoreI::GetSize(); }
    static IplDef* GetIplDef(int slot) { return CIplStoreI::GetIplDef(slot); }
};

#pragma once
// The collision store's slots: one per collision file, each with the
// rectangle of the world it covers, the models it holds and whether it is
// loaded.
#include <cstdint>

#include "base/Rect.h"

// interim(game/world): the stand-in's record of one slot.
struct ColStoreInterimSlot {
    CRect bounds;
    int16_t firstModel = 32767;
    int16_t lastModel = -32768;
    bool loaded = false;
    bool preload = false;
    char name[24] = {};
};

class CColStore {
public:
    static constexpr int kNumSlots = 500;

    // interim(game/world): the collision store's slot records are reduced to
    // what the collision-file reader and the entities use: the bounding
    // rectangle, the model range, the preload and loaded flags and the name
    // (for messages). No pool, area masks, streaming, pack file or
    // "ColStore.bin" yet. A slot out of range gets a scratch record.
    static CRect& GetBoundingBox(int slot) { return Slot(slot).bounds; }
    // Takes the next unused slot and empties it; -1 when all are taken.
    static int AddColSlot(const char* name);
    static void SetPreloadRequired(int slot, bool required) { Slot(slot).preload = required; }
    static bool GetPreloadRequired(int slot) { return Slot(slot).preload; }
    // Widens the slot's model range to take model.
    static void IncludeModelIndex(int slot, int model);
    static int GetFirstModel(int slot) { return Slot(slot).firstModel; }
    static int GetLastModel(int slot) { return Slot(slot).lastModel; }
    static bool IsLoaded(int slot) { return Slot(slot).loaded; }
    static const char* GetSlotName(int slot) { return Slot(slot).name; }
    // Reads a collision file held in memory into the models: the first load
    // while the slot knows no models yet, a reload after. True, the slot
    // loaded, when the file was read.
    static bool LoadCol(int slot, unsigned char* data, int size);
    static void RemoveCol(int slot) { Slot(slot).loaded = false; }

    // interim(game/world): there are no collision slots to bound yet.
    static void GenerateAllBoundingBoxes();
    static void RemoveAllCollision();
    static void LoadCollision(float x, float y);

private:
    static ColStoreInterimSlot& Slot(int slot) {
        if (slot < 0 || slot >= kNumSlots) {
            ms_scratch = ColStoreInterimSlot{};
            return ms_scratch;
        }
        return ms_slots[slot];
    }
    static inline ColStoreInterimSlot ms_slots[kNumSlots];
    static inline ColStoreInterimSlot ms_scratch;
    static inline int ms_numSlots = 1;  // slot 0 is the generic slot
};

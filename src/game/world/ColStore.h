#pragma once
// The collision store: one slot per collision file, with the areas the file
// belongs to, the rectangle of the world it covers, the models it holds and
// whether it is loaded. Slot s streams as index 16460 + s; slot 0 ("generic")
// holds the collision of the models below 500 and is never unloaded.
#include <cstdint>

#include "base/Pool.h"
#include "base/Rect.h"
#include "base/containers/FixedSizedVector.h"
#include "formats/ColStoreFiles.h"

struct ColDef {
    // Area n is bit n % 32 of word n / 32; all bits set: every area.
    uint32_t m_areaMask[2];
    CRect m_bounds;
    uint32_t m_nameHash;
    int16_t m_firstModel;  // 32767 while none
    int16_t m_lastModel;   // -32768 while none
    bool m_loaded;
    bool m_preloadRequired;
    bool m_flag2;
    bool m_flag3;
};

namespace Loading {
// The margin round a slot's rectangle inside which a point wants the slot.
inline float ColStreamDist = 50.0f;
// Set while the start-up pass loads every collision file.
inline bool DuringCollisionLoading = false;
// Set while RemoveAllCollision runs.
inline bool RemoveAllCollision = false;
}  // namespace Loading

class CColStore {
public:
    static constexpr int kNumSlots = 500;
    static constexpr int kMaxExcluded = 10;
    static constexpr const char* kPackFile = formats::kColPackFile;
    static constexpr const char* kBoundsFile = formats::kColStoreBoundsFile;
    static constexpr const char* kAreasFile = formats::kColAreasFile;

    // Creates the slot pool and the slot "generic" (slot 0) when there is no
    // pool yet.
    static void Initialise();
    // Drops the pool, the slot names and the exclusion list: the state before
    // Initialise (tests and a full shut-down).
    static void Shutdown();

    // Takes a free slot for the file: empty rectangle, every area, no models,
    // flags clear. -1 when all 500 are taken.
    static int AddColSlot(const char* name);
    static int AddColSlotFromDir(const char* name) { return AddColSlot(name); }
    // The first slot whose name hash is the name's; -1 when none.
    static int FindColSlot(const char* name);
    static bool SlotExists(int slot);
    // The file name the slot was added with, for messages ("" for none).
    static const char* GetSlotName(int slot);

    // The slot's rectangle; a slot that does not exist answers a scratch
    // rectangle that nothing keeps.
    static CRect& GetBoundingBox(int slot);
    static void SetPreloadRequired(int slot, bool required);
    static bool GetPreloadRequired(int slot);
    // Widens the slot's model range to take model.
    static void IncludeModelIndex(int slot, int model);
    static int GetFirstModel(int slot);
    static int GetLastModel(int slot);
    static bool IsLoaded(int slot);
    // The slot's area mask as the console keeps it: word 0 in the high half.
    static unsigned long long GetAreaMask(int slot);
    static void SetAreaMask(int slot, unsigned long long mask);

    // Areas out of 0 to 63 have no bit.
    static bool IsColBitSet(unsigned long long mask, int area);
    static void SetColBit(unsigned long long* mask, int area);

    // Reads a collision file held in memory into the models: the first load
    // while the slot knows no models yet, a reload after. True, the slot
    // loaded, when the file was read.
    static bool LoadCol(int slot, unsigned char* data, int size);
    static void RemoveCol(int slot);

    // Rebuilds every slot's area mask from "Coll/ColAreas.cfg".
    static void LoadAreaCodeInfo();
    // The start-up pass: every collision file read once (from the pack when
    // there is one) to learn which models each slot holds, the rectangles
    // from "ColStore.bin", then everything unloaded again.
    static void GenerateAllBoundingBoxes();
    static void LoadAllCollision();
    // Reads "ColStore.bin" into the slots' rectangles; false, nothing
    // applied, when the file is missing or malformed.
    static bool Load();
    static void RemoveAllCollision();

    // The per-frame decision: requests the slots near the point (and the
    // extra area's, the racers' and the kept ones) and lets the others go.
    static void LoadCollision(const CVector2D& point);
    // Loads at once, one by one, the slots of the current area near the
    // point that are not loaded.
    static void EnsureCollisionIsInMemory(const CVector2D& point);
    // A loaded slot of the current area (from slot 1) whose rectangle holds
    // the point, edges included.
    static bool HasCollisionLoaded(const CVector2D& point);
    // The same, ignoring the excluded files.
    static bool SpecialHasCollisionLoaded(const CVector2D& point);
    static void AddCollisionModelToExcludeFromSpecialHasCollisionLoaded(const char* name);
    static void ClearCollisionModelExcludedFromSpecialHasCollisionLoaded();
    // The area of the first loaded slot of a single area whose rectangle
    // holds the point; false, *area untouched, when none.
    static bool GetMyAreaCodeIfLoaded(const CVector2D& point, int* area);

    static CPool<ColDef, ColDef>* ms_pColPool;
    static FixedSizedVector<unsigned int, kMaxExcluded> m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded;

private:
    static ColDef* Def(int slot);
    static bool HasCollisionLoaded(const CVector2D& point, bool useExclusions);
};

#pragma once
// Registered references: a pointer to an entity may register its address
// with the entity, and every registered pointer that still points to the
// entity is set to null when the entity dies.
#include <cstddef>
#include <cstdint>

#include "game/core/RefPtr.h"

struct CReference {
    CReference* m_pNext;
    CEntity** m_ppEntity;
};

class CReferences {
public:
    static constexpr int kNumRefs = 1200;

    static CReference* aRefs;
    static CReference* pEmptyList;
    // Entries beyond the first stock: registration never fails silently, the
    // stock grows by blocks of kNumRefs taken from the memory manager (whose
    // figures count them) and keeps them for the rest of the run.
    static int ms_nGrownBlocks;

    // Every entry no entity's chain holds free, chained in index order; the
    // first call allocates.
    static void Init();
    // A free entry, growing the stock when none is left; null only when the
    // memory manager has no room either.
    static CReference* TakeFree();
    static void GiveBack(CReference* ref) {
        ref->m_ppEntity = nullptr;
        ref->m_pNext = pEmptyList;
        pEmptyList = ref;
    }
    static int CountFree();
    static void PruneAllReferencesInWorld();
};

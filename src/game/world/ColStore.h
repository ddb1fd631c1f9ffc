#pragma once

#include "base/Rect.h"

class CColStore {
public:
    // interim(game/world): the collision store's slot records; only a bounding
    // rectangle per slot exists. A slot out of range gets a scratch rectangle.
    static CRect& GetBoundingBox(int slot) {
        if (slot < 0 || slot >= kInterimSlots) {
            ms_interimScratch.Init();
            return ms_interimScratch;
        }
        return ms_interimBounds[slot];
    }

    static constexpr int kInterimSlots = 500;
    static inline CRect ms_interimBounds[kInterimSlots];
    static inline CRect ms_interimScratch;
    // interim(game/world): there are no collision slots to bound yet.
    static void GenerateAllBoundingBoxes();
    static void RemoveAllCollision();
    static void LoadCollision(float x, float y);
};

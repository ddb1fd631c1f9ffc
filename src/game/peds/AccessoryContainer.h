#pragma once
// The two accessory slots of one wearer; each ped owns one, taken from the
// pool set.
#include <cstddef>

#include "game/core/Pools.h"

class CAccessory;

class CAccessoryContainer {
public:
    static constexpr int kNumSlots = 2;

    // Null when the pool set is not up or its container pool is full; the
    // slot comes zero-filled.
    static void* operator new(size_t) noexcept {
        return CPools::ms_pAccessoryContainerPool != nullptr ? CPools::ms_pAccessoryContainerPool->New() : nullptr;
    }
    static void operator delete(void* p) {
        CPools::ms_pAccessoryContainerPool->Delete(static_cast<CAccessoryContainer*>(p));
    }

    // Into the first free slot; nothing when both are used.
    void AddAccessoryToEntity(CAccessory* accessory);
    bool HasRoomForOneMore() const;
    int GetNumberOfAccessories() const;
    // Null outside 0 and 1.
    CAccessory* GetAccessory(int i) const { return i >= 0 && i < kNumSlots ? m_apAccessories[i] : nullptr; }
    // Each worn accessory that is not winter-only falls off with a chance of
    // strength (limited to 0 to 1).
    void KnockAccessories(float strength);
    // Deletes the worn accessories (the wearer's end).
    void KillAllAccessories();
    void PreRenderAll();
    void RenderAll();
    void SetAllAlpha(int alpha);

    CAccessory* m_apAccessories[kNumSlots] = {};
};

#pragma once
// One carried model and its count: a record of the shared pool of 57
// (CPools::ms_pWeaponInventoryItemPool) that points back to the inventory
// owning it.
#include <cstddef>
#include <cstdint>

#include "game/weapons/WeaponFlags.h"

class CWeaponInventory;

class cWeaponInventoryItem {
public:
    // What a snapshot keeps of an item.
    struct sInventoryItemData {
        int16_t count = 0;
        int16_t model = -1;
        CWeaponFlags flags;
    };

    // From the pool: null when it is full (or not made).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    // The one place where counts change: clamped to 0 .. the model's
    // capacity. For the player's inventory a rise of four throwables adds to
    // their statistics, and the HUD hears of the change.
    void SetCount(int count, bool showHud, bool hudFlag);

    int GetCount() const { return m_nCount; }
    int GetModel() const { return m_nModel; }

    int16_t m_nCount = 0;
    int16_t m_nModel = -1;
    CWeaponFlags m_Flags;
    CWeaponInventory* m_pOwner = nullptr;
};

// The most of a model a ped may carry (its tuning's capacity, 10 without
// tuning).
int WeaponInventoryCapacity(int model);

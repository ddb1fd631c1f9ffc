#pragma once
// What a ped carries: weapons, ammunition and usable items, each a model
// with a count. The records of every inventory live in one shared pool of
// 57 (cWeaponInventoryItem); an inventory is the set of records pointing
// to it, walked in pool order. A full pool drops an addition silently.
#include <cstdint>

#include "game/weapons/WeaponInventoryItem.h"
#include "game/weapons/WeaponSaveData.h"

class CPed;

class CWeaponInventory {
public:
    static constexpr int kPoolSize = 57;

    CWeaponInventory() = default;
    CWeaponInventory(const CWeaponInventory&) = delete;
    CWeaponInventory& operator=(const CWeaponInventory&) = delete;
    // Empties the inventory and drops its snapshot.
    virtual ~CWeaponInventory();

    // Adds count (may be negative) of a model; a record reaching 0 goes.
    // While infinite ammunition is on, a negative count does nothing.
    void Add(int model, int count, bool showHud, bool hudFlag);
    // Takes count away. While infinite ammunition is on a positive count
    // does nothing; a model of capacity -1 is never reduced; the player's
    // last rubber ball keeps its record and asks for the ball to come back.
    void Remove(int model, int count);
    // Adds ammunition; the record is never deleted here.
    void GiveAmmo(int model, int count, bool showHud, bool hudFlag);
    // A weapon not held yet, and its ammunition filled to capacity (again:
    // the reward's second giving, shown with the HUD's flag).
    void GiveNewWeapon(int model, bool showHud, bool again);

    // The count held, 0 when none; marbles, super marbles and rubber bands
    // always count 1.
    int FindGetCount(int model) const;
    // Sets the count of a model already held: its pool slot, -1 (and
    // nothing added) when not held.
    int FindSetCount(int model, int count, bool showHud);
    // The pool slot of the first record of the model this inventory owns,
    // -1 when none.
    int Find(int model) const;
    int FindPool(int model) const { return Find(model); }
    // The record in that pool slot when it is in use and owned here.
    cWeaponInventoryItem* Get(int slot) const;
    int Size() const;
    void Clear();

    // Walks the owned records in pool order; null at the end, which also
    // rewinds.
    void IteratorReset() { m_nIterator = 0; }
    cWeaponInventoryItem* IteratorNext();

    void GenerateSnapshot();
    // Clears the inventory and adds each snapshot entry back (flags come
    // back cleared); the snapshot stays.
    void RestoreFromSnapshot();
    void DeleteSnapshot();
    bool HasSnapshot() const { return m_pSnapshot != nullptr; }

    // The first 30 records in pool order, then the end entry.
    void SaveToMemoryCard(NSaveDataStructures::SWeaponSaveData& data);
    // Clears, then takes the record's items when its header and padding
    // are right; otherwise the inventory stays empty. Loading does not add
    // to the item statistics again.
    void LoadFromMemoryCard(const NSaveDataStructures::SWeaponSaveData& data);

    bool OwnerIsPlayer() const;
    // Whether counts change as a load, which the statistics do not see.
    bool IsLoading() const { return m_bLoading; }

    CPed* m_pPed = nullptr;
    cWeaponInventoryItem::sInventoryItemData* m_pSnapshot = nullptr;
    int m_nSnapshotCount = -1;
    int m_nIterator = 0;

private:
    // Only models carried in an inventory (an inventory kind, or the Ammo
    // pickup class) get a record.
    cWeaponInventoryItem* InternalCheckAddNewItem(int model, int count, bool showHud, bool hudFlag);
    cWeaponInventoryItem* NewRecord(int model);
    void DeleteRecord(cWeaponInventoryItem* item);
    // A record brought to 0 by a take-away: the player's rubber ball stays
    // and is asked back, any other goes.
    void AfterTakeAway(cWeaponInventoryItem* item);

    bool m_bLoading = false;
};

#pragma once
// interim(game/weapons): the ped's weapon inventory: only how many of each
// weapon model it holds; slots, ammunition and the item limits come with
// the weapons.
#include <cstdint>
#include <vector>

class CPed;

class CWeaponInventory {
public:
    CPed* m_pPed = nullptr;

    // How many of the model are held (0 none).
    int FindGetCount(int model) const;
    // Adds count of the model (nothing for a negative model or count).
    void Add(int model, int count, bool select, bool fromPickup);
    // Takes up to count of the model away.
    void Remove(int model, int count);

private:
    struct Held {
        int model;
        int count;
    };
    std::vector<Held> m_held;
};

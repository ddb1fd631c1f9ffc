#pragma once
// The flags a carried weapon keeps with its inventory record.
#include <cstdint>

// interim(game/weapons): the flags' meanings come with the weapons; the
// inventory only keeps them, copies them into snapshots and clears them.
class CWeaponFlags {
public:
    void Clear() { m_nBits = 0; }
    uint32_t m_nBits = 0;
};

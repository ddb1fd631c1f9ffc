#pragma once
#include <cstdint>

// interim(game/progress): the inventory item's fields; only a slot of a plausible
// size is defined, so that the pool set can be built.
class cWeaponInventoryItem {
public:
    uint8_t m_interimBody[0x20];
};

#pragma once
#include <cstdint>

// interim(game/weapons): the weapon accessory slots; only a slot of a plausible
// size is defined, so that the pool set can be built.
class CWeaponAccessoryContainer {
public:
    uint8_t m_interimBody[0x80];
};

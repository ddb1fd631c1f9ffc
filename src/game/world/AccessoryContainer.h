#pragma once
#include <cstdint>

// interim(game/world): the ped's accessory slots; only a slot of a plausible
// size is defined, so that the pool set can be built.
class CAccessoryContainer {
public:
    uint8_t m_interimBody[0x80];
};

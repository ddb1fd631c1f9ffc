#pragma once
#include <cstdint>

// interim(game/peds): the ped's action-tree holder; only a slot of a plausible
// size is defined, so that the pool set can be built.
class CPedActionTree {
public:
    uint8_t m_interimBody[0x80];
};

#pragma once
#include <cstdint>

// interim(game/ai): the navigation obstacle; only a slot of a plausible size is
// defined, so that the pool set can be built.
class CObstacle {
public:
    uint8_t m_interimBody[0x40];
};

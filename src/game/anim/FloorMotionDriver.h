#pragma once
#include <cstdint>

// interim(game/anim): the floor motion driver; only a slot of a plausible size
// is defined, so that the pool set can be built.
class FloorMotionDriver {
public:
    uint8_t m_interimBody[0x80];
};

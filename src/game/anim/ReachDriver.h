#pragma once
#include <cstdint>

// interim(game/anim): the reach driver; only a slot of a plausible size is
// defined, so that the pool set can be built.
class ReachDriver {
public:
    uint8_t m_interimBody[0x80];
};

#pragma once
#include <cstdint>

// interim(game/audio): the playing sound item; only a slot of a plausible size
// is defined, so that the pool set can be built.
class SFXItem {
public:
    uint8_t m_interimBody[0x60];
};

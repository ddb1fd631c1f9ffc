#pragma once
#include <cstdint>

// interim(game/ai): the perception stimulus; only a slot of a plausible size is
// defined, so that the pool set can be built.
class CStimulus {
public:
    uint8_t m_interimBody[0x50];
};

#pragma once
#include <cstdint>

// interim(game/weapons): the targeting system; only a slot of a plausible size
// is defined, so that the pool set can be built.
class TargetingSystem {
public:
    uint8_t m_interimBody[0x100];
};

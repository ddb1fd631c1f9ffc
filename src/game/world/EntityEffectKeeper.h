#pragma once
#include <cstdint>

// interim(game/world): the entity effects and lighting record; only a slot of a
// plausible size is defined, so that the pool set can be built.
class EntityEffectKeeper {
public:
    uint8_t m_interimBody[0x100];
};

#pragma once
#include <cstdint>

// interim(game/world): the bounding volumes, collision data and owner of the
// collision model; only the collision-store slot and a slot of a plausible size
// exist.
class CColModel {
public:
    int16_t m_colSlot = 0;
    uint8_t m_interimBody[0x5E] = {};
};

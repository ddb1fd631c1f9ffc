#pragma once
#include <cstdint>

// interim(game/anim): the motion controller; only a slot of a plausible size is
// defined, so that the pool set can be built.
class CMotionController {
public:
    uint8_t m_interimBody[0x100];
};

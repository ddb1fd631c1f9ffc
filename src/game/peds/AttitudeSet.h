#pragma once
#include <cstdint>

// interim(game/peds): the ped's attitudes; only a slot of a plausible size is
// defined, so that the pool set can be built.
class CAttitudeSet {
public:
    uint8_t m_interimBody[0x100];
};

#pragma once
#include <cstdint>

// interim: the collision model's fields and operations; only a slot of a plausible size is defined, so that the
// pool set can be built.
class CColModel {
public:
    uint8_t m_interimBody[0x60];
};

#pragma once
#include <cstdint>

// interim(game/world): the entry-info list node's fields and list operations;
// only a slot of a plausible size is defined, so that the pool set can be
// built.
class CEntryInfoNode {
public:
    uint8_t m_interimBody[0x28];
};

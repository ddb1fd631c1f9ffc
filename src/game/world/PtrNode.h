#pragma once
#include <cstdint>

// interim(game/world): the sector-list node's packing of entity and link comes
// with the sector grid; only its one word and the pool base exist yet.
class CPtrNode {
public:
    uint32_t m_nWord;

    // Slot 0 of the pointer-node pool; node indices count from here.
    static inline CPtrNode* s_PtrNodeBase = nullptr;
};

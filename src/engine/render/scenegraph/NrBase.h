#pragma once
// interim(engine/render): the common scene-graph object header ahead of the
// frame hierarchy's own version; only the fields the texture dictionary needs.
#include <cstdint>

struct NrBase {
    uint8_t m_type = 0;     // 1 clump, 2 atomic, 3 geometry, 4 frame, 5 world, 6 camera, 7 light, 8 texture dictionary
    uint8_t m_subType = 0;
    uint16_t m_flags = 0;
};

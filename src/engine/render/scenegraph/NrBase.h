#pragma once
// The header every scene-graph object begins with: its kind and a few
// private flags. Objects are deleted through it (a frame owns one attached
// object of any kind).
#include <cstdint>

enum NrObjectType : uint8_t {
    NRTYPE_CLUMP = 1,
    NRTYPE_ATOMIC = 2,
    NRTYPE_GEOMETRY = 3,
    NRTYPE_FRAME = 4,
    NRTYPE_WORLD = 5,
    NRTYPE_CAMERA = 6,
    NRTYPE_LIGHT = 7,
    NRTYPE_TEXDICTIONARY = 8,
    NRTYPE_BARE = 9,  // a bare header, and what its destructor leaves behind
};

struct NrBase {
    NrBase() = default;
    NrBase(const NrBase&) = default;
    NrBase& operator=(const NrBase&) = default;
    virtual ~NrBase() { m_type = NRTYPE_BARE; }

    uint8_t m_type = NRTYPE_BARE;  // NrObjectType
    uint8_t m_subType = 0;
    uint16_t m_flags = 0;  // private flags; bit 0 is the clump's fresh-clone mark
};

#pragma once
// interim(engine/render): the clump list of a model chunk. Until the scene
// graph reads clumps, a clump is known by its root frame name only: the chunk's
// first body word points at that name.
#include <cstdint>

#include "base/RelocatableChunk.h"

struct CClump {
    char frameName[24] = {};
};

// A copy of the first clump of a fixed-up model chunk; null when the chunk
// does not hold one.
CClump* CClumpList_CloneFirst(const base::cRelocatableChunk& chunk);
void CClump_Destroy(CClump* clump);

#pragma once
// interim(engine/render): the clump list of a model chunk. Until model files
// are read, a clump is known by its root frame name only: the chunk's first
// body word points at that name, and the copy is a clump whose root frame
// carries it.
#include <cstdint>

#include "base/RelocatableChunk.h"
#include "engine/render/scenegraph/Clump.h"

// A copy of the first clump of a fixed-up model chunk; null when the chunk
// does not hold one.
CClump* CClumpList_CloneFirst(const base::cRelocatableChunk& chunk);
// CClump::Destroy; ignores null.
void CClump_Destroy(CClump* clump);

#pragma once
// interim(engine/render): the clump list of a model chunk. Until the scene
// graph reads clumps, a clump is known by its root frame name only: the chunk's
// first body word points at that name. A clump made in code may list the
// atomics it holds (not owned).
#include <cstdint>

#include "base/RelocatableChunk.h"
#include "engine/render/scenegraph/NrBase.h"

class CAtomic;

struct CClump : NrBase {
    CClump() { m_type = 1; }

    static constexpr int kMaxAtomics = 8;
    char frameName[24] = {};
    CAtomic* m_pAtomics[kMaxAtomics] = {};
    int m_numAtomics = 0;
    // interim(engine/render): the clump alpha the visibility plug-ins keep.
    int m_alpha = 255;
    // interim(engine/render): records the draw through InterimTraceDraw.
    void Render(bool, bool);
};

// A copy of the first clump of a fixed-up model chunk; null when the chunk
// does not hold one.
CClump* CClumpList_CloneFirst(const base::cRelocatableChunk& chunk);
void CClump_Destroy(CClump* clump);

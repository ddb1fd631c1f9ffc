#pragma once
// The vertex stage of the software backend as free functions, so the
// vector forms can be held against the one-vertex form directly.
#include <cstdint>

#include "host/gx/sw/SwBackend.h"

namespace gx {

// Transform, lighting, texture coordinates and fog of count vertices from
// in to out (clip and vary[0, d.numVary) written). path 0: one vertex at a
// time; 1: four at a time where they share a position matrix; 2: also eight
// at a time where the processor has 256-bit vectors; 3: also the lights
// sixteen at a time where it has 512-bit ones. Every path gives the same
// bits.
void TransformVertices(const DrawState& d, const GXContext& ctx, const Vertex* in, XVertex* out, uint32_t count,
                       int path);

}  // namespace gx

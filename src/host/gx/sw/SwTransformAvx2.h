#pragma once
// Vertex transform and lighting eight vertices a step on 256-bit vectors,
// used where the processor has them (WideVectorsOn). Each lane does the
// operations of the one-vertex form in the same order, so the same bits.
#include <cstdint>

#include "host/gx/sw/SwBackend.h"

namespace gx {

// Groups of eight vertices one call takes at most.
constexpr int kWideGroups = 8;

// Clip coordinates and colour channels of groups × 8 vertices from v to o,
// group g using position matrix pn[g] for all its eight. e gets the
// eye-space positions, e[r][vertex]. lights: whether an enabled channel has
// lights (else the normals are not read). use512: the lights sixteen
// vertices a step on 512-bit vectors (only where Vectors512On()). Only
// after WideVectorsOn() answered true.
void TransformLitWide(const DrawState& d, const GXContext& ctx, const Vertex* v, const uint32_t* pn, int groups,
                      bool lights, bool use512, XVertex* o, float (*e)[8 * kWideGroups]);

}  // namespace gx

#pragma once
// Small triangles (a few pixels across, the bulk of a scene's geometry) are
// shaded here whole: the per-draw constants are set up once per band, the
// per-triangle ones once per triangle, and each row costs its covered
// columns (edge functions on vectors), the row's start values (the same
// v0 + dx·px + dy·py as a span's, four planes at a time) and its groups of
// four; a row's last one or two pixels share a group with another row's
// (each lane has its own row's start values). Every value is computed by
// the same operations as in FastSpan's vector loop, so the pixels are those
// of the general loop.
#include <cstdint>

#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwSmallAvx2.h"

#ifdef __SSE2__
#include <emmintrin.h>

namespace gx {

// What a band needs to shade its small triangles: the draw, its frame
// buffer and rows, and the draw's texture and combiner constants.
struct SmallDraw {
    const DrawState* d;
    uint32_t* color;
    uint32_t* depth;
    int rowLo, rowHi;  // this band's rows
    __m128i alphaOne, dstAlphaOne;
    SmallShadeDraw k;  // texture and combiner constants
    bool wide;         // two groups at a time on 256-bit vectors
    bool wide512;      // four at a time on 512-bit vectors
};

using SmallFn = bool (*)(const SmallDraw&, const Tri&);

// The small-triangle function for the draw's state, or null where it has
// none (the spans take those draws); it answers false for a triangle it
// does not take (too wide, or edges beyond 32 bits).
SmallFn PickSmall(const DrawState& d);

// Sets sd up for draw d in rows rowLo-rowHi of the frame buffer.
void InitSmallDraw(const DrawState& d, uint32_t* color, uint32_t* depth, int rowLo, int rowHi, SmallDraw& sd);

}  // namespace gx
#endif

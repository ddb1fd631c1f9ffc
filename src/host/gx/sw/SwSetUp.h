#pragma once
// Projection and triangle set-up of the software backend as free
// functions: independent triangles project each vertex once, a chunk of
// vertices at a time (eight at a time on 256-bit vectors where the
// processor has them), with the bits of the one-vertex form.
#include <cstdint>
#include <vector>

#include "host/gx/sw/SwBackend.h"

namespace gx {

// What projection reads of the draw state.
struct ViewParams {
    float vp[6];  // viewport: x, y, width, height, near, far
    float zScale, zOffset;
    bool persp;
    int nv;  // varyings
};

// Flags of a projected vertex.
enum : uint8_t {
    kOutside = 1,       // outside a clip plane (the triangle needs clipping)
    kProjectFailed = 2  // w not positive, or x or y not finite
};

// One vertex to screen space; false (o partly written) where w is not
// positive or x or y is not finite.
bool ProjectVertex(const ViewParams& p, const XVertex& in, SVertex& o);

// n vertices: o[i], the vertex's position in 1/16 pixels (X, Y) and its
// flags (X and Y only where the flags are 0). wide: eight at a time where
// the processor can.
void ProjectVertices(const ViewParams& p, const XVertex* in, int n, SVertex* o, int64_t* X, int64_t* Y,
                     uint8_t* flags, bool wide);

// Eight vertices (SwSetUpAvx2.cpp, only after WideVectorsOn()): o, flags,
// and X and Y where they fit 32 bits; answers the lanes (bit k: vertex k)
// whose X and Y are left to the caller.
int ProjectWide8(const ViewParams& p, const XVertex* in, SVertex* o, int64_t* X, int64_t* Y, uint8_t* flags);

// SetUpPlanes four values at a time, with the bits of the one-at-a-time
// form (SwSetUpAvx2.cpp, only after WideVectorsOn()). May write the planes
// after 1/w's up to the next multiple of four within t.pl.
void SetUpPlanesWide(const SVertex* const v[3], int nv, double dx1, double dy1, double dx2, double dy2, double inv,
                     Tri& t);

}  // namespace gx

#pragma once
// One span of a triangle's row as the pixel loops take it, and the loops'
// common signature.
#include <cstdint>

#include "host/gx/sw/SwBackend.h"

namespace gx {

struct Span {
    const Tri* tri;
    int y, x0, x1;
    float vary[kMaxVary + 1];
    double z;
    uint32_t* color;  // row start
    uint32_t* depth;
};

using SpanFn = void (*)(const DrawState&, Span&);

}  // namespace gx

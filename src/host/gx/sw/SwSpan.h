#pragma once
// One span of a triangle's row as the pixel loops take it, and the loops'
// common signature.
#include <cstdint>

#include "host/gx/sw/SwBackend.h"

namespace gx {

// Working values a span loop keeps from one span to the next: what it
// works out once per draw (keyed by draw) and once per triangle (keyed by
// tri). The filler clears both keys at each draw's start, as a draw state
// may come back at the same address with other contents.
struct alignas(64) SpanScratch {
    const DrawState* draw = nullptr;
    const Tri* tri = nullptr;
    alignas(64) unsigned char bytes[1024];
};

struct Span {
    const Tri* tri;
    SpanScratch* scratch;
    int y, x0, x1;
    float vary[kMaxVary + 1];
    double z;
    uint32_t* color;  // row start
    uint32_t* depth;
};

using SpanFn = void (*)(const DrawState&, Span&);

}  // namespace gx

#pragma once
// Shading of two groups of four small-triangle pixels at once on 256-bit
// vectors, where the processor has them. Each lane takes the same float
// and integer operations, in the same order, as in the four-pixel form
// (SmallTriangle's shade), so the colours have the same bits.
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>

namespace gx {

// The draw's texture and combiner constants, and a triangle's per-pixel
// steps (every lane of each vector holds the same value).
struct SmallShadeDraw {
    __m128i sel[4];
    __m128 ftw, fth, scaleU, scaleV;
    __m128i wMask, hMask, twShift;
    const uint32_t* tpx;
    bool modulateAll;
};

struct SmallShadeConst {
    __m128 dr[4], dS, dT, diw;
    const SmallShadeDraw* draw;
};

// Inputs of one group of four lanes: colour r, g, b, a, s, t and 1/w start
// values, and the lanes' offsets along their rows.
struct SmallShadeIn {
    __m128 v[8];
};

// Whether SmallShade8 may run (the processor has 256-bit integer vectors).
bool SmallShade8On();

// Colours before blending of groups a and b, as the four-pixel form gives
// them: out[0], out[1] a's pixels 0-1 and 2-3, out[2], out[3] b's.
// kTex: 0 none, 1 nearest, 2 bilinear.
template <int kTex, bool kPersp>
void SmallShade8(const SmallShadeConst& k, const SmallShadeIn& a, const SmallShadeIn& b, __m128i out[4]);

}  // namespace gx
#endif

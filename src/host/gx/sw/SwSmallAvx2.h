#pragma once
// Shading of groups of four small-triangle pixels, two at once on 256-bit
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

// Inputs of one group of four lanes: the start values (colour r, g, b, a;
// s, t, 1/w) of the row of lanes 0-1 (A) and of lanes 2-3 (B, the same row
// for a group of one row), and the lanes' offsets along their rows.
struct SmallShadeIn {
    __m128 csA, csB, qsA, qsB, fk;
};

// Whether SmallShadeN may take 256-bit vectors (the processor has them and
// the host switch leaves them on).
bool SmallShade8On();

// Whether SmallShade16N may run: 512-bit vectors as well (AVX-512 F, BW),
// and their host switch on.
bool SmallShade16On();

// Colours before blending of groups in[0..n-1], as the four-pixel form
// gives them: out[2i], out[2i + 1] group i's pixels 0-1 and 2-3.
// kTex: 0 none, 1 nearest, 2 bilinear.
template <int kTex, bool kPersp>
void SmallShadeN(const SmallShadeConst& k, const SmallShadeIn* in, int n, __m128i* out);

// The same, four groups at a time on 512-bit vectors (SwSmallAvx512.cpp):
// only where SmallShade16On.
template <int kTex, bool kPersp>
void SmallShade16N(const SmallShadeConst& k, const SmallShadeIn* in, int n, __m128i* out);

}  // namespace gx

// Explicit instances of SmallShadeN or SmallShade16N (fn) for every texture
// kind and projection, in the files that define them.
#define GX_SMALL_SHADE_INSTANCES(fn)                                                        \
    template void fn<0, false>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*); \
    template void fn<0, true>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*);  \
    template void fn<1, false>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*); \
    template void fn<1, true>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*);  \
    template void fn<2, false>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*); \
    template void fn<2, true>(const SmallShadeConst&, const SmallShadeIn*, int, __m128i*)
#endif

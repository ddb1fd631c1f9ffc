// Two groups of four small-triangle pixels shaded at once. Only the
// functions between the target pragmas use 256-bit instructions, and they
// run only after the processor check (SmallShade8On); the one header
// included in that region (SwVec8.h) holds file-local helpers meant for it
// alone.
#include "host/gx/sw/SwSmallAvx2.h"

#include "host/gx/sw/SwSpanAvx2.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Turns the start values and per-column steps of small-triangle rows into colours before blending,
// held as 16-bit channels. SmallShadeN walks the groups in pairs, and Shade8 takes each pair
// through interpolation, the perspective divide, texel loads and the combiner. Neither coverage
// nor depth is tested here, so every lane gets a colour, wanted or not. No state is kept between
// calls. Where GX_SMALL_WIDE is not defined, both checks answer false and stubs that write zeros
// keep the program linking.
#define GX_SMALL_WIDE 1
#endif

namespace gx {

#ifdef __SSE2__
// Stands ahead of the AVX2 region so that the check itself can run on a processor without those
// instructions.
bool SmallShade8On() {
#ifdef GX_SMALL_WIDE
    return WideVectorsOn();
#else
    return false;
#endif
}

bool SmallShade16On() {
#ifdef GX_SMALL_WIDE
    // Both checks are needed: SmallShade16N hands a remainder of one or two groups to SmallShadeN,
    // which uses 256-bit vectors.
    return WideVectorsOn() && Vectors512On();
#else
    return false;
#endif
}
#endif

#ifdef GX_SMALL_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

}  // namespace gx
#include "host/gx/sw/SwVec8.h"
namespace gx {
namespace {

// Group a in the low 128 bits, b in the high.
inline F Both(__m128 a, __m128 b) { return _mm256_set_m128(b, a); }
inline F Same(__m128 a) { return _mm256_set_m128(a, a); }
inline V SameI(__m128i a) { return _mm256_set_m128i(a, a); }

// Groups a and b, their colours to out[0-3]: a's pixels 0-1 and 2-3, then b's.
template <int kTex, bool kPersp>
__attribute__((always_inline)) inline void Shade8(const SmallShadeConst& c, const SmallShadeDraw& k, const SmallShadeIn& a,
                                                  const SmallShadeIn& b, __m128i* out) {
    // Start values per lane: channel ch of row A in lanes 0-1, of row B in 2-3.
    const F csA = Both(a.csA, b.csA), csB = Both(a.csB, b.csB);
    const F qsA = Both(a.qsA, b.qsA), qsB = Both(a.qsB, b.qsB);
    // Each shuffle repeats one channel of A twice and the same channel of B twice within each
    // 128-bit half: 0x55 gives A.g, A.g, B.g, B.g. Entries 4, 5 and 6 are s, t and 1/w.
    const F start[7] = {_mm256_shuffle_ps(csA, csB, 0x00), _mm256_shuffle_ps(csA, csB, 0x55),
                        _mm256_shuffle_ps(csA, csB, 0xAA), _mm256_shuffle_ps(csA, csB, 0xFF),
                        _mm256_shuffle_ps(qsA, qsB, 0x00), _mm256_shuffle_ps(qsA, qsB, 0x55),
                        _mm256_shuffle_ps(qsA, qsB, 0xAA)};
    const F fk = Both(a.fk, b.fk);
    F w = _mm256_set1_ps(1.0f);
    // 1/w is what runs linearly across the screen, so it is stepped first and then inverted; one
    // divide serves the colours and both coordinates.
    if (kPersp) w = _mm256_div_ps(w, _mm256_add_ps(start[6], _mm256_mul_ps(Same(c.diw), fk)));
    auto ras = [&](int ch) {
        F v = _mm256_add_ps(start[ch], _mm256_mul_ps(Same(c.dr[ch]), fk));
        if (kPersp) v = _mm256_mul_ps(v, w);
        return ToByte8(_mm256_add_ps(v, _mm256_set1_ps(0.5f)));
    };
    V rasLo, rasHi;
    Interleave(ras(0), ras(1), ras(2), ras(3), rasLo, rasHi);
    V texLo = _mm256_setzero_si256(), texHi = _mm256_setzero_si256();
    if constexpr (kTex != 0) {
        F ss = _mm256_add_ps(start[4], _mm256_mul_ps(Same(c.dS), fk));
        F tt = _mm256_add_ps(start[5], _mm256_mul_ps(Same(c.dT), fk));
        if (kPersp) ss = _mm256_mul_ps(ss, w), tt = _mm256_mul_ps(tt, w);
        const V wMask = SameI(k.wMask), hMask = SameI(k.hMask);
        alignas(32) uint32_t idx[4][8];
        if constexpr (kTex == 1) {
            // The limits lie inside the 32-bit range, beyond which the conversion to integers
            // would give 0x80000000. The maximum returns its second operand for a NaN, so a NaN
            // becomes the lower limit.
            const F lo2 = _mm256_set1_ps(-2.0e9f), hi2 = _mm256_set1_ps(2.0e9f);
            const V xi = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(ss, Same(k.ftw)), lo2), hi2));
            // The masks wrap coordinates, negative ones too: with a mask of 63, column -1 becomes
            // 63 and column 70 becomes 6.
            const V yi = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(tt, Same(k.fth)), lo2), hi2));
            _mm256_store_si256(reinterpret_cast<V*>(idx[0]),
                               _mm256_add_epi32(_mm256_sll_epi32(_mm256_and_si256(yi, hMask), k.twShift),
                                                _mm256_and_si256(xi, wMask)));
            Gather(k.tpx, idx[0], texLo, texHi);
        } else {
            const F lim = _mm256_set1_ps(1.0e9f), nlim = _mm256_set1_ps(-1.0e9f);
            const F k128 = _mm256_set1_ps(128.0f);
            // Coordinates are in 1/256 texel, and subtracting 128 measures from texel centres. A
            // scaled 576 (2.25 texels) becomes 448: left texel 1, weight 192 of 256 for texel 2.
            const F u = _mm256_sub_ps(_mm256_mul_ps(ss, Same(k.scaleU)), k128);
            const F v = _mm256_sub_ps(_mm256_mul_ps(tt, Same(k.scaleV)), k128);
            const V iu = Floor8(_mm256_min_ps(_mm256_max_ps(u, nlim), lim));
            const V iv = Floor8(_mm256_min_ps(_mm256_max_ps(v, nlim), lim));
            const V one = _mm256_set1_epi32(1), m255 = _mm256_set1_epi32(255);
            // The arithmetic shift rounds down, which keeps the fraction positive: -64 gives texel
            // -1 with fraction 192.
            const V ux = _mm256_srai_epi32(iu, 8);
            const V xa = _mm256_and_si256(ux, wMask), xb = _mm256_and_si256(_mm256_add_epi32(ux, one), wMask);
            const V y0 = _mm256_srai_epi32(iv, 8);
            const V ya = _mm256_sll_epi32(_mm256_and_si256(y0, hMask), k.twShift);
            const V yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), hMask), k.twShift);
            V fvLo, fvHi, fuLo, fuHi;
            Spread(_mm256_and_si256(iv, m255), fvLo, fvHi);
            Spread(_mm256_and_si256(iu, m255), fuLo, fuHi);
            _mm256_store_si256(reinterpret_cast<V*>(idx[0]), _mm256_add_epi32(ya, xa));
            _mm256_store_si256(reinterpret_cast<V*>(idx[2]), _mm256_add_epi32(yb, xa));
            V c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
            // A pair load reads a texel and the one after it in memory, which is the right
            // neighbour only short of the last column. If any of the eight lanes is on that
            // column, its neighbour wraps to column 0, so all lanes take four separate loads. A
            // texture one texel wide has a mask of 0 and always goes that way.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xa, wMask)) == 0) {
                GatherPairs(k.tpx, idx[0], c00l, c10l, c00h, c10h);
                GatherPairs(k.tpx, idx[2], c01l, c11l, c01h, c11h);
            } else {
                _mm256_store_si256(reinterpret_cast<V*>(idx[1]), _mm256_add_epi32(ya, xb));
                _mm256_store_si256(reinterpret_cast<V*>(idx[3]), _mm256_add_epi32(yb, xb));
                Gather(k.tpx, idx[0], c00l, c00h);
                Gather(k.tpx, idx[1], c10l, c10h);
                Gather(k.tpx, idx[2], c01l, c01h);
                Gather(k.tpx, idx[3], c11l, c11h);
            }
            // Across each row first, then between the rows; every step rounds, so another order
            // could change the low bit.
            texLo = Lerp16(Lerp16(c00l, c10l, fuLo), Lerp16(c01l, c11l, fuLo), fvLo);
            texHi = Lerp16(Lerp16(c00h, c10h, fuHi), Lerp16(c01h, c11h, fuHi), fvHi);
        }
    }
    auto combine = [&](V r, V tx16) {
        // The operands are not interchangeable, as the second is scaled by c + (c >> 7): 100 by
        // 200 gives 79, but 200 by 100 gives 78.
        if (k.modulateAll) return Modulate16(tx16, r);
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(SameI(k.sel[0]), r), _mm256_and_si256(SameI(k.sel[1]), tx16)),
            _mm256_or_si256(_mm256_and_si256(SameI(k.sel[2]), Modulate16(tx16, r)),
                            _mm256_and_si256(SameI(k.sel[3]), Modulate16(r, tx16))));
    };
    const V cLo = combine(rasLo, texLo), cHi = combine(rasHi, texHi);
    // Unpacking works within 128-bit halves, so cLo holds pixels 0-1 of both groups and cHi pixels
    // 2-3; the halves are stored alternately to put each group's pixels together.
    _mm_store_si128(out, _mm256_castsi256_si128(cLo));
    _mm_store_si128(out + 1, _mm256_castsi256_si128(cHi));
    _mm_store_si128(out + 2, _mm256_extracti128_si256(cLo, 1));
    _mm_store_si128(out + 3, _mm256_extracti128_si256(cHi, 1));
}

}  // namespace

// The groups two at a time, independent of each other, so one pair's
// divide and texel loads overlap the next's; an odd last group is shaded
// beside a copy of itself (lanes do not mix).
template <int kTex, bool kPersp>
void SmallShadeN(const SmallShadeConst& c, const SmallShadeIn* in, int n, __m128i* out) {
    const SmallShadeDraw& k = *c.draw;
    int i = 0;
    for (; i + 1 < n; i += 2) Shade8<kTex, kPersp>(c, k, in[i], in[i + 1], out + 2 * i);
    if (i < n) {
        // Shade8 writes four vectors, but only two are left in out for an odd last group. With n =
        // 5, group 4 fills out[8] and out[9], and the copy's colours are dropped.
        alignas(16) __m128i tmp[4];
        Shade8<kTex, kPersp>(c, k, in[i], in[i], tmp);
        out[2 * i] = tmp[0], out[2 * i + 1] = tmp[1];
    }
}

// The header only declares the template, so calls from other files link against these instances.
GX_SMALL_SHADE_INSTANCES(SmallShadeN);

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
#ifdef __SSE2__
// Never called without the instructions (SmallShade8On is false).
template <int kTex, bool kPersp>
void SmallShadeN(const SmallShadeConst&, const SmallShadeIn*, int n, __m128i* out) {
    for (int i = 0; i < 2 * n; ++i) out[i] = _mm_setzero_si128();
}
GX_SMALL_SHADE_INSTANCES(SmallShadeN);
// SwSmallAvx512.cpp compiles its definition under the same processor condition as GX_SMALL_WIDE,
// so just one of the two exists in a build.
template <int kTex, bool kPersp>
void SmallShade16N(const SmallShadeConst&, const SmallShadeIn*, int n, __m128i* out) {
    for (int i = 0; i < 2 * n; ++i) out[i] = _mm_setzero_si128();
}
GX_SMALL_SHADE_INSTANCES(SmallShade16N);
#endif
#endif

}  // namespace gx

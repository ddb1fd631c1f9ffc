// Four groups of four small-triangle pixels shaded at once on 512-bit
// vectors (AVX-512 F, BW). Each lane takes the same float and integer
// operations, in the same order, as in the four-pixel form, so the same
// bits. The whole file is compiled for those instructions and runs only
// after the processor check (SmallShade16On); it defines nothing from a
// shared header, so no inline function the rest of the program uses gets
// compiled for them.
#include "host/gx/sw/SwSmallAvx2.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif
// The compiler's own 512-bit intrinsics start from undefined registers,
// which it then warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace gx {

namespace {

using V = __m512i;
using F = __m512;

// Groups a-d, one per 128-bit quarter.
inline F Four(__m128 a, __m128 b, __m128 c, __m128 d) {
    return _mm512_insertf32x4(_mm512_insertf32x4(_mm512_insertf32x4(_mm512_castps128_ps512(a), b, 1), c, 2), d, 3);
}
inline F All(__m128 a) { return Four(a, a, a, a); }
inline V AllI(__m128i a) { return _mm512_broadcast_i32x4(a); }

inline V Lerp16(V a, V b, V f) {
    const V g = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
    const V v = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, g), _mm512_mullo_epi16(b, f)),
                                 _mm512_set1_epi16(128));
    return _mm512_srli_epi16(v, 8);
}

inline V Modulate16(V b, V c) {
    const V cc = _mm512_add_epi16(c, _mm512_srli_epi16(c, 7));
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(b, cc), _mm512_set1_epi16(128)), 8);
}

inline V ToByte16(F f) {
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(f, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

// Truncation and a correction, as the four-pixel form floors.
inline V Floor16(F f) {
    const V i = _mm512_cvttps_epi32(f);
    const __mmask16 over = _mm512_cmp_ps_mask(_mm512_cvtepi32_ps(i), f, _CMP_GT_OQ);
    return _mm512_mask_sub_epi32(i, over, i, _mm512_set1_epi32(1));
}

// Per 128-bit quarter, as Spread and Interleave of the four-pixel form.
inline void Spread(V v, V& lo, V& hi) {
    const V p = _mm512_packs_epi32(v, v);
    const V d = _mm512_unpacklo_epi16(p, p);
    lo = _mm512_unpacklo_epi32(d, d);
    hi = _mm512_unpackhi_epi32(d, d);
}

inline void Interleave(V r, V g, V b, V a, V& lo, V& hi) {
    const V rg = _mm512_packs_epi32(r, g), ba = _mm512_packs_epi32(b, a);
    const V t0 = _mm512_unpacklo_epi16(rg, ba), t1 = _mm512_unpackhi_epi16(rg, ba);
    lo = _mm512_unpacklo_epi16(t0, t1);
    hi = _mm512_unpackhi_epi16(t0, t1);
}

inline void Gather(const uint32_t* px, V i, V& lo, V& hi) {
    const V v = _mm512_i32gather_epi32(i, px, 4);
    lo = _mm512_unpacklo_epi8(v, _mm512_setzero_si512());
    hi = _mm512_unpackhi_epi8(v, _mm512_setzero_si512());
}

// Texels i[k] and i[k] + 1: left ones in a, right ones in b.
inline void GatherPairs(const uint32_t* px, const uint32_t* i, V& aLo, V& bLo, V& aHi, V& bHi) {
    auto two = [&](int k) {  // pairs of lane k of each group
        auto pair = [&](int j) {
            long long v;
            __builtin_memcpy(&v, px + i[j], 8);
            return v;
        };
        return _mm512_cvtepu8_epi16(_mm256_set_epi64x(pair(k + 12), pair(k + 8), pair(k + 4), pair(k)));
    };
    const V p0 = two(0), p1 = two(1), p2 = two(2), p3 = two(3);
    aLo = _mm512_unpacklo_epi64(p0, p1), bLo = _mm512_unpackhi_epi64(p0, p1);
    aHi = _mm512_unpacklo_epi64(p2, p3), bHi = _mm512_unpackhi_epi64(p2, p3);
}

// Groups g[0..3], their colours to out[0-7] (two per group).
template <int kTex, bool kPersp>
void Shade16(const SmallShadeConst& c, const SmallShadeDraw& k, const SmallShadeIn* const g[4], __m128i* out) {
    // Start values per lane: channel ch of row A in lanes 0-1, of row B in 2-3.
    const F csA = Four(g[0]->csA, g[1]->csA, g[2]->csA, g[3]->csA);
    const F csB = Four(g[0]->csB, g[1]->csB, g[2]->csB, g[3]->csB);
    const F qsA = Four(g[0]->qsA, g[1]->qsA, g[2]->qsA, g[3]->qsA);
    const F qsB = Four(g[0]->qsB, g[1]->qsB, g[2]->qsB, g[3]->qsB);
    const F start[7] = {_mm512_shuffle_ps(csA, csB, 0x00), _mm512_shuffle_ps(csA, csB, 0x55),
                        _mm512_shuffle_ps(csA, csB, 0xAA), _mm512_shuffle_ps(csA, csB, 0xFF),
                        _mm512_shuffle_ps(qsA, qsB, 0x00), _mm512_shuffle_ps(qsA, qsB, 0x55),
                        _mm512_shuffle_ps(qsA, qsB, 0xAA)};
    const F fk = Four(g[0]->fk, g[1]->fk, g[2]->fk, g[3]->fk);
    F w = _mm512_set1_ps(1.0f);
    if (kPersp) w = _mm512_div_ps(w, _mm512_add_ps(start[6], _mm512_mul_ps(All(c.diw), fk)));
    auto ras = [&](int ch) {
        F v = _mm512_add_ps(start[ch], _mm512_mul_ps(All(c.dr[ch]), fk));
        if (kPersp) v = _mm512_mul_ps(v, w);
        return ToByte16(_mm512_add_ps(v, _mm512_set1_ps(0.5f)));
    };
    V rasLo, rasHi;
    Interleave(ras(0), ras(1), ras(2), ras(3), rasLo, rasHi);
    V texLo = _mm512_setzero_si512(), texHi = _mm512_setzero_si512();
    if constexpr (kTex != 0) {
        F ss = _mm512_add_ps(start[4], _mm512_mul_ps(All(c.dS), fk));
        F tt = _mm512_add_ps(start[5], _mm512_mul_ps(All(c.dT), fk));
        if (kPersp) ss = _mm512_mul_ps(ss, w), tt = _mm512_mul_ps(tt, w);
        const V wMask = AllI(k.wMask), hMask = AllI(k.hMask);
        if constexpr (kTex == 1) {
            const F lo2 = _mm512_set1_ps(-2.0e9f), hi2 = _mm512_set1_ps(2.0e9f);
            const V xi = Floor16(_mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(ss, All(k.ftw)), lo2), hi2));
            const V yi = Floor16(_mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(tt, All(k.fth)), lo2), hi2));
            Gather(k.tpx,
                   _mm512_add_epi32(_mm512_sll_epi32(_mm512_and_si512(yi, hMask), k.twShift), _mm512_and_si512(xi, wMask)),
                   texLo, texHi);
        } else {
            const F lim = _mm512_set1_ps(1.0e9f), nlim = _mm512_set1_ps(-1.0e9f);
            const F k128 = _mm512_set1_ps(128.0f);
            const F u = _mm512_sub_ps(_mm512_mul_ps(ss, All(k.scaleU)), k128);
            const F v = _mm512_sub_ps(_mm512_mul_ps(tt, All(k.scaleV)), k128);
            const V iu = Floor16(_mm512_min_ps(_mm512_max_ps(u, nlim), lim));
            const V iv = Floor16(_mm512_min_ps(_mm512_max_ps(v, nlim), lim));
            const V one = _mm512_set1_epi32(1), m255 = _mm512_set1_epi32(255);
            const V ux = _mm512_srai_epi32(iu, 8);
            const V xa = _mm512_and_si512(ux, wMask), xb = _mm512_and_si512(_mm512_add_epi32(ux, one), wMask);
            const V y0 = _mm512_srai_epi32(iv, 8);
            const V ya = _mm512_sll_epi32(_mm512_and_si512(y0, hMask), k.twShift);
            const V yb = _mm512_sll_epi32(_mm512_and_si512(_mm512_add_epi32(y0, one), hMask), k.twShift);
            V fvLo, fvHi, fuLo, fuHi;
            Spread(_mm512_and_si512(iv, m255), fvLo, fvHi);
            Spread(_mm512_and_si512(iu, m255), fuLo, fuHi);
            V c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
            if (_mm512_cmpeq_epi32_mask(xa, wMask) == 0) {
                alignas(64) uint32_t idx[2][16];
                _mm512_store_si512(idx[0], _mm512_add_epi32(ya, xa));
                _mm512_store_si512(idx[1], _mm512_add_epi32(yb, xa));
                GatherPairs(k.tpx, idx[0], c00l, c10l, c00h, c10h);
                GatherPairs(k.tpx, idx[1], c01l, c11l, c01h, c11h);
            } else {
                Gather(k.tpx, _mm512_add_epi32(ya, xa), c00l, c00h);
                Gather(k.tpx, _mm512_add_epi32(ya, xb), c10l, c10h);
                Gather(k.tpx, _mm512_add_epi32(yb, xa), c01l, c01h);
                Gather(k.tpx, _mm512_add_epi32(yb, xb), c11l, c11h);
            }
            texLo = Lerp16(Lerp16(c00l, c10l, fuLo), Lerp16(c01l, c11l, fuLo), fvLo);
            texHi = Lerp16(Lerp16(c00h, c10h, fuHi), Lerp16(c01h, c11h, fuHi), fvHi);
        }
    }
    auto combine = [&](V r, V tx16) {
        if (k.modulateAll) return Modulate16(tx16, r);
        return _mm512_or_si512(
            _mm512_or_si512(_mm512_and_si512(AllI(k.sel[0]), r), _mm512_and_si512(AllI(k.sel[1]), tx16)),
            _mm512_or_si512(_mm512_and_si512(AllI(k.sel[2]), Modulate16(tx16, r)),
                            _mm512_and_si512(AllI(k.sel[3]), Modulate16(r, tx16))));
    };
    const V cLo = combine(rasLo, texLo), cHi = combine(rasHi, texHi);
    _mm_store_si128(out + 0, _mm512_castsi512_si128(cLo));
    _mm_store_si128(out + 1, _mm512_castsi512_si128(cHi));
    _mm_store_si128(out + 2, _mm512_extracti32x4_epi32(cLo, 1));
    _mm_store_si128(out + 3, _mm512_extracti32x4_epi32(cHi, 1));
    _mm_store_si128(out + 4, _mm512_extracti32x4_epi32(cLo, 2));
    _mm_store_si128(out + 5, _mm512_extracti32x4_epi32(cHi, 2));
    _mm_store_si128(out + 6, _mm512_extracti32x4_epi32(cLo, 3));
    _mm_store_si128(out + 7, _mm512_extracti32x4_epi32(cHi, 3));
}

}  // namespace

// Four groups at a time; a last three with a copy of the third beside
// them (lanes do not mix), a last one or two on 256-bit vectors.
template <int kTex, bool kPersp>
void SmallShade16N(const SmallShadeConst& c, const SmallShadeIn* in, int n, __m128i* out) {
    const SmallShadeDraw& k = *c.draw;
    int i = 0;
    for (; i + 3 < n; i += 4) {
        const SmallShadeIn* const g[4] = {in + i, in + i + 1, in + i + 2, in + i + 3};
        Shade16<kTex, kPersp>(c, k, g, out + 2 * i);
    }
    if (n - i == 3) {
        const SmallShadeIn* const g[4] = {in + i, in + i + 1, in + i + 2, in + i + 2};
        alignas(16) __m128i tmp[8];
        Shade16<kTex, kPersp>(c, k, g, tmp);
        for (int j = 0; j < 6; ++j) out[2 * i + j] = tmp[j];
    } else if (i < n) {
        SmallShadeN<kTex, kPersp>(c, in + i, n - i, out + 2 * i);
    }
}

GX_SMALL_SHADE_INSTANCES(SmallShade16N);

}  // namespace gx

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

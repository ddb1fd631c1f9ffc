#pragma once
// Four-pixel forms of the fast pixel loops' arithmetic on SSE2 vectors,
// shared by the span loop and the small-triangle loop.
#include <cstdint>

#include "host/gx/GXEnums.h"

#ifdef __SSE2__
#include <emmintrin.h>

namespace gx {

// Four-pixel forms of the fast loop's arithmetic on 16-bit lanes, two pixels
// (r, g, b, a) per register. Every lane stays below 65536, so the results
// are the scalar ones bit for bit.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), _mm_set1_epi16(128));
    return _mm_srli_epi16(v, 8);
}

// Modulate16 split: the factor of c (c + (c >> 7)), then b times it.
inline __m128i ModFactor16(__m128i c) { return _mm_add_epi16(c, _mm_srli_epi16(c, 7)); }

inline __m128i ModulateBy16(__m128i b, __m128i cc) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, cc), _mm_set1_epi16(128)), 8);
}

inline __m128i Modulate16(__m128i b, __m128i c) { return ModulateBy16(b, ModFactor16(c)); }

// ToByte of four floats.
inline __m128i ToByte4(__m128 f) {
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

// floor of four floats already within ±2^31.
inline __m128i Floor4(__m128 f) {
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), f)));
}

// Per-pixel 32-bit values (v0 v1 v2 v3) spread over the four lanes of their
// pixel: lo has pixels 0 and 1, hi pixels 2 and 3.
inline void Spread(__m128i v, __m128i& lo, __m128i& hi) {
    const __m128i p = _mm_packs_epi32(v, v);
    const __m128i d = _mm_unpacklo_epi16(p, p);
    lo = _mm_unpacklo_epi32(d, d);
    hi = _mm_unpackhi_epi32(d, d);
}

// Four channel vectors (each the four pixels' values) to pixel-major lanes.
inline void Interleave(__m128i r, __m128i g, __m128i b, __m128i a, __m128i& lo, __m128i& hi) {
    const __m128i rg = _mm_packs_epi32(r, g), ba = _mm_packs_epi32(b, a);
    const __m128i t0 = _mm_unpacklo_epi16(rg, ba), t1 = _mm_unpackhi_epi16(rg, ba);
    lo = _mm_unpacklo_epi16(t0, t1);
    hi = _mm_unpackhi_epi16(t0, t1);
}

inline void Gather(const uint32_t* px, const uint32_t* i, __m128i& lo, __m128i& hi) {
    const __m128i v = _mm_set_epi32(static_cast<int>(px[i[3]]), static_cast<int>(px[i[2]]),
                                    static_cast<int>(px[i[1]]), static_cast<int>(px[i[0]]));
    lo = _mm_unpacklo_epi8(v, _mm_setzero_si128());
    hi = _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

// Texels i[k] and i[k] + 1 of four pixels: left ones in a, right ones in b.
inline void GatherPairs(const uint32_t* px, const uint32_t* i, __m128i& aLo, __m128i& bLo, __m128i& aHi,
                        __m128i& bHi) {
    const __m128i z = _mm_setzero_si128();
    auto pair = [&](uint32_t k) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + k)), z);
    };
    const __m128i p0 = pair(i[0]), p1 = pair(i[1]), p2 = pair(i[2]), p3 = pair(i[3]);
    aLo = _mm_unpacklo_epi64(p0, p1), bLo = _mm_unpackhi_epi64(p0, p1);
    aHi = _mm_unpacklo_epi64(p2, p3), bHi = _mm_unpackhi_epi64(p2, p3);
}

// Bilinear rows of four pixels from their fixed-point coordinates iv (8
// fraction bits): the two rows' texel offsets and the spread weights.
inline void RowOf(__m128i iv, __m128i hMask, __m128i twShift, __m128i& ya, __m128i& yb, __m128i& fvLo,
                  __m128i& fvHi) {
    const __m128i y0 = _mm_srai_epi32(iv, 8);
    ya = _mm_sll_epi32(_mm_and_si128(y0, hMask), twShift);
    yb = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(y0, _mm_set1_epi32(1)), hMask), twShift);
    Spread(_mm_and_si128(iv, _mm_set1_epi32(255)), fvLo, fvHi);
}

inline __m128i Select(__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

// DepthValue of two doubles, in the low two 32-bit lanes.
inline __m128i DepthValue2(__m128d z) {
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(z, _mm_setzero_pd()), _mm_set1_pd(16777215.0)));
}

// DepthPass per lane (depths below 2^24, so signed compares serve).
inline __m128i DepthPass4(uint8_t func, __m128i z, __m128i stored) {
    const __m128i ones = _mm_set1_epi32(-1);
    switch (func) {
        case GX_NEVER: return _mm_setzero_si128();
        case GX_LESS: return _mm_cmplt_epi32(z, stored);
        case GX_EQUAL: return _mm_cmpeq_epi32(z, stored);
        case GX_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(z, stored), ones);
        case GX_GREATER: return _mm_cmpgt_epi32(z, stored);
        case GX_NEQUAL: return _mm_xor_si128(_mm_cmpeq_epi32(z, stored), ones);
        case GX_GEQUAL: return _mm_xor_si128(_mm_cmplt_epi32(z, stored), ones);
        default: return ones;
    }
}

// (s·a + d·(255 - a) + 127) / 255 per lane, a the pixel's source alpha;
// v / 255 = ((v + 1) · 257) >> 16 for v below 65535.
inline __m128i Blend16(__m128i s, __m128i dst) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i v =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(dst, ia)), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(v, _mm_set1_epi16(257));
}

// A texture row fixed for a whole span (bilinear, affine, t constant along
// it): the start of each of its two rows and their weights.
struct RowConst4 {
    const uint32_t* rowA;
    const uint32_t* rowB;
    __m128i fvLo, fvHi;
};

// Texels of four pixels at texture coordinates (ss, tt) from a repeat-wrapped
// power-of-two texture tpx (width masks, height masks, log2 width), as
// 16-bit lanes (lo: pixels 0-1, hi: 2-3). kTex 1 nearest (ftw, fth the size
// as floats), 2 bilinear (scaleU, scaleV the size times 256); rc, for
// kRowConst only, the span's fixed rows.
template <int kTex, bool kRowConst = false>
[[gnu::always_inline]] inline void SampleTex4(const uint32_t* tpx, __m128 ftw, __m128 fth, __m128 scaleU,
                                              __m128 scaleV, __m128i wMask, __m128i hMask, __m128i twShift,
                                              __m128 ss, __m128 tt, const RowConst4* rc, __m128i& texLo,
                                              __m128i& texHi) {
    alignas(16) uint32_t idx[4][4];
    if constexpr (kTex == 1) {
        const __m128 lo = _mm_set1_ps(-2.0e9f), hi = _mm_set1_ps(2.0e9f);
        const __m128i xi = Floor4(_mm_min_ps(_mm_max_ps(_mm_mul_ps(ss, ftw), lo), hi));
        const __m128i yi = Floor4(_mm_min_ps(_mm_max_ps(_mm_mul_ps(tt, fth), lo), hi));
        _mm_store_si128(reinterpret_cast<__m128i*>(idx[0]),
                        _mm_add_epi32(_mm_sll_epi32(_mm_and_si128(yi, hMask), twShift), _mm_and_si128(xi, wMask)));
        Gather(tpx, idx[0], texLo, texHi);
    } else {
        const __m128 lim = _mm_set1_ps(1.0e9f), nlim = _mm_set1_ps(-1.0e9f);
        const __m128 k128 = _mm_set1_ps(128.0f);
        const __m128 u = _mm_sub_ps(_mm_mul_ps(ss, scaleU), k128);
        const __m128i iu = Floor4(_mm_min_ps(_mm_max_ps(u, nlim), lim));
        const __m128i one = _mm_set1_epi32(1), m255 = _mm_set1_epi32(255);
        const __m128i ux = _mm_srai_epi32(iu, 8);
        const __m128i xa = _mm_and_si128(ux, wMask), xb = _mm_and_si128(_mm_add_epi32(ux, one), wMask);
        __m128i ya = _mm_setzero_si128(), yb = ya, fvLo, fvHi;
        if constexpr (kRowConst) {
            fvLo = rc->fvLo, fvHi = rc->fvHi;
        } else {
            const __m128 v = _mm_sub_ps(_mm_mul_ps(tt, scaleV), k128);
            RowOf(Floor4(_mm_min_ps(_mm_max_ps(v, nlim), lim)), hMask, twShift, ya, yb, fvLo, fvHi);
        }
        // A constant row: one set of column indices into both rows, whose
        // starts are fixed for the span.
        const uint32_t* rowA = kRowConst ? rc->rowA : tpx;
        const uint32_t* rowB = kRowConst ? rc->rowB : tpx;
        const uint32_t* ia = idx[0];
        const uint32_t* ib = kRowConst ? idx[0] : idx[2];
        if constexpr (kRowConst) {
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[0]), xa);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[0]), _mm_add_epi32(ya, xa));
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[2]), _mm_add_epi32(yb, xa));
        }
        __m128i fuLo, fuHi;
        Spread(_mm_and_si128(iu, m255), fuLo, fuHi);
        __m128i c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(xa, wMask)) == 0) {
            // No pixel on the last column: each row's two texels are neighbours in memory.
            GatherPairs(rowA, ia, c00l, c10l, c00h, c10h);
            GatherPairs(rowB, ib, c01l, c11l, c01h, c11h);
        } else {
            const uint32_t* ja = idx[1];
            const uint32_t* jb = kRowConst ? idx[1] : idx[3];
            if constexpr (kRowConst) {
                _mm_store_si128(reinterpret_cast<__m128i*>(idx[1]), xb);
            } else {
                _mm_store_si128(reinterpret_cast<__m128i*>(idx[1]), _mm_add_epi32(ya, xb));
                _mm_store_si128(reinterpret_cast<__m128i*>(idx[3]), _mm_add_epi32(yb, xb));
            }
            Gather(rowA, ia, c00l, c00h);
            Gather(rowA, ja, c10l, c10h);
            Gather(rowB, ib, c01l, c01h);
            Gather(rowB, jb, c11l, c11h);
        }
        texLo = Lerp16(Lerp16(c00l, c10l, fuLo), Lerp16(c01l, c11l, fuLo), fvLo);
        texHi = Lerp16(Lerp16(c00h, c10h, fuHi), Lerp16(c01h, c11h, fuHi), fvHi);
    }
}

// Texel indices clamped to 0..hi per lane.
inline __m128i ClampIndex4(__m128i v, __m128i hi) {
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
    return Select(_mm_cmpgt_epi32(v, hi), hi, v);
}

// Clamped rows (0 to 1023) times the width in each lane (at most 1024):
// one 16-bit multiply-add per lane, exact.
inline __m128i RowStart4(__m128i rows, __m128i width) { return _mm_madd_epi16(rows, width); }

// SampleTex4 for a clamped texture of any width (wMax, hMax the last
// column and row, tw the width in every lane).
template <int kTex>
[[gnu::always_inline]] inline void SampleClamp4(const uint32_t* tpx, __m128 ftw, __m128 fth, __m128 scaleU,
                                                __m128 scaleV, __m128i wMax, __m128i hMax, __m128i tw, __m128 ss,
                                                __m128 tt, __m128i& texLo, __m128i& texHi) {
    alignas(16) uint32_t idx[4][4];
    if constexpr (kTex == 1) {
        const __m128 lo = _mm_set1_ps(-2.0e9f), hi = _mm_set1_ps(2.0e9f);
        const __m128i xi = ClampIndex4(Floor4(_mm_min_ps(_mm_max_ps(_mm_mul_ps(ss, ftw), lo), hi)), wMax);
        const __m128i yi = ClampIndex4(Floor4(_mm_min_ps(_mm_max_ps(_mm_mul_ps(tt, fth), lo), hi)), hMax);
        _mm_store_si128(reinterpret_cast<__m128i*>(idx[0]), _mm_add_epi32(RowStart4(yi, tw), xi));
        Gather(tpx, idx[0], texLo, texHi);
    } else {
        const __m128 lim = _mm_set1_ps(1.0e9f), nlim = _mm_set1_ps(-1.0e9f);
        const __m128 k128 = _mm_set1_ps(128.0f);
        const __m128i one = _mm_set1_epi32(1), m255 = _mm_set1_epi32(255);
        const __m128i iu = Floor4(_mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(ss, scaleU), k128), nlim), lim));
        const __m128i iv = Floor4(_mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_mul_ps(tt, scaleV), k128), nlim), lim));
        const __m128i ux = _mm_srai_epi32(iu, 8), vy = _mm_srai_epi32(iv, 8);
        const __m128i xa = ClampIndex4(ux, wMax), xb = ClampIndex4(_mm_add_epi32(ux, one), wMax);
        const __m128i ya = RowStart4(ClampIndex4(vy, hMax), tw);
        const __m128i yb = RowStart4(ClampIndex4(_mm_add_epi32(vy, one), hMax), tw);
        __m128i fuLo, fuHi, fvLo, fvHi;
        Spread(_mm_and_si128(iu, m255), fuLo, fuHi);
        Spread(_mm_and_si128(iv, m255), fvLo, fvHi);
        _mm_store_si128(reinterpret_cast<__m128i*>(idx[0]), _mm_add_epi32(ya, xa));
        _mm_store_si128(reinterpret_cast<__m128i*>(idx[2]), _mm_add_epi32(yb, xa));
        __m128i c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(xb, _mm_add_epi32(xa, one))) == 0xFFFF) {
            // Inside the columns: each row's two texels are neighbours in memory.
            GatherPairs(tpx, idx[0], c00l, c10l, c00h, c10h);
            GatherPairs(tpx, idx[2], c01l, c11l, c01h, c11h);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[1]), _mm_add_epi32(ya, xb));
            _mm_store_si128(reinterpret_cast<__m128i*>(idx[3]), _mm_add_epi32(yb, xb));
            Gather(tpx, idx[0], c00l, c00h);
            Gather(tpx, idx[1], c10l, c10h);
            Gather(tpx, idx[2], c01l, c01h);
            Gather(tpx, idx[3], c11l, c11h);
        }
        texLo = Lerp16(Lerp16(c00l, c10l, fuLo), Lerp16(c01l, c11l, fuLo), fvLo);
        texHi = Lerp16(Lerp16(c00h, c10h, fuHi), Lerp16(c01h, c11h, fuHi), fvHi);
    }
}

// The one-stage combiner's colour of four pixels from the rasterized
// colour r and texels tx16: the lane masks sel choose ras, tex, tex·ras or
// ras·tex per component; modulateAll is tex·ras throughout.
[[gnu::always_inline]] inline __m128i Combine4(const __m128i sel[4], bool modulateAll, __m128i r, __m128i tx16) {
    if (modulateAll) return Modulate16(tx16, r);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(sel[0], r), _mm_and_si128(sel[1], tx16)),
                        _mm_or_si128(_mm_and_si128(sel[2], Modulate16(tx16, r)), _mm_and_si128(sel[3], Modulate16(r, tx16))));
}

}  // namespace gx
#endif

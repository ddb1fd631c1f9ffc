#pragma once
// Four-pixel forms of the fast pixel loops' arithmetic on SSE2 vectors,
// shared by the span loop and the small-triangle loop.
#include <cstdint>

#include "platform/gx/GXEnums.h"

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

}  // namespace gx
#endif

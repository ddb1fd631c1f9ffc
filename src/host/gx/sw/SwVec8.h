#pragma once
// Eight-pixel forms of the four-pixel loops' arithmetic (SwVec4.h) on
// 256-bit vectors, each 128-bit half laid out as one four-pixel group, so
// the in-lane packs, unpacks and shuffles give every pixel the bits of the
// four-pixel form. Include it only between a file's
// '#pragma GCC target("avx2")' and its pop, after <immintrin.h>: its
// functions are file-local, compiled for AVX2 in each file that uses them,
// and run only after the processor check.
#include <cstdint>

namespace gx {
namespace {

using V = __m256i;
using F = __m256;

inline V Lerp16(V a, V b, V f) {
    const V g = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
    const V v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)),
                                 _mm256_set1_epi16(128));
    return _mm256_srli_epi16(v, 8);
}

inline V Modulate16(V b, V c) {
    const V cc = _mm256_add_epi16(c, _mm256_srli_epi16(c, 7));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b, cc), _mm256_set1_epi16(128)), 8);
}

inline V ToByte8(F f) {
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Truncation and a correction, as the four-pixel form floors.
inline V Floor8(F f) {
    const V i = _mm256_cvttps_epi32(f);
    return _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), f, _CMP_GT_OQ)));
}

// Per 128-bit half, as Spread and Interleave of the four-pixel form.
inline void Spread(V v, V& lo, V& hi) {
    const V p = _mm256_packs_epi32(v, v);
    const V d = _mm256_unpacklo_epi16(p, p);
    lo = _mm256_unpacklo_epi32(d, d);
    hi = _mm256_unpackhi_epi32(d, d);
}

inline void Interleave(V r, V g, V b, V a, V& lo, V& hi) {
    const V rg = _mm256_packs_epi32(r, g), ba = _mm256_packs_epi32(b, a);
    const V t0 = _mm256_unpacklo_epi16(rg, ba), t1 = _mm256_unpackhi_epi16(rg, ba);
    lo = _mm256_unpacklo_epi16(t0, t1);
    hi = _mm256_unpackhi_epi16(t0, t1);
}

inline void Gather(const uint32_t* px, const uint32_t* i, V& lo, V& hi) {
    const V v = _mm256_setr_epi32(static_cast<int>(px[i[0]]), static_cast<int>(px[i[1]]), static_cast<int>(px[i[2]]),
                                  static_cast<int>(px[i[3]]), static_cast<int>(px[i[4]]), static_cast<int>(px[i[5]]),
                                  static_cast<int>(px[i[6]]), static_cast<int>(px[i[7]]));
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

// Texels i[k] and i[k] + 1: left ones in a, right ones in b.
inline void GatherPairs(const uint32_t* px, const uint32_t* i, V& aLo, V& bLo, V& aHi, V& bHi) {
    auto two = [&](int k) {  // pairs of lane k (group a) and lane k + 4 (group b)
        const __m128i p = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i[k])),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i[k + 4])));
        return _mm256_cvtepu8_epi16(p);
    };
    const V p0 = two(0), p1 = two(1), p2 = two(2), p3 = two(3);
    aLo = _mm256_unpacklo_epi64(p0, p1), bLo = _mm256_unpackhi_epi64(p0, p1);
    aHi = _mm256_unpacklo_epi64(p2, p3), bHi = _mm256_unpackhi_epi64(p2, p3);
}

}  // namespace
}  // namespace gx

/*
 * Mixes a blurred half-size picture into those pixels of a row whose depth is far enough.
 * BlurRowIsFar tells whether a row holds such a pixel, BlurHalveRow makes the half-size rows, and
 * BlurBlendRow enlarges two of them again while mixing them in, so the halved rows must exist
 * before the blend. With fast set and SSE2 present, pixels go four or two at a time; the scalar
 * loops round in the same way, and a change to one form must be made in the other.
 */
#include "host/gx/sw/SwDepthBlur.h"

#include <algorithm>

#include "host/gx/GXState.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gx {

namespace {

// Depth words are compared by their low 24 bits alone; farFrom is not masked, so a limit of
// 0x1000000 or more matches no pixel.
constexpr uint32_t kDepthMask = 0xFFFFFFu;

#ifdef __SSE2__
// Depths at least farFrom as all-ones lanes, by a signed compare against
// farFrom - 1: masked depths and farFrom (at most 2^24 here) fit it.
inline __m128i FarLanes(__m128i depth, __m128i lim) {
    return _mm_cmpgt_epi32(_mm_and_si128(depth, _mm_set1_epi32(int(kDepthMask))), lim);
}

// Two output pixels' rounded averages of the four input pixels in a and b.
inline __m128i HalveTwo(__m128i a, __m128i b) {
    // Widened to 16 bits, four bytes and the rounding 2 reach at most 1022, so no lane overflows.
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z));
    // lo holds pixels 0 and 1 summed down the two rows, hi pixels 2 and 3; this pairing adds 0 to
    // 1 and 2 to 3.
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
}
#endif

}  // namespace

bool BlurRowIsFar(const uint32_t* depth, int w, uint32_t farFrom, bool fast) {
    int x = 0;
#ifdef __SSE2__
    if (fast) {
        // Without this return a huge limit would turn negative as a signed int: 0xFFFFFFFF becomes
        // -2 after the subtraction, and each depth would pass.
        if (farFrom > kDepthMask + 1) return false;  // no depth reaches it
        // A farFrom of 0 gives -1 here, which even depth 0 exceeds, as in the scalar test.
        const __m128i lim = _mm_set1_epi32(int(farFrom) - 1);
        for (; x + 4 <= w; x += 4)
            if (_mm_movemask_epi8(FarLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + x)), lim)) != 0)
                return true;
    }
#endif
    for (; x < w; ++x)
        if ((depth[x] & kDepthMask) >= farFrom) return true;
    return false;
}

void BlurHalveRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int hw, bool fast) {
    int x = 0;
#ifdef __SSE2__
    if (fast) {
        for (; x + 4 <= hw; x += 4) {
            auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
            const __m128i v = _mm_packus_epi16(HalveTwo(load(a + 2 * x), load(b + 2 * x)),
                                               HalveTwo(load(a + 2 * x + 4), load(b + 2 * x + 4)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
        }
    }
#endif
    for (; x < hw; ++x) {
        const uint32_t c[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
        uint32_t v = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            // Starting from 2 rounds halves up: 10, 10, 11 and 11 give 44, and 44 >> 2 is 11.
            uint32_t sum = 2;
            for (uint32_t k : c) sum += (k >> sh) & 255;
            v |= (sum >> 2) << sh;
        }
        out[x] = v;
    }
}

void BlurBlendRow(uint32_t* c, const uint32_t* depth, const uint32_t* r0, const uint32_t* r1, uint32_t wy0,
                  int hw, uint32_t farFrom, uint8_t alpha, bool fast) {
    const uint32_t wy1 = 4 - wy0, keep = 255u - alpha;
    const int w = 2 * hw;
#ifdef __SSE2__
    // Wider rows would overrun vert, so they fall to the scalar loop.
    if (fast && hw <= kEfbWidth / 2) {
        if (farFrom > kDepthMask + 1 || hw <= 0) return;  // no depth reaches it
        // The halved rows blended down once, four 16-bit channels a pixel,
        // with the row's first and last pixels repeated past its ends (the
        // clamp of the bilinear read).
        alignas(16) uint16_t vert[(kEfbWidth / 2 + 3) * 4];
        uint16_t* const v = vert + 4;
        const __m128i z = _mm_setzero_si128();
        const __m128i w0 = _mm_set1_epi16(int16_t(wy0)), w1 = _mm_set1_epi16(int16_t(wy1));
        int j = 0;
        for (; j + 2 <= hw; j += 2) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + j)), z);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + j)), z);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * j),
                             _mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)));
        }
        for (; j < hw; ++j)
            for (int ch = 0; ch < 4; ++ch)
                v[4 * j + ch] = uint16_t(wy0 * ((r0[j] >> (8 * ch)) & 255) + wy1 * ((r1[j] >> (8 * ch)) & 255));
        std::copy(v, v + 4, v - 4);
        std::copy(v + 4 * (hw - 1), v + 4 * hw, v + 4 * hw);

        const __m128i lim = _mm_set1_epi32(int(farFrom) - 1);
        const __m128i kKeep = _mm_set1_epi16(int16_t(keep)), kAlpha = _mm_set1_epi16(alpha);
        const __m128i kAlphaByte = _mm_set1_epi32(int(0xFF000000u));
        for (j = 0; j < hw; ++j) {
            // Pixels 2j (reading halved pixels j - 1 and j, 1 : 3) and
            // 2j + 1 (j and j + 1, 3 : 1).
            const int x = 2 * j;
            const __m128i far = FarLanes(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth + x)), lim);
            // Only two depths were loaded; the zeroed upper lanes count as far when farFrom is 0,
            // so their mask bits are dropped.
            if ((_mm_movemask_epi8(far) & 0xFF) == 0) continue;
            auto at = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + 4 * k)); };
            const __m128i mid = at(j);
            const __m128i sides = _mm_unpacklo_epi64(at(j - 1), at(j + 1));
            const __m128i centre = _mm_unpacklo_epi64(mid, mid);
            const __m128i h = _mm_add_epi16(sides, _mm_add_epi16(centre, _mm_add_epi16(centre, centre)));
            const __m128i blur = _mm_srli_epi16(_mm_add_epi16(h, _mm_set1_epi16(8)), 4);
            const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + x));
            const __m128i full = _mm_unpacklo_epi8(old, z);
            // (full keep + blur alpha + 127) / 255, at most 65152: the
            // quotient by 255 is exact as (n 0x8081) >> 23 below 2^16.
            const __m128i n = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(full, kKeep), _mm_mullo_epi16(blur, kAlpha)),
                                            _mm_set1_epi16(127));
            const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(int16_t(0x8081))), 7);
            __m128i out = _mm_packus_epi16(q, z);
            out = _mm_or_si128(_mm_andnot_si128(kAlphaByte, out), _mm_and_si128(kAlphaByte, old));
            // The pair is stored whole, so a near pixel beside a far one gets its old value back.
            out = _mm_or_si128(_mm_and_si128(far, out), _mm_andnot_si128(far, old));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(c + x), out);
        }
        return;
    }
#endif
    for (int x = 0; x < w; ++x) {
        if ((depth[x] & kDepthMask) < farFrom) continue;
        const int j = x / 2;
        // Pixel 4 reads halved pixels 1 and 2 at 1 : 3, pixel 5 reads 2 and 3 at 3 : 1; at either
        // end of the row both indices meet on the edge pixel.
        const int x0 = std::max(0, (x & 1) ? j : j - 1), x1 = std::min(hw - 1, (x & 1) ? j + 1 : j);
        const uint32_t wx0 = (x & 1) ? 3 : 1, wx1 = 4 - wx0;
        // The alpha plane is left as it is (the program did not write it).
        uint32_t out = c[x] & 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            // The weights of both directions together come to 16, so adding 8 before the shift by
            // 4 rounds once for the two.
            const uint32_t blur = (wy0 * (wx0 * ((r0[x0] >> sh) & 255) + wx1 * ((r0[x1] >> sh) & 255)) +
                                   wy1 * (wx0 * ((r1[x0] >> sh) & 255) + wx1 * ((r1[x1] >> sh) & 255)) + 8) >>
                                  4;
            const uint32_t full = (c[x] >> sh) & 255;
            // With full 100, blur 200 and alpha 64: 19100 + 12800 + 127 is 32027, and over 255
            // that gives 125.
            out |= ((full * keep + blur * alpha + 127) / 255) << sh;
        }
        c[x] = out;
    }
}

}  // namespace gx

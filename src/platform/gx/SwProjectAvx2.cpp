// Projection of eight vertices at a time. Only the functions between the
// target pragmas use 256-bit instructions, and they run only after the
// processor check (WideVectorsOn); nothing from a shared header is defined
// in that region. Each lane does ProjectVertex's operations in its order.
#include <cstddef>

#include "platform/gx/SwSetUp.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GX_PROJECT_WIDE 1
#endif

namespace gx {

#ifdef GX_PROJECT_WIDE
#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

using F = __m256;
using D = __m256d;

inline F Set(float x) { return _mm256_set1_ps(x); }

// The clip coordinates of eight vertices, one vector per coordinate.
inline void LoadClip(const XVertex* v, F out[4]) {
    // Vertices 0 to 3 go in the low halves and 4 to 7 in the high halves, because the unpacks and
    // shuffles below work within each 128-bit half. The low half of t0 becomes x0 x1 y0 y1 and
    // that of t2 x2 x3 y2 y3; 0x44 joins their lower pairs into x0 to x3, 0xEE their upper pairs
    // into y0 to y3. The results are thus in vertex order.
    const F r0 = _mm256_set_m128(_mm_loadu_ps(v[4].clip), _mm_loadu_ps(v[0].clip));
    const F r1 = _mm256_set_m128(_mm_loadu_ps(v[5].clip), _mm_loadu_ps(v[1].clip));
    const F r2 = _mm256_set_m128(_mm_loadu_ps(v[6].clip), _mm_loadu_ps(v[2].clip));
    const F r3 = _mm256_set_m128(_mm_loadu_ps(v[7].clip), _mm_loadu_ps(v[3].clip));
    const F t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const F t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    out[0] = _mm256_shuffle_ps(t0, t2, 0x44);
    out[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
    out[2] = _mm256_shuffle_ps(t1, t3, 0x44);
    out[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

inline D Clamp(D z) {
    const D lo = _mm256_setzero_pd(), hi = _mm256_set1_pd(16777215.0);
    // z < 0 ? 0 : (z > max ? max : z), NaN kept.
    const D upper = _mm256_blendv_pd(z, hi, _mm256_cmp_pd(z, hi, _CMP_GT_OQ));
    // Ordered compares are false for NaN, so neither blend replaces it; a min/max pair would turn
    // NaN into a bound.
    return _mm256_blendv_pd(upper, lo, _mm256_cmp_pd(z, lo, _CMP_LT_OQ));
}

}  // namespace

// Always reads eight vertices and writes eight results and eight flags, so the caller must supply
// full groups of eight.
void ProjectWide8(const ViewParams& p, const XVertex* in, SVertex* o, uint8_t* flags) {
    F c[4];
    LoadClip(in, c);
    const F zero = _mm256_setzero_ps();
    // Outcode: any plane distance negative (the sums of PlaneDist).
    const F g = _mm256_mul_ps(Set(4.0f), c[3]);
    // A lane is marked when z < -w, z > 0, |x| or |y| exceeds 4w, or w is below 1e-7. With w = 1
    // and x = 5, 4 - 5 is negative and marks the lane. NaN marks nothing here; the test for good
    // catches it if it reaches x or y.
    F out = _mm256_cmp_ps(_mm256_add_ps(c[2], c[3]), zero, _CMP_LT_OQ);
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_xor_ps(c[2], Set(-0.0f)), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(g, c[0]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_add_ps(g, c[0]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(g, c[1]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_add_ps(g, c[1]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(c[3], Set(1e-7f)), zero, _CMP_LT_OQ));

    const float* vp = p.vp;
    // A zero w is divided without a branch; the lane's infinity or NaN is dealt with by the flags.
    const F inv = _mm256_div_ps(Set(1.0f), c[3]);
    // Viewport centre plus the scaled offset: with vp[0] = 0, vp[2] = 640 and x/w = 0.5 this gives
    // 320 + 160 = 480. Regrouping the products could change the rounding.
    const F x = _mm256_add_ps(_mm256_add_ps(Set(vp[0]), _mm256_mul_ps(Set(vp[2]), Set(0.5f))),
                              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(c[0], inv), Set(vp[2])), Set(0.5f)));
    // The offset is subtracted, so a larger clip y gives a smaller window y.
    const F y = _mm256_sub_ps(_mm256_add_ps(Set(vp[1]), _mm256_mul_ps(Set(vp[3]), Set(0.5f))),
                              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(c[1], inv), Set(vp[3])), Set(0.5f)));
    const F inf = Set(__builtin_inff());
    const F absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    // Good needs w > 0 and finite x and y; NaN fails the comparisons too.
    const F good = _mm256_and_ps(
        _mm256_cmp_ps(c[3], zero, _CMP_GT_OQ),
        _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(x, absMask), inf, _CMP_LT_OQ),
                      _mm256_cmp_ps(_mm256_and_ps(y, absMask), inf, _CMP_LT_OQ)));
    const int outBits = _mm256_movemask_ps(out), goodBits = _mm256_movemask_ps(good);

    // The range is subtracted in float and only then widened; subtracting in double could give
    // different depths.
    const D vp5 = _mm256_set1_pd(static_cast<double>(vp[5])), range = _mm256_set1_pd(static_cast<double>(vp[5] - vp[4]));
    const D zs = _mm256_set1_pd(static_cast<double>(p.zScale)), zo = _mm256_set1_pd(static_cast<double>(p.zOffset));
    const D full = _mm256_set1_pd(16777215.0);
    alignas(32) double z[8];
    // Depth is computed in double, four lanes to a vector, hence two halves. A z/w of -1 gives
    // vp[4] and 0 gives vp[5], before scale, offset and the multiplication by 16777215.
    for (int h = 0; h < 2; ++h) {
        const __m128 c2 = h == 0 ? _mm256_castps256_ps128(c[2]) : _mm256_extractf128_ps(c[2], 1);
        const __m128 iv = h == 0 ? _mm256_castps256_ps128(inv) : _mm256_extractf128_ps(inv, 1);
        const D zn = _mm256_mul_pd(_mm256_cvtps_pd(c2), _mm256_cvtps_pd(iv));
        D zz = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(vp5, _mm256_mul_pd(zn, range)), zs), zo);
        zz = _mm256_mul_pd(zz, full);
        _mm256_store_pd(z + 4 * h, Clamp(zz));
    }
    alignas(32) float xs[8], ys[8], invs[8];
    _mm256_store_ps(xs, x);
    _mm256_store_ps(ys, y);
    _mm256_store_ps(invs, inv);
    const int nv = p.nv;
    const int full8 = nv & ~7, rest = nv - full8;
    // Lanes whose index is below rest are switched on: nv = 11 gives full8 = 8 and rest = 3, so
    // lanes 0 to 2 take part. The masked load and store leave floats past nv alone.
    const __m256i tailMask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int k = 0; k < 8; ++k) {
        SVertex& s = o[k];
        // Bit 0 means outside some plane, bit 1 means not good. A vertex with w = -1 fails both
        // tests and gets 3; a usable one inside gets 0.
        flags[k] = static_cast<uint8_t>(((outBits >> k) & 1) | (((goodBits >> k) & 1) ^ 1) << 1);
        s.x = xs[k], s.y = ys[k], s.z = z[k];
        // Without persp the varyings are copied undivided and invW is 1, though x, y and z above
        // were still divided by w.
        s.invW = p.persp ? invs[k] : 1.0f;
        const float* src = in[k].vary;
        if (p.persp) {
            const F iv = Set(invs[k]);
            int i = 0;
            for (; i < full8; i += 8) _mm256_storeu_ps(s.vary + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), iv));
            if (rest) _mm256_maskstore_ps(s.vary + i, tailMask, _mm256_mul_ps(_mm256_maskload_ps(src + i, tailMask), iv));
        } else {
            int i = 0;
            for (; i < full8; i += 8) _mm256_storeu_ps(s.vary + i, _mm256_loadu_ps(src + i));
            if (rest) _mm256_maskstore_ps(s.vary + i, tailMask, _mm256_maskload_ps(src + i, tailMask));
        }
    }
}

#pragma GCC pop_options
#else
// Writes neither vertices nor flags, so a caller must not read results from it.
void ProjectWide8(const ViewParams&, const XVertex*, SVertex*, uint8_t*) {}
#endif

}  // namespace gx

// Projection of eight vertices at a time and plane set-up of four varyings
// at a time. Only the functions between the target pragmas use 256-bit
// instructions, and they run only after the processor check
// (WideVectorsOn); nothing from a shared header is defined in that region.
// Each lane does the scalar form's operations in its order.
#include <cstddef>

#include "host/gx/sw/SwSetUp.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Chooses between the 256-bit bodies below and the stubs at the end of the file, so other
// processors still link both functions.
#define GX_PROJECT_WIDE 1
#endif

namespace gx {

#ifdef GX_PROJECT_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using F = __m256;
using D = __m256d;

inline F Set(float x) { return _mm256_set1_ps(x); }

// The clip coordinates of eight vertices, one vector per coordinate.
inline void LoadClip(const XVertex* v, F out[4]) {
    // Vertex k shares a vector with vertex k + 4 because the unpacks and shuffles below work
    // inside each 128-bit half. This pairing makes the lanes come out in vertex order 0 to 7
    // without a later permute.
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

// The compares are ordered, so they are false for NaN and neither blend replaces it with a bound.
inline D Clamp(D z) {
    const D lo = _mm256_setzero_pd(), hi = _mm256_set1_pd(16777215.0);
    // z < 0 ? 0 : (z > max ? max : z), NaN kept.
    const D upper = _mm256_blendv_pd(z, hi, _mm256_cmp_pd(z, hi, _CMP_GT_OQ));
    return _mm256_blendv_pd(upper, lo, _mm256_cmp_pd(z, lo, _CMP_LT_OQ));
}

}  // namespace

int ProjectWide8(const ViewParams& p, const XVertex* in, SVertex* o, int64_t* X, int64_t* Y, uint8_t* flags) {
    F c[4];
    LoadClip(in, c);
    const F zero = _mm256_setzero_ps();
    // Outcode: any plane distance negative (the sums of PlaneDist).
    const F g = _mm256_mul_ps(Set(4.0f), c[3]);
    // A NaN distance compares false here and so does not mark the vertex outside.
    F out = _mm256_cmp_ps(_mm256_add_ps(c[2], c[3]), zero, _CMP_LT_OQ);
    // Flipping the sign bit negates z, so with the line above z must lie in -w to 0.
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_xor_ps(c[2], Set(-0.0f)), zero, _CMP_LT_OQ));
    // The side planes stand at four times w: with w = 2, x = 7 leaves 8 - 7 = 1 and stays inside,
    // while x = 9 leaves -1 and is outside.
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(g, c[0]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_add_ps(g, c[0]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(g, c[1]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_add_ps(g, c[1]), zero, _CMP_LT_OQ));
    out = _mm256_or_ps(out, _mm256_cmp_ps(_mm256_sub_ps(c[3], Set(1e-7f)), zero, _CMP_LT_OQ));

    const float* vp = p.vp;
    // Division comes before w is tested. A zero w gives an infinite reciprocal here, and its lane
    // is marked through good below.
    const F inv = _mm256_div_ps(Set(1.0f), c[3]);
    // Keep the grouping of these operations, since another order could round differently from the
    // scalar form. With x origin 0, width 640, clip x 1 and w 2, this is 320 + 160 = 480.
    const F x = _mm256_add_ps(_mm256_add_ps(Set(vp[0]), _mm256_mul_ps(Set(vp[2]), Set(0.5f))),
                              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(c[0], inv), Set(vp[2])), Set(0.5f)));
    const F y = _mm256_sub_ps(_mm256_add_ps(Set(vp[1]), _mm256_mul_ps(Set(vp[3]), Set(0.5f))),
                              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(c[1], inv), Set(vp[3])), Set(0.5f)));
    const F inf = Set(__builtin_inff());
    const F absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    // With the sign bit cleared, one ordered compare against infinity rejects both infinities and
    // NaN.
    const F good = _mm256_and_ps(
        _mm256_cmp_ps(c[3], zero, _CMP_GT_OQ),
        _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(x, absMask), inf, _CMP_LT_OQ),
                      _mm256_cmp_ps(_mm256_and_ps(y, absMask), inf, _CMP_LT_OQ)));
    const int outBits = _mm256_movemask_ps(out), goodBits = _mm256_movemask_ps(good);

    // The range is subtracted in float and only then widened; subtracting in double could give
    // other bits.
    const D vp5 = _mm256_set1_pd(static_cast<double>(vp[5])), range = _mm256_set1_pd(static_cast<double>(vp[5] - vp[4]));
    const D zs = _mm256_set1_pd(static_cast<double>(p.zScale)), zo = _mm256_set1_pd(static_cast<double>(p.zOffset));
    const D full = _mm256_set1_pd(16777215.0);
    alignas(32) double z[8];
    for (int h = 0; h < 2; ++h) {
        const __m128 c2 = h == 0 ? _mm256_castps256_ps128(c[2]) : _mm256_extractf128_ps(c[2], 1);
        const __m128 iv = h == 0 ? _mm256_castps256_ps128(inv) : _mm256_extractf128_ps(inv, 1);
        // z/w runs from -1 at the near value to 0 at the far value. With near 0, far 1, scale 1
        // and offset 0, -0.25 becomes 0.75 before the scaling to 16777215.
        const D zn = _mm256_mul_pd(_mm256_cvtps_pd(c2), _mm256_cvtps_pd(iv));
        D zz = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(vp5, _mm256_mul_pd(zn, range)), zs), zo);
        zz = _mm256_mul_pd(zz, full);
        _mm256_store_pd(z + 4 * h, Clamp(zz));
    }
    // Positions in 1/16 pixels: floor(v · 16 + 0.5), where it fits 32 bits.
    const D limit = _mm256_set1_pd(2147483648.0);
    int far = 0;
    for (int h = 0; h < 2; ++h) {
        for (int c2 = 0; c2 < 2; ++c2) {
            const F src = c2 == 0 ? x : y;
            const __m128 half = h == 0 ? _mm256_castps256_ps128(src) : _mm256_extractf128_ps(src, 1);
            // Rounding down matters for negative positions: -0.5 gives -8 + 0.5 = -7.5 and floor
            // makes it -8, where truncation would give -7.
            const D v = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(half), _mm256_set1_pd(16.0)), _mm256_set1_pd(0.5));
            const D fl = _mm256_round_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            // The range is -2^31 up to but not including 2^31. NaN and infinity fail it as well.
            const D fits = _mm256_and_pd(_mm256_cmp_pd(fl, _mm256_xor_pd(limit, _mm256_set1_pd(-0.0)), _CMP_GE_OQ),
                                         _mm256_cmp_pd(fl, limit, _CMP_LT_OQ));
            // Either axis alone hands the vertex to the caller. If only vertex 5's y does not fit,
            // the second half adds 2 << 4 = 32, which is bit 5.
            far |= (_mm256_movemask_pd(fits) ^ 15) << (4 * h);
            // Lanes that do not fit are zeroed before the conversion, so X or Y holds 0 there.
            // AVX2 has no direct conversion from double to 64-bit integers, hence the step through
            // 32 bits.
            const __m256i q = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(_mm256_and_pd(fl, fits)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>((c2 == 0 ? X : Y) + 4 * h), q);
        }
    }
    alignas(32) float xs[8], ys[8], invs[8];
    _mm256_store_ps(xs, x);
    _mm256_store_ps(ys, y);
    _mm256_store_ps(invs, inv);
    const int nv = p.nv;
    // With 11 varyings, full8 is 8 and rest is 3, so the tail mask selects lanes 0 to 2.
    const int full8 = nv & ~7, rest = nv - full8;
    const __m256i tailMask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int k = 0; k < 8; ++k) {
        SVertex& s = o[k];
        // A lane can carry both flags: w = -1 is outside and also fails projection, giving 3.
        flags[k] = static_cast<uint8_t>(((outBits >> k) & 1) | (((goodBits >> k) & 1) ^ 1) << 1);
        s.x = xs[k], s.y = ys[k], s.z = z[k];
        // Without perspective 1/w is stored as 1 and the varyings are copied undivided, though x,
        // y and z above still use the real reciprocal.
        s.invW = p.persp ? invs[k] : 1.0f;
        const float* src = in[k].vary;
        if (p.persp) {
            const F iv = Set(invs[k]);
            int i = 0;
            for (; i < full8; i += 8) _mm256_storeu_ps(s.vary + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), iv));
            // The masked load and store touch only the first nv varyings, so whatever follows them
            // in either vertex is neither read nor overwritten.
            if (rest) _mm256_maskstore_ps(s.vary + i, tailMask, _mm256_mul_ps(_mm256_maskload_ps(src + i, tailMask), iv));
        } else {
            int i = 0;
            for (; i < full8; i += 8) _mm256_storeu_ps(s.vary + i, _mm256_loadu_ps(src + i));
            if (rest) _mm256_maskstore_ps(s.vary + i, tailMask, _mm256_maskload_ps(src + i, tailMask));
        }
    }
    return far;
}

void SetUpPlanesWide(const SVertex* const v[3], int nv, double dx1, double dy1, double dx2, double dy2, double inv,
                     Tri& t) {
    // The last varyings and 1/w go as one group of four; where its planes
    // would not fit, the two-at-a-time form does them all.
    const int last = nv & ~3;
    // The closing group writes planes last to last + 3 even when fewer are needed. With nv = 6 it
    // covers 4 to 7: two varyings, 1/w and one spare.
    if (last + 4 > kMaxVary + 1) return SetUpPlanes(v, nv, dx1, dy1, dx2, dy2, inv, true, t);
    const D vdx1 = _mm256_set1_pd(dx1), vdy1 = _mm256_set1_pd(dy1), vdx2 = _mm256_set1_pd(dx2),
            vdy2 = _mm256_set1_pd(dy2), vinv = _mm256_set1_pd(inv);
    // Planes of four values a vertex, stored (v0, dx, dy) after each other.
    auto planes4 = [&](__m128 b, __m128 f1, __m128 f2, Tri::Plane* out) {
        const D a = _mm256_cvtps_pd(b);
        const D d1 = _mm256_sub_pd(_mm256_cvtps_pd(f1), a), d2 = _mm256_sub_pd(_mm256_cvtps_pd(f2), a);
        // Solves the two edge differences for the gradients, with inv as the reciprocal of dx1 ·
        // dy2 - dx2 · dy1. For edges (4, 0) and (0, 2), inv is 1/8, and differences 8 and 6 give
        // dx = 2 and dy = 3.
        const __m128 x = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d1, vdy2), _mm256_mul_pd(d2, vdy1)), vinv));
        const __m128 y = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d2, vdx1), _mm256_mul_pd(d1, vdx2)), vinv));
        const __m128 t0 = _mm_unpacklo_ps(b, x);  // b0 x0 b1 x1
        const __m128 t1 = _mm_unpackhi_ps(b, x);  // b2 x2 b3 x3
        const __m128 u = _mm_shuffle_ps(y, t0, _MM_SHUFFLE(2, 2, 0, 0));  // y0 y0 b1 b1
        const __m128 p = _mm_shuffle_ps(x, y, _MM_SHUFFLE(1, 1, 1, 1));   // x1 x1 y1 y1
        const __m128 r = _mm_shuffle_ps(y, t1, _MM_SHUFFLE(3, 2, 2, 2));  // y2 y2 b3 x3
        const __m128 s = _mm_unpackhi_ps(x, y);                           // x2 y2 x3 y3
        // The stores run over four planes as twelve consecutive floats, so Plane must stay exactly
        // v0, dx, dy without padding.
        float* o = &out->v0;
        _mm_storeu_ps(o, _mm_shuffle_ps(t0, u, _MM_SHUFFLE(2, 0, 1, 0)));      // b0 x0 y0 b1
        _mm_storeu_ps(o + 4, _mm_shuffle_ps(p, t1, _MM_SHUFFLE(1, 0, 2, 0)));  // x1 y1 b2 x2
        _mm_storeu_ps(o + 8, _mm_shuffle_ps(r, s, _MM_SHUFFLE(3, 2, 2, 0)));   // y2 b3 x3 y3
    };
    for (int i = 0; i < last; i += 4)
        planes4(_mm_loadu_ps(v[0]->vary + i), _mm_loadu_ps(v[1]->vary + i), _mm_loadu_ps(v[2]->vary + i), &t.pl[i]);
    // nv - last is 0 to 3, so 1/w always has a lane in this group. For nv = 4 it is lane 0 and no
    // varying is loaded.
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3), r = _mm_set1_epi32(nv - last);
    const __m128i below = _mm_cmpgt_epi32(r, lane);
    const __m128 at = _mm_castsi128_ps(_mm_cmpeq_epi32(r, lane));
    auto group = [&](const SVertex* q) {
        // Lanes past 1/w are zero for all three vertices, and the masked load does not read beyond
        // the nv varyings.
        return _mm_blendv_ps(_mm_maskload_ps(q->vary + last, below), _mm_set1_ps(q->invW), at);
    };
    planes4(group(v[0]), group(v[1]), group(v[2]), &t.pl[last]);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
// Answers that all eight lanes are left to the caller, and writes neither o nor flags.
int ProjectWide8(const ViewParams&, const XVertex*, SVertex*, int64_t*, int64_t*, uint8_t*) { return 255; }
void SetUpPlanesWide(const SVertex* const[3], int, double, double, double, double, double, Tri&) {}
#endif

}  // namespace gx

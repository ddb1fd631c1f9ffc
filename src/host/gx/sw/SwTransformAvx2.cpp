// Transform and lighting of eight vertices a step. Only the functions
// between the target pragmas use 256-bit instructions, and they run only
// after the processor check (WideVectorsOn); nothing from a shared header is
// defined in that region.
//
// The lights are walked light by light over all the groups of a call, so
// the long square root and division chains of neighbouring groups overlap.
#include "host/gx/sw/SwTransformAvx2.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Chooses between the vector body and the empty TransformLitWide at the end, since the intrinsics
// header included here exists only for x86.
#define GX_TRANSFORM_WIDE 1
#endif

namespace gx {

#ifdef GX_TRANSFORM_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

namespace {

using Z = __m512;

inline Z ZSet(float x) { return _mm512_set1_ps(x); }
// The products are summed left to right, a0·b0 with a1·b1 first. Float addition is not
// associative, so regrouping could change the last bits and part this from Dot3, which the
// leftover group goes through.
inline Z ZDot3(Z a0, Z a1, Z a2, Z b0, Z b1, Z b2) {
    return _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(a0, b0), _mm512_mul_ps(a1, b1)), _mm512_mul_ps(a2, b2));
}

// Light L's terms added to lit for groups [0, groups & ~1), sixteen vertices
// a step, each lane by the eight-lane loop's operations in its order (a lane
// left out of a masked operation gets the value the eight-lane selection
// gives). e, n and lit hold 64 floats a row.
int LightPairs512(const GXLightObj& L, uint8_t diffFn, uint8_t attnFn, int groups, const float* e, const float* n,
                  float* lit, int k0, int k1) {
    const Z zero = _mm512_setzero_ps();
    // The light's values are spread once per call, as they stay the same for all its vertices.
    const Z lp0 = ZSet(L.pos[0]), lp1 = ZSet(L.pos[1]), lp2 = ZSet(L.pos[2]);
    const Z a0 = ZSet(L.a[0]), a1 = ZSet(L.a[1]), a2 = ZSet(L.a[2]);
    const Z q0 = ZSet(L.k[0]), q1 = ZSet(L.k[1]), q2 = ZSet(L.k[2]);
    const Z dx = ZSet(L.dir[0]), dy = ZSet(L.dir[1]), dz = ZSet(L.dir[2]);
    const uint8_t lcb[4] = {L.color.r, L.color.g, L.color.b, L.color.a};
    Z lc[4];
    for (int k = k0; k < k1; ++k) lc[k] = ZSet(float(lcb[k]));
    int g = 0;
    // Steps by two groups and stops before an odd last one: with groups = 5 it handles g = 0 and
    // 2, returns 4, and the caller's eight-lane loop does group 4.
    for (; g + 2 <= groups; g += 2) {
        const int o = 8 * g;
        // Rows of e, n and lit lie 64 floats apart, which is 8 * kWideGroups written out, so a
        // change of kWideGroups must be carried into these offsets.
        Z ld0 = _mm512_sub_ps(lp0, _mm512_loadu_ps(e + o));
        Z ld1 = _mm512_sub_ps(lp1, _mm512_loadu_ps(e + 64 + o));
        Z ld2 = _mm512_sub_ps(lp2, _mm512_loadu_ps(e + 128 + o));
        const Z dist2 = ZDot3(ld0, ld1, ld2, ld0, ld1, ld2);
        const Z dist = _mm512_mask_sqrt_ps(zero, __mmask16(0xFFFF), dist2);  // (the unmasked form trips a compiler warning)
        // A vertex exactly at the light has distance 0, and 0 / 0 would give NaN. Lanes outside
        // this mask keep the undivided zero vector instead.
        const __mmask16 pos = _mm512_cmp_ps_mask(dist, zero, _CMP_GT_OQ);
        ld0 = _mm512_mask_div_ps(ld0, pos, ld0, dist);
        ld1 = _mm512_mask_div_ps(ld1, pos, ld1, dist);
        ld2 = _mm512_mask_div_ps(ld2, pos, ld2, dist);
        const Z N0 = _mm512_loadu_ps(n + o), N1 = _mm512_loadu_ps(n + 64 + o), N2 = _mm512_loadu_ps(n + 128 + o);
        Z diff = ZSet(1.0f);
        const Z ndl = ZDot3(N0, N1, N2, ld0, ld1, ld2);
        const __mmask16 ndlPos = _mm512_cmp_ps_mask(ndl, zero, _CMP_GT_OQ);
        if (diffFn == GX_DF_SIGN) diff = ndl;
        // Lanes where the dot product is zero, negative or NaN become 0. With neither GX_DF_SIGN
        // nor GX_DF_CLAMP, diff stays 1 and the normal has no part in it.
        if (diffFn == GX_DF_CLAMP) diff = _mm512_maskz_mov_ps(ndlPos, ndl);
        Z att = ZSet(1.0f);
        if (attnFn == GX_AF_SPOT) {
            // Flips the sign because ld points from vertex to light, while the angle is taken the
            // other way. It goes through integers since the 512-bit float xor needs more than the
            // avx512f target offers.
            const Z cs = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(ZDot3(ld0, ld1, ld2, dx, dy, dz)),
                                                              _mm512_set1_epi32(int(0x80000000u))));
            Z num = _mm512_add_ps(_mm512_add_ps(a0, _mm512_mul_ps(a1, cs)), _mm512_mul_ps(_mm512_mul_ps(a2, cs), cs));
            num = _mm512_mask_mov_ps(num, _mm512_cmp_ps_mask(num, zero, _CMP_LT_OQ), zero);
            const Z den = _mm512_add_ps(_mm512_add_ps(q0, _mm512_mul_ps(q1, dist)), _mm512_mul_ps(q2, dist2));
            // Lanes with a zero, negative or NaN denominator are never divided and give 0. For a =
            // (1, 0, 0), k = (1, 0, 0.25) and distance 2, num is 1, den is 1 + 0 + 0.25 · 4 = 2,
            // and att is 0.5.
            att = _mm512_maskz_div_ps(_mm512_cmp_ps_mask(den, zero, _CMP_GT_OQ), num, den);
        } else if (attnFn == GX_AF_SPEC) {
            // Here dir is dotted with the normal, not with the direction to the light, and ch
            // takes the place of both the cosine and the distance in the two polynomials.
            Z ch = ZDot3(N0, N1, N2, dx, dy, dz);
            ch = _mm512_mask_mov_ps(ch, _mm512_cmp_ps_mask(ch, zero, _CMP_LT_OQ), zero);
            Z num = _mm512_add_ps(_mm512_add_ps(a0, _mm512_mul_ps(a1, ch)), _mm512_mul_ps(_mm512_mul_ps(a2, ch), ch));
            num = _mm512_mask_mov_ps(num, _mm512_cmp_ps_mask(num, zero, _CMP_LT_OQ), zero);
            const Z den = _mm512_add_ps(_mm512_add_ps(q0, _mm512_mul_ps(q1, ch)), _mm512_mul_ps(_mm512_mul_ps(q2, ch), ch));
            // The ndlPos term drops vertices facing away from the light, even when diffFn leaves
            // diff at 1.
            att = _mm512_maskz_div_ps(ndlPos & _mm512_cmp_ps_mask(den, zero, _CMP_GT_OQ), num, den);
        }
        const Z w = _mm512_mul_ps(diff, att);
        for (int k = k0; k < k1; ++k) {
            float* q = lit + 64 * k + o;
            // Adds to what lit already holds, so the caller must have put the ambient colour there
            // before the first light.
            _mm512_storeu_ps(q, _mm512_add_ps(_mm512_loadu_ps(q), _mm512_mul_ps(lc[k], w)));
        }
    }
    return g;
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using F = __m256;
using I = __m256i;

inline F Set(float x) { return _mm256_set1_ps(x); }
inline F Add(F a, F b) { return _mm256_add_ps(a, b); }
inline F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
inline F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
// a where m is set, else b (m all ones or all zeros per lane).
inline F Sel(F m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
inline F Dot3(F a0, F a1, F a2, F b0, F b1, F b2) { return Add(Add(Mul(a0, b0), Mul(a1, b1)), Mul(a2, b2)); }

// Four floats at byte offset off of eight vertices, as four vectors of one
// float each (lane k: vertex k).
inline void Load4x8(const Vertex* v, size_t off, F out[4]) {
    // Takes 16 bytes from off whatever the field's own size. Both callers here use only the first
    // three vectors and ignore out[3].
    auto row = [&](int k) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(&v[k]) + off));
    };
    // Unpack and shuffle work inside each 128-bit half, so vertex k goes in the low half and k + 4
    // in the high half. The lanes then come out in the order 0 to 7 with no further permute.
    const F r0 = _mm256_set_m128(row(4), row(0)), r1 = _mm256_set_m128(row(5), row(1));
    const F r2 = _mm256_set_m128(row(6), row(2)), r3 = _mm256_set_m128(row(7), row(3));
    const F t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const F t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    // For x: t0 starts x0 x1 and t2 starts x2 x3. 0x44 joins the two low pairs into x0 x1 x2 x3,
    // and 0xEE joins the high pairs, which hold y.
    out[0] = _mm256_shuffle_ps(t0, t2, 0x44);
    out[1] = _mm256_shuffle_ps(t0, t2, 0xEE);
    out[2] = _mm256_shuffle_ps(t1, t3, 0x44);
    out[3] = _mm256_shuffle_ps(t1, t3, 0xEE);
}

// The inverse: four floats of each of eight vertices, to dst(k) of vertex k.
template <typename D>
inline void Store4x8(const F in[4], D dst) {
    const F t0 = _mm256_unpacklo_ps(in[0], in[1]), t1 = _mm256_unpackhi_ps(in[0], in[1]);
    const F t2 = _mm256_unpacklo_ps(in[2], in[3]), t3 = _mm256_unpackhi_ps(in[2], in[3]);
    const F r[4] = {_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xEE), _mm256_shuffle_ps(t1, t3, 0x44),
                    _mm256_shuffle_ps(t1, t3, 0xEE)};
    // Each r[k] holds two finished vertices, k in the low half and k + 4 in the high half.
    for (int k = 0; k < 4; ++k) {
        _mm_storeu_ps(dst(k), _mm256_castps256_ps128(r[k]));
        _mm_storeu_ps(dst(k + 4), _mm256_extractf128_ps(r[k], 1));
    }
}

// Colour c of eight vertices, one 32-bit word each (r in the low byte).
inline I Colors8(const Vertex* v, int c) {
    uint32_t w[8];
    for (int k = 0; k < 8; ++k) std::memcpy(&w[k], &v[k].clr[c], 4);
    return _mm256_loadu_si256(reinterpret_cast<const I*>(w));
}

// k is the byte number, 0 for r to 3 for a. The result stays in 0 to 255: word 0x80402010 with k =
// 1 gives 0x20, so 32.0.
inline F Component(I words, int k) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 8 * k), _mm256_set1_epi32(0xFF)));
}

}  // namespace

// Works in two passes: the first leaves eye positions in e and normals in N, the second reads them
// back for each channel and light. The local arrays hold kWideGroups entries, so groups must not
// exceed that. Both v and o need 8 * groups elements, 24 for three groups.
void TransformLitWide(const DrawState& d, const GXContext& ctx, const Vertex* v, const uint32_t* pn, int groups,
                      bool lights, bool use512, XVertex* o, float (*e)[8 * kWideGroups]) {
    const XfState& xf = ctx.xf;
    const LightingState& ls = ctx.light;
    const float* p = xf.proj;
    F N[3][kWideGroups];

    // Eye position, clip coordinates and normal, group by group.
    for (int g = 0; g < groups; ++g) {
        const Vertex* vg = v + 8 * g;
        XVertex* og = o + 8 * g;
        F P[4];
        Load4x8(vg, offsetof(Vertex, pos), P);
        // pn[g] counts rows of four floats, not whole matrices: pn[g] = 3 uses rows 3, 4 and 5.
        // The fourth float of each row is the translation.
        const float(*m)[4] = &xf.posMem[pn[g]];
        F E[3];
        for (int r = 0; r < 3; ++r) {
            E[r] = Add(Add(Add(Mul(Set(m[r][0]), P[0]), Mul(Set(m[r][1]), P[1])), Mul(Set(m[r][2]), P[2])),
                       Set(m[r][3]));
            _mm256_storeu_ps(&e[r][8 * g], E[r]);
        }
        F C[4];
        // proj holds only six values, and their use depends on the kind of projection: p[1] and
        // p[3] are multiplied by eye z here but are plain offsets in the other branch.
        if (d.perspective) {
            C[0] = Add(Mul(E[0], Set(p[0])), Mul(E[2], Set(p[1])));
            C[1] = Add(Mul(E[1], Set(p[2])), Mul(E[2], Set(p[3])));
            C[2] = Add(Mul(E[2], Set(p[4])), Set(p[5]));
            // Flipping the sign bit gives w = -z, so a point at eye z = -5 gets w = 5.
            C[3] = _mm256_xor_ps(E[2], Set(-0.0f));
        } else {
            C[0] = Add(Mul(E[0], Set(p[0])), Set(p[1]));
            C[1] = Add(Mul(E[1], Set(p[2])), Set(p[3]));
            C[2] = Add(Mul(E[2], Set(p[4])), Set(p[5]));
            C[3] = Set(1.0f);
        }
        Store4x8(C, [og](int k) { return og[k].clip; });
        if (lights) {
            F Nv[4];
            Load4x8(vg, offsetof(Vertex, nrm), Nv);
            // The same row number as for the position, but into rows of three floats. The result
            // is not brought back to unit length, so a scaling matrix also scales the dot products
            // with the normal.
            const float(*nm)[3] = &xf.nrmMem[pn[g]];
            for (int r = 0; r < 3; ++r) N[r][g] = Dot3(Set(nm[r][0]), Set(nm[r][1]), Set(nm[r][2]), Nv[0], Nv[1], Nv[2]);
        } else {
            // Fills N with a fixed normal so that it holds defined values although the vertex
            // normals were not read.
            N[0][g] = N[1][g] = _mm256_setzero_ps();
            N[2][g] = Set(1.0f);
        }
    }

    const F zero = _mm256_setzero_ps();
    for (int c = 0; c < d.numChans; ++c) {
        F out[4][kWideGroups];
        I words[kWideGroups];
        for (int g = 0; g < groups; ++g) words[g] = Colors8(v + 8 * g, c);
        for (int part = 0; part < 2; ++part) {  // colour, then alpha
            // Controls 0 and 1 are for the colours and 2 and 3 for the alphas, so channel 1 uses
            // ctrl[1] and ctrl[3]. A third channel would take an alpha control for its colour.
            const ChanCtrl& cc = ls.ctrl[part == 0 ? c : 2 + c];
            const int k0 = part == 0 ? 0 : 3, k1 = part == 0 ? 3 : 4;
            // Gives one component for eight vertices in 0 to 255, either a register byte repeated
            // in all lanes or each vertex's own colour. Material and ambient both go through it,
            // each with its own source.
            auto color = [&](uint8_t src, const GXColor& reg, int k, int g) {
                if (src != GX_SRC_VTX) {
                    const uint8_t b = k == 0 ? reg.r : k == 1 ? reg.g : k == 2 ? reg.b : reg.a;
                    return Set(float(b));
                }
                return Component(words[g], k);
            };
            // With lighting off the material passes through unscaled. The lit path ends in the
            // same 0 to 255 range, so later code need not tell them apart.
            if (!cc.enable) {
                for (int k = k0; k < k1; ++k)
                    for (int g = 0; g < groups; ++g) out[k][g] = color(cc.matSrc, ls.mat[c], k, g);
                continue;
            }
            // Starts from the ambient term, and only in rows k0 to k1 - 1. The other rows stay
            // unset and must not be read in this part.
            F lit[4][kWideGroups];
            for (int k = k0; k < k1; ++k)
                for (int g = 0; g < groups; ++g) lit[k][g] = color(cc.ambSrc, ls.amb[c], k, g);
            for (int l = 0; l < 8; ++l) {
                if (!(cc.lightMask & (1u << l))) continue;
                const GXLightObj& L = ls.lights[l];
                const F lp0 = Set(L.pos[0]), lp1 = Set(L.pos[1]), lp2 = Set(L.pos[2]);
                const F a0 = Set(L.a[0]), a1 = Set(L.a[1]), a2 = Set(L.a[2]);
                const F q0 = Set(L.k[0]), q1 = Set(L.k[1]), q2 = Set(L.k[2]);
                const F dx = Set(L.dir[0]), dy = Set(L.dir[1]), dz = Set(L.dir[2]);
                const uint8_t lcb[4] = {L.color.r, L.color.g, L.color.b, L.color.a};
                F lc[4];
                for (int k = k0; k < k1; ++k) lc[k] = Set(float(lcb[k]));
                // N and lit are passed as flat floats, eight to a vector. The return value is the
                // first group still to do, so no group gets the light twice. Without 512-bit
                // vectors that is group 0.
                const int g0 = use512 ? LightPairs512(L, cc.diffFn, cc.attnFn, groups, &e[0][0],
                                                      reinterpret_cast<const float*>(&N[0][0]),
                                                      reinterpret_cast<float*>(&lit[0][0]), k0, k1)
                                      : 0;
                for (int g = g0; g < groups; ++g) {
                    const F E0 = _mm256_loadu_ps(&e[0][8 * g]), E1 = _mm256_loadu_ps(&e[1][8 * g]),
                            E2 = _mm256_loadu_ps(&e[2][8 * g]);
                    F ld0 = Sub(lp0, E0), ld1 = Sub(lp1, E1), ld2 = Sub(lp2, E2);
                    const F dist2 = Dot3(ld0, ld1, ld2, ld0, ld1, ld2);
                    const F dist = _mm256_sqrt_ps(dist2);
                    const F pos = _mm256_cmp_ps(dist, zero, _CMP_GT_OQ);
                    // The division runs in all lanes, and the selection then throws away the NaN
                    // of a zero distance.
                    ld0 = Sel(pos, _mm256_div_ps(ld0, dist), ld0);
                    ld1 = Sel(pos, _mm256_div_ps(ld1, dist), ld1);
                    ld2 = Sel(pos, _mm256_div_ps(ld2, dist), ld2);
                    F diff = Set(1.0f);
                    const F ndl = Dot3(N[0][g], N[1][g], N[2][g], ld0, ld1, ld2);
                    const F ndlPos = _mm256_cmp_ps(ndl, zero, _CMP_GT_OQ);
                    if (cc.diffFn == GX_DF_SIGN) diff = ndl;
                    // The mask is all ones or all zeros, so the and either keeps ndl or gives +0,
                    // also for NaN.
                    if (cc.diffFn == GX_DF_CLAMP) diff = _mm256_and_ps(ndlPos, ndl);
                    F att = Set(1.0f);
                    if (cc.attnFn == GX_AF_SPOT) {
                        const F cs = _mm256_xor_ps(Dot3(ld0, ld1, ld2, dx, dy, dz), Set(-0.0f));
                        F num = Add(Add(a0, Mul(a1, cs)), Mul(Mul(a2, cs), cs));
                        // Clears lanes below zero. The ordered compare is false for NaN, which
                        // therefore passes on.
                        num = _mm256_andnot_ps(_mm256_cmp_ps(num, zero, _CMP_LT_OQ), num);
                        const F den = Add(Add(q0, Mul(q1, dist)), Mul(q2, dist2));
                        att = _mm256_and_ps(_mm256_cmp_ps(den, zero, _CMP_GT_OQ), _mm256_div_ps(num, den));
                    } else if (cc.attnFn == GX_AF_SPEC) {
                        F ch = Dot3(N[0][g], N[1][g], N[2][g], dx, dy, dz);
                        ch = _mm256_andnot_ps(_mm256_cmp_ps(ch, zero, _CMP_LT_OQ), ch);
                        F num = Add(Add(a0, Mul(a1, ch)), Mul(Mul(a2, ch), ch));
                        num = _mm256_andnot_ps(_mm256_cmp_ps(num, zero, _CMP_LT_OQ), num);
                        const F den = Add(Add(q0, Mul(q1, ch)), Mul(Mul(q2, ch), ch));
                        // A zero denominator may divide to infinity or NaN here, but its mask
                        // turns that lane into 0.
                        att = _mm256_and_ps(ndlPos, _mm256_and_ps(_mm256_cmp_ps(den, zero, _CMP_GT_OQ),
                                                                  _mm256_div_ps(num, den)));
                    }
                    // One weight serves the three colour components, or alpha alone, so the costly
                    // part is done once per light and group.
                    const F w = Mul(diff, att);
                    for (int k = k0; k < k1; ++k) lit[k][g] = Add(lit[k][g], Mul(lc[k], w));
                }
            }
            // Clamping waits until the lights are summed, because GX_DF_SIGN can make a light
            // negative. Ambient 50 with lights of -100 and +80 gives 30; clamping after each light
            // would give 80.
            for (int k = k0; k < k1; ++k)
                for (int g = 0; g < groups; ++g) {
                    // NaN stays NaN, as in the scalar clamps.
                    F x = _mm256_andnot_ps(_mm256_cmp_ps(lit[k][g], zero, _CMP_LT_OQ), lit[k][g]);
                    x = Sel(_mm256_cmp_ps(x, Set(255.0f), _CMP_GT_OQ), Set(255.0f), x);
                    // Both factors are in 0 to 255, so one 255 is divided out: material 200 with
                    // light 51 gives 10200 / 255 = 40.
                    out[k][g] = Mul(Mul(color(cc.matSrc, ls.mat[c], k, g), x), Set(1.0f / 255.0f));
                }
        }
        for (int g = 0; g < groups; ++g) {
            // Rows 0 to 2 were filled by the colour part and row 3 by the alpha part, so this has
            // to come after both.
            const F q[4] = {out[0][g], out[1][g], out[2][g], out[3][g]};
            XVertex* og = o + 8 * g;
            // Each channel takes four floats in vary from colOff on: channel 1 starts at colOff +
            // 4.
            const int off = d.colOff + 4 * c;
            Store4x8(q, [og, off](int k) { return &og[k].vary[off]; });
        }
    }

}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
// Keeps the function defined for other processors so that callers still link. It writes neither o
// nor e, so it cannot stand in for the one-vertex form.
void TransformLitWide(const DrawState&, const GXContext&, const Vertex*, const uint32_t*, int, bool, bool, XVertex*,
                      float (*)[8 * kWideGroups]) {}
#endif

}  // namespace gx

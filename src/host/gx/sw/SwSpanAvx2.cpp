// The eight-pixel span loop. Only the functions between the target pragmas
// use 256-bit instructions, and they run only after the processor check;
// nothing from a shared header is defined in that region, so no inline
// function the rest of the program uses gets compiled for AVX2.
#include "host/gx/sw/SwSpanAvx2.h"

#include <atomic>

#include "host/gx/sw/CpuFeatures.h"
#include "host/gx/sw/SwControls.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GX_WIDE_VECTORS 1
#endif

namespace gx {

namespace {

bool CpuHasAvx2() {
#ifdef GX_WIDE_VECTORS
    return Cpu().avx2;
#else
    return false;
#endif
}

bool CpuHasAvx512() {
#ifdef GX_WIDE_VECTORS
    return Cpu().avx512;
#else
    return false;
#endif
}

std::atomic<bool>& WideSwitch() {
    static std::atomic<bool> on{CpuHasAvx2()};
    return on;
}

std::atomic<bool>& Switch512() {
    static std::atomic<bool> on{CpuHasAvx512()};
    return on;
}

}  // namespace

bool WideVectorsOn() { return WideSwitch().load(std::memory_order_relaxed); }
bool Vectors512On() { return Switch512().load(std::memory_order_relaxed); }

#ifdef GX_WIDE_VECTORS
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using V = __m256i;

// a + (b - a) · f / 256 rounded, f7 the weight (0-255) times 128: the
// rounding multiply gives (d·f + 128) >> 8 for d in ±255, the same as
// (a·(256 - f) + b·f + 128) >> 8.
inline V Lerp(V a, V b, V f7) { return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), f7)); }

// floor of each float once clamped to ±1e9 (the four-pixel loop's
// truncate-and-adjust gives the same: within ±1e9 it is an exact floor).
inline V Clamped(__m256 f) {
    return _mm256_cvttps_epi32(
        _mm256_floor_ps(_mm256_min_ps(_mm256_max_ps(f, _mm256_set1_ps(-1.0e9f)), _mm256_set1_ps(1.0e9f))));
}

// Sixteen texels from p as two registers, and the ones at offsets j (0-15)
// picked from them.
struct Window {
    V lo, hi;
    explicit Window(const uint32_t* p)
        : lo(_mm256_loadu_si256(reinterpret_cast<const V*>(p))),
          hi(_mm256_loadu_si256(reinterpret_cast<const V*>(p + 8))) {}
    V Pick(V j, __m256 high) const {
        return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(lo, j)),
                                                    _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(hi, j)), high));
    }
};

inline V Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }

// Low byte of each 32-bit lane in both its 16-bit halves.
inline V Byte0Twice(V v) {
    const V ctl = _mm256_set_epi8(-128, 12, -128, 12, -128, 8, -128, 8, -128, 4, -128, 4, -128, 0, -128, 0, -128, 12,
                                  -128, 12, -128, 8, -128, 8, -128, 4, -128, 4, -128, 0, -128, 0);
    return _mm256_shuffle_epi8(v, ctl);
}

// Texels at offsets i and i + 1 of base for eight pixels, as (left, right):
// each pair is one 64-bit load (cheaper than the gather instructions).
inline void PairLoad(const uint32_t* base, V ia, V& left, V& right) {
    alignas(32) uint32_t i[8];
    _mm256_store_si256(reinterpret_cast<V*>(i), ia);
    // Pixels 0, 1, 4, 5 in g0 and 2, 3, 6, 7 in g1, so the even/odd split
    // below comes out in pixel order.
    auto two = [&](int j, int k) {
        const __m128d lo = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + i[j])));
        return _mm_loadh_pd(lo, reinterpret_cast<const double*>(base + i[k]));
    };
    const __m256 g0 = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(0, 1)), two(4, 5), 1));
    const __m256 g1 = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(2, 3)), two(6, 7), 1));
    left = _mm256_castps_si256(_mm256_shuffle_ps(g0, g1, 0x88));
    right = _mm256_castps_si256(_mm256_shuffle_ps(g0, g1, 0xDD));
}

inline V Gather(const uint32_t* base, V i) { return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), i, 4); }

// c + (c >> 7) per 16-bit lane.
inline V ModFactor(V c) { return _mm256_add_epi16(c, _mm256_srli_epi16(c, 7)); }

// ToByte of (r + dr · k) + 0.5 for the eight pixels k.
inline V RasByte(float r, float dr, __m256 fk) {
    const __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(r), _mm256_mul_ps(_mm256_set1_ps(dr), fk)),
                                   _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// One combiner output of the fast loop's four: ras, tex, tex · ras, ras · tex
// ((b · (c + (c >> 7)) + 128) >> 8 as a rounding multiply of b · 128).
inline V Combine(int sel, V tex, V ras) {
    switch (sel) {
        case 0: return ras;
        case 1: return tex;
        case 2: return _mm256_mulhrs_epi16(_mm256_slli_epi16(tex, 7), ModFactor(ras));
        default: return _mm256_mulhrs_epi16(_mm256_slli_epi16(ras, 7), ModFactor(tex));
    }
}

// What the span's groups share: the texture's masks and scales, the flat
// colour's modulation factors and, for a row constant along the span, its
// rows and weight, each from the four-pixel loop's formulas.
struct Setup {
    V wMask, hMask;
    __m128i twShift;
    __m256 scaleU, scaleV;
    V rasRb, rasGa;  // the flat colour's (r, b) and (g, a)
    V ccRb, ccGa;    // c + (c >> 7) of them
    const uint32_t* rowA;
    const uint32_t* rowB;
    V fv7;

    explicit Setup(const WideTexSpan& a) {
        wMask = _mm256_set1_epi32(static_cast<int>(a.tw - 1));
        hMask = _mm256_set1_epi32(static_cast<int>(a.th - 1));
        twShift = _mm_cvtsi32_si128(__builtin_ctz(a.tw));
        scaleU = _mm256_set1_ps(static_cast<float>(a.tw) * 256.0f);
        scaleV = _mm256_set1_ps(static_cast<float>(a.th) * 256.0f);
        const __m256 ras = _mm256_set_ps(0, 0, 0, 0, a.ras[3], a.ras[2], a.ras[1], a.ras[0]);
        const V c = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(ras, _mm256_set1_ps(0.5f)),
                                                                   _mm256_setzero_ps()),
                                                     _mm256_set1_ps(255.0f)));
        alignas(32) uint32_t ci[8];
        _mm256_store_si256(reinterpret_cast<V*>(ci), c);
        rasRb = _mm256_set1_epi32(static_cast<int>(ci[0] | (ci[2] << 16)));
        rasGa = _mm256_set1_epi32(static_cast<int>(ci[1] | (ci[3] << 16)));
        ccRb = ModFactor(rasRb), ccGa = ModFactor(rasGa);
        // The row at pixel 0 (t + 0 · k is t for every pixel).
        const __m256 tt = _mm256_add_ps(_mm256_set1_ps(a.T), _mm256_mul_ps(_mm256_set1_ps(a.dT), _mm256_setzero_ps()));
        const V iv = Clamped(_mm256_sub_ps(_mm256_mul_ps(tt, scaleV), _mm256_set1_ps(128.0f)));
        const V y0 = _mm256_srai_epi32(iv, 8);
        const V ya = _mm256_sll_epi32(_mm256_and_si256(y0, hMask), twShift);
        const V yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, _mm256_set1_epi32(1)), hMask), twShift);
        rowA = a.tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(ya)));
        rowB = a.tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(yb)));
        fv7 = _mm256_slli_epi16(Byte0Twice(iv), 7);
    }
};

// kOneRow: a constant row of weight 0, whose second row drops out
// (r + (r' - r) · 0 is r).
// kGeneral: any of the combiner choices and a colour shaded along the span
// (else the texture modulated by one flat colour, the common case).
template <bool kRowConst, bool kOneRow, int kBlend, bool kGeneral>
void Run(const WideTexSpan& a, const Setup& su) {
    const __m256 lane = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256 S = _mm256_set1_ps(a.S), dS = _mm256_set1_ps(a.dS), T = _mm256_set1_ps(a.T),
                 dT = _mm256_set1_ps(a.dT);
    const __m256 scaleU = su.scaleU, scaleV = su.scaleV, k128 = _mm256_set1_ps(128.0f);
    const V wMask = su.wMask, hMask = su.hMask;
    const __m128i twShift = su.twShift;
    const V one = _mm256_set1_epi32(1), ones = _mm256_set1_epi32(-1), k14 = _mm256_set1_epi32(14),
            k7 = _mm256_set1_epi32(7);
    const V laneI = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int wMaxCol = static_cast<int>(a.tw - 1);
    const bool windowed = a.tw >= 16;
    const V low8 = _mm256_set1_epi16(255);
    const V ccRb = su.ccRb, ccGa = su.ccGa, constFv7 = su.fv7;
    const V alphaOne = a.hasAlpha ? _mm256_setzero_si256() : _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // The alpha of each pixel (high half of its g, a lane) in both halves.
    const V alphaCtl = _mm256_set_epi8(-128, 14, -128, 14, -128, 10, -128, 10, -128, 6, -128, 6, -128, 2, -128, 2,
                                       -128, 14, -128, 14, -128, 10, -128, 10, -128, 6, -128, 6, -128, 2, -128, 2);
    const V k255 = _mm256_set1_epi16(255), k128i = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
    const int x0 = a.x0, x1 = a.x1;
    const bool flat = a.dras[0] == 0.0f && a.dras[1] == 0.0f && a.dras[2] == 0.0f && a.dras[3] == 0.0f;
    uint32_t* const colorRow = a.colorRow;
    const uint32_t* const tpx = a.tpx;
    const uint32_t* const rowA = kRowConst ? su.rowA : tpx;
    const uint32_t* const rowB = kRowConst ? su.rowB : tpx;
    // Eight pixels, fk their numbers along the span, over old (their current
    // values).
    auto shade = [&](__m256 fk, V old) __attribute__((always_inline)) {
        const __m256 ss = _mm256_add_ps(S, _mm256_mul_ps(dS, fk));
        const V iu = Clamped(_mm256_sub_ps(_mm256_mul_ps(ss, scaleU), k128));
        const V ux = _mm256_srai_epi32(iu, 8);
        const V xa = _mm256_and_si256(ux, wMask);
        const V fu7 = _mm256_slli_epi16(Byte0Twice(iu), 7);
        V ia = xa, ib = xa, fv7 = constFv7, ya = xa, yb = xa;
        if (!kRowConst) {
            const __m256 tt = _mm256_add_ps(T, _mm256_mul_ps(dT, fk));
            const V iv = Clamped(_mm256_sub_ps(_mm256_mul_ps(tt, scaleV), k128));
            const V y0 = _mm256_srai_epi32(iv, 8);
            ya = _mm256_sll_epi32(_mm256_and_si256(y0, hMask), twShift);
            yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), hMask), twShift);
            ia = _mm256_add_epi32(ya, xa);
            ib = _mm256_add_epi32(yb, xa);
            fv7 = _mm256_slli_epi16(Byte0Twice(iv), 7);
        }
        V a0, a1, b0 = _mm256_setzero_si256(), b1 = b0;
        // Texels a row apart: the rows of pixel 0 serve all eight when every
        // pixel has them, and then nearby columns are read as a block.
        const int xa0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(xa));
        const uint32_t* pA = rowA;
        const uint32_t* pB = rowB;
        bool sameRow = true;
        if (!kRowConst) {
            sameRow = _mm256_testc_si256(_mm256_cmpeq_epi32(ya, _mm256_broadcastd_epi32(_mm256_castsi256_si128(ya))), ones);
            pA += static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(ya)));
            pB += static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(yb)));
        }
        const V xaFirst = _mm256_broadcastd_epi32(_mm256_castsi256_si128(xa));
        bool fetched = false;
        if (sameRow) {
            const V jf = _mm256_sub_epi32(xa, xaFirst);  // columns from the first
            if (xa0 + 8 <= wMaxCol && _mm256_testc_si256(_mm256_cmpeq_epi32(jf, laneI), ones)) {
                // Eight columns in a row, none the last: plain loads.
                a0 = Load8(pA + xa0), a1 = Load8(pA + xa0 + 1);
                if (!kOneRow) b0 = Load8(pB + xa0), b1 = Load8(pB + xa0 + 1);
                fetched = true;
            } else if (xa0 + 8 <= wMaxCol && _mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(jf, k7), jf), ones)) {
                // Columns within eight of the first (a texture stretched a
                // little), none the last: the left texels picked from the
                // eight from the first column, the right ones from the eight
                // after it, one permute each.
                a0 = _mm256_permutevar8x32_epi32(Load8(pA + xa0), jf);
                a1 = _mm256_permutevar8x32_epi32(Load8(pA + xa0 + 1), jf);
                if (!kOneRow) {
                    b0 = _mm256_permutevar8x32_epi32(Load8(pB + xa0), jf);
                    b1 = _mm256_permutevar8x32_epi32(Load8(pB + xa0 + 1), jf);
                }
                fetched = true;
            } else if (windowed) {
                // Columns within sixteen (magnified textures), none the last.
                const int base = xa0 < wMaxCol - 15 ? xa0 : wMaxCol - 15;
                const V j = _mm256_sub_epi32(xa, _mm256_set1_epi32(base));
                if (_mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(j, k14), j), ones)) {
                    const V j1 = _mm256_add_epi32(j, one);
                    const __m256 h0 = _mm256_castsi256_ps(_mm256_slli_epi32(j, 28));
                    const __m256 h1 = _mm256_castsi256_ps(_mm256_slli_epi32(j1, 28));
                    const Window wa(pA + base);
                    a0 = wa.Pick(j, h0), a1 = wa.Pick(j1, h1);
                    if (!kOneRow) {
                        const Window wb(pB + base);
                        b0 = wb.Pick(j, h0), b1 = wb.Pick(j1, h1);
                    }
                    fetched = true;
                }
            }
        }
        const V lastCol = _mm256_cmpeq_epi32(xa, wMask);
        if (fetched) {
        } else if (_mm256_testz_si256(lastCol, lastCol)) {
            // No pixel on the last column: each row's two texels are neighbours.
            PairLoad(rowA, ia, a0, a1);
            if (!kOneRow) PairLoad(rowB, ib, b0, b1);
        } else {
            const V step = _mm256_sub_epi32(_mm256_and_si256(_mm256_add_epi32(ux, one), wMask), xa);
            a0 = Gather(rowA, ia), a1 = Gather(rowA, _mm256_add_epi32(ia, step));
            if (!kOneRow) b0 = Gather(rowB, ib), b1 = Gather(rowB, _mm256_add_epi32(ib, step));
        }
        // Two components per 32-bit lane: (r, b) and (g, a).
        V texRb, texGa;
        if (_mm256_testz_si256(fu7, fu7)) {
            // Every column weight 0: the left texels.
            texRb = _mm256_and_si256(a0, low8), texGa = _mm256_srli_epi16(a0, 8);
            if (!kOneRow) {
                texRb = Lerp(texRb, _mm256_and_si256(b0, low8), fv7);
                texGa = Lerp(texGa, _mm256_srli_epi16(b0, 8), fv7);
            }
        } else {
            texRb = Lerp(_mm256_and_si256(a0, low8), _mm256_and_si256(a1, low8), fu7);
            texGa = Lerp(_mm256_srli_epi16(a0, 8), _mm256_srli_epi16(a1, 8), fu7);
            if (!kOneRow) {
                const V botRb = Lerp(_mm256_and_si256(b0, low8), _mm256_and_si256(b1, low8), fu7);
                const V botGa = Lerp(_mm256_srli_epi16(b0, 8), _mm256_srli_epi16(b1, 8), fu7);
                texRb = Lerp(texRb, botRb, fv7), texGa = Lerp(texGa, botGa, fv7);
            }
        }
        // (t·cc + 128) >> 8 as a rounding multiply of t·128 by cc (at most 256).
        V cRb, cGa;
        if (!kGeneral) {
            cRb = _mm256_mulhrs_epi16(_mm256_slli_epi16(texRb, 7), ccRb);
            cGa = _mm256_mulhrs_epi16(_mm256_slli_epi16(texGa, 7), ccGa);
        } else {
            V rasRb = su.rasRb, rasGa = su.rasGa;
            if (!flat) {
                rasRb = _mm256_or_si256(RasByte(a.ras[0], a.dras[0], fk), _mm256_slli_epi32(RasByte(a.ras[2], a.dras[2], fk), 16));
                rasGa = _mm256_or_si256(RasByte(a.ras[1], a.dras[1], fk), _mm256_slli_epi32(RasByte(a.ras[3], a.dras[3], fk), 16));
            }
            cRb = Combine(a.colSel, texRb, rasRb);
            cGa = Combine(a.colSel, texGa, rasGa);
            // Alpha (the high half of each g, a lane) by its own choice.
            if (a.alphaSel != a.colSel) cGa = _mm256_blend_epi16(cGa, Combine(a.alphaSel, texGa, rasGa), 0xAA);
        }
        V out;
        if (kBlend == 1) {
            // (s·a + d·(255 - a) + 127) / 255 as ((v + 1) · 257) >> 16.
            const V dRb = _mm256_and_si256(old, low8);
            // Without an alpha plane the alpha lane's result is replaced by
            // 255, so the destination alpha read does not matter.
            const V dGa = _mm256_srli_epi16(old, 8);
            const V al = _mm256_shuffle_epi8(cGa, alphaCtl);
            const V ial = _mm256_sub_epi16(k255, al);
            const V rb = _mm256_mulhi_epu16(
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(cRb, al), _mm256_mullo_epi16(dRb, ial)), k128i),
                k257);
            const V ga = _mm256_mulhi_epu16(
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(cGa, al), _mm256_mullo_epi16(dGa, ial)), k128i),
                k257);
            out = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
        } else {
            out = _mm256_or_si256(cRb, _mm256_slli_epi16(cGa, 8));
        }
        return _mm256_or_si256(out, alphaOne);
    };
    // The first n pixels of a group (the span's last one to seven): masked
    // reads and writes, so the pixels past them (perhaps another thread's
    // row) are not touched.
    auto partial = [&](int x, __m256 fk, int n) {
        const V in = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), laneI);
        int* row = reinterpret_cast<int*>(colorRow + x);
        _mm256_maskstore_epi32(row, in, shade(fk, kBlend == 1 ? _mm256_maskload_epi32(row, in) : _mm256_setzero_si256()));
    };
    int x = x0;
    // Pixel numbers (exact in floats), eight more each group.
    __m256 fk = lane;
    const __m256 eight = _mm256_set1_ps(8.0f);
    for (; x + 7 <= x1; x += 8, fk = _mm256_add_ps(fk, eight)) {
        V* row = reinterpret_cast<V*>(colorRow + x);
        _mm256_storeu_si256(row, shade(fk, kBlend == 1 ? _mm256_loadu_si256(row) : _mm256_setzero_si256()));
    }
    if (x <= x1) partial(x, fk, x1 - x + 1);
}

template <bool kGeneral>
void RunKind(const WideTexSpan& a, const Setup& su) {
    if (a.dT == 0.0f) {
        if (_mm256_testz_si256(su.fv7, su.fv7))
            a.blend == 1 ? Run<true, true, 1, kGeneral>(a, su) : Run<true, true, 0, kGeneral>(a, su);
        else
            a.blend == 1 ? Run<true, false, 1, kGeneral>(a, su) : Run<true, false, 0, kGeneral>(a, su);
    } else {
        a.blend == 1 ? Run<false, false, 1, kGeneral>(a, su) : Run<false, false, 0, kGeneral>(a, su);
    }
}

void RunWide(const WideTexSpan& a) {
    const Setup su(a);
    const bool flat = a.dras[0] == 0.0f && a.dras[1] == 0.0f && a.dras[2] == 0.0f && a.dras[3] == 0.0f;
    if (flat && a.colSel == 2 && a.alphaSel == 2)
        RunKind<false>(a, su);
    else
        RunKind<true>(a, su);
}

// One colour blended over whole groups of eight, as the four-pixel loop
// blends it (src: its 16-bit lanes of two pixels): s·a + 128 is the same
// for every pixel, so only the destination's product is left per pixel
// (the 16-bit sums wrap alike in either order).
int RunFlatBlend(uint32_t* row, int x0, int x1, const uint16_t* src, bool hasAlpha) {
    const V s = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    const V a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const V ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const V sa = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_set1_epi16(128));
    const V k257 = _mm256_set1_epi16(257);
    const V alphaOne = hasAlpha ? _mm256_setzero_si256() : _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const V dstAlphaOne = hasAlpha ? _mm256_setzero_si256() : _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                                                                  255, 0, 0, 0);
    int x = x0;
    for (; x + 7 <= x1; x += 8) {
        V* p = reinterpret_cast<V*>(row + x);
        const V old = _mm256_loadu_si256(p);
        const V dLo = _mm256_or_si256(_mm256_unpacklo_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
        const V dHi = _mm256_or_si256(_mm256_unpackhi_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
        const V bLo = _mm256_mulhi_epu16(_mm256_add_epi16(sa, _mm256_mullo_epi16(dLo, ia)), k257);
        const V bHi = _mm256_mulhi_epu16(_mm256_add_epi16(sa, _mm256_mullo_epi16(dHi, ia)), k257);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_packus_epi16(bLo, bHi), alphaOne));
    }
    return x;
}

}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// Compiled for the baseline processor: the check comes before any 256-bit
// instruction.
bool WideTexSpanRun(const WideTexSpan& a) {
#ifdef GX_WIDE_VECTORS
    if (!WideVectorsOn()) return false;
    if (Switch512().load(std::memory_order_relaxed))
        WideTexSpanRun16(a);
    else
        RunWide(a);
    return true;
#else
    (void)a;
    return false;
#endif
}

int FlatBlendRun(uint32_t* row, int x0, int x1, const uint16_t* src, bool hasAlpha) {
#ifdef GX_WIDE_VECTORS
    if (WideVectorsOn()) return RunFlatBlend(row, x0, x1, src, hasAlpha);
#endif
    (void)row, (void)x1, (void)src, (void)hasAlpha;
    return x0;
}

}  // namespace gx

bool GXHostSetWideVectors(bool on) {
    std::atomic<bool>& sw = gx::WideSwitch();
    sw.store(on && gx::CpuHasAvx2(), std::memory_order_relaxed);
    return sw.load(std::memory_order_relaxed);
}

bool GXHostSetVectors512(bool on) {
    std::atomic<bool>& sw = gx::Switch512();
    sw.store(on && gx::CpuHasAvx512(), std::memory_order_relaxed);
    return sw.load(std::memory_order_relaxed);
}

// The sixteen-pixel span loop: the eight-pixel loop on 512-bit vectors,
// for processors with AVX-512 (F, BW). Every pixel gets the same integer and
// float operations in the same order, so the same bits. The whole file is
// compiled for those instructions and runs only after the processor check
// in SwSpanAvx2.cpp; it defines nothing from a shared header, so no inline
// function the rest of the program uses gets compiled for them.
#include "host/gx/sw/SwSpanAvx2.h"

#if defined(__x86_64__) || defined(__i386__)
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
using M = __mmask16;

// Compare masks hold one bit per pixel, so a mask equal to this means the condition holds for all
// sixteen lanes of the group.
constexpr M kAll = 0xFFFF;

// a + (b - a) · f / 256 rounded, f7 the weight times 128 (as in the
// eight-pixel loop).
inline V Lerp(V a, V b, V f7) { return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), f7)); }

// The clamp comes before the conversion because a float outside the 32-bit range has no usable
// integer form; a NaN comes out of the max as -1e9. Rounding down instead of towards zero keeps
// negative coordinates consistent: -0.5 becomes -1, which later splits into texel -1 and weight
// 255.
inline V Clamped(__m512 f) {
    return _mm512_cvttps_epi32(_mm512_roundscale_ps(
        _mm512_min_ps(_mm512_max_ps(f, _mm512_set1_ps(-1.0e9f)), _mm512_set1_ps(1.0e9f)),
        _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// Thirty-two texels from p as two registers, and the ones at offsets j
// (0-31) picked from them with one permute.
struct Window {
    V lo, hi;
    explicit Window(const uint32_t* p) : lo(_mm512_loadu_si512(p)), hi(_mm512_loadu_si512(p + 16)) {}
    // The permute looks at the low five bits of each index, and bit 4 chooses between lo and hi. A
    // larger offset would wrap silently, so callers check the range first.
    V Pick(V j) const { return _mm512_permutex2var_epi32(lo, j, hi); }
};

inline V Load16(const uint32_t* p) { return _mm512_loadu_si512(p); }

// The scale of 4 makes the indices count texels instead of bytes.
inline V Gather(const uint32_t* base, V i) { return _mm512_i32gather_epi32(i, base, 4); }

// Low byte of each 32-bit lane in both its 16-bit halves.
inline V Byte0Twice(V v) {
    // A control byte of -128 writes zero. The byte shuffle works inside each 128-bit quarter, so
    // the same sixteen control bytes serve all four: a lane of 0x000019C0 becomes 0x00C000C0.
    const V ctl = _mm512_broadcast_i32x4(_mm_set_epi8(-128, 12, -128, 12, -128, 8, -128, 8, -128, 4, -128, 4, -128, 0, -128, 0));
    return _mm512_shuffle_epi8(v, ctl);
}

// Stretches 0-255 to 0-256, so that a full factor leaves the other operand unchanged: 255 becomes
// 256, and (t · 256 + 128) >> 8 is t. 127 stays 127 and 128 becomes 129.
inline V ModFactor(V c) { return _mm512_add_epi16(c, _mm512_srli_epi16(c, 7)); }

// Each pixel's value is worked out from the span's start, not added up along it, so no rounding
// error builds up. Adding the half before the clamp and truncation rounds to nearest.
inline V RasByte(float r, float dr, __m512 fk) {
    const __m512 v = _mm512_add_ps(_mm512_add_ps(_mm512_set1_ps(r), _mm512_mul_ps(_mm512_set1_ps(dr), fk)),
                                   _mm512_set1_ps(0.5f));
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

// Choices 2 and 3 are not interchangeable, as only the second factor is stretched by ModFactor.
// With tex 130 and ras 127, choice 2 gives (130 · 127 + 128) >> 8 = 64 and choice 3 gives (127 ·
// 131 + 128) >> 8 = 65.
inline V Combine(int sel, V tex, V ras) {
    switch (sel) {
        case 0: return ras;
        case 1: return tex;
        case 2: return _mm512_mulhrs_epi16(_mm512_slli_epi16(tex, 7), ModFactor(ras));
        default: return _mm512_mulhrs_epi16(_mm512_slli_epi16(ras, 7), ModFactor(tex));
    }
}

inline int Lane0(V v) { return _mm_cvtsi128_si32(_mm512_castsi512_si128(v)); }

// As the eight-pixel loop's set-up.
struct Setup {
    V wMask, hMask;
    // The base-2 logarithm of the width, held in a vector register as the shift intrinsic wants
    // its count; it turns a row number into a texel offset.
    __m128i twShift;
    __m512 scaleU, scaleV;
    V rasRb, rasGa, ccRb, ccGa;
    // Run reads these two rows and fv7 only when T is constant along the span; otherwise it works
    // them out for each group.
    const uint32_t* rowA;
    const uint32_t* rowB;
    V fv7;

    explicit Setup(const WideTexSpan& a) {
        wMask = _mm512_set1_epi32(static_cast<int>(a.tw - 1));
        hMask = _mm512_set1_epi32(static_cast<int>(a.th - 1));
        // This needs a width that is a nonzero power of two: 256 gives a shift of 8, so row 3
        // starts at texel 768.
        twShift = _mm_cvtsi32_si128(__builtin_ctz(a.tw));
        // Texel coordinates are carried with eight fraction bits: the integer part picks the texel
        // and the low byte is the filter weight.
        scaleU = _mm512_set1_ps(static_cast<float>(a.tw) * 256.0f);
        scaleV = _mm512_set1_ps(static_cast<float>(a.th) * 256.0f);
        const __m512 ras = _mm512_set_ps(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, a.ras[3], a.ras[2], a.ras[1], a.ras[0]);
        const V c = _mm512_cvttps_epi32(_mm512_min_ps(
            _mm512_max_ps(_mm512_add_ps(ras, _mm512_set1_ps(0.5f)), _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
        alignas(64) uint32_t ci[16];
        // The aligned store requires the 64-byte alignment of ci. Only its first four entries
        // carry colour.
        _mm512_store_si512(ci, c);
        rasRb = _mm512_set1_epi32(static_cast<int>(ci[0] | (ci[2] << 16)));
        rasGa = _mm512_set1_epi32(static_cast<int>(ci[1] | (ci[3] << 16)));
        ccRb = ModFactor(rasRb), ccGa = ModFactor(rasGa);
        const __m512 tt = _mm512_add_ps(_mm512_set1_ps(a.T), _mm512_mul_ps(_mm512_set1_ps(a.dT), _mm512_setzero_ps()));
        // Subtracting 128, half a texel, measures from texel centres. With a height of 64 and T =
        // 0.25, 4096 - 128 = 3968, which is row 15 with weight 128, halfway to row 16.
        const V iv = Clamped(_mm512_sub_ps(_mm512_mul_ps(tt, scaleV), _mm512_set1_ps(128.0f)));
        const V y0 = _mm512_srai_epi32(iv, 8);
        const V ya = _mm512_sll_epi32(_mm512_and_si512(y0, hMask), twShift);
        // The mask is applied after adding one, so the row below the last is row 0: for a height
        // of 64, (63 + 1) & 63 is 0.
        const V yb = _mm512_sll_epi32(_mm512_and_si512(_mm512_add_epi32(y0, _mm512_set1_epi32(1)), hMask), twShift);
        rowA = a.tpx + static_cast<uint32_t>(Lane0(ya));
        rowB = a.tpx + static_cast<uint32_t>(Lane0(yb));
        fv7 = _mm512_slli_epi16(Byte0Twice(iv), 7);
    }
};

// kRowConst takes both rows and their weight from the set-up, and kOneRow is only used together
// with it. kBlend 1 blends over the old pixels by source alpha; 0 replaces them without reading
// them.
template <bool kRowConst, bool kOneRow, int kBlend, bool kGeneral>
void Run(const WideTexSpan& a, const Setup& su) {
    const __m512 lane = _mm512_set_ps(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512 S = _mm512_set1_ps(a.S), dS = _mm512_set1_ps(a.dS), T = _mm512_set1_ps(a.T),
                 dT = _mm512_set1_ps(a.dT);
    const __m512 scaleU = su.scaleU, scaleV = su.scaleV, k128 = _mm512_set1_ps(128.0f);
    const V wMask = su.wMask, hMask = su.hMask;
    const __m128i twShift = su.twShift;
    // A window offset may be at most 30, as the right texel at offset + 1 must still fall within
    // the window's 32.
    const V one = _mm512_set1_epi32(1), k15 = _mm512_set1_epi32(15), k30 = _mm512_set1_epi32(30);
    const V laneI = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const int wMaxCol = static_cast<int>(a.tw - 1);
    // A window reads 32 texels of one row, so a narrower texture would be read outside that row.
    const bool windowed = a.tw >= 32;
    const V low8 = _mm512_set1_epi16(255);
    const V ccRb = su.ccRb, ccGa = su.ccGa, constFv7 = su.fv7;
    const V alphaOne = a.hasAlpha ? _mm512_setzero_si512() : _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const V alphaCtl =
        _mm512_broadcast_i32x4(_mm_set_epi8(-128, 14, -128, 14, -128, 10, -128, 10, -128, 6, -128, 6, -128, 2, -128, 2));
    const V k255 = _mm512_set1_epi16(255), k128i = _mm512_set1_epi16(128), k257 = _mm512_set1_epi16(257);
    const int x0 = a.x0, x1 = a.x1;
    const bool flat = a.dras[0] == 0.0f && a.dras[1] == 0.0f && a.dras[2] == 0.0f && a.dras[3] == 0.0f;
    uint32_t* const colorRow = a.colorRow;
    const uint32_t* const tpx = a.tpx;
    // With a constant row the base already points at it and ia, ib hold columns only. Otherwise
    // the base is the whole texture and ia, ib include the row offset, so the same gathers serve
    // both cases.
    const uint32_t* const rowA = kRowConst ? su.rowA : tpx;
    const uint32_t* const rowB = kRowConst ? su.rowB : tpx;
    // Computes all sixteen lanes even for a partial group. The masks on columns and rows keep the
    // texel reads of the unused lanes inside the texture, and the colour row itself is read and
    // written by the callers.
    auto shade = [&](__m512 fk, V old) __attribute__((always_inline)) {
        const __m512 ss = _mm512_add_ps(S, _mm512_mul_ps(dS, fk));
        const V iu = Clamped(_mm512_sub_ps(_mm512_mul_ps(ss, scaleU), k128));
        // The arithmetic shift keeps the sign, so the mask below wraps negative columns: -1
        // becomes the last column. With a width of 256 and s = 0.1, iu is 6425, giving column 25
        // and weight 25.
        const V ux = _mm512_srai_epi32(iu, 8);
        const V xa = _mm512_and_si512(ux, wMask);
        const V fu7 = _mm512_slli_epi16(Byte0Twice(iu), 7);
        V ia = xa, ib = xa, fv7 = constFv7, ya = xa, yb = xa;
        if (!kRowConst) {
            const __m512 tt = _mm512_add_ps(T, _mm512_mul_ps(dT, fk));
            const V iv = Clamped(_mm512_sub_ps(_mm512_mul_ps(tt, scaleV), k128));
            const V y0 = _mm512_srai_epi32(iv, 8);
            ya = _mm512_sll_epi32(_mm512_and_si512(y0, hMask), twShift);
            yb = _mm512_sll_epi32(_mm512_and_si512(_mm512_add_epi32(y0, one), hMask), twShift);
            ia = _mm512_add_epi32(ya, xa);
            ib = _mm512_add_epi32(yb, xa);
            fv7 = _mm512_slli_epi16(Byte0Twice(iv), 7);
        }
        V a0, a1, b0 = _mm512_setzero_si512(), b1 = b0;
        const int xa0 = Lane0(xa);
        const uint32_t* pA = rowA;
        const uint32_t* pB = rowB;
        bool sameRow = true;
        if (!kRowConst) {
            // Comparing the upper rows is enough: the lower row follows from the upper one, so
            // equal ya means equal yb.
            sameRow = _mm512_cmpeq_epi32_mask(ya, _mm512_set1_epi32(Lane0(ya))) == kAll;
            pA += static_cast<uint32_t>(Lane0(ya));
            pB += static_cast<uint32_t>(Lane0(yb));
        }
        bool fetched = false;
        if (sameRow) {
            // The later comparison is unsigned, so a column left of the first turns into a huge
            // number and fails it: 5 - 9 becomes 4294967292.
            const V jf = _mm512_sub_epi32(xa, _mm512_set1_epi32(xa0));  // columns from the first
            // The right texels are loaded from xa0 + 1 to xa0 + 16, so that last column must
            // exist. With a width of 256, xa0 may be at most 239.
            if (xa0 + 16 <= wMaxCol && _mm512_cmpeq_epi32_mask(jf, laneI) == kAll) {
                // Sixteen columns in a row, none the last: plain loads.
                a0 = Load16(pA + xa0), a1 = Load16(pA + xa0 + 1);
                if (!kOneRow) b0 = Load16(pB + xa0), b1 = Load16(pB + xa0 + 1);
                fetched = true;
            } else if (xa0 + 16 <= wMaxCol && _mm512_cmple_epu32_mask(jf, k15) == kAll) {
                // Columns within sixteen of the first (a texture stretched a
                // little), none the last: the left texels picked from the
                // sixteen from the first column, the right ones from the
                // sixteen after it.
                a0 = _mm512_permutexvar_epi32(jf, Load16(pA + xa0));
                a1 = _mm512_permutexvar_epi32(jf, Load16(pA + xa0 + 1));
                if (!kOneRow) {
                    b0 = _mm512_permutexvar_epi32(jf, Load16(pB + xa0));
                    b1 = _mm512_permutexvar_epi32(jf, Load16(pB + xa0 + 1));
                }
                fetched = true;
            } else if (windowed) {
                // Columns within thirty-two (magnified textures), none the last.
                const int base = xa0 < wMaxCol - 31 ? xa0 : wMaxCol - 31;
                const V j = _mm512_sub_epi32(xa, _mm512_set1_epi32(base));
                if (_mm512_cmple_epu32_mask(j, k30) == kAll) {
                    const V j1 = _mm512_add_epi32(j, one);
                    const Window wa(pA + base);
                    a0 = wa.Pick(j), a1 = wa.Pick(j1);
                    if (!kOneRow) {
                        const Window wb(pB + base);
                        b0 = wb.Pick(j), b1 = wb.Pick(j1);
                    }
                    fetched = true;
                }
            }
        }
        // Takes any mix of rows and columns, so it starts from rowA and rowB with full offsets,
        // not from pixel 0's rows.
        if (!fetched) {
            // The right texel's column wraps to 0 after the last.
            const V step = _mm512_sub_epi32(_mm512_and_si512(_mm512_add_epi32(ux, one), wMask), xa);
            // step is 1 except on the last column, where it leads back to the row's start: -255
            // for a width of 256.
            a0 = Gather(rowA, ia), a1 = Gather(rowA, _mm512_add_epi32(ia, step));
            if (!kOneRow) b0 = Gather(rowB, ib), b1 = Gather(rowB, _mm512_add_epi32(ib, step));
        }
        V texRb, texGa;
        // A weight of 0 makes Lerp return its first operand exactly, so skipping the right texels
        // changes no bits.
        if (_mm512_test_epi32_mask(fu7, fu7) == 0) {
            texRb = _mm512_and_si512(a0, low8), texGa = _mm512_srli_epi16(a0, 8);
            if (!kOneRow) {
                texRb = Lerp(texRb, _mm512_and_si512(b0, low8), fv7);
                texGa = Lerp(texGa, _mm512_srli_epi16(b0, 8), fv7);
            }
        } else {
            texRb = Lerp(_mm512_and_si512(a0, low8), _mm512_and_si512(a1, low8), fu7);
            texGa = Lerp(_mm512_srli_epi16(a0, 8), _mm512_srli_epi16(a1, 8), fu7);
            if (!kOneRow) {
                // Columns are filtered first, then rows, and each Lerp rounds to a whole number,
                // so swapping the two steps could change the result.
                const V botRb = Lerp(_mm512_and_si512(b0, low8), _mm512_and_si512(b1, low8), fu7);
                const V botGa = Lerp(_mm512_srli_epi16(b0, 8), _mm512_srli_epi16(b1, 8), fu7);
                texRb = Lerp(texRb, botRb, fv7), texGa = Lerp(texGa, botGa, fv7);
            }
        }
        V cRb, cGa;
        // This short path is right only for a flat colour with both choices 2, which
        // WideTexSpanRun16 checks before choosing it.
        if (!kGeneral) {
            cRb = _mm512_mulhrs_epi16(_mm512_slli_epi16(texRb, 7), ccRb);
            cGa = _mm512_mulhrs_epi16(_mm512_slli_epi16(texGa, 7), ccGa);
        } else {
            // A flat colour still gets here when a choice other than 2 is in use; the set-up's
            // bytes then serve every pixel.
            V rasRb = su.rasRb, rasGa = su.rasGa;
            if (!flat) {
                rasRb = _mm512_or_si512(RasByte(a.ras[0], a.dras[0], fk),
                                        _mm512_slli_epi32(RasByte(a.ras[2], a.dras[2], fk), 16));
                rasGa = _mm512_or_si512(RasByte(a.ras[1], a.dras[1], fk),
                                        _mm512_slli_epi32(RasByte(a.ras[3], a.dras[3], fk), 16));
            }
            cRb = Combine(a.colSel, texRb, rasRb);
            cGa = Combine(a.colSel, texGa, rasGa);
            // The mask picks the odd 16-bit lanes, which hold b in the first register and alpha in
            // this one, so only alpha takes the second choice.
            if (a.alphaSel != a.colSel)
                cGa = _mm512_mask_blend_epi16(0xAAAAAAAAu, cGa, Combine(a.alphaSel, texGa, rasGa));
        }
        V out;
        if (kBlend == 1) {
            const V dRb = _mm512_and_si512(old, low8);
            const V dGa = _mm512_srli_epi16(old, 8);
            const V al = _mm512_shuffle_epi8(cGa, alphaCtl);
            const V ial = _mm512_sub_epi16(k255, al);
            // The sum is at most 255 · 255 + 128 = 65153, so it fits an unsigned 16-bit lane. For
            // s = 200, a = 128 and d = 100, it is 38428, and 38428 · 257 >> 16 gives 150.
            const V rb = _mm512_mulhi_epu16(
                _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(cRb, al), _mm512_mullo_epi16(dRb, ial)), k128i),
                k257);
            const V ga = _mm512_mulhi_epu16(
                _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(cGa, al), _mm512_mullo_epi16(dGa, ial)), k128i),
                k257);
            out = _mm512_or_si512(rb, _mm512_slli_epi16(ga, 8));
        } else {
            out = _mm512_or_si512(cRb, _mm512_slli_epi16(cGa, 8));
        }
        return _mm512_or_si512(out, alphaOne);
    };
    int x = x0;
    __m512 fk = lane;
    const __m512 sixteen = _mm512_set1_ps(16.0f);
    // x1 is inclusive, so a group is whole when x + 15 is still in the span. An empty span, with
    // x1 below x0, skips both this loop and the remainder.
    for (; x + 15 <= x1; x += 16, fk = _mm512_add_ps(fk, sixteen)) {
        uint32_t* row = colorRow + x;
        _mm512_storeu_si512(row, shade(fk, kBlend == 1 ? _mm512_loadu_si512(row) : _mm512_setzero_si512()));
    }
    if (x <= x1) {
        // The span's last one to fifteen pixels: masked reads and writes, so
        // the pixels past them (perhaps another thread's row) are not touched.
        const M in = static_cast<M>((1u << (x1 - x + 1)) - 1);
        uint32_t* row = colorRow + x;
        const V old = kBlend == 1 ? _mm512_maskz_loadu_epi32(in, row) : _mm512_setzero_si512();
        _mm512_mask_storeu_epi32(row, in, shade(fk, old));
    }
}

template <bool kGeneral>
void RunKind(const WideTexSpan& a, const Setup& su) {
    // Turns the span's run-time properties into template arguments once, so the pixel loop carries
    // no tests for them. Only an unchanging T lets the set-up's rows stand for the whole span.
    if (a.dT == 0.0f) {
        if (_mm512_test_epi32_mask(su.fv7, su.fv7) == 0)
            a.blend == 1 ? Run<true, true, 1, kGeneral>(a, su) : Run<true, true, 0, kGeneral>(a, su);
        else
            a.blend == 1 ? Run<true, false, 1, kGeneral>(a, su) : Run<true, false, 0, kGeneral>(a, su);
    } else {
        a.blend == 1 ? Run<false, false, 1, kGeneral>(a, su) : Run<false, false, 0, kGeneral>(a, su);
    }
}

}  // namespace

// Needs tw and th to be powers of two, and must be reached only after the AVX-512 check, since
// even the set-up uses 512-bit instructions.
void WideTexSpanRun16(const WideTexSpan& a) {
    const Setup su(a);
    const bool flat = a.dras[0] == 0.0f && a.dras[1] == 0.0f && a.dras[2] == 0.0f && a.dras[3] == 0.0f;
    if (flat && a.colSel == 2 && a.alphaSel == 2)
        RunKind<false>(a, su);
    else
        RunKind<true>(a, su);
}

}  // namespace gx

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

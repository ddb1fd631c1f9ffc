// The two-stage loop eight pixels at a time on 256-bit vectors. The
// registers hold the four-pixel loop's layout in each 128-bit half (pixels
// 0-3 in the low half, 4-7 in the high one), so the in-lane packs, unpacks
// and shuffles do per half what the four-pixel loop does, and every pixel
// gets its bits. Only the functions between the target pragmas use 256-bit
// instructions, and they run only after the processor check
// (WideVectorsOn); nothing from a shared header is defined in that region.
#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwSpanAvx2.h"
#include "host/gx/sw/SwSpanChain.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define GX_CHAIN_WIDE 1
#endif

namespace gx {

#ifdef GX_CHAIN_WIDE
#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

using W = __m256i;

// The same 16-bit lane arithmetic as the four-pixel loop's (SwVec4.h).
inline W LerpW(W a, W b, W f) {
    const W g = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
    const W v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)),
                                 _mm256_set1_epi16(128));
    return _mm256_srli_epi16(v, 8);
}

inline W ModulateW(W b, W c) {
    const W cc = _mm256_add_epi16(c, _mm256_srli_epi16(c, 7));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b, cc), _mm256_set1_epi16(128)), 8);
}

inline W ToByteW(__m256 f) {
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Truncate and step down where that rounded up: the four-pixel loop's floor.
inline W FloorW(__m256 f) {
    const W i = _mm256_cvttps_epi32(f);
    return _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), f, _CMP_GT_OS)));
}

inline W SelectW(W m, W a, W b) { return _mm256_or_si256(_mm256_and_si256(m, a), _mm256_andnot_si256(m, b)); }

// Per-pixel values (pixel order) spread over their pixel's four lanes: lo
// has pixels 0, 1 | 4, 5, hi 2, 3 | 6, 7.
inline void SpreadW(W v, W& lo, W& hi) {
    const W p = _mm256_packs_epi32(v, v);
    const W d = _mm256_unpacklo_epi16(p, p);
    lo = _mm256_unpacklo_epi32(d, d);
    hi = _mm256_unpackhi_epi32(d, d);
}

inline void InterleaveW(W r, W g, W b, W a, W& lo, W& hi) {
    const W rg = _mm256_packs_epi32(r, g), ba = _mm256_packs_epi32(b, a);
    const W t0 = _mm256_unpacklo_epi16(rg, ba), t1 = _mm256_unpackhi_epi16(rg, ba);
    lo = _mm256_unpacklo_epi16(t0, t1);
    hi = _mm256_unpackhi_epi16(t0, t1);
}

// Eight texels (pixel order) as 16-bit lanes.
inline void WidenTexels(W v, W& lo, W& hi) {
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

inline void GatherW(const uint32_t* px, const uint32_t* i, W& lo, W& hi) {
    const W v = _mm256_set_epi32(static_cast<int>(px[i[7]]), static_cast<int>(px[i[6]]), static_cast<int>(px[i[5]]),
                                 static_cast<int>(px[i[4]]), static_cast<int>(px[i[3]]), static_cast<int>(px[i[2]]),
                                 static_cast<int>(px[i[1]]), static_cast<int>(px[i[0]]));
    WidenTexels(v, lo, hi);
}

// Texels i[k] and i[k] + 1 of eight pixels: left ones in a, right ones in b.
inline void GatherPairsW(const uint32_t* px, const uint32_t* i, W& aLo, W& bLo, W& aHi, W& bHi) {
    const __m128i z = _mm_setzero_si128();
    __m128i p[8];
    for (int k = 0; k < 8; ++k) p[k] = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i[k])), z);
    aLo = _mm256_set_m128i(_mm_unpacklo_epi64(p[4], p[5]), _mm_unpacklo_epi64(p[0], p[1]));
    bLo = _mm256_set_m128i(_mm_unpackhi_epi64(p[4], p[5]), _mm_unpackhi_epi64(p[0], p[1]));
    aHi = _mm256_set_m128i(_mm_unpacklo_epi64(p[6], p[7]), _mm_unpacklo_epi64(p[2], p[3]));
    bHi = _mm256_set_m128i(_mm_unpackhi_epi64(p[6], p[7]), _mm_unpackhi_epi64(p[2], p[3]));
}

inline W DepthPassW(uint8_t func, W z, W stored) {
    const W ones = _mm256_set1_epi32(-1);
    switch (func) {
        case GX_NEVER: return _mm256_setzero_si256();
        case GX_LESS: return _mm256_cmpgt_epi32(stored, z);
        case GX_EQUAL: return _mm256_cmpeq_epi32(z, stored);
        case GX_LEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(z, stored), ones);
        case GX_GREATER: return _mm256_cmpgt_epi32(z, stored);
        case GX_NEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi32(z, stored), ones);
        case GX_GEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(stored, z), ones);
        default: return ones;
    }
}

inline __m128i DepthValueW(__m256d z) {
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(z, _mm256_setzero_pd()), _mm256_set1_pd(16777215.0)));
}

inline W BlendW(W s, W dst) {
    const W a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const W ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const W v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(dst, ia)),
                                 _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
}

// Texels of eight pixels from a repeat-wrapped power-of-two texture (kTex 1
// nearest, 2 bilinear), as the four-pixel SampleTex4 computes them.
template <int kTex>
[[gnu::always_inline]] inline void SampleTexW(const uint32_t* tpx, __m256 ftw, __m256 fth, __m256 scaleU,
                                              __m256 scaleV, W wMask, W hMask, __m128i twShift, __m256 ss,
                                              __m256 tt, W& texLo, W& texHi) {
    alignas(32) uint32_t idx[4][8];
    if constexpr (kTex == 1) {
        const __m256 lo = _mm256_set1_ps(-2.0e9f), hi = _mm256_set1_ps(2.0e9f);
        const W xi = FloorW(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(ss, ftw), lo), hi));
        const W yi = FloorW(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(tt, fth), lo), hi));
        _mm256_store_si256(reinterpret_cast<W*>(idx[0]), _mm256_add_epi32(_mm256_sll_epi32(_mm256_and_si256(yi, hMask), twShift),
                                                                          _mm256_and_si256(xi, wMask)));
        GatherW(tpx, idx[0], texLo, texHi);
    } else {
        const __m256 lim = _mm256_set1_ps(1.0e9f), nlim = _mm256_set1_ps(-1.0e9f), k128 = _mm256_set1_ps(128.0f);
        const W one = _mm256_set1_epi32(1), m255 = _mm256_set1_epi32(255);
        const W iu = FloorW(_mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(ss, scaleU), k128), nlim), lim));
        const W iv = FloorW(_mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(tt, scaleV), k128), nlim), lim));
        const W ux = _mm256_srai_epi32(iu, 8), y0 = _mm256_srai_epi32(iv, 8);
        const W xa = _mm256_and_si256(ux, wMask), xb = _mm256_and_si256(_mm256_add_epi32(ux, one), wMask);
        const W ya = _mm256_sll_epi32(_mm256_and_si256(y0, hMask), twShift);
        const W yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), hMask), twShift);
        W fuLo, fuHi, fvLo, fvHi;
        SpreadW(_mm256_and_si256(iu, m255), fuLo, fuHi);
        SpreadW(_mm256_and_si256(iv, m255), fvLo, fvHi);
        _mm256_store_si256(reinterpret_cast<W*>(idx[0]), _mm256_add_epi32(ya, xa));
        _mm256_store_si256(reinterpret_cast<W*>(idx[2]), _mm256_add_epi32(yb, xa));
        W c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xa, wMask)) == 0) {
            // No pixel on the last column: each row's two texels are neighbours in memory.
            GatherPairsW(tpx, idx[0], c00l, c10l, c00h, c10h);
            GatherPairsW(tpx, idx[2], c01l, c11l, c01h, c11h);
        } else {
            _mm256_store_si256(reinterpret_cast<W*>(idx[1]), _mm256_add_epi32(ya, xb));
            _mm256_store_si256(reinterpret_cast<W*>(idx[3]), _mm256_add_epi32(yb, xb));
            GatherW(tpx, idx[0], c00l, c00h);
            GatherW(tpx, idx[1], c10l, c10h);
            GatherW(tpx, idx[2], c01l, c01h);
            GatherW(tpx, idx[3], c11l, c11h);
        }
        texLo = LerpW(LerpW(c00l, c10l, fuLo), LerpW(c01l, c11l, fuLo), fvLo);
        texHi = LerpW(LerpW(c00h, c10h, fuHi), LerpW(c01h, c11h, fuHi), fvHi);
    }
}

// A 128-bit pattern in both halves.
inline W Both(__m128i v) { return _mm256_broadcastsi128_si256(v); }

template <bool kPersp, int kTex>
void ChainSpan8(const DrawState& d, Span& s) {
    const Tri& t = *s.tri;
    const CompiledStage& s0 = d.stage[0];
    const TexUnit& tu = d.unit[d.stage[d.numStages - 1].texUnit];
    const DecodedTex& tx = *tu.tex;
    const int nv = d.numVary, sOff = tu.sOff, co = d.colOff;
    const __m256 lane = _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f);
    const __m256 iw = _mm256_set1_ps(s.vary[nv]), diw = _mm256_set1_ps(t.pl[nv].dx);
    __m256 r[4], dr[4];
    for (int q = 0; q < 4; ++q) r[q] = _mm256_set1_ps(s.vary[co + q]), dr[q] = _mm256_set1_ps(t.pl[co + q].dx);
    const __m256 S = _mm256_set1_ps(s.vary[sOff]), dS = _mm256_set1_ps(t.pl[sOff].dx);
    const __m256 T = _mm256_set1_ps(s.vary[sOff + 1]), dT = _mm256_set1_ps(t.pl[sOff + 1].dx);
    const bool fog = d.fogOff >= 0, fogLinear = (d.fogType & 7) == 2;
    const __m256 F = _mm256_set1_ps(fog ? s.vary[d.fogOff] : 0.0f), dF = _mm256_set1_ps(fog ? t.pl[d.fogOff].dx : 0.0f);
    const __m256 fogA = _mm256_set1_ps(d.fogA), fogB = _mm256_set1_ps(d.fogB);
    const W fogColor = Both(_mm_set_epi16(0, int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0]), 0,
                                          int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0])));
    const W konst = Both(_mm_set_epi16(255, int16_t(Clamp8(s0.kc[2])), int16_t(Clamp8(s0.kc[1])),
                                       int16_t(Clamp8(s0.kc[0])), 255, int16_t(Clamp8(s0.kc[2])),
                                       int16_t(Clamp8(s0.kc[1])), int16_t(Clamp8(s0.kc[0]))));
    const W alphaLanes = Both(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0));
    const bool konstWhite =
        d.chainOneStage || (Clamp8(s0.kc[0]) == 255 && Clamp8(s0.kc[1]) == 255 && Clamp8(s0.kc[2]) == 255);
    const uint32_t tw = tx.width[0], th = tx.height[0];
    const __m256 ftw = _mm256_set1_ps(static_cast<float>(tw)), fth = _mm256_set1_ps(static_cast<float>(th));
    const __m256 scaleU = _mm256_set1_ps(static_cast<float>(tw) * 256.0f);
    const __m256 scaleV = _mm256_set1_ps(static_cast<float>(th) * 256.0f);
    const W wMask = _mm256_set1_epi32(static_cast<int>(tw - 1)), hMask = _mm256_set1_epi32(static_cast<int>(th - 1));
    const __m128i twShift = _mm_cvtsi32_si128(kTex ? __builtin_ctz(tw) : 0);
    const bool linear = tu.magFilter == GX_LINEAR || tu.magFilter == GX_LIN_MIP_NEAR || tu.magFilter == GX_LIN_MIP_LIN;
    const bool zOn = d.zEnable;
    const __m256d zs = _mm256_set1_pd(s.z), dz = _mm256_set1_pd(t.dzdx);
    const bool vecWrite = d.fastSimpleWrite && d.fastBlend != 2;
    const bool blend = d.fastBlend == 1;
    const W alphaOne = d.hasAlpha ? _mm256_setzero_si256() : _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const W dstAlphaOne = d.hasAlpha ? _mm256_setzero_si256() : Both(_mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    const W laneI = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int x0 = s.x0, x1 = s.x1;
    uint32_t* const colorRow = s.color;
    uint32_t* const depthRow = s.depth;

    for (int x = x0; x <= x1; x += 8) {
        const int valid = x1 - x + 1 < 8 ? x1 - x + 1 : 8;
        // Whole groups inside the row are read and written back whole; at
        // the row's end the next row may be another thread's.
        const bool wide = x + 7 < kEfbWidth;
        const W inSpan = _mm256_cmpgt_epi32(_mm256_set1_epi32(valid), laneI);
        W pass = inSpan, z = _mm256_setzero_si256(), zOld = _mm256_setzero_si256();
        if (zOn) {
            const __m256d k03 = _mm256_set_pd(static_cast<double>(x + 3 - x0), static_cast<double>(x + 2 - x0),
                                              static_cast<double>(x + 1 - x0), static_cast<double>(x - x0));
            const __m256d k47 = _mm256_add_pd(k03, _mm256_set1_pd(4.0));
            z = _mm256_set_m128i(DepthValueW(_mm256_add_pd(zs, _mm256_mul_pd(dz, k47))),
                                 DepthValueW(_mm256_add_pd(zs, _mm256_mul_pd(dz, k03))));
            if (wide) {
                zOld = _mm256_loadu_si256(reinterpret_cast<const W*>(depthRow + x));
            } else {
                alignas(32) uint32_t zo[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                for (int j = 0; j < valid; ++j) zo[j] = depthRow[x + j];
                zOld = _mm256_load_si256(reinterpret_cast<const W*>(zo));
            }
            pass = _mm256_and_si256(pass, DepthPassW(d.zFunc, z, zOld));
            if (_mm256_movemask_epi8(pass) == 0) continue;  // hidden: nothing to shade
        }
        const __m256 fk = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x - x0)), lane);
        __m256 w = _mm256_set1_ps(1.0f);
        if (kPersp) w = _mm256_div_ps(w, _mm256_add_ps(iw, _mm256_mul_ps(diw, fk)));
        auto at = [&](__m256 v0, __m256 dv) {
            const __m256 v = _mm256_add_ps(v0, _mm256_mul_ps(dv, fk));
            return kPersp ? _mm256_mul_ps(v, w) : v;
        };
        auto ras = [&](int q) { return ToByteW(_mm256_add_ps(at(r[q], dr[q]), _mm256_set1_ps(0.5f))); };
        W rasLo, rasHi;
        InterleaveW(ras(0), ras(1), ras(2), ras(3), rasLo, rasHi);
        W regLo = rasLo, regHi = rasHi;
        if (!konstWhite) {
            if (d.chainRasIsB)
                regLo = ModulateW(rasLo, konst), regHi = ModulateW(rasHi, konst);
            else
                regLo = ModulateW(konst, rasLo), regHi = ModulateW(konst, rasHi);
            regLo = SelectW(alphaLanes, rasLo, regLo), regHi = SelectW(alphaLanes, rasHi, regHi);
        }
        const __m256 ss = at(S, dS), tt = at(T, dT);
        W texLo, texHi;
        if constexpr (kTex != 0) {
            SampleTexW<kTex>(tx.level[0], ftw, fth, scaleU, scaleV, wMask, hMask, twShift, ss, tt, texLo, texHi);
        } else {
            alignas(32) float sv[8], tv[8];
            _mm256_store_ps(sv, ss), _mm256_store_ps(tv, tt);
            alignas(32) uint32_t tex[8];
            for (int j = 0; j < 8; ++j) tex[j] = SampleLevel(tx, 0, sv[j], tv[j], linear, tu.wrapS, tu.wrapT);
            WidenTexels(_mm256_load_si256(reinterpret_cast<const W*>(tex)), texLo, texHi);
        }
        W cLo, cHi;
        if (d.chainTexIsB)
            cLo = ModulateW(texLo, regLo), cHi = ModulateW(texHi, regHi);
        else
            cLo = ModulateW(regLo, texLo), cHi = ModulateW(regHi, texHi);
        if (d.chainAlpha == 0) {
            cLo = SelectW(alphaLanes, regLo, cLo), cHi = SelectW(alphaLanes, regHi, cHi);
        } else if (d.chainAlpha == 1) {
            cLo = SelectW(alphaLanes, texLo, cLo), cHi = SelectW(alphaLanes, texHi, cHi);
        } else if (d.chainAlphaTexIsB != d.chainTexIsB) {
            const W aLo = d.chainAlphaTexIsB ? ModulateW(texLo, regLo) : ModulateW(regLo, texLo);
            const W aHi = d.chainAlphaTexIsB ? ModulateW(texHi, regHi) : ModulateW(regHi, texHi);
            cLo = SelectW(alphaLanes, aLo, cLo), cHi = SelectW(alphaLanes, aHi, cHi);
        }
        if (fog) {
            const __m256 fz = at(F, dF);
            W f;
            if (fogLinear) {
                __m256 zz = _mm256_add_ps(_mm256_mul_ps(fz, fogA), fogB);
                zz = _mm256_min_ps(_mm256_max_ps(zz, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
                f = _mm256_cvttps_epi32(_mm256_mul_ps(zz, _mm256_set1_ps(256.0f)));
            } else {
                alignas(32) float fv[8];
                alignas(32) int32_t fi[8];
                _mm256_store_ps(fv, fz);
                for (int j = 0; j < 8; ++j) fi[j] = static_cast<int>(FogFactor(d, fv[j]) * 256.0f);
                f = _mm256_load_si256(reinterpret_cast<const W*>(fi));
            }
            W fLo, fHi;
            SpreadW(f, fLo, fHi);
            fLo = _mm256_andnot_si256(alphaLanes, fLo), fHi = _mm256_andnot_si256(alphaLanes, fHi);
            cLo = LerpW(cLo, fogColor, fLo), cHi = LerpW(cHi, fogColor, fHi);
        }
        uint32_t* row = colorRow + x;
        if (vecWrite && wide) {
            const W old = _mm256_loadu_si256(reinterpret_cast<const W*>(row));
            W out;
            if (blend) {
                const W dLo = _mm256_or_si256(_mm256_unpacklo_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
                const W dHi = _mm256_or_si256(_mm256_unpackhi_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
                out = _mm256_packus_epi16(BlendW(cLo, dLo), BlendW(cHi, dHi));
            } else {
                out = _mm256_packus_epi16(cLo, cHi);
            }
            out = _mm256_or_si256(out, alphaOne);
            if (zOn && d.zUpdate) _mm256_storeu_si256(reinterpret_cast<W*>(depthRow + x), SelectW(pass, z, zOld));
            _mm256_storeu_si256(reinterpret_cast<W*>(row), SelectW(pass, out, old));
            continue;
        }
        // Pixels 0-3 and 4-7 in order, four 16-bit lanes each.
        alignas(32) uint16_t cw[32];
        alignas(32) uint32_t pw[8], zw[8];
        _mm256_store_si256(reinterpret_cast<W*>(cw), _mm256_permute2x128_si256(cLo, cHi, 0x20));
        _mm256_store_si256(reinterpret_cast<W*>(cw + 16), _mm256_permute2x128_si256(cLo, cHi, 0x31));
        _mm256_store_si256(reinterpret_cast<W*>(pw), pass);
        _mm256_store_si256(reinterpret_cast<W*>(zw), z);
        for (int j = 0; j < valid; ++j) {
            if (!pw[j]) continue;
            if (zOn && d.zUpdate) depthRow[x + j] = zw[j];
            const int c[4] = {cw[4 * j], cw[4 * j + 1], cw[4 * j + 2], cw[4 * j + 3]};
            WritePixel(d, row[j], c);
        }
    }
}

}  // namespace
#pragma GCC pop_options
#endif

// Compiled for the baseline processor: the check comes before any 256-bit
// instruction runs.
SpanFn PickChainSpan8(bool persp, int tex) {
#ifdef GX_CHAIN_WIDE
    if (!WideVectorsOn()) return nullptr;
    if (persp) return tex == 2 ? ChainSpan8<true, 2> : tex == 1 ? ChainSpan8<true, 1> : ChainSpan8<true, 0>;
    return tex == 2 ? ChainSpan8<false, 2> : tex == 1 ? ChainSpan8<false, 1> : ChainSpan8<false, 0>;
#else
    (void)persp, (void)tex;
    return nullptr;
#endif
}

}  // namespace gx

// Two-stage programs in groups of four pixels. Each group's depth is tested
// first and a hidden group costs no texturing (without an alpha test the
// order of the tests cannot change a pixel); the float steps are the
// general loop's, lane by lane, in the same order.
#include "host/gx/sw/SwSpanChain.h"

#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwVec4.h"

namespace gx {

namespace {

bool Plain(const CompiledStage& st) {
    return st.cOp == GX_TEV_ADD && st.cBias == GX_TB_ZERO && st.cScale == GX_CS_SCALE_1 && st.cClamp &&
           st.aOp == GX_TEV_ADD && st.aBias == GX_TB_ZERO && st.aScale == GX_CS_SCALE_1 && st.aClamp;
}

// Inputs b and c of every colour component are (first + ch, second + ch)
// or the other way round (answered in bFirst); a and d read zero.
bool ProductOf(const CompiledStage& st, int first, int second, bool& bFirst) {
    bool fwd = true, back = true;
    for (int ch = 0; ch < 3; ++ch) {
        if (st.cSrc[0][ch] != kSrcZero || st.cSrc[3][ch] != kSrcZero) return false;
        fwd = fwd && st.cSrc[1][ch] == first + ch && st.cSrc[2][ch] == second + ch;
        back = back && st.cSrc[1][ch] == second + ch && st.cSrc[2][ch] == first + ch;
    }
    bFirst = fwd;
    return fwd || back;
}

bool AlphaPasses(const CompiledStage& st, int src) {
    return st.aSrc[0] == kSrcZero && st.aSrc[1] == kSrcZero && st.aSrc[2] == kSrcZero && st.aSrc[3] == src;
}

bool Identity(const uint8_t* t) { return t[0] == 0 && t[1] == 1 && t[2] == 2 && t[3] == 3; }

// The stage whose texture the loop samples (the last).
const CompiledStage& TexStage(const DrawState& d) { return d.stage[d.numStages - 1]; }

bool TextureFits(const DrawState& d, const CompiledStage& st) {
    if ((st.cOut & 3) != 0 || (st.aOut & 3) != 0 || st.texUnit < 0 || !Identity(st.texSwap)) return false;
    const TexUnit& tu = d.unit[st.texUnit];
    return tu.tex && tu.sOff >= 0 && !tu.projective && !tu.mip && tu.minFilter == tu.magFilter;
}

// One fogged stage, the texture times the colour (alpha: the colour's, the
// texture's or their product): the loop's second stage with the colour for
// the register. Unfogged, the one-stage loops serve.
bool OneStageFits(DrawState& d) {
    if (d.numStages != 1 || d.fogOff < 0 || d.numChans < 1 || d.alphaTest) return false;
    const CompiledStage& st = d.stage[0];
    if (!Plain(st) || st.rasChan != 0 || !Identity(st.rasSwap) || !TextureFits(d, st)) return false;
    bool texIsB = true;
    if (!ProductOf(st, kSrcTex, kSrcRas, texIsB)) return false;
    int alpha = 0;
    bool alphaTexIsB = true;
    const bool product = st.aSrc[0] == kSrcZero && st.aSrc[3] == kSrcZero;
    if (AlphaPasses(st, kSrcRas + 3)) {
        alpha = 0;
    } else if (AlphaPasses(st, kSrcTex + 3)) {
        alpha = 1;
    } else if (product && st.aSrc[1] == kSrcTex + 3 && st.aSrc[2] == kSrcRas + 3) {
        alpha = 2, alphaTexIsB = true;
    } else if (product && st.aSrc[1] == kSrcRas + 3 && st.aSrc[2] == kSrcTex + 3) {
        alpha = 2, alphaTexIsB = false;
    } else {
        return false;
    }
    d.chainOneStage = true;
    d.chainTexIsB = texIsB;
    d.chainAlpha = uint8_t(alpha);
    d.chainAlphaTexIsB = alphaTexIsB;
    return true;
}

}  // namespace

bool ChainSpanFits(DrawState& d) {
    d.chainOneStage = false;
    d.chainAlpha = 0;
    if (OneStageFits(d)) return true;
    if (d.numStages != 2 || d.numChans < 1 || d.alphaTest) return false;
    const CompiledStage& s0 = d.stage[0];
    const CompiledStage& s1 = d.stage[1];
    if (!Plain(s0) || !Plain(s1) || s0.rasChan != 0 || !Identity(s0.rasSwap)) return false;
    bool rasIsB = true, texIsB = true;
    if (!ProductOf(s0, kSrcRas, kSrcKonst, rasIsB) || !AlphaPasses(s0, kSrcRas + 3)) return false;
    const int reg = 4 * (s0.cOut & 3), regA = 4 * (s0.aOut & 3) + 3;
    if (!ProductOf(s1, kSrcTex, reg, texIsB) || !TextureFits(d, s1)) return false;
    // The second stage's alpha: the register's, or its product with the
    // texture's (a masked texture joined to its mask).
    const bool product = s1.aSrc[0] == kSrcZero && s1.aSrc[3] == kSrcZero;
    if (AlphaPasses(s1, regA)) {
        d.chainAlpha = 0;
    } else if (product && s1.aSrc[1] == kSrcTex + 3 && s1.aSrc[2] == regA) {
        d.chainAlpha = 2, d.chainAlphaTexIsB = true;
    } else if (product && s1.aSrc[1] == regA && s1.aSrc[2] == kSrcTex + 3) {
        d.chainAlpha = 2, d.chainAlphaTexIsB = false;
    } else {
        return false;
    }
    d.chainRasIsB = rasIsB;
    d.chainTexIsB = texIsB;
    return true;
}

#ifdef __SSE2__

namespace {

// Whether every pixel's alpha is 255: blended at full alpha a colour
// keeps its bits (as Blend16 computes it), so the blend is left out.
inline bool Opaque4(__m128i lo, __m128i hi) {
    const __m128i alpha = _mm_set1_epi64x(int64_t(0x00FF000000000000));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_and_si128(lo, hi), alpha), alpha)) == 0xFFFF;
}

// kTex: 1 nearest, 2 bilinear, both from a repeat-wrapped power-of-two
// texture indexed with masks; 0 any other texture, a texel at a time.
template <bool kPersp, int kTex>
void ChainSpan(const DrawState& d, Span& s) {
    const Tri& t = *s.tri;
    const CompiledStage& s0 = d.stage[0];
    const TexUnit& tu = d.unit[TexStage(d).texUnit];
    const DecodedTex& tx = *tu.tex;
    const int nv = d.numVary, sOff = tu.sOff, co = d.colOff;
    const __m128 lane = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    const __m128 iw = _mm_set1_ps(s.vary[nv]), diw = _mm_set1_ps(t.pl[nv].dx);
    __m128 r[4], dr[4];
    for (int q = 0; q < 4; ++q) r[q] = _mm_set1_ps(s.vary[co + q]), dr[q] = _mm_set1_ps(t.pl[co + q].dx);
    const __m128 S = _mm_set1_ps(s.vary[sOff]), dS = _mm_set1_ps(t.pl[sOff].dx);
    const __m128 T = _mm_set1_ps(s.vary[sOff + 1]), dT = _mm_set1_ps(t.pl[sOff + 1].dx);
    const bool fog = d.fogOff >= 0, fogLinear = (d.fogType & 7) == 2;
    const __m128 F = _mm_set1_ps(fog ? s.vary[d.fogOff] : 0.0f), dF = _mm_set1_ps(fog ? t.pl[d.fogOff].dx : 0.0f);
    const __m128 fogA = _mm_set1_ps(d.fogA), fogB = _mm_set1_ps(d.fogB);
    const __m128i fogColor = _mm_set_epi16(0, int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0]),
                                           0, int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0]));
    // The constant's colour (the alpha lanes are replaced by the colour's).
    const __m128i konst = _mm_set_epi16(255, int16_t(Clamp8(s0.kc[2])), int16_t(Clamp8(s0.kc[1])),
                                        int16_t(Clamp8(s0.kc[0])), 255, int16_t(Clamp8(s0.kc[2])),
                                        int16_t(Clamp8(s0.kc[1])), int16_t(Clamp8(s0.kc[0])));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // One stage: the register is the colour itself, as after a white constant.
    const bool konstWhite =
        d.chainOneStage || (Clamp8(s0.kc[0]) == 255 && Clamp8(s0.kc[1]) == 255 && Clamp8(s0.kc[2]) == 255);
    const uint32_t tw = tx.width[0], th = tx.height[0];
    const __m128 ftw = _mm_set1_ps(static_cast<float>(tw)), fth = _mm_set1_ps(static_cast<float>(th));
    const __m128 scaleU = _mm_set1_ps(static_cast<float>(tw) * 256.0f), scaleV = _mm_set1_ps(static_cast<float>(th) * 256.0f);
    const __m128i wMask = _mm_set1_epi32(static_cast<int>(tw - 1)), hMask = _mm_set1_epi32(static_cast<int>(th - 1));
    const __m128i twShift = _mm_cvtsi32_si128(kTex ? __builtin_ctz(tw) : 0);
    const bool linear = tu.magFilter == GX_LINEAR || tu.magFilter == GX_LIN_MIP_NEAR || tu.magFilter == GX_LIN_MIP_LIN;
    const bool zOn = d.zEnable;
    const __m128d zs = _mm_set1_pd(s.z), dz = _mm_set1_pd(t.dzdx);
    const bool vecWrite = d.fastSimpleWrite && d.fastBlend != 2;
    const bool blend = d.fastBlend == 1;
    const __m128i alphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i dstAlphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const int x0 = s.x0, x1 = s.x1;
    uint32_t* const colorRow = s.color;
    uint32_t* const depthRow = s.depth;

    for (int x = x0; x <= x1; x += 4) {
        const int valid = x1 - x + 1 < 4 ? x1 - x + 1 : 4;
        // Whole groups of four inside the row are read and written back
        // whole (lanes past the span keep their values); at the row's end the
        // next row may be another thread's, so those go a pixel at a time.
        const bool wide = x + 3 < kEfbWidth;
        const __m128i inSpan = _mm_cmpgt_epi32(_mm_set1_epi32(valid), _mm_set_epi32(3, 2, 1, 0));
        __m128i pass = inSpan, z = _mm_setzero_si128(), zOld = _mm_setzero_si128();
        if (zOn) {
            const __m128d k01 = _mm_set_pd(static_cast<double>(x + 1 - x0), static_cast<double>(x - x0));
            const __m128d k23 = _mm_add_pd(k01, _mm_set1_pd(2.0));
            z = _mm_unpacklo_epi64(DepthValue2(_mm_add_pd(zs, _mm_mul_pd(dz, k01))),
                                   DepthValue2(_mm_add_pd(zs, _mm_mul_pd(dz, k23))));
            if (wide) {
                zOld = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depthRow + x));
            } else {
                alignas(16) uint32_t zo[4] = {0, 0, 0, 0};
                for (int j = 0; j < valid; ++j) zo[j] = depthRow[x + j];
                zOld = _mm_load_si128(reinterpret_cast<const __m128i*>(zo));
            }
            pass = _mm_and_si128(pass, DepthPass4(d.zFunc, z, zOld));
            if (_mm_movemask_epi8(pass) == 0) continue;  // hidden: nothing to shade
        }
        const __m128 fk = _mm_add_ps(_mm_set1_ps(static_cast<float>(x - x0)), lane);
        __m128 w = _mm_set1_ps(1.0f);
        if (kPersp) w = _mm_div_ps(w, _mm_add_ps(iw, _mm_mul_ps(diw, fk)));
        auto at = [&](__m128 v0, __m128 dv) {
            const __m128 v = _mm_add_ps(v0, _mm_mul_ps(dv, fk));
            return kPersp ? _mm_mul_ps(v, w) : v;
        };
        auto ras = [&](int q) { return ToByte4(_mm_add_ps(at(r[q], dr[q]), _mm_set1_ps(0.5f))); };
        __m128i rasLo, rasHi;
        Interleave(ras(0), ras(1), ras(2), ras(3), rasLo, rasHi);
        // First stage: the register (colour times constant, the colour's alpha).
        __m128i regLo = rasLo, regHi = rasHi;  // times white: the colour itself, either way round
        if (!konstWhite) {
            if (d.chainRasIsB)
                regLo = Modulate16(rasLo, konst), regHi = Modulate16(rasHi, konst);
            else
                regLo = Modulate16(konst, rasLo), regHi = Modulate16(konst, rasHi);
            regLo = Select(alphaLanes, rasLo, regLo), regHi = Select(alphaLanes, rasHi, regHi);
        }
        // The texels.
        const __m128 ss = at(S, dS), tt = at(T, dT);
        __m128i texLo, texHi;
        if constexpr (kTex != 0) {
            SampleTex4<kTex>(tx.level[0], ftw, fth, scaleU, scaleV, wMask, hMask, twShift, ss, tt, nullptr, texLo,
                             texHi);
        } else {
            alignas(16) float sv[4], tv[4];
            _mm_store_ps(sv, ss), _mm_store_ps(tv, tt);
            alignas(16) uint32_t tex[4];
            for (int j = 0; j < 4; ++j) tex[j] = SampleLevel(tx, 0, sv[j], tv[j], linear, tu.wrapS, tu.wrapT);
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(tex));
            texLo = _mm_unpacklo_epi8(v, _mm_setzero_si128());
            texHi = _mm_unpackhi_epi8(v, _mm_setzero_si128());
        }
        // Second stage: texture times register, the register's alpha.
        __m128i cLo, cHi;
        if (d.chainTexIsB)
            cLo = Modulate16(texLo, regLo), cHi = Modulate16(texHi, regHi);
        else
            cLo = Modulate16(regLo, texLo), cHi = Modulate16(regHi, texHi);
        if (d.chainAlpha == 0) {
            cLo = Select(alphaLanes, regLo, cLo), cHi = Select(alphaLanes, regHi, cHi);
        } else if (d.chainAlpha == 1) {
            cLo = Select(alphaLanes, texLo, cLo), cHi = Select(alphaLanes, texHi, cHi);
        } else if (d.chainAlphaTexIsB != d.chainTexIsB) {  // the product, its inputs the other way round
            const __m128i aLo = d.chainAlphaTexIsB ? Modulate16(texLo, regLo) : Modulate16(regLo, texLo);
            const __m128i aHi = d.chainAlphaTexIsB ? Modulate16(texHi, regHi) : Modulate16(regHi, texHi);
            cLo = Select(alphaLanes, aLo, cLo), cHi = Select(alphaLanes, aHi, cHi);
        }
        if (fog) {
            const __m128 fz = at(F, dF);
            __m128i f;
            if (fogLinear) {
                __m128 zz = _mm_add_ps(_mm_mul_ps(fz, fogA), fogB);
                zz = _mm_min_ps(_mm_max_ps(zz, _mm_setzero_ps()), _mm_set1_ps(1.0f));
                f = _mm_cvttps_epi32(_mm_mul_ps(zz, _mm_set1_ps(256.0f)));
            } else {
                alignas(16) float fv[4];
                alignas(16) int32_t fi[4];
                _mm_store_ps(fv, fz);
                for (int j = 0; j < 4; ++j) fi[j] = static_cast<int>(FogFactor(d, fv[j]) * 256.0f);
                f = _mm_load_si128(reinterpret_cast<const __m128i*>(fi));
            }
            __m128i fLo, fHi;
            Spread(f, fLo, fHi);
            fLo = _mm_andnot_si128(alphaLanes, fLo), fHi = _mm_andnot_si128(alphaLanes, fHi);
            cLo = Lerp16(cLo, fogColor, fLo), cHi = Lerp16(cHi, fogColor, fHi);
        }
        uint32_t* row = colorRow + x;
        if (vecWrite && wide) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            __m128i out;
            if (blend && !Opaque4(cLo, cHi)) {
                const __m128i dLo = _mm_or_si128(_mm_unpacklo_epi8(old, _mm_setzero_si128()), dstAlphaOne);
                const __m128i dHi = _mm_or_si128(_mm_unpackhi_epi8(old, _mm_setzero_si128()), dstAlphaOne);
                out = _mm_packus_epi16(Blend16(cLo, dLo), Blend16(cHi, dHi));
            } else {
                out = _mm_packus_epi16(cLo, cHi);
            }
            out = _mm_or_si128(out, alphaOne);
            if (zOn && d.zUpdate) _mm_storeu_si128(reinterpret_cast<__m128i*>(depthRow + x), Select(pass, z, zOld));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), Select(pass, out, old));
            continue;
        }
        alignas(16) uint16_t cw[16];
        alignas(16) uint32_t pw[4], zw[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cw), cLo);
        _mm_store_si128(reinterpret_cast<__m128i*>(cw + 8), cHi);
        _mm_store_si128(reinterpret_cast<__m128i*>(pw), pass);
        _mm_store_si128(reinterpret_cast<__m128i*>(zw), z);
        for (int j = 0; j < valid; ++j) {
            if (!pw[j]) continue;
            if (zOn && d.zUpdate) depthRow[x + j] = zw[j];
            const int c[4] = {cw[4 * j], cw[4 * j + 1], cw[4 * j + 2], cw[4 * j + 3]};
            WritePixel(d, row[j], c);
        }
    }
}

template <bool kPersp>
SpanFn PickTex(const DrawState& d) {
    const TexUnit& tu = d.unit[TexStage(d).texUnit];
    const uint32_t w = tu.tex->width[0], h = tu.tex->height[0];
    const bool maskWrap = tu.wrapS == GX_REPEAT && tu.wrapT == GX_REPEAT && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    const uint8_t f = tu.magFilter;
    const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    const int tex = !maskWrap ? 0 : linear ? 2 : 1;
    if (const SpanFn wide = PickChainSpan8(kPersp, tex)) return wide;
    return tex == 2 ? ChainSpan<kPersp, 2> : tex == 1 ? ChainSpan<kPersp, 1> : ChainSpan<kPersp, 0>;
}

}  // namespace

SpanFn PickChainSpan(const DrawState& d) { return d.perspective ? PickTex<true>(d) : PickTex<false>(d); }

#else

SpanFn PickChainSpan(const DrawState&) { return nullptr; }

#endif

}  // namespace gx

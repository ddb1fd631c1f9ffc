/*
 * Turns texture coordinates, raster colours and depths into the bits stored for a pixel. Sample
 * picks mip level and filter and leaves the reading to SampleLevel, whose packed texels feed
 * RunTev or RunTevBatch; these run the compiled stages over one flat array of sources, where a
 * stage's result can be input to later ones. WritePixel then merges a final colour into the stored
 * pixel. Packed colours hold component 0 in the low byte and alpha in the top one. The functions
 * keep no state between calls, and their rounding steps are part of the result, so the order of
 * operations matters.
 */
#pragma once
// Per-pixel stages of the software backend: texture sampling, the combiner,
// fog and blending. Shared by the general pixel loop and the fast loops,
// which must give the same bits.
#include <cstdint>
#include <cstring>

#include "host/gx/DetMath.h"
#include "host/gx/sw/SwBackend.h"

namespace gx {

inline int Clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// The range a register keeps when a stage does not clamp: values below 0 or above 255 can pass on
// to a later stage's d input.
inline int ClampS11(int v) { return v < -1024 ? -1024 : (v > 1023 ? 1023 : v); }

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    // Division truncates towards zero, so a negative quotient with a remainder is stepped down: -7
    // / 2 gives -3, then -4.
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// floor for |f| below 2^31 (callers clamp first).
inline int FastFloor(float f) {
    // The negated comparison also catches NaN, which becomes the low bound; converting NaN or an
    // out-of-range float to int is undefined.
    if (!(f > -2.0e9f)) return -2000000000;
    if (!(f < 2.0e9f)) return 2000000000;
    const int i = static_cast<int>(f);
    return (static_cast<float>(i) > f) ? i - 1 : i;
}

// Has no range check of its own: f must fit int64_t and not be NaN, which SampleLevel ensures by
// limiting it first.
inline int64_t FastFloor64(float f) {
    const int64_t i = static_cast<int64_t>(f);
    return (static_cast<float>(i) > f) ? i - 1 : i;
}

// Brings texel index i into 0 to n - 1, for n above 0; a mode that is neither clamp nor mirror
// repeats.
inline uint32_t Wrap(int i, uint32_t n, uint8_t mode) {
    const int ni = static_cast<int>(n);
    if (mode == GX_CLAMP) return static_cast<uint32_t>(i < 0 ? 0 : (i >= ni ? ni - 1 : i));
    if (mode == GX_MIRROR) {
        // One mirrored period is 2n texels: with n 4, index 5 folds to 2, and -1 becomes 7, then
        // 0.
        int m = i % (2 * ni);
        if (m < 0) m += 2 * ni;
        return static_cast<uint32_t>(m < ni ? m : 2 * ni - 1 - m);
    }
    // For a power of two the mask repeats negative indices too (-1 with n 8 gives 7); other sizes
    // need the remainder, lifted by n when negative.
    if ((n & (n - 1)) == 0) return static_cast<uint32_t>(i) & (n - 1);
    int m = i % ni;
    return static_cast<uint32_t>(m < 0 ? m + ni : m);
}

// Per-component a + (b - a) · f / 256 with rounding, two components per
// multiply (each 16-bit lane stays below 65536).
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
    // f lies in 0 to 256, where 0 gives a and 256 gives b exactly. A lane reaches at most 255 ·
    // 256 + 128 = 65408, so nothing carries into its neighbour.
    const uint32_t g = 256 - f;
    const uint32_t rb = ((((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu);
    const uint32_t ga = (((((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu);
    return rb | (ga << 8);
}

// Reads level lv, which must exist, at s and tt, where 0 to 1 spans the level. Nearest takes the
// texel the point falls in; linear blends four, in 256ths of a texel.
inline uint32_t SampleLevel(const DecodedTex& t, uint32_t lv, float s, float tt, bool linear, uint8_t ws,
                            uint8_t wt) {
    const uint32_t w = t.width[lv], h = t.height[lv];
    const uint32_t* px = t.level[lv];
    if (!linear) {
        const int x = static_cast<int>(FastFloor(s * static_cast<float>(w)));
        const int y = static_cast<int>(FastFloor(tt * static_cast<float>(h)));
        return px[Wrap(y, h, wt) * w + Wrap(x, w, ws)];
    }
    // Texel centres sit at half positions, hence the 128 taken off: s 0.5 on a width of 4 gives
    // 384, texel 1 with fraction 128, midway between texels 1 and 2.
    const float u = s * static_cast<float>(w) * 256.0f - 128.0f;
    const float v = tt * static_cast<float>(h) * 256.0f - 128.0f;
    // Clamp far-out coordinates before converting to integers.
    const float lim = 1.0e9f;
    // NaN fails the first comparison and becomes -lim. The limit also keeps the shifted index,
    // about 3.9 million at most, inside int with room for the + 1.
    const int64_t iu = FastFloor64(!(u > -lim) ? -lim : (u > lim ? lim : u));
    const int64_t iv = FastFloor64(!(v > -lim) ? -lim : (v > lim ? lim : v));
    // The shift floors and the mask gives the matching fraction below zero too: -64 becomes texel
    // -1 and fraction 192.
    const int x0 = static_cast<int>(iu >> 8), y0 = static_cast<int>(iv >> 8);
    const uint32_t fu = static_cast<uint32_t>(iu & 255), fv = static_cast<uint32_t>(iv & 255);
    const uint32_t xa = Wrap(x0, w, ws), xb = Wrap(x0 + 1, w, ws);
    const uint32_t ya = Wrap(y0, h, wt) * w, yb = Wrap(y0 + 1, h, wt) * w;
    const uint32_t c00 = px[ya + xa], c10 = px[ya + xb], c01 = px[yb + xa], c11 = px[yb + xb];
    // Each Lerp2 rounds, so blending across first and down second is part of the exact result.
    return Lerp2(Lerp2(c00, c10, fu), Lerp2(c01, c11, fu), fv);
}

inline uint32_t MixColors(uint32_t a, uint32_t b, uint32_t f) { return Lerp2(a, b, f); }  // f 0..256 towards b

// A lod of 0 or less, or NaN, counts as magnification and reads level 0 with magFilter; a larger
// lod uses minFilter, and leaves level 0 only when u.mip is set.
inline uint32_t Sample(const TexUnit& u, float s, float t, float lod) {
    const DecodedTex& tex = *u.tex;
    const bool mag = !(lod > 0.0f);
    if (mag || !u.mip) {
        const uint8_t f = mag ? u.magFilter : u.minFilter;
        const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
        return SampleLevel(tex, 0, s, t, linear, u.wrapS, u.wrapT);
    }
    float l = lod;
    if (!(l > u.minLod)) l = u.minLod;
    if (l > u.maxLod) l = u.maxLod;
    // The texture's last level limits l after minLod and maxLod, so even a minLod above it cannot
    // select a level past the end.
    const float top = static_cast<float>(tex.levels - 1);
    if (l > top) l = top;
    const uint8_t f = u.minFilter;
    const bool linear = f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        // Nearest level, halves upward: 1.5 reads level 2. As l is at most the whole number top,
        // adding 0.5 cannot step past it.
        const uint32_t lv = static_cast<uint32_t>(l + 0.5f);
        return SampleLevel(tex, lv, s, t, linear, u.wrapS, u.wrapT);
    }
    const uint32_t l0 = static_cast<uint32_t>(l);
    // An l of 1.75 gives level 1 and fraction 192, so three quarters of the result come from level
    // 2.
    const uint32_t frac = static_cast<uint32_t>((l - static_cast<float>(l0)) * 256.0f);
    const uint32_t c0 = SampleLevel(tex, l0, s, t, linear, u.wrapS, u.wrapT);
    if (frac == 0 || l0 + 1 >= tex.levels) return c0;
    const uint32_t c1 = SampleLevel(tex, l0 + 1, s, t, linear, u.wrapS, u.wrapT);
    return MixColors(c0, c1, frac);
}

inline void Unpack(uint32_t c, int o[4]) {
    o[0] = c & 255, o[1] = (c >> 8) & 255, o[2] = (c >> 16) & 255, o[3] = c >> 24;
}

inline bool DepthPass(uint8_t func, uint32_t z, uint32_t stored) {
    switch (func) {
        case GX_NEVER: return false;
        case GX_LESS: return z < stored;
        case GX_EQUAL: return z == stored;
        case GX_LEQUAL: return z <= stored;
        case GX_GREATER: return z > stored;
        case GX_NEQUAL: return z != stored;
        case GX_GEQUAL: return z >= stored;
        default: return true;
    }
}

// Computes d plus or minus the blend of a and b by c, in 256ths. a, b and c are cut to 0-255,
// while d keeps a signed value from an earlier stage.
inline int CombineOp(int a, int b, int c, int d, uint8_t op, uint8_t bias, uint8_t scale, bool clamp) {
    a = Clamp8(a), b = Clamp8(b), c = Clamp8(c);
    // Stretches 255 to 256 so that a full c gives exactly b. With a 0, b 200, c 128 and d 10
    // added, cc is 129, lerp 25800, v 28360 and the result 111.
    const int cc = c + (c >> 7);
    const int lerp = a * (256 - cc) + b * cc;
    int v = (op == GX_TEV_SUB) ? (d << 8) - lerp : (d << 8) + lerp;
    // The bias goes in before the scale, so it is scaled too; rounding comes once, after both.
    if (bias == GX_TB_ADDHALF) v += 128 << 8;
    if (bias == GX_TB_SUBHALF) v -= 128 << 8;
    switch (scale) {
        case GX_CS_SCALE_2: v *= 2; break;
        case GX_CS_SCALE_4: v *= 4; break;
        case GX_CS_DIVIDE_2: v >>= 1; break;
        default: break;
    }
    v = (v + 128) >> 8;
    return clamp ? Clamp8(v) : ClampS11(v);
}

// The combiner's inputs in one flat array, so that each stage reads its
// arguments by index: the four registers (PREV, 0, 1, 2; four components
// each), then the stage's texel, raster colour and constant (colour, then
// alpha), then the fixed values one, half and zero.
enum TevSource : uint8_t {
    kSrcTex = 16,
    kSrcRas = 20,
    kSrcKonst = 24,
    kSrcOne = 28,
    kSrcHalf = 29,
    kSrcZero = 30,
    kSrcCount = 32
};

// Where colour argument arg reads component ch (0-2).
constexpr uint8_t ColorArgSource(uint8_t arg, int ch) {
    // Component c of register r sits at 4r + c, so GX_CC_C1 with ch 2 is slot 10. Alpha arguments
    // ignore ch and give the three channels the same slot.
    switch (arg) {
        case GX_CC_CPREV: return uint8_t(ch);
        case GX_CC_APREV: return 3;
        case GX_CC_C0: return uint8_t(4 + ch);
        case GX_CC_A0: return 7;
        case GX_CC_C1: return uint8_t(8 + ch);
        case GX_CC_A1: return 11;
        case GX_CC_C2: return uint8_t(12 + ch);
        case GX_CC_A2: return 15;
        case GX_CC_TEXC: return uint8_t(kSrcTex + ch);
        case GX_CC_TEXA: return kSrcTex + 3;
        case GX_CC_RASC: return uint8_t(kSrcRas + ch);
        case GX_CC_RASA: return kSrcRas + 3;
        case GX_CC_ONE: return kSrcOne;
        case GX_CC_HALF: return kSrcHalf;
        case GX_CC_KONST: return uint8_t(kSrcKonst + ch);
        default: return kSrcZero;
    }
}

constexpr uint8_t AlphaArgSource(uint8_t arg) {
    switch (arg) {
        case GX_CA_APREV: return 3;
        case GX_CA_A0: return 7;
        case GX_CA_A1: return 11;
        case GX_CA_A2: return 15;
        case GX_CA_TEXA: return kSrcTex + 3;
        case GX_CA_RASA: return kSrcRas + 3;
        case GX_CA_KONST: return kSrcKonst + 3;
        default: return kSrcZero;
    }
}

// Packs the components a compare op looks at into one number: red alone up to op 9, green above
// red up to 11, then blue on top. Red 1 and green 2 under op 10 give 513. Clamping first keeps a
// register value outside 0-255 from spilling into the next byte.
inline uint32_t CompositeValue(uint8_t op, const int v[3]) {
    const uint32_t r = static_cast<uint32_t>(Clamp8(v[0])), g = static_cast<uint32_t>(Clamp8(v[1])),
                   b = static_cast<uint32_t>(Clamp8(v[2]));
    if (op <= 9) return r;
    if (op <= 11) return (g << 8) | r;
    return (b << 16) | (g << 8) | r;
}

// The colour compare ops' per-component outcome: each component on its own
// (RGB8), or the red/green/blue value taken as one number for all three.
inline void CompareColour(uint8_t op, const int a[3], const int b[3], bool cond[3]) {
    if (op >= GX_TEV_COMP_RGB8_GT) {
        for (int ch = 0; ch < 3; ++ch) {
            const int x = Clamp8(a[ch]), y = Clamp8(b[ch]);
            // The op's low bit chooses the test: odd asks for equality, even for a greater a.
            cond[ch] = (op & 1) ? x == y : x > y;
        }
    } else {
        const uint32_t x = CompositeValue(op, a), y = CompositeValue(op, b);
        cond[0] = cond[1] = cond[2] = (op & 1) ? x == y : x > y;
    }
}

// Runs the combiner for one pixel; answers the final colour (0-255 per
// component). The general loop runs RunTevBatch, which must match it.
inline void RunTev(const DrawState& d, const uint32_t* texel, const int ras[2][4], int out[4]) {
    // The registers persist through the stage loop, while the texel, raster and constant slots are
    // refilled for each stage, with zeros where it names no texture unit or raster channel.
    int v[kSrcCount];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[r * 4 + c] = d.regInit[r][c];
    v[kSrcOne] = 255, v[kSrcHalf] = 128, v[kSrcZero] = 0, v[kSrcCount - 1] = 0;
    for (int s = 0; s < d.numStages; ++s) {
        const CompiledStage& st = d.stage[s];
        if (st.texUnit >= 0) {
            int raw[4];
            Unpack(texel[st.texUnit], raw);
            for (int c = 0; c < 4; ++c) v[kSrcTex + c] = raw[st.texSwap[c]];
        } else {
            v[kSrcTex] = v[kSrcTex + 1] = v[kSrcTex + 2] = v[kSrcTex + 3] = 0;
        }
        if (st.rasChan >= 0) {
            for (int c = 0; c < 4; ++c) v[kSrcRas + c] = ras[st.rasChan][st.rasSwap[c]];
        } else {
            v[kSrcRas] = v[kSrcRas + 1] = v[kSrcRas + 2] = v[kSrcRas + 3] = 0;
        }
        v[kSrcKonst] = st.kc[0], v[kSrcKonst + 1] = st.kc[1], v[kSrcKonst + 2] = st.kc[2];
        v[kSrcKonst + 3] = st.ka;
        int cres[3];
        // Kept outside the colour branch because the alpha half's composite compares read these
        // colour inputs as well.
        int a[3], b[3];
        for (int ch = 0; ch < 3; ++ch) {
            a[ch] = v[st.cSrc[0][ch]];
            b[ch] = v[st.cSrc[1][ch]];
        }
        if (st.cOp <= GX_TEV_SUB) {
            for (int ch = 0; ch < 3; ++ch)
                cres[ch] = CombineOp(a[ch], b[ch], v[st.cSrc[2][ch]], v[st.cSrc[3][ch]], st.cOp, st.cBias, st.cScale,
                                     st.cClamp);
        } else {
            bool cond[3];
            CompareColour(st.cOp, a, b, cond);
            for (int ch = 0; ch < 3; ++ch) {
                // A compare adds c to d where the condition holds and otherwise passes d; bias and
                // scale play no part.
                const int r = v[st.cSrc[3][ch]] + (cond[ch] ? Clamp8(v[st.cSrc[2][ch]]) : 0);
                cres[ch] = st.cClamp ? Clamp8(r) : ClampS11(r);
            }
        }
        int ares;
        const int aa = v[st.aSrc[0]], ab = v[st.aSrc[1]];
        if (st.aOp <= GX_TEV_SUB) {
            ares = CombineOp(aa, ab, v[st.aSrc[2]], v[st.aSrc[3]], st.aOp, st.aBias, st.aScale, st.aClamp);
        } else {
            bool cond;
            if (st.aOp >= GX_TEV_COMP_A8_GT) {
                cond = (st.aOp & 1) ? Clamp8(aa) == Clamp8(ab) : Clamp8(aa) > Clamp8(ab);
            } else {
                const uint32_t x = CompositeValue(st.aOp, a), y = CompositeValue(st.aOp, b);
                cond = (st.aOp & 1) ? x == y : x > y;
            }
            const int r = v[st.aSrc[3]] + (cond ? Clamp8(v[st.aSrc[2]]) : 0);
            ares = st.aClamp ? Clamp8(r) : ClampS11(r);
        }
        // Written only after the alpha result is known: the alpha half must read the registers as
        // they were before this stage. Colour and alpha may go to different registers.
        int* co = v + 4 * (st.cOut & 3);
        co[0] = cres[0], co[1] = cres[1], co[2] = cres[2];
        v[4 * (st.aOut & 3) + 3] = ares;
    }
    // The answer is the first register, slots 0 to 3, whichever one the last stage wrote;
    // unclamped values are cut to 0-255 here.
    for (int c = 0; c < 4; ++c) out[c] = Clamp8(v[c]);
}

// Pixels the batched combiner runs together.
constexpr int kTevBatch = 8;

// a, b, c, d combined for n pixels as CombineOp does for each; the
// stage's operation is fixed, so each step runs over all the pixels.
inline void CombineBatch(const int* a, const int* b, const int* c, const int* d, int n, uint8_t op, uint8_t bias,
                         uint8_t scale, bool clamp, int* out) {
    // Turns CombineOp's branches into constants for the loop. An op other than subtract counts as
    // add, so compare ops must not come here; RunTevBatch handles them itself.
    const int sign = op == GX_TEV_SUB ? -1 : 1;
    const int add = bias == GX_TB_ADDHALF ? (128 << 8) : bias == GX_TB_SUBHALF ? -(128 << 8) : 0;
    const int mul = scale == GX_CS_SCALE_2 ? 2 : scale == GX_CS_SCALE_4 ? 4 : 1;
    const int shr = scale == GX_CS_DIVIDE_2 ? 1 : 0;
    const int lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    for (int l = 0; l < n; ++l) {
        const int x = Clamp8(a[l]), y = Clamp8(b[l]), z = Clamp8(c[l]);
        const int cc = z + (z >> 7);
        const int lerp = x * (256 - cc) + y * cc;
        int v = ((d[l] << 8) + sign * lerp + add) * mul;
        v >>= shr;
        v = (v + 128) >> 8;
        out[l] = v < lo ? lo : (v > hi ? hi : v);
    }
}

// RunTev for n pixels (at most kTevBatch): texel[l] and ras[l] are pixel
// l's inputs, out[l] its colour. Each stage runs over all the pixels with
// the same operations, in the same order, as RunTev.
inline void RunTevBatch(const DrawState& d, int n, const uint32_t (*texel)[16], const int (*ras)[2][4],
                        int (*out)[4]) {
    // Laid out source first, pixel second, so that a stage argument names a row CombineBatch can
    // take by pointer. Rows hold kTevBatch values, and a larger n would overrun them.
    int v[kSrcCount][kTevBatch];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int l = 0; l < n; ++l) v[r * 4 + c][l] = d.regInit[r][c];
    for (int l = 0; l < n; ++l) v[kSrcOne][l] = 255, v[kSrcHalf][l] = 128, v[kSrcZero][l] = 0;
    for (int s = 0; s < d.numStages; ++s) {
        const CompiledStage& st = d.stage[s];
        if (st.texUnit >= 0) {
            const int u = st.texUnit;
            for (int c = 0; c < 4; ++c) {
                const int shift = 8 * st.texSwap[c];
                for (int l = 0; l < n; ++l) v[kSrcTex + c][l] = int((texel[l][u] >> shift) & 255);
            }
        } else {
            for (int c = 0; c < 4; ++c)
                for (int l = 0; l < n; ++l) v[kSrcTex + c][l] = 0;
        }
        if (st.rasChan >= 0) {
            for (int c = 0; c < 4; ++c)
                for (int l = 0; l < n; ++l) v[kSrcRas + c][l] = ras[l][st.rasChan][st.rasSwap[c]];
        } else {
            for (int c = 0; c < 4; ++c)
                for (int l = 0; l < n; ++l) v[kSrcRas + c][l] = 0;
        }
        for (int l = 0; l < n; ++l) {
            v[kSrcKonst][l] = st.kc[0], v[kSrcKonst + 1][l] = st.kc[1], v[kSrcKonst + 2][l] = st.kc[2];
            v[kSrcKonst + 3][l] = st.ka;
        }
        // Results wait here rather than in v, since a later channel or the alpha half may still
        // read the register this stage writes.
        int cres[3][kTevBatch], ares[kTevBatch];
        if (st.cOp <= GX_TEV_SUB) {
            for (int ch = 0; ch < 3; ++ch)
                CombineBatch(v[st.cSrc[0][ch]], v[st.cSrc[1][ch]], v[st.cSrc[2][ch]], v[st.cSrc[3][ch]], n, st.cOp,
                             st.cBias, st.cScale, st.cClamp, cres[ch]);
        } else {
            for (int l = 0; l < n; ++l) {
                const int a[3] = {v[st.cSrc[0][0]][l], v[st.cSrc[0][1]][l], v[st.cSrc[0][2]][l]};
                const int b[3] = {v[st.cSrc[1][0]][l], v[st.cSrc[1][1]][l], v[st.cSrc[1][2]][l]};
                bool cond[3];
                CompareColour(st.cOp, a, b, cond);
                for (int ch = 0; ch < 3; ++ch) {
                    const int r = v[st.cSrc[3][ch]][l] + (cond[ch] ? Clamp8(v[st.cSrc[2][ch]][l]) : 0);
                    cres[ch][l] = st.cClamp ? Clamp8(r) : ClampS11(r);
                }
            }
        }
        if (st.aOp <= GX_TEV_SUB) {
            CombineBatch(v[st.aSrc[0]], v[st.aSrc[1]], v[st.aSrc[2]], v[st.aSrc[3]], n, st.aOp, st.aBias, st.aScale,
                         st.aClamp, ares);
        } else {
            for (int l = 0; l < n; ++l) {
                const int aa = v[st.aSrc[0]][l], ab = v[st.aSrc[1]][l];
                bool cond;
                if (st.aOp >= GX_TEV_COMP_A8_GT) {
                    cond = (st.aOp & 1) ? Clamp8(aa) == Clamp8(ab) : Clamp8(aa) > Clamp8(ab);
                } else {
                    // The composite comparisons read the colour inputs.
                    const int a[3] = {v[st.cSrc[0][0]][l], v[st.cSrc[0][1]][l], v[st.cSrc[0][2]][l]};
                    const int b[3] = {v[st.cSrc[1][0]][l], v[st.cSrc[1][1]][l], v[st.cSrc[1][2]][l]};
                    const uint32_t x = CompositeValue(st.aOp, a), y = CompositeValue(st.aOp, b);
                    cond = (st.aOp & 1) ? x == y : x > y;
                }
                const int r = v[st.aSrc[3]][l] + (cond ? Clamp8(v[st.aSrc[2]][l]) : 0);
                ares[l] = st.aClamp ? Clamp8(r) : ClampS11(r);
            }
        }
        for (int ch = 0; ch < 3; ++ch)
            for (int l = 0; l < n; ++l) v[4 * (st.cOut & 3) + ch][l] = cres[ch][l];
        for (int l = 0; l < n; ++l) v[4 * (st.aOut & 3) + 3][l] = ares[l];
    }
    for (int l = 0; l < n; ++l)
        for (int c = 0; c < 4; ++c) out[l][c] = Clamp8(v[c][l]);
}

// The colour factors share codes between the two sides: GX_BL_SRCCLR means the destination's
// colour when weighing the source, and the source's when weighing the destination.
inline int BlendFactor(uint8_t f, bool isSrc, const int src[4], const int dst[4], int ch) {
    switch (f) {
        case GX_BL_ZERO: return 0;
        case GX_BL_ONE: return 255;
        case GX_BL_SRCCLR: return isSrc ? dst[ch] : src[ch];
        case GX_BL_INVSRCCLR: return 255 - (isSrc ? dst[ch] : src[ch]);
        case GX_BL_SRCALPHA: return src[3];
        case GX_BL_INVSRCALPHA: return 255 - src[3];
        case GX_BL_DSTALPHA: return dst[3];
        default: return 255 - dst[3];
    }
}

// The inverting cases set bits above the low byte, so the result must be masked with 255, as
// WritePixel does.
inline int LogicOp(uint8_t op, int s, int d) {
    switch (op) {
        case GX_LO_CLEAR: return 0;
        case GX_LO_AND: return s & d;
        case GX_LO_REVAND: return s & ~d;
        case GX_LO_COPY: return s;
        case GX_LO_INVAND: return ~s & d;
        case GX_LO_NOOP: return d;
        case GX_LO_XOR: return s ^ d;
        case GX_LO_OR: return s | d;
        case GX_LO_NOR: return ~(s | d);
        case GX_LO_EQUIV: return ~(s ^ d);
        case GX_LO_INV: return ~d;
        case GX_LO_REVOR: return s | ~d;
        case GX_LO_INVCOPY: return ~s;
        case GX_LO_INVOR: return ~s | d;
        case GX_LO_NAND: return ~(s & d);
        default: return 255;
    }
}

inline float FogFactor(const DrawState& d, float z) {
    // The depth becomes a ramp from 0 to 1, with NaN taken as 0. At zz 0.5 types 4 and 6 hand
    // DetExp2 -4, while types 5 and 7, which square, hand it -2.
    float zz = z * d.fogA + d.fogB;
    if (!(zz > 0.0f)) zz = 0.0f;
    if (zz > 1.0f) zz = 1.0f;
    switch (d.fogType & 7) {
        case 2: return zz;
        case 4: return 1.0f - DetExp2(-8.0f * zz);
        case 5: return 1.0f - DetExp2(-8.0f * zz * zz);
        case 6: return DetExp2(-8.0f * (1.0f - zz));
        case 7: return DetExp2(-8.0f * (1.0f - zz) * (1.0f - zz));
        default: return 0.0f;
    }
}

// Conversions that also take NaN (from bad vertex data) to a defined value.
inline uint32_t DepthValue(double zf) {
    if (!(zf > 0.0)) return 0;
    return zf >= 16777215.0 ? 16777215u : static_cast<uint32_t>(zf);
}

inline int ToByte(float f) { return !(f > 0.0f) ? 0 : (f >= 255.0f ? 255 : static_cast<int>(f)); }

// Blending and the write masks.
inline void WritePixel(const DrawState& d, uint32_t& px, const int c[4]) {
    const uint32_t old = px;
    int dst[4];
    Unpack(old, dst);
    // Without an alpha plane the destination counts as opaque in the blend factors.
    if (!d.hasAlpha) dst[3] = 255;
    int res[4];
    switch (d.blendType) {
        case GX_BM_BLEND:
            for (int k = 0; k < 4; ++k) {
                // Factors are in 255ths: source 200 at 128 and destination 100 at 127 give 38300,
                // which rounds to 150. Two full factors can sum past 255, hence the limit below.
                const int v = c[k] * BlendFactor(d.blendSrc, true, c, dst, k) +
                              dst[k] * BlendFactor(d.blendDst, false, c, dst, k);
                res[k] = (v + 127) / 255;
                if (res[k] > 255) res[k] = 255;
            }
            break;
        case GX_BM_SUBTRACT:
            for (int k = 0; k < 4; ++k) res[k] = Clamp8(dst[k] - c[k]);
            break;
        case GX_BM_LOGIC:
            for (int k = 0; k < 4; ++k) res[k] = LogicOp(d.logicOp, c[k], dst[k]) & 255;
            break;
        default:
            for (int k = 0; k < 4; ++k) res[k] = c[k];
            break;
    }
    // Starting from the old pixel keeps the colour or alpha whose update is off.
    uint32_t out = old;
    if (d.colorUpdate)
        out = (out & 0xFF000000u) | uint32_t(res[0]) | (uint32_t(res[1]) << 8) | (uint32_t(res[2]) << 16);
    if (d.hasAlpha) {
        if (d.alphaUpdate) {
            // The constant alpha replaces the result only in the store; the blend above has
            // already used the source's own alpha.
            const uint32_t a = d.dstAlphaEnable ? d.dstAlpha : static_cast<uint32_t>(res[3]);
            out = (out & 0x00FFFFFFu) | (a << 24);
        }
    } else {
        // The top byte is set to 255 even when colour writes are off.
        out |= 0xFF000000u;
    }
    px = out;
}

}  // namespace gx

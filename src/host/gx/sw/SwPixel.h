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
inline int ClampS11(int v) { return v < -1024 ? -1024 : (v > 1023 ? 1023 : v); }

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// floor for |f| below 2^31 (callers clamp first).
inline int FastFloor(float f) {
    if (!(f > -2.0e9f)) return -2000000000;
    if (!(f < 2.0e9f)) return 2000000000;
    const int i = static_cast<int>(f);
    return (static_cast<float>(i) > f) ? i - 1 : i;
}

inline int64_t FastFloor64(float f) {
    const int64_t i = static_cast<int64_t>(f);
    return (static_cast<float>(i) > f) ? i - 1 : i;
}

inline uint32_t Wrap(int i, uint32_t n, uint8_t mode) {
    const int ni = static_cast<int>(n);
    if (mode == GX_CLAMP) return static_cast<uint32_t>(i < 0 ? 0 : (i >= ni ? ni - 1 : i));
    if (mode == GX_MIRROR) {
        int m = i % (2 * ni);
        if (m < 0) m += 2 * ni;
        return static_cast<uint32_t>(m < ni ? m : 2 * ni - 1 - m);
    }
    if ((n & (n - 1)) == 0) return static_cast<uint32_t>(i) & (n - 1);
    int m = i % ni;
    return static_cast<uint32_t>(m < 0 ? m + ni : m);
}

// Per-component a + (b - a) · f / 256 with rounding, two components per
// multiply (each 16-bit lane stays below 65536).
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = ((((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu);
    const uint32_t ga = (((((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu);
    return rb | (ga << 8);
}

inline uint32_t SampleLevel(const DecodedTex& t, uint32_t lv, float s, float tt, bool linear, uint8_t ws,
                            uint8_t wt) {
    const uint32_t w = t.width[lv], h = t.height[lv];
    const uint32_t* px = t.level[lv];
    if (!linear) {
        const int x = static_cast<int>(FastFloor(s * static_cast<float>(w)));
        const int y = static_cast<int>(FastFloor(tt * static_cast<float>(h)));
        return px[Wrap(y, h, wt) * w + Wrap(x, w, ws)];
    }
    const float u = s * static_cast<float>(w) * 256.0f - 128.0f;
    const float v = tt * static_cast<float>(h) * 256.0f - 128.0f;
    // Clamp far-out coordinates before converting to integers.
    const float lim = 1.0e9f;
    const int64_t iu = FastFloor64(!(u > -lim) ? -lim : (u > lim ? lim : u));
    const int64_t iv = FastFloor64(!(v > -lim) ? -lim : (v > lim ? lim : v));
    const int x0 = static_cast<int>(iu >> 8), y0 = static_cast<int>(iv >> 8);
    const uint32_t fu = static_cast<uint32_t>(iu & 255), fv = static_cast<uint32_t>(iv & 255);
    const uint32_t xa = Wrap(x0, w, ws), xb = Wrap(x0 + 1, w, ws);
    const uint32_t ya = Wrap(y0, h, wt) * w, yb = Wrap(y0 + 1, h, wt) * w;
    const uint32_t c00 = px[ya + xa], c10 = px[ya + xb], c01 = px[yb + xa], c11 = px[yb + xb];
    return Lerp2(Lerp2(c00, c10, fu), Lerp2(c01, c11, fu), fv);
}

inline uint32_t MixColors(uint32_t a, uint32_t b, uint32_t f) { return Lerp2(a, b, f); }  // f 0..256 towards b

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
    const float top = static_cast<float>(tex.levels - 1);
    if (l > top) l = top;
    const uint8_t f = u.minFilter;
    const bool linear = f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        const uint32_t lv = static_cast<uint32_t>(l + 0.5f);
        return SampleLevel(tex, lv, s, t, linear, u.wrapS, u.wrapT);
    }
    const uint32_t l0 = static_cast<uint32_t>(l);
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

inline int CombineOp(int a, int b, int c, int d, uint8_t op, uint8_t bias, uint8_t scale, bool clamp) {
    a = Clamp8(a), b = Clamp8(b), c = Clamp8(c);
    const int cc = c + (c >> 7);
    const int lerp = a * (256 - cc) + b * cc;
    int v = (op == GX_TEV_SUB) ? (d << 8) - lerp : (d << 8) + lerp;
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

struct StageIn {
    const int (*reg)[4];
    int tex[4], ras[4];
    const int16_t* kc;
    int ka;
};

inline int ColorArg(uint8_t arg, int ch, const StageIn& in) {
    switch (arg) {
        case GX_CC_CPREV: return in.reg[0][ch];
        case GX_CC_APREV: return in.reg[0][3];
        case GX_CC_C0: return in.reg[1][ch];
        case GX_CC_A0: return in.reg[1][3];
        case GX_CC_C1: return in.reg[2][ch];
        case GX_CC_A1: return in.reg[2][3];
        case GX_CC_C2: return in.reg[3][ch];
        case GX_CC_A2: return in.reg[3][3];
        case GX_CC_TEXC: return in.tex[ch];
        case GX_CC_TEXA: return in.tex[3];
        case GX_CC_RASC: return in.ras[ch];
        case GX_CC_RASA: return in.ras[3];
        case GX_CC_ONE: return 255;
        case GX_CC_HALF: return 128;
        case GX_CC_KONST: return in.kc[ch];
        default: return 0;
    }
}

inline int AlphaArg(uint8_t arg, const StageIn& in) {
    switch (arg) {
        case GX_CA_APREV: return in.reg[0][3];
        case GX_CA_A0: return in.reg[1][3];
        case GX_CA_A1: return in.reg[2][3];
        case GX_CA_A2: return in.reg[3][3];
        case GX_CA_TEXA: return in.tex[3];
        case GX_CA_RASA: return in.ras[3];
        case GX_CA_KONST: return in.ka;
        default: return 0;
    }
}

inline uint32_t CompositeValue(uint8_t op, const int v[3]) {
    const uint32_t r = static_cast<uint32_t>(Clamp8(v[0])), g = static_cast<uint32_t>(Clamp8(v[1])),
                   b = static_cast<uint32_t>(Clamp8(v[2]));
    if (op <= 9) return r;
    if (op <= 11) return (g << 8) | r;
    return (b << 16) | (g << 8) | r;
}

// Runs the combiner; answers the final colour (0-255 per component).
inline void RunTev(const DrawState& d, const uint32_t* texel, const int ras[2][4], int out[4]) {
    int reg[4][4];
    std::memcpy(reg, d.regInit, sizeof reg);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) reg[r][c] = d.regInit[r][c];
    StageIn in;
    in.reg = reg;
    for (int s = 0; s < d.numStages; ++s) {
        const CompiledStage& st = d.stage[s];
        int raw[4];
        if (st.texUnit >= 0) {
            Unpack(texel[st.texUnit], raw);
            for (int c = 0; c < 4; ++c) in.tex[c] = raw[st.texSwap[c]];
        } else {
            in.tex[0] = in.tex[1] = in.tex[2] = in.tex[3] = 0;
        }
        if (st.rasChan >= 0) {
            for (int c = 0; c < 4; ++c) in.ras[c] = ras[st.rasChan][st.rasSwap[c]];
        } else {
            in.ras[0] = in.ras[1] = in.ras[2] = in.ras[3] = 0;
        }
        in.kc = st.kc;
        in.ka = st.ka;
        int cres[3];
        int a[3], b[3];
        for (int ch = 0; ch < 3; ++ch) {
            a[ch] = ColorArg(st.cIn[0], ch, in);
            b[ch] = ColorArg(st.cIn[1], ch, in);
        }
        if (st.cOp <= GX_TEV_SUB) {
            for (int ch = 0; ch < 3; ++ch)
                cres[ch] = CombineOp(a[ch], b[ch], ColorArg(st.cIn[2], ch, in), ColorArg(st.cIn[3], ch, in), st.cOp,
                                     st.cBias, st.cScale, st.cClamp);
        } else {
            bool cond[3];
            if (st.cOp >= GX_TEV_COMP_RGB8_GT) {
                for (int ch = 0; ch < 3; ++ch) {
                    const int x = Clamp8(a[ch]), y = Clamp8(b[ch]);
                    cond[ch] = (st.cOp & 1) ? x == y : x > y;
                }
            } else {
                const uint32_t x = CompositeValue(st.cOp, a), y = CompositeValue(st.cOp, b);
                cond[0] = cond[1] = cond[2] = (st.cOp & 1) ? x == y : x > y;
            }
            for (int ch = 0; ch < 3; ++ch) {
                const int v = ColorArg(st.cIn[3], ch, in) + (cond[ch] ? Clamp8(ColorArg(st.cIn[2], ch, in)) : 0);
                cres[ch] = st.cClamp ? Clamp8(v) : ClampS11(v);
            }
        }
        int ares;
        const int aa = AlphaArg(st.aIn[0], in), ab = AlphaArg(st.aIn[1], in);
        if (st.aOp <= GX_TEV_SUB) {
            ares = CombineOp(aa, ab, AlphaArg(st.aIn[2], in), AlphaArg(st.aIn[3], in), st.aOp, st.aBias, st.aScale,
                             st.aClamp);
        } else {
            bool cond;
            if (st.aOp >= GX_TEV_COMP_A8_GT) {
                cond = (st.aOp & 1) ? Clamp8(aa) == Clamp8(ab) : Clamp8(aa) > Clamp8(ab);
            } else {
                const uint32_t x = CompositeValue(st.aOp, a), y = CompositeValue(st.aOp, b);
                cond = (st.aOp & 1) ? x == y : x > y;
            }
            const int v = AlphaArg(st.aIn[3], in) + (cond ? Clamp8(AlphaArg(st.aIn[2], in)) : 0);
            ares = st.aClamp ? Clamp8(v) : ClampS11(v);
        }
        int* co = reg[st.cOut & 3];
        co[0] = cres[0], co[1] = cres[1], co[2] = cres[2];
        reg[st.aOut & 3][3] = ares;
    }
    for (int c = 0; c < 4; ++c) out[c] = Clamp8(reg[0][c]);
}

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


}  // namespace gx

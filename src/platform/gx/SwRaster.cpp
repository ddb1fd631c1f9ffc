// Software backend: primitive assembly, clipping, projection, triangle
// set-up and the per-pixel texture environment and pixel engine.
#include <cmath>
#include <cstring>

#include "platform/gx/DetMath.h"
#include "platform/gx/SwBackend.h"

namespace gx {

namespace {

// Vertices up to four times the view's half size outside it pass unclipped, so x = 3w needs no
// cut; the scissor limits in AddScreenTriangle drop those pixels later. This keeps triangles that
// just cross the screen edge from being split.
constexpr float kGuard = 4.0f;  // x/y clipping at ±4w: the rest is scissored

inline int Clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Range of a combiner register when a stage's clamp flag is off. Results outside 0..255 survive to
// the next stage, where CombineOp keeps them for its d input but clamps a, b and c.
inline int ClampS11(int v) { return v < -1024 ? -1024 : (v > 1023 ? 1023 : v); }

// Signed distance of a clip-space vertex to plane p (inside when >= 0).
inline float PlaneDist(const XVertex& v, int p) {
    const float* c = v.clip;
    switch (p) {
        // Visible depth runs from z = -w at the near plane to z = 0 at the far plane, so z/w lies
        // in -1..0; Project relies on that range when it maps depth.
        case 0: return c[2] + c[3];          // near: z >= -w
        case 1: return -c[2];                // far: z <= 0
        case 2: return kGuard * c[3] - c[0];
        case 3: return kGuard * c[3] + c[0];
        case 4: return kGuard * c[3] - c[1];
        case 5: return kGuard * c[3] + c[1];
        // Plane 6 keeps w above a tiny positive value, so that the division by w in Project stays
        // finite.
        default: return c[3] - 1e-7f;        // w > 0
    }
}

// Interpolates in clip space, before the division by w, where varyings are still linear along an
// edge. The first nv varyings are written and the rest of o.vary is left as it was.
void Lerp(const XVertex& a, const XVertex& b, float t, int nv, XVertex& o) {
    for (int i = 0; i < 4; ++i) o.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
    for (int i = 0; i < nv; ++i) o.vary[i] = a.vary[i] + (b.vary[i] - a.vary[i]) * t;
}

// C++ division rounds towards zero, but the pixel bounds need rounding down: -17 / 16 gives -1
// with remainder -1, which becomes -2. The test holds only for a positive b, so callers with a
// negative divisor negate it first.
inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Maps a texel index of either sign into 0..n-1; n must not be 0. Modes other than clamp and
// mirror repeat.
inline uint32_t Wrap(int i, uint32_t n, uint8_t mode) {
    const int ni = static_cast<int>(n);
    if (mode == GX_CLAMP) return static_cast<uint32_t>(i < 0 ? 0 : (i >= ni ? ni - 1 : i));
    if (mode == GX_MIRROR) {
        // Mirroring has a period of 2n, and its second half runs backwards. With n = 4, index 5
        // gives 8 - 1 - 5 = 2, and index -1 becomes 7 and then 0.
        int m = i % (2 * ni);
        if (m < 0) m += 2 * ni;
        return static_cast<uint32_t>(m < ni ? m : 2 * ni - 1 - m);
    }
    // For a power of two the mask also wraps negative indices, as -1 & 7 is 7. Other sizes need
    // the remainder, made positive by adding n.
    if ((n & (n - 1)) == 0) return static_cast<uint32_t>(i) & (n - 1);
    int m = i % ni;
    return static_cast<uint32_t>(m < 0 ? m + ni : m);
}

// Reads one mip level at normalized coordinates, either the nearest texel or a blend of the four
// around the point. Texels are stored row by row, w to a row.
inline uint32_t SampleLevel(const DecodedTex& t, uint32_t lv, float s, float tt, bool linear, uint8_t ws,
                            uint8_t wt) {
    const uint32_t w = t.width[lv], h = t.height[lv];
    const uint32_t* px = t.level[lv];
    if (!linear) {
        // Floor rather than a plain cast, so that a coordinate just below 0 picks texel -1 and
        // wraps, instead of falling on texel 0 twice.
        const int x = static_cast<int>(std::floor(s * static_cast<float>(w)));
        const int y = static_cast<int>(std::floor(tt * static_cast<float>(h)));
        return px[Wrap(y, h, wt) * w + Wrap(x, w, ws)];
    }
    // Coordinates in 1/256 texel, moved back half a texel because texel centres lie at .5. With w
    // = 8 and s = 0.5, u = 1024 - 128 = 896, which gives texel 3 with fraction 128: an even mix of
    // texels 3 and 4.
    const float u = s * static_cast<float>(w) * 256.0f - 128.0f;
    const float v = tt * static_cast<float>(h) * 256.0f - 128.0f;
    // Clamp far-out coordinates before converting to integers.
    const float lim = 1.0e9f;
    // The limit of 1e9 leaves about 3.9 million after the shift by 8, so x0 + 1 still fits an int.
    const int64_t iu = static_cast<int64_t>(std::floor(u < -lim ? -lim : (u > lim ? lim : u)));
    const int64_t iv = static_cast<int64_t>(std::floor(v < -lim ? -lim : (v > lim ? lim : v)));
    // The shift rounds down and the mask keeps the fraction positive: iu = -1 gives x0 = -1 and fu
    // = 255, which puts nearly the full weight on texel 0.
    const int x0 = static_cast<int>(iu >> 8), y0 = static_cast<int>(iv >> 8);
    const uint32_t fu = static_cast<uint32_t>(iu & 255), fv = static_cast<uint32_t>(iv & 255);
    const uint32_t xa = Wrap(x0, w, ws), xb = Wrap(x0 + 1, w, ws);
    const uint32_t ya = Wrap(y0, h, wt) * w, yb = Wrap(y0 + 1, h, wt) * w;
    const uint32_t c00 = px[ya + xa], c10 = px[ya + xb], c01 = px[yb + xa], c11 = px[yb + xb];
    const uint32_t w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv), w01 = (256 - fu) * fv, w11 = fu * fv;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t v4 = ((c00 >> sh) & 255) * w00 + ((c10 >> sh) & 255) * w10 + ((c01 >> sh) & 255) * w01 +
                            ((c11 >> sh) & 255) * w11;
        // The four weights add up to 65536, so the sum is at most 255 * 65536 and fits 32 bits.
        // Adding 32768 rounds to nearest.
        out |= ((v4 + 32768) >> 16) << sh;
    }
    return out;
}

// A weight of 0 returns a unchanged and 256 returns b unchanged, so blending between mip levels
// has no jump at either end.
inline uint32_t MixColors(uint32_t a, uint32_t b, uint32_t f) {  // f 0..256 towards b
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t v = (((a >> sh) & 255) * (256 - f) + ((b >> sh) & 255) * f + 128) >> 8;
        out |= v << sh;
    }
    return out;
}

// Chooses filter and mip level from lod, where 0 or less means magnification. u.tex must be set,
// and the callers test it first. They pass 0 when no level needs choosing, which leads to the
// magnification filter.
uint32_t Sample(const TexUnit& u, float s, float t, float lod) {
    const DecodedTex& tex = *u.tex;
    const bool mag = lod <= 0.0f;
    // Without mipmaps or when magnifying, level 0 is read, and the filter in force only decides
    // between one texel and four.
    if (mag || !u.mip) {
        const uint8_t f = mag ? u.magFilter : u.minFilter;
        const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
        return SampleLevel(tex, 0, s, t, linear, u.wrapS, u.wrapT);
    }
    float l = lod;
    if (l < u.minLod) l = u.minLod;
    if (l > u.maxLod) l = u.maxLod;
    // This limit comes after minLod and maxLod, so that neither can push the level past the last
    // one present.
    const float top = static_cast<float>(tex.levels - 1);
    if (l > top) l = top;
    const uint8_t f = u.minFilter;
    const bool linear = f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
        // Rounds to the nearest level: 1.4 reads level 1 and 1.5 reads level 2. As l is at most
        // the whole number top, rounding cannot pass it.
        const uint32_t lv = static_cast<uint32_t>(l + 0.5f);
        return SampleLevel(tex, lv, s, t, linear, u.wrapS, u.wrapT);
    }
    const uint32_t l0 = static_cast<uint32_t>(l);
    // Weight of the next level in 1/256 steps: l = 1.25 reads level 1 and mixes in level 2 with
    // weight 64.
    const uint32_t frac = static_cast<uint32_t>((l - static_cast<float>(l0)) * 256.0f);
    const uint32_t c0 = SampleLevel(tex, l0, s, t, linear, u.wrapS, u.wrapT);
    // Saves the second fetch when it would add nothing, and keeps l0 + 1 from going past the last
    // level.
    if (frac == 0 || l0 + 1 >= tex.levels) return c0;
    const uint32_t c1 = SampleLevel(tex, l0 + 1, s, t, linear, u.wrapS, u.wrapT);
    return MixColors(c0, c1, frac);
}

// Component 0 sits in the lowest byte and alpha in the highest, for texels and frame buffer pixels
// alike.
inline void Unpack(uint32_t c, int o[4]) {
    o[0] = c & 255, o[1] = (c >> 8) & 255, o[2] = (c >> 16) & 255, o[3] = c >> 24;
}

// The new depth stands on the left of the comparison. A function not listed passes the pixel.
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

// Computes d plus or minus the mix of a and b by c, then bias and scale, with 8 fraction bits kept
// until the end so that rounding happens once.
inline int CombineOp(int a, int b, int c, int d, uint8_t op, uint8_t bias, uint8_t scale, bool clamp) {
    // d is left out on purpose: it may carry a signed value from an earlier unclamped stage.
    a = Clamp8(a), b = Clamp8(b), c = Clamp8(c);
    // Stretches 0..255 to 0..256 so that full weight is exact: with a = 0, b = 200 and c = 255, cc
    // is 256 and the mix is exactly 200.
    const int cc = c + (c >> 7);
    const int lerp = a * (256 - cc) + b * cc;
    int v = (op == GX_TEV_SUB) ? (d << 8) - lerp : (d << 8) + lerp;
    if (bias == GX_TB_ADDHALF) v += 128 << 8;
    if (bias == GX_TB_SUBHALF) v -= 128 << 8;
    // Scaling covers the bias as well and comes before rounding. Halving d = 3 gives 768 >> 1 =
    // 384, and (384 + 128) >> 8 = 2, so 1.5 rounds up.
    switch (scale) {
        case GX_CS_SCALE_2: v *= 2; break;
        case GX_CS_SCALE_4: v *= 4; break;
        case GX_CS_DIVIDE_2: v >>= 1; break;
        default: break;
    }
    v = (v + 128) >> 8;
    return clamp ? Clamp8(v) : ClampS11(v);
}

// Inputs of one combiner stage after the component swaps. reg points at RunTev's live registers
// and kc at the stage's own constants, so the struct must not outlive that call.
struct StageIn {
    const int (*reg)[4];
    int tex[4], ras[4];
    const int16_t* kc;
    int ka;
};

// Fetches one input for colour channel ch. The alpha selectors return the same alpha for each
// channel, which spreads it over the colour. Register values come back unclamped.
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
        // The zero selector has no case of its own and ends here with the unknown ones.
        default: return 0;
    }
}

// The counterpart of ColorArg for the alpha half, reading component 3 of each source; other
// selectors, zero among them, give 0.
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

// Joins channels into one number for the comparing operations: red alone up to op 9, green above
// red for 10 and 11, and blue above both beyond that. With green on top, g = 1, r = 0 gives 256
// and beats g = 0, r = 255.
inline uint32_t CompositeValue(uint8_t op, const int v[3]) {
    const uint32_t r = static_cast<uint32_t>(Clamp8(v[0])), g = static_cast<uint32_t>(Clamp8(v[1])),
                   b = static_cast<uint32_t>(Clamp8(v[2]));
    if (op <= 9) return r;
    if (op <= 11) return (g << 8) | r;
    return (b << 16) | (g << 8) | r;
}

// Runs the combiner; answers the final colour (0-255 per component).
void RunTev(const DrawState& d, const uint32_t* texel, const int ras[2][4], int out[4]) {
    // Four signed registers of four components each. Register 0 is the previous result, and it is
    // also where the final colour is taken from.
    int reg[4][4];
    std::memcpy(reg, d.regInit, sizeof reg);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) reg[r][c] = d.regInit[r][c];
    StageIn in;
    in.reg = reg;
    // Each stage reads its inputs from the registers as the previous stage left them and writes
    // back only at its end, so stage order matters.
    for (int s = 0; s < d.numStages; ++s) {
        const CompiledStage& st = d.stage[s];
        int raw[4];
        if (st.texUnit >= 0) {
            Unpack(texel[st.texUnit], raw);
            // The swap table names the source component for each target, so a table of 3, 3, 3, 3
            // copies the texel's alpha into all four.
            for (int c = 0; c < 4; ++c) in.tex[c] = raw[st.texSwap[c]];
        } else {
            in.tex[0] = in.tex[1] = in.tex[2] = in.tex[3] = 0;
        }
        // A negative channel, like a negative texture unit above, means the stage has no such
        // input and reads zeros.
        if (st.rasChan >= 0) {
            for (int c = 0; c < 4; ++c) in.ras[c] = ras[st.rasChan][st.rasSwap[c]];
        } else {
            in.ras[0] = in.ras[1] = in.ras[2] = in.ras[3] = 0;
        }
        in.kc = st.kc;
        in.ka = st.ka;
        int cres[3];
        int a[3], b[3];
        // a and b are fetched for all three channels up front because the joined comparisons need
        // them together, and the alpha half may compare them too.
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
            // From this operation on, each channel is compared by itself; the lower comparing
            // operations make one decision for all three.
            if (st.cOp >= GX_TEV_COMP_RGB8_GT) {
                for (int ch = 0; ch < 3; ++ch) {
                    const int x = Clamp8(a[ch]), y = Clamp8(b[ch]);
                    // Odd operation numbers test for equality, even ones for greater than.
                    cond[ch] = (st.cOp & 1) ? x == y : x > y;
                }
            } else {
                const uint32_t x = CompositeValue(st.cOp, a), y = CompositeValue(st.cOp, b);
                cond[0] = cond[1] = cond[2] = (st.cOp & 1) ? x == y : x > y;
            }
            for (int ch = 0; ch < 3; ++ch) {
                // A comparison adds c to d where it holds and leaves d alone where it fails. Bias
                // and scale play no part here.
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
                // Below the alpha-only comparisons, the alpha half compares the stage's colour
                // inputs a and b, not its own alpha inputs.
                const uint32_t x = CompositeValue(st.aOp, a), y = CompositeValue(st.aOp, b);
                cond = (st.aOp & 1) ? x == y : x > y;
            }
            const int v = AlphaArg(st.aIn[3], in) + (cond ? Clamp8(AlphaArg(st.aIn[2], in)) : 0);
            ares = st.aClamp ? Clamp8(v) : ClampS11(v);
        }
        // Both halves are stored after both are computed, so the alpha half still sees the old
        // registers. Colour and alpha may go to different registers, and the mask keeps the index
        // in 0..3.
        int* co = reg[st.cOut & 3];
        co[0] = cres[0], co[1] = cres[1], co[2] = cres[2];
        reg[st.aOut & 3][3] = ares;
    }
    // An unclamped last stage can leave values outside a byte. The callers use out[3] as an index
    // into alphaPass, so the clamp is needed.
    for (int c = 0; c < 4; ++c) out[c] = Clamp8(reg[0][c]);
}

// Returns a weight in 0..255, where 255 stands for one. The colour factors mean the other
// operand's colour: the destination's when weighting the source, and the source's when weighting
// the destination.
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

// The inverting operations set the bits above the byte as well (~0 is -1), so callers mask the
// result with 255.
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

// Turns depth into a fog weight: a linear map by fogA and fogB, held to 0..1, then a curve chosen
// by the low three bits of the type, so 10 acts like 2. Types without a curve give 0, which leaves
// the colour unfogged.
float FogFactor(const DrawState& d, float z) {
    float zz = z * d.fogA + d.fogB;
    if (zz < 0.0f) zz = 0.0f;
    if (zz > 1.0f) zz = 1.0f;
    switch (d.fogType & 7) {
        case 2: return zz;
        case 4: return 1.0f - DetExp2(-8.0f * zz);
        case 5: return 1.0f - DetExp2(-8.0f * zz * zz);
        // Types 6 and 7 use the curves of 4 and 5 measured back from the far end of the range, 1 -
        // zz.
        case 6: return DetExp2(-8.0f * (1.0f - zz));
        case 7: return DetExp2(-8.0f * (1.0f - zz) * (1.0f - zz));
        default: return 0.0f;
    }
}

}  // namespace

// ---- Assembly -------------------------------------------------------------------

void SwBackend::Assemble(uint32_t prim, uint32_t n) {
    // Reads the first n transformed vertices of xv_. The loop bounds drop an incomplete last
    // primitive: five vertices as separate triangles give one triangle, and n = 0 gives none.
    const XVertex* v = xv_.data();
    switch (prim) {
        case GX_TRIANGLES:
            for (uint32_t i = 0; i + 2 < n; i += 3) AddTriangle(v[i], v[i + 1], v[i + 2]);
            break;
        case GX_TRIANGLESTRIP:
            for (uint32_t i = 0; i + 2 < n; ++i) {
                // Winding alternates along a strip, so odd triangles swap their first two
                // vertices: 0 1 2 is followed by 2 1 3. Without the swap, culling would drop every
                // other triangle.
                if (i & 1)
                    AddTriangle(v[i + 1], v[i], v[i + 2]);
                else
                    AddTriangle(v[i], v[i + 1], v[i + 2]);
            }
            break;
        case GX_TRIANGLEFAN:
            for (uint32_t i = 1; i + 1 < n; ++i) AddTriangle(v[0], v[i], v[i + 1]);
            break;
        case GX_QUADS:
        case 0x88:
            for (uint32_t i = 0; i + 3 < n; i += 4) {
                // The quad is cut along the diagonal from vertex 0 to vertex 2, and both halves
                // keep its winding.
                AddTriangle(v[i], v[i + 1], v[i + 2]);
                AddTriangle(v[i], v[i + 2], v[i + 3]);
            }
            break;
        case GX_LINES:
            for (uint32_t i = 0; i + 1 < n; i += 2) AddLine(v[i], v[i + 1]);
            break;
        case GX_LINESTRIP:
            for (uint32_t i = 0; i + 1 < n; ++i) AddLine(v[i], v[i + 1]);
            break;
        case GX_POINTS:
            for (uint32_t i = 0; i < n; ++i) AddPoint(v[i]);
            break;
        default: break;
    }
}

// Maps a clip-space vertex to window coordinates with y pointing down. For a viewport of 0, 0,
// 640, 480, the point (0.5, 0.5) with w = 1 lands at x = 480, y = 120. Fails when w is not
// positive or is NaN, or when x or y is not finite.
bool SwBackend::Project(const XVertex& in, SVertex& o) const {
    const float w = in.clip[3];
    if (!(w > 0.0f)) return false;
    const float inv = 1.0f / w;
    const float* vp = viewport_;
    o.x = vp[0] + vp[2] * 0.5f + in.clip[0] * inv * vp[2] * 0.5f;
    o.y = vp[1] + vp[3] * 0.5f - in.clip[1] * inv * vp[3] * 0.5f;
    const double zn = static_cast<double>(in.clip[2]) * static_cast<double>(inv);
    // A zn of -1 gives the near depth vp[4] and 0 gives the far depth vp[5]. Doubles are used
    // because the result is scaled to 24 bits, about all a float can hold.
    double z = (static_cast<double>(vp[5]) + zn * static_cast<double>(vp[5] - vp[4])) * zScale_ + zOffset_;
    z *= 16777215.0;
    o.z = z < 0.0 ? 0.0 : (z > 16777215.0 ? 16777215.0 : z);
    const bool persp = ds_.perspective;
    // Varyings divided by w are linear on the screen, so the pixel loops step them and undo the
    // division with the stepped 1/w. Without perspective, 1/w is fixed at 1 and the varyings pass
    // unchanged.
    o.invW = persp ? inv : 1.0f;
    const int nv = ds_.numVary;
    for (int i = 0; i < nv; ++i) o.vary[i] = persp ? in.vary[i] * inv : in.vary[i];
    return std::isfinite(o.x) && std::isfinite(o.y);
}

// Sorts triangles into dropped, fully inside and crossing. The first two cases avoid the clipper,
// and the last is cut into a convex polygon and drawn as a fan.
void SwBackend::AddTriangle(const XVertex& a, const XVertex& b, const XVertex& c) {
    if (ds_.cullMode == GX_CULL_ALL) return;
    const int nv = ds_.numVary;
    // Trivial accept / reject against the clip planes.
    unsigned outA = 0, outB = 0, outC = 0;
    // One bit for each plane the vertex lies outside of.
    for (int p = 0; p < 7; ++p) {
        if (PlaneDist(a, p) < 0.0f) outA |= 1u << p;
        if (PlaneDist(b, p) < 0.0f) outB |= 1u << p;
        if (PlaneDist(c, p) < 0.0f) outC |= 1u << p;
    }
    // All three vertices outside the same plane means nothing can show. Vertices outside different
    // planes prove nothing, since the triangle may still cross the view.
    if (outA & outB & outC) return;
    if ((outA | outB | outC) == 0) {
        SVertex s[3];
        if (Project(a, s[0]) && Project(b, s[1]) && Project(c, s[2])) AddScreenTriangle(s[0], s[1], s[2], true);
        return;
    }
    // Sutherland-Hodgman against the planes that are crossed.
    XVertex bufA[12], bufB[12];
    XVertex* in = bufA;
    XVertex* out = bufB;
    int n = 3;
    in[0] = a, in[1] = b, in[2] = c;
    const unsigned crossed = outA | outB | outC;
    for (int p = 0; p < 7 && n >= 3; ++p) {
        // Clipping creates points between existing ones, so a plane that no original vertex
        // violates cannot be crossed later.
        if (!(crossed & (1u << p))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const XVertex& cur = in[i];
            const XVertex& nxt = in[(i + 1) % n];
            const float dc = PlaneDist(cur, p), dn = PlaneDist(nxt, p);
            if (dc >= 0.0f && m < 12) out[m++] = cur;
            // The signs differ here, so the divisor is not zero. Distances 1 and -3 give t = 0.25,
            // the point where the edge meets the plane. Kept and new vertices go out in edge
            // order, which preserves the winding.
            if ((dc >= 0.0f) != (dn >= 0.0f) && m < 12) Lerp(cur, nxt, dc / (dc - dn), nv, out[m++]);
        }
        XVertex* t = in;
        in = out;
        out = t;
        n = m;
    }
    if (n < 3) return;
    SVertex s[12];
    // One vertex that fails to project drops the whole polygon.
    for (int i = 0; i < n; ++i)
        if (!Project(in[i], s[i])) return;
    for (int i = 1; i + 1 < n; ++i) AddScreenTriangle(s[0], s[i], s[i + 1], true);
}

// Snaps a projected triangle to the subpixel grid, culls it, finds its pixel box and sets up the
// planes from which the pixel loops evaluate depth and varyings. cull is false for lines and
// points, whose quads have no meaningful facing.
void SwBackend::AddScreenTriangle(const SVertex& a, const SVertex& b, const SVertex& c, bool cull) {
    const SVertex* v[3] = {&a, &b, &c};
    Tri t;
    for (int i = 0; i < 3; ++i) {
        // Rounds to 1/16 pixel: x = 10.53 becomes 168, which is 10.5. With integers, triangles
        // that share an edge compute it exactly alike and leave no gaps or overlaps.
        t.X[i] = static_cast<int64_t>(std::floor(static_cast<double>(v[i]->x) * 16.0 + 0.5));
        t.Y[i] = static_cast<int64_t>(std::floor(static_cast<double>(v[i]->y) * 16.0 + 0.5));
    }
    // Twice the signed area in units of 1/256 square pixel. The points (0,0), (16,0), (0,16) give
    // 256, positive because they run clockwise with y down.
    int64_t area = (t.X[1] - t.X[0]) * (t.Y[2] - t.Y[0]) - (t.X[2] - t.X[0]) * (t.Y[1] - t.Y[0]);
    // Triangles that collapse on the grid are dropped, which also keeps det below from being zero.
    if (area == 0) return;
    // Clockwise on screen (y down) is the front face.
    if (cull) {
        if (ds_.cullMode == GX_CULL_BACK && area < 0) return;
        if (ds_.cullMode == GX_CULL_FRONT && area > 0) return;
    }
    // The edge tests expect a positive area, so two vertices trade places, attributes along with
    // coordinates. It has to follow culling, which needs the original sign.
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(t.X[1], t.X[2]);
        std::swap(t.Y[1], t.Y[2]);
        area = -area;
    }
    const DrawState& d = ds_;
    int64_t minX = t.X[0], maxX = t.X[0], minY = t.Y[0], maxY = t.Y[0];
    for (int i = 1; i < 3; ++i) {
        minX = t.X[i] < minX ? t.X[i] : minX;
        maxX = t.X[i] > maxX ? t.X[i] : maxX;
        minY = t.Y[i] < minY ? t.Y[i] : minY;
        maxY = t.Y[i] > maxY ? t.Y[i] : maxY;
    }
    // Pixels whose centres (16 p + 8) lie in the box.
    int64_t x0 = FloorDiv(minX - 8 + 15, 16), x1 = FloorDiv(maxX - 8, 16);
    // The lower bound rounds up and the upper one down: minY = 20 gives row 1, whose centre is at
    // 24, and maxY = 56 gives row 3, whose centre is exactly 56.
    int64_t y0 = FloorDiv(minY - 8 + 15, 16), y1 = FloorDiv(maxY - 8, 16);
    // The first two scissor values are inclusive and the last two exclusive. The pixel loops index
    // the buffers without another bounds check, so the scissor must lie inside the frame buffer.
    if (x0 < d.scissor[0]) x0 = d.scissor[0];
    if (y0 < d.scissor[1]) y0 = d.scissor[1];
    if (x1 > d.scissor[2] - 1) x1 = d.scissor[2] - 1;
    if (y1 > d.scissor[3] - 1) y1 = d.scissor[3] - 1;
    if (x0 > x1 || y0 > y1) return;
    t.xmin = static_cast<int>(x0), t.xmax = static_cast<int>(x1);
    t.ymin = static_cast<int>(y0), t.ymax = static_cast<int>(y1);

    // Attribute planes in pixel units around vertex 0.
    const double fx0 = static_cast<double>(t.X[0]) / 16.0, fy0 = static_cast<double>(t.Y[0]) / 16.0;
    const double dx1 = static_cast<double>(t.X[1] - t.X[0]) / 16.0, dy1 = static_cast<double>(t.Y[1] - t.Y[0]) / 16.0;
    const double dx2 = static_cast<double>(t.X[2] - t.X[0]) / 16.0, dy2 = static_cast<double>(t.Y[2] - t.Y[0]) / 16.0;
    // Equals the area above in whole pixels, area / 256.
    const double det = dx1 * dy2 - dx2 * dy1;
    const double inv = 1.0 / det;
    t.originX = static_cast<float>(fx0);
    t.originY = static_cast<float>(fy0);
    // Fits f = base + ddx * x + ddy * y, measured from vertex 0. With the other corners at (10,0)
    // and (0,10) and values 0, 50, 20, ddx is 500 / 100 = 5 and ddy is 200 / 100 = 2. It uses the
    // snapped corners, so attributes match the covered pixels.
    auto plane = [&](double f0, double f1, double f2, float& base, float& ddx, float& ddy) {
        const double d1 = f1 - f0, d2 = f2 - f0;
        ddx = static_cast<float>((d1 * dy2 - d2 * dy1) * inv);
        ddy = static_cast<float>((d2 * dx1 - d1 * dx2) * inv);
        base = static_cast<float>(f0);
    };
    const int nv = d.numVary;
    for (int i = 0; i < nv; ++i) plane(v[0]->vary[i], v[1]->vary[i], v[2]->vary[i], t.vary0[i], t.dvdx[i], t.dvdy[i]);
    // 1/w takes the slot just after the last varying, so the arrays need room for numVary + 1
    // entries.
    plane(v[0]->invW, v[1]->invW, v[2]->invW, t.vary0[nv], t.dvdx[nv], t.dvdy[nv]);
    {
        // Depth has its own plane in double precision, since float gradients would lose low bits
        // of a 24-bit value.
        const double d1 = v[1]->z - v[0]->z, d2 = v[2]->z - v[0]->z;
        t.dzdx = (d1 * dy2 - d2 * dy1) * inv;
        t.dzdy = (d2 * dx1 - d1 * dx2) * inv;
        t.z0 = v[0]->z;
    }
    tris_.push_back(t);
}

// Lines and points become screen-aligned quads of the set width.
void SwBackend::AddLine(const XVertex& a, const XVertex& b) {
    SVertex s[2];
    // Lines are not clipped: one with either end in front of the near plane or with too small a w
    // is dropped whole.
    if (PlaneDist(a, 0) < 0 || PlaneDist(b, 0) < 0 || PlaneDist(a, 6) < 0 || PlaneDist(b, 6) < 0) return;
    if (!Project(a, s[0]) || !Project(b, s[1])) return;
    const float dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
    const float hw = ds_.lineWidth * 0.5f;
    float ox = 0, oy = 0;
    // The width is added along y for mostly horizontal lines and along x for the others. With dx =
    // 10, dy = 2 and width 2, the quad reaches one pixel up and one down.
    if (std::fabs(dx) >= std::fabs(dy))
        oy = hw;
    else
        ox = hw;
    // Corners 0 and 3 copy the start and corners 1 and 2 the end, so depth and varyings change
    // along the line but not across it.
    SVertex q[4] = {s[0], s[1], s[1], s[0]};
    q[0].x -= ox, q[0].y -= oy;
    q[1].x -= ox, q[1].y -= oy;
    q[2].x += ox, q[2].y += oy;
    q[3].x += ox, q[3].y += oy;
    AddScreenTriangle(q[0], q[1], q[2], false);
    AddScreenTriangle(q[0], q[2], q[3], false);
}

void SwBackend::AddPoint(const XVertex& a) {
    SVertex s;
    // A point is kept or dropped by its centre, here against the far plane too.
    if (PlaneDist(a, 0) < 0 || PlaneDist(a, 1) < 0 || PlaneDist(a, 6) < 0) return;
    if (!Project(a, s)) return;
    const float h = ds_.pointSize * 0.5f;
    // All four corners carry the same depth and varyings, so the gradients are zero and the square
    // has one flat colour input.
    SVertex q[4] = {s, s, s, s};
    q[0].x -= h, q[0].y -= h;
    q[1].x += h, q[1].y -= h;
    q[2].x += h, q[2].y += h;
    q[3].x -= h, q[3].y += h;
    AddScreenTriangle(q[0], q[1], q[2], false);
    AddScreenTriangle(q[0], q[2], q[3], false);
}

// ---- Rasterization ----------------------------------------------------------------

namespace {
constexpr int kBandRows = 8;  // rows per interleaved band
}

// Draws the rows of one band for all queued triangles. Bands share no rows, so threads need no
// locks, and within a band triangles keep their order, which blending and depth tests depend on.
void SwBackend::RasterBand(int band, int bands) {
    const DrawState& d = ds_;
    const int nv = d.numVary;
    uint32_t* color = color_.get();
    uint32_t* depth = depth_.get();
    float vary[kMaxVary + 1];
    for (const Tri& t : tris_) {
        // Edge functions: E_i = (X_j - X_i)(Y - Y_i) - (Y_j - Y_i)(X - X_i), positive inside.
        int64_t A[3], B[3], C[3];
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            A[i] = -(t.Y[j] - t.Y[i]);
            B[i] = t.X[j] - t.X[i];
            // Chosen so that A·X + B·Y + C is zero at vertex i, and so along the whole edge.
            C[i] = -(A[i] * t.X[i] + B[i] * t.Y[i]);
            // Top-left rule: pixels exactly on a top or left edge belong to the triangle.
            const bool topLeft = (A[i] > 0) || (A[i] == 0 && B[i] < 0);
            // On integers, E - 1 >= 0 is the same as E > 0, which excludes exact hits. Two
            // triangles sharing an edge see opposite signs of A and B, so just one of them keeps
            // the pixels on it.
            if (!topLeft) C[i] -= 1;
        }
        for (int y = t.ymin; y <= t.ymax; ++y) {
            if ((y / kBandRows) % bands != band) {
                // Jumps to the last row of the foreign block, and the loop's increment enters the
                // next one: row 3 with band 1 of 2 goes to 7, then 8.
                y = (y / kBandRows) * kBandRows + kBandRows - 1;  // skip the rest of this band
                continue;
            }
            const int64_t Y = int64_t(y) * 16 + 8;
            int64_t lo = t.xmin, hi = t.xmax;
            for (int i = 0; i < 3; ++i) {
                // A·(16 px + 8) + B·Y + C >= 0
                const int64_t K = A[i] * 8 + B[i] * Y + C[i];
                const int64_t a16 = A[i] * 16;
                if (a16 > 0) {
                    // First column inside an edge whose value grows with x: K = -40 and a16 = 16
                    // give 3, since column 2 yields -8 and column 3 yields 8.
                    const int64_t m = -FloorDiv(K, a16);  // ceil(-K / a16)
                    if (m > lo) lo = m;
                } else if (a16 < 0) {
                    const int64_t m = FloorDiv(K, -a16);
                    if (m < hi) hi = m;
                } else if (K < 0) {
                    // The edge is horizontal and has one value for the whole row. lo can only grow
                    // and hi only shrink, so the range stays empty through the remaining edges.
                    lo = hi + 1;
                }
            }
            if (lo > hi) continue;
            const float py = static_cast<float>(y) + 0.5f - t.originY;
            const double pyd = static_cast<double>(y) + 0.5 - static_cast<double>(t.originY);
            for (int64_t xi = lo; xi <= hi; ++xi) {
                const int x = static_cast<int>(xi);
                const size_t idx = size_t(y) * kEfbWidth + x;
                const float px = static_cast<float>(x) + 0.5f - t.originX;
                const double pxd = static_cast<double>(x) + 0.5 - static_cast<double>(t.originX);
                double zf = t.z0 + t.dzdx * pxd + t.dzdy * pyd;
                zf = zf < 0.0 ? 0.0 : (zf > 16777215.0 ? 16777215.0 : zf);
                const uint32_t z = static_cast<uint32_t>(zf);
                bool zDone = false;
                // An early test writes depth before the alpha test, so a pixel rejected by alpha
                // would still leave its depth. When that matters zEarly must be off, and the test
                // below runs after alpha.
                if (d.zEnable && d.zEarly) {
                    if (!DepthPass(d.zFunc, z, depth[idx])) continue;
                    if (d.zUpdate) depth[idx] = z;
                    zDone = true;
                }
                for (int i = 0; i <= nv; ++i) vary[i] = t.vary0[i] + t.dvdx[i] * px + t.dvdy[i] * py;
                // Undoes the division by w made in Project, using the interpolated 1/w.
                const float w = d.perspective ? 1.0f / vary[nv] : 1.0f;
                int ras[2][4] = {};
                for (int c = 0; c < d.numChans; ++c)
                    for (int k = 0; k < 4; ++k) {
                        const float f = vary[d.colOff + 4 * c + k] * w + 0.5f;
                        ras[c][k] = f <= 0.0f ? 0 : (f >= 255.0f ? 255 : static_cast<int>(f));
                    }
                uint32_t texel[16];
                for (int u = 0; u < d.numUnits; ++u) {
                    const TexUnit& tu = d.unit[u];
                    if (!tu.tex) {
                        texel[u] = 0;
                        continue;
                    }
                    float s = 0, tt = 0;
                    float lod = 0.0f;
                    if (tu.sOff >= 0) {
                        const float S = vary[tu.sOff], T = vary[tu.sOff + 1];
                        s = S * w, tt = T * w;
                        if (tu.projective) {
                            const float q = vary[tu.sOff + 2] * w;
                            // A zero q leaves s and t undivided.
                            if (q != 0.0f) s /= q, tt /= q;
                        }
                        // The level matters only with mipmaps or differing filters. Otherwise lod
                        // stays 0 and Sample takes the magnification filter, which is then the
                        // same.
                        if (tu.mip || tu.minFilter != tu.magFilter) {
                            const float dW = d.perspective ? t.dvdx[nv] : 0.0f, dWy = d.perspective ? t.dvdy[nv] : 0.0f;
                            const float tw = static_cast<float>(tu.tex->width[0]),
                                        th = static_cast<float>(tu.tex->height[0]);
                            // Quotient rule: s is S over the interpolated 1/w, so its slope is (dS
                            // - s * dW) * w, here scaled to texels of level 0.
                            const float dsdx = (t.dvdx[tu.sOff] - s * dW) * w * tw;
                            const float dtdx = (t.dvdx[tu.sOff + 1] - tt * dW) * w * th;
                            const float dsdy = (t.dvdy[tu.sOff] - s * dWy) * w * tw;
                            const float dtdy = (t.dvdy[tu.sOff + 1] - tt * dWy) * w * th;
                            const float rx = dsdx * dsdx + dtdx * dtdx, ry = dsdy * dsdy + dtdy * dtdy;
                            // Half the logarithm of a squared length is the logarithm of the
                            // length: 4 texels per pixel give 16, and half of log2(16) is level 2.
                            lod = 0.5f * DetLog2(rx > ry ? rx : ry) + tu.lodBias;
                        }
                    }
                    texel[u] = Sample(tu, s, tt, lod);
                }
                int c[4];
                RunTev(d, texel, ras, c);
                if (d.alphaTest && !d.alphaPass[c[3]]) continue;
                if (d.zEnable && !zDone) {
                    if (!DepthPass(d.zFunc, z, depth[idx])) continue;
                    if (d.zUpdate) depth[idx] = z;
                }
                if (d.fogOff >= 0) {
                    const float ze = vary[d.fogOff] * w;
                    const int f = static_cast<int>(FogFactor(d, ze) * 256.0f);
                    for (int k = 0; k < 3; ++k) c[k] = (c[k] * (256 - f) + d.fogColor[k] * f + 128) >> 8;
                }
                const uint32_t old = color[idx];
                int dst[4];
                Unpack(old, dst);
                // A frame buffer without alpha counts as opaque in the blend factors.
                if (!d.hasAlpha) dst[3] = 255;
                int res[4];
                switch (d.blendType) {
                    case GX_BM_BLEND:
                        for (int k = 0; k < 4; ++k) {
                            const int v = c[k] * BlendFactor(d.blendSrc, true, c, dst, k) +
                                          dst[k] * BlendFactor(d.blendDst, false, c, dst, k);
                            // Adds 127 to round the division by 255. Factors such as one plus one
                            // can bring the sum to 510, hence the limit.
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
                // Starting from the old pixel keeps the components that the write masks exclude.
                uint32_t out = old;
                if (d.colorUpdate)
                    out = (out & 0xFF000000u) | uint32_t(res[0]) | (uint32_t(res[1]) << 8) | (uint32_t(res[2]) << 16);
                if (d.hasAlpha) {
                    if (d.alphaUpdate) {
                        // The constant replaces the stored alpha only; the blending above has
                        // already used the fragment's own.
                        const uint32_t a = d.dstAlphaEnable ? d.dstAlpha : static_cast<uint32_t>(res[3]);
                        out = (out & 0x00FFFFFFu) | (a << 24);
                    }
                } else {
                    out |= 0xFF000000u;
                }
                color[idx] = out;
            }
        }
    }
}

void SwBackend::Rasterize() {
    if (tris_.empty()) return;
    const int bands = threads_;
    if (bands <= 1) {
        RasterBand(0, 1);
    } else {
        const std::function<void(int)> fn = [this, bands](int b) { RasterBand(b, bands); };
        RunParallel(bands, fn);
    }
    // The list is emptied right after the draw, so RunParallel has to finish all bands before it
    // returns.
    tris_.clear();
}

}  // namespace gx

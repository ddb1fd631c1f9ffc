// Software backend: compiling the state records for a draw, and the vertex
// transform, lighting and texture-coordinate generation.
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwMaskFold.h"
#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwSpanAvx2.h"
#include "host/gx/sw/SwTransformAvx2.h"
#include "host/gx/sw/SwVertexStage.h"

namespace gx {

namespace {

// Maps the low three bits of a selector to eighths of full scale. Selector 0 gives 255 rather than
// 256, so the result stays within the range of an 8-bit component; selector 2 gives 192.
int KonstFraction(uint8_t sel) {
    static const int kFrac[8] = {255, 224, 192, 160, 128, 96, 64, 32};
    return kFrac[sel & 7];
}

// A function value with no case of its own passes, so the default branch also serves as "always".
bool Compare(uint8_t func, int a, int b) {
    switch (func) {
        case GX_NEVER: return false;
        case GX_LESS: return a < b;
        case GX_EQUAL: return a == b;
        case GX_LEQUAL: return a <= b;
        case GX_GREATER: return a > b;
        case GX_NEQUAL: return a != b;
        case GX_GEQUAL: return a >= b;
        default: return true;
    }
}

// Returns -1 both for a selector outside the listed ones and for a channel that the draw does not
// compute: with numChans 1, GX_COLOR1A1 picks 1, fails 1 < 1 and gives -1.
int RasterChannel(uint8_t chan, int numChans) {
    int c;
    switch (chan) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0: c = 0; break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1: c = 1; break;
        default: return -1;
    }
    return c < numChans ? c : -1;
}

inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Flattens the context into ds_, which Transform then reads, so this has to run for a context
// before its vertices are transformed.
void SwBackend::Compile(const GXContext& ctx) {
    // Both counters must match to skip the work: the texture units below hold results of
    // cache_.Get, so a new texture epoch forces a recompile even when the context's generation has
    // not moved.
    if (ds_.generation == ctx.generation && compiledEpoch_ == texEpoch_) return;
    DrawState& d = ds_;
    d.generation = ctx.generation;
    compiledEpoch_ = texEpoch_;

    // Lays out the varying array: four floats per colour channel, then three per texture
    // coordinate, then one for fog. One channel and two coordinates with fog give texOff 4, fogOff
    // 10 and numVary 11. The transform code writes by these offsets.
    d.numChans = ctx.light.numChans;
    d.numTex = ctx.xf.numTexGens;
    d.colOff = 0;
    d.texOff = 4 * d.numChans;
    d.fogType = ctx.tev.fog.type;
    // Fog counts as off when the low three bits of the type are zero; fogOff is then -1 and no
    // varying slot is reserved.
    const bool fog = (d.fogType & 7) != 0;
    d.fogOff = fog ? d.texOff + 3 * d.numTex : -1;
    d.numVary = d.texOff + 3 * d.numTex + (fog ? 1 : 0);
    d.perspective = ctx.xf.projType == GX_PERSPECTIVE;

    d.numStages = ctx.tev.numStages;
    d.numUnits = 0;
    for (int s = 0; s < d.numStages; ++s) {
        const TevStage& st = ctx.tev.stage[s];
        CompiledStage& cs = d.stage[s];
        std::memcpy(cs.cIn, st.colorIn, 4);
        std::memcpy(cs.aIn, st.alphaIn, 4);
        // Colour arguments are resolved separately for each of the three components, while an
        // alpha argument needs a single source.
        for (int i = 0; i < 4; ++i) {
            for (int ch = 0; ch < 3; ++ch) cs.cSrc[i][ch] = ColorArgSource(cs.cIn[i], ch);
            cs.aSrc[i] = AlphaArgSource(cs.aIn[i]);
        }
        cs.cOp = st.colorOp, cs.cBias = st.colorBias, cs.cScale = st.colorScale, cs.cOut = st.colorOut;
        cs.aOp = st.alphaOp, cs.aBias = st.alphaBias, cs.aScale = st.alphaScale, cs.aOut = st.alphaOut;
        cs.cClamp = st.colorClamp, cs.aClamp = st.alphaClamp;
        cs.rasChan = static_cast<int8_t>(RasterChannel(st.channel, d.numChans));
        std::memcpy(cs.rasSwap, ctx.tev.swapTable[st.rasSwap], 4);
        std::memcpy(cs.texSwap, ctx.tev.swapTable[st.texSwap], 4);
        // Constant colour and alpha.
        const uint8_t kc = st.kcsel, ka = st.kasel;
        // Reads component c (0 to 2 for red, green, blue, anything else for alpha) of constant k.
        // The mask keeps k inside the four constants.
        auto comp = [&](int k, int c) {
            const GXColor& kk = ctx.tev.konst[k & 3];
            return int16_t(c == 0 ? kk.r : c == 1 ? kk.g : c == 2 ? kk.b : kk.a);
        };
        // Ranges of the colour selector: below 8 a fraction, 8 to 11 zero, 12 to 15 the whole
        // colour of constants 0 to 3, and from 16 one component copied to three. In that last
        // range the low two bits pick the constant and the bits above them the component: 0x16
        // leaves 6, so constant 2 (6 & 3) and green (6 >> 2 = 1).
        if (kc < 8) {
            cs.kc[0] = cs.kc[1] = cs.kc[2] = static_cast<int16_t>(KonstFraction(kc));
        } else if (kc < 0x0C) {
            cs.kc[0] = cs.kc[1] = cs.kc[2] = 0;
        } else if (kc < 0x10) {
            for (int c = 0; c < 3; ++c) cs.kc[c] = comp(kc - 0x0C, c);
        } else {
            const int16_t v = comp((kc - 0x10) & 3, (kc - 0x10) >> 2);
            cs.kc[0] = cs.kc[1] = cs.kc[2] = v;
        }
        // Alpha has no whole-colour form, so 0x0C to 0x0F give zero here. From 0x10 the split is
        // the same as for colour: 0x1D leaves 13, which is the alpha (13 >> 2 = 3) of constant 1
        // (13 & 3).
        if (ka < 8)
            cs.ka = static_cast<int16_t>(KonstFraction(ka));
        else if (ka < 0x10)
            cs.ka = 0;
        else
            cs.ka = comp((ka - 0x10) & 3, (ka - 0x10) >> 2);
        // Texture unit, shared by stages reading the same coordinate and map.
        cs.texUnit = -1;
        const uint32_t map = st.texMap;
        // The range test comes first because map indexes loaded[]. A stage that fails either test
        // keeps texUnit at -1.
        if (map < GX_MAX_TEXMAP && ctx.tex.loaded[map]) {
            // A stage may name a coordinate the draw does not generate. It still gets a unit, with
            // sOff -1 in place of a varying offset. With one channel, coordinate 2 lies at 4 + 3 *
            // 2 = 10.
            const int coord = st.texCoord < d.numTex ? st.texCoord : -1;
            const int sOff = coord < 0 ? -1 : d.texOff + 3 * coord;
            const GXTexObj& obj = ctx.tex.map[map];
            int u = 0;
            // Linear search for a unit that already reads this coordinate and texture with the
            // same wrap and filter modes. If none matches, u ends equal to numUnits and a unit is
            // appended, at most one per stage.
            for (; u < d.numUnits; ++u) {
                const TexUnit& tu = d.unit[u];
                if (tu.sOff == sOff && tu.tex == cache_.Get(obj, ctx.tex.tlut) && tu.wrapS == obj.wrapS &&
                    tu.wrapT == obj.wrapT && tu.minFilter == obj.minFilter && tu.magFilter == obj.magFilter)
                    break;
            }
            if (u == d.numUnits) {
                TexUnit& tu = d.unit[d.numUnits++];
                tu.tex = cache_.Get(obj, ctx.tex.tlut);
                tu.sOff = sOff;
                // Only a 3x4 generator can leave a third component other than 1 (TexGenFog writes
                // 1 for the rest), so only then does the coordinate need a divide.
                tu.projective = coord >= 0 && ctx.xf.texGen[coord].func == GX_TG_MTX3x4;
                tu.wrapS = obj.wrapS;
                tu.wrapT = obj.wrapT;
                tu.minFilter = obj.minFilter;
                tu.magFilter = obj.magFilter;
                // tex is tested before its levels are read, since the cache result may be null.
                // Mipmapping needs more than one level as well as a minification filter at or
                // beyond GX_NEAR_MIP_NEAR in the enum's order.
                tu.mip = tu.tex && tu.tex->levels > 1 && obj.minFilter >= GX_NEAR_MIP_NEAR;
                // The level-of-detail values are fixed point: the bias in 256ths (128 becomes
                // 0.5), the two limits in 16ths (24 becomes 1.5).
                tu.lodBias = static_cast<float>(obj.lodBias256) / 256.0f;
                tu.minLod = static_cast<float>(obj.minLod16) / 16.0f;
                tu.maxLod = static_cast<float>(obj.maxLod16) / 16.0f;
            }
            cs.texUnit = static_cast<int8_t>(u);
        }
    }
    // A mask texture's alpha read through a stage of its own costs the
    // general loop; joined to its colour texture the program is shorter.
    if (allowFast_) FoldMaskStage(d, cache_);
    for (int r = 0; r < 4; ++r) {
        const GXColorS10& c = ctx.tev.reg[r];
        d.regInit[r][0] = c.r, d.regInit[r][1] = c.g, d.regInit[r][2] = c.b, d.regInit[r][3] = c.a;
    }

    // Alpha compare as a table of the 256 alpha values.
    const TevState& t = ctx.tev;
    d.alphaTest = false;
    // Evaluates both comparisons once per possible alpha, so a pixel needs just a lookup. With
    // "greater than 127" and "always" joined by AND, entries 0 to 127 are false. alphaTest stays
    // false when all 256 entries pass, which tells that the test has no effect.
    for (int a = 0; a < 256; ++a) {
        const bool p0 = Compare(t.alphaComp0, a, t.alphaRef0), p1 = Compare(t.alphaComp1, a, t.alphaRef1);
        bool pass;
        switch (t.alphaOp) {
            case GX_AOP_AND: pass = p0 && p1; break;
            case GX_AOP_OR: pass = p0 || p1; break;
            case GX_AOP_XOR: pass = p0 != p1; break;
            // The remaining operator passes when both comparisons agree, the inverse of XOR.
            default: pass = p0 == p1; break;
        }
        d.alphaPass[a] = pass;
        if (!pass) d.alphaTest = true;
    }

    // Fog: z' = (eye distance - start) / (end - start).
    const FogState& f = ctx.tev.fog;
    // Stores the fog formula as distance * fogA + fogB. Start 100 and end 300 give fogA 0.005 and
    // fogB -0.5, so distance 200 yields 0.5. Without fog these fields keep whatever an earlier
    // compile left in them.
    if (fog) {
        const float range = f.end - f.start;
        if (range != 0.0f) {
            d.fogA = 1.0f / range;
            d.fogB = -f.start / range;
        } else {
            // Equal start and end would divide by zero; these constants make z' equal 1 at every
            // distance instead.
            d.fogA = 0.0f;
            d.fogB = 1.0f;
        }
        d.fogColor[0] = f.color.r, d.fogColor[1] = f.color.g, d.fogColor[2] = f.color.b;
    }

    const PeState& pe = ctx.pe;
    d.zEnable = pe.zEnable;
    d.coPlanar = pe.coPlanar;
    d.zUpdate = pe.zUpdate;
    d.zFunc = pe.zFunc;
    d.zEarly = pe.zBeforeTex;
    d.blendType = pe.blendType, d.blendSrc = pe.blendSrc, d.blendDst = pe.blendDst, d.logicOp = pe.logicOp;
    d.colorUpdate = pe.colorUpdate;
    d.alphaUpdate = pe.alphaUpdate;
    d.hasAlpha = pe.pixelFmt == GX_PF_RGBA6_Z24;
    d.dstAlphaEnable = pe.dstAlphaEnable;
    d.dstAlpha = pe.dstAlpha;
    // Turns origin and size into left, top, right and bottom, cut to the frame buffer. The far
    // edges are computed from the unclamped origin, so a rectangle at x -10 with width 100 becomes
    // 0 to 90, not 0 to 100. A rectangle wholly outside comes out with its right or bottom edge at
    // or before the opposite one.
    const int* sc = ctx.xf.scissor;
    d.scissor[0] = sc[0] < 0 ? 0 : sc[0];
    d.scissor[1] = sc[1] < 0 ? 0 : sc[1];
    d.scissor[2] = sc[0] + sc[2] > kEfbWidth ? kEfbWidth : sc[0] + sc[2];
    d.scissor[3] = sc[1] + sc[3] > kEfbHeight ? kEfbHeight : sc[1] + sc[3];
    d.cullMode = ctx.xf.cullMode;
    // Line width and point size are stored in sixths of a pixel: 6 becomes 1.0.
    d.lineWidth = static_cast<float>(ctx.xf.lineWidth) / 6.0f;
    d.pointSize = static_cast<float>(ctx.xf.pointSize) / 6.0f;

    for (int i = 0; i < 6; ++i) viewport_[i] = ctx.xf.viewport[i];
    zScale_ = ctx.xf.zScale;
    zOffset_ = ctx.xf.zOffset;
    // Comes last because the draw state has to be complete before a path is chosen from it.
    ChooseFastPath();
}

namespace {

// The position matrix a vertex uses.
inline uint32_t PosMatrix(const XfState& xf, const Vertex& v) {
    // An index of 0xFF means the vertex names no matrix and takes the current one. The result is a
    // row number, and a matrix spans three rows, so the cap of 27 keeps reads at or below row 29.
    const uint32_t pn = v.pnMtx != 0xFF ? v.pnMtx : xf.currentPnMtx;
    return pn > 27 ? 27 : pn;
}

// Position, clip coordinates and colour channels of one vertex; e gets its
// eye-space position.
void TransformLit(const DrawState& d, const GXContext& ctx, const Vertex& v, XVertex& o, float e[3]) {
    const XfState& xf = ctx.xf;
    const LightingState& ls = ctx.light;
    const float* p = xf.proj;
    const uint32_t pn = PosMatrix(xf, v);
    // pn addresses rows, not whole matrices: m[0] to m[2] are rows pn to pn + 2. The normal matrix
    // below starts at the same row number.
    const float(*m)[4] = &xf.posMem[pn];
    for (int r = 0; r < 3; ++r) e[r] = m[r][0] * v.pos[0] + m[r][1] * v.pos[1] + m[r][2] * v.pos[2] + m[r][3];
    // The six projection values are read differently by type: p[1] and p[3] scale eye z in
    // perspective, but are plain offsets otherwise. In perspective w is -z, so a point at eye z -5
    // gets w 5.
    if (d.perspective) {
        o.clip[0] = e[0] * p[0] + e[2] * p[1];
        o.clip[1] = e[1] * p[2] + e[2] * p[3];
        o.clip[2] = e[2] * p[4] + p[5];
        o.clip[3] = -e[2];
    } else {
        o.clip[0] = e[0] * p[0] + p[1];
        o.clip[1] = e[1] * p[2] + p[3];
        o.clip[2] = e[2] * p[4] + p[5];
        o.clip[3] = 1.0f;
    }
    float n[3] = {0, 0, 1};
    bool haveNormal = false;
    // Transforms the normal on first use and keeps it for later lights and channels, so unlit
    // vertices skip the cost. The result is not renormalised, so its length carries into the
    // lighting terms.
    auto normal = [&]() -> const float* {
        if (!haveNormal) {
            const float(*nm)[3] = &xf.nrmMem[pn];
            for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * v.nrm[0] + nm[r][1] * v.nrm[1] + nm[r][2] * v.nrm[2];
            haveNormal = true;
        }
        return n;
    };

    // Colour channels.
    for (int c = 0; c < d.numChans; ++c) {
        float out[4];
        for (int part = 0; part < 2; ++part) {  // colour, then alpha
            // Controls 0 and 1 belong to the colour of each channel and 2 and 3 to its alpha, so
            // the two parts can differ in sources, lights and attenuation.
            const ChanCtrl& cc = ls.ctrl[part == 0 ? c : 2 + c];
            const GXColor& matC = cc.matSrc == GX_SRC_VTX ? v.clr[c] : ls.mat[c];
            const GXColor& ambC = cc.ambSrc == GX_SRC_VTX ? v.clr[c] : ls.amb[c];
            float mat[4] = {float(matC.r), float(matC.g), float(matC.b), float(matC.a)};
            // With lighting disabled the material goes through unscaled and the ambient value is
            // ignored.
            if (!cc.enable) {
                if (part == 0)
                    out[0] = mat[0], out[1] = mat[1], out[2] = mat[2];
                else
                    out[3] = mat[3];
                continue;
            }
            float lit[4] = {float(ambC.r), float(ambC.g), float(ambC.b), float(ambC.a)};
            for (int l = 0; l < 8; ++l) {
                // Bit l of the mask enables light l: a mask of 5 selects lights 0 and 2.
                if (!(cc.lightMask & (1u << l))) continue;
                const GXLightObj& L = ls.lights[l];
                const float* nn = normal();
                float ld[3] = {L.pos[0] - e[0], L.pos[1] - e[1], L.pos[2] - e[2]};
                const float dist2 = Dot3(ld, ld);
                const float dist = std::sqrt(dist2);
                // A light exactly at the vertex has no direction. Skipping the divide leaves ld at
                // zero, so ndl is 0 rather than NaN.
                if (dist > 0.0f) ld[0] /= dist, ld[1] /= dist, ld[2] /= dist;
                // Any diffuse function besides the two below leaves the factor at 1. The signed
                // one can be negative and so take light away, which the clamp after the loop
                // allows for.
                float diff = 1.0f;
                const float ndl = Dot3(nn, ld);
                if (cc.diffFn == GX_DF_SIGN) diff = ndl;
                if (cc.diffFn == GX_DF_CLAMP) diff = ndl > 0.0f ? ndl : 0.0f;
                float att = 1.0f;
                if (cc.attnFn == GX_AF_SPOT) {
                    // ld points from vertex to light, so the sign is flipped to measure the angle
                    // against the light's own direction. The numerator is a quadratic in that
                    // cosine, the denominator one in distance. With a = {0, 1, 0} and k = {1, 0,
                    // 0}, a cosine of 0.5 gives att 0.5.
                    const float cs = -Dot3(ld, L.dir);
                    float num = L.a[0] + L.a[1] * cs + L.a[2] * cs * cs;
                    if (num < 0.0f) num = 0.0f;
                    const float den = L.k[0] + L.k[1] * dist + L.k[2] * dist2;
                    att = den > 0.0f ? num / den : 0.0f;
                } else if (cc.attnFn == GX_AF_SPEC) {
                    // Here the light's position serves just to reject surfaces facing away. Both
                    // quadratics take the dot product of normal and L.dir, so distance plays no
                    // part in the falloff.
                    if (ndl > 0.0f) {
                        float ch = Dot3(nn, L.dir);
                        if (ch < 0.0f) ch = 0.0f;
                        float num = L.a[0] + L.a[1] * ch + L.a[2] * ch * ch;
                        if (num < 0.0f) num = 0.0f;
                        const float den = L.k[0] + L.k[1] * ch + L.k[2] * ch * ch;
                        att = den > 0.0f ? num / den : 0.0f;
                    } else {
                        att = 0.0f;
                    }
                }
                const float w = diff * att;
                lit[0] += float(L.color.r) * w;
                lit[1] += float(L.color.g) * w;
                lit[2] += float(L.color.b) * w;
                lit[3] += float(L.color.a) * w;
            }
            // Clamping waits until every light is added, because a signed light may pull an
            // over-bright sum back: 200 + 100 - 80 gives 220, where clamping at each step would
            // give 175.
            for (int k = 0; k < 4; ++k) {
                if (lit[k] < 0.0f) lit[k] = 0.0f;
                if (lit[k] > 255.0f) lit[k] = 255.0f;
            }
            if (part == 0) {
                // Scales the material by the light as a fraction of 255: material 128 under full
                // light 255 stays about 128. The vector form multiplies in the same order to get
                // the same rounding.
                for (int k = 0; k < 3; ++k) out[k] = mat[k] * lit[k] * (1.0f / 255.0f);
            } else {
                out[3] = mat[3] * lit[3] * (1.0f / 255.0f);
            }
        }
        for (int k = 0; k < 4; ++k) o.vary[d.colOff + 4 * c + k] = out[k];
    }
}

#ifdef __SSE2__
// Whether an enabled channel has lights (the vector forms transform the
// normals only then).
bool AnyLights(const DrawState& d, const LightingState& ls) {
    // Looks at the same control entries as the lighting loops, and stops at the first one that
    // would need a normal.
    for (int c = 0; c < d.numChans; ++c)
        for (int part = 0; part < 2; ++part) {
            const ChanCtrl& cc = ls.ctrl[part == 0 ? c : 2 + c];
            if (cc.enable && cc.lightMask != 0) return true;
        }
    return false;
}

// TransformLit of four vertices sharing a position matrix, one per lane:
// the same operations in the same order on each lane, so the same bits.
inline __m128 Sel(__m128 m, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }

// Adds in the same order as Dot3. Float addition is not associative, so another grouping could
// change the last bits.
inline __m128 Dot3v(__m128 a0, __m128 a1, __m128 a2, __m128 b0, __m128 b1, __m128 b2) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, b0), _mm_mul_ps(a1, b1)), _mm_mul_ps(a2, b2));
}

// One float field of four vertices.
template <typename F>
inline __m128 Lanes(const Vertex* v, F f) {
    // The first vertex goes into the lowest lane, so lane k belongs to vertex k throughout.
    return _mm_setr_ps(f(v[0]), f(v[1]), f(v[2]), f(v[3]));
}

// The caller must ensure that the four vertices use matrix pn, and that lights is true if an
// enabled channel has a light: otherwise the normal stays at (0, 0, 1). e is indexed by component
// first, then by vertex.
void TransformLit4(const DrawState& d, const GXContext& ctx, const Vertex* v, uint32_t pn, bool lights, XVertex* o,
                   float e[3][4]) {
    const XfState& xf = ctx.xf;
    const LightingState& ls = ctx.light;
    const float* p = xf.proj;
    const float(*m)[4] = &xf.posMem[pn];
    const __m128 P0 = Lanes(v, [](const Vertex& x) { return x.pos[0]; });
    const __m128 P1 = Lanes(v, [](const Vertex& x) { return x.pos[1]; });
    const __m128 P2 = Lanes(v, [](const Vertex& x) { return x.pos[2]; });
    __m128 E[3];
    for (int r = 0; r < 3; ++r) {
        E[r] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[r][0]), P0), _mm_mul_ps(_mm_set1_ps(m[r][1]), P1)),
                                     _mm_mul_ps(_mm_set1_ps(m[r][2]), P2)),
                          _mm_set1_ps(m[r][3]));
        // This is an aligned store, so each row of e must start on a 16-byte boundary.
        _mm_store_ps(e[r], E[r]);
    }
    __m128 C[4];
    if (d.perspective) {
        C[0] = _mm_add_ps(_mm_mul_ps(E[0], _mm_set1_ps(p[0])), _mm_mul_ps(E[2], _mm_set1_ps(p[1])));
        C[1] = _mm_add_ps(_mm_mul_ps(E[1], _mm_set1_ps(p[2])), _mm_mul_ps(E[2], _mm_set1_ps(p[3])));
        C[2] = _mm_add_ps(_mm_mul_ps(E[2], _mm_set1_ps(p[4])), _mm_set1_ps(p[5]));
        // Flipping the sign bit negates exactly as the scalar minus does; subtracting from zero
        // would turn a zero z into +0 instead of -0.
        C[3] = _mm_xor_ps(E[2], _mm_set1_ps(-0.0f));
    } else {
        C[0] = _mm_add_ps(_mm_mul_ps(E[0], _mm_set1_ps(p[0])), _mm_set1_ps(p[1]));
        C[1] = _mm_add_ps(_mm_mul_ps(E[1], _mm_set1_ps(p[2])), _mm_set1_ps(p[3]));
        C[2] = _mm_add_ps(_mm_mul_ps(E[2], _mm_set1_ps(p[4])), _mm_set1_ps(p[5]));
        C[3] = _mm_set1_ps(1.0f);
    }
    // Before this C[k] holds component k of four vertices; afterwards it holds the four clip
    // components of vertex k, ready to store.
    _MM_TRANSPOSE4_PS(C[0], C[1], C[2], C[3]);
    for (int k = 0; k < 4; ++k) _mm_storeu_ps(o[k].clip, C[k]);

    // The normal, when a light needs it.
    __m128 N[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_set1_ps(1.0f)};
    if (lights) {
        const float(*nm)[3] = &xf.nrmMem[pn];
        const __m128 V0 = Lanes(v, [](const Vertex& x) { return x.nrm[0]; });
        const __m128 V1 = Lanes(v, [](const Vertex& x) { return x.nrm[1]; });
        const __m128 V2 = Lanes(v, [](const Vertex& x) { return x.nrm[2]; });
        for (int r = 0; r < 3; ++r)
            N[r] = Dot3v(_mm_set1_ps(nm[r][0]), _mm_set1_ps(nm[r][1]), _mm_set1_ps(nm[r][2]), V0, V1, V2);
    }

    const __m128 zero = _mm_setzero_ps();
    for (int c = 0; c < d.numChans; ++c) {
        __m128 out[4];
        for (int part = 0; part < 2; ++part) {  // colour, then alpha
            const ChanCtrl& cc = ls.ctrl[part == 0 ? c : 2 + c];
            const int k0 = part == 0 ? 0 : 3, k1 = part == 0 ? 3 : 4;  // components this part gives
            // Component k of a material or ambient colour: a register value is copied to the four
            // lanes, a vertex colour is gathered from each vertex.
            auto color = [&](uint8_t src, const GXColor& reg, int k) {
                if (src != GX_SRC_VTX) {
                    const uint8_t b = k == 0 ? reg.r : k == 1 ? reg.g : k == 2 ? reg.b : reg.a;
                    return _mm_set1_ps(float(b));
                }
                auto comp = [c, k](const Vertex& x) {
                    const GXColor& q = x.clr[c];
                    return float(k == 0 ? q.r : k == 1 ? q.g : k == 2 ? q.b : q.a);
                };
                return Lanes(v, comp);
            };
            __m128 mat[4], lit[4];
            for (int k = k0; k < k1; ++k) mat[k] = color(cc.matSrc, ls.mat[c], k);
            if (!cc.enable) {
                for (int k = k0; k < k1; ++k) out[k] = mat[k];
                continue;
            }
            for (int k = k0; k < k1; ++k) lit[k] = color(cc.ambSrc, ls.amb[c], k);
            for (int l = 0; l < 8; ++l) {
                if (!(cc.lightMask & (1u << l))) continue;
                const GXLightObj& L = ls.lights[l];
                __m128 ld0 = _mm_sub_ps(_mm_set1_ps(L.pos[0]), E[0]);
                __m128 ld1 = _mm_sub_ps(_mm_set1_ps(L.pos[1]), E[1]);
                __m128 ld2 = _mm_sub_ps(_mm_set1_ps(L.pos[2]), E[2]);
                const __m128 dist2 = Dot3v(ld0, ld1, ld2, ld0, ld1, ld2);
                const __m128 dist = _mm_sqrt_ps(dist2);
                const __m128 pos = _mm_cmpgt_ps(dist, zero);
                // A lane with zero distance computes 0/0, but the mask discards that NaN and keeps
                // the undivided value, matching the scalar test.
                ld0 = Sel(pos, _mm_div_ps(ld0, dist), ld0);
                ld1 = Sel(pos, _mm_div_ps(ld1, dist), ld1);
                ld2 = Sel(pos, _mm_div_ps(ld2, dist), ld2);
                __m128 diff = _mm_set1_ps(1.0f);
                const __m128 ndl = Dot3v(N[0], N[1], N[2], ld0, ld1, ld2);
                const __m128 ndlPos = _mm_cmpgt_ps(ndl, zero);
                if (cc.diffFn == GX_DF_SIGN) diff = ndl;
                // Masking yields +0 in lanes where ndl is not positive, NaN included, the same
                // result as the scalar conditional.
                if (cc.diffFn == GX_DF_CLAMP) diff = _mm_and_ps(ndlPos, ndl);
                __m128 att = _mm_set1_ps(1.0f);
                const __m128 a0 = _mm_set1_ps(L.a[0]), a1 = _mm_set1_ps(L.a[1]), a2 = _mm_set1_ps(L.a[2]);
                const __m128 q0 = _mm_set1_ps(L.k[0]), q1 = _mm_set1_ps(L.k[1]), q2 = _mm_set1_ps(L.k[2]);
                const __m128 dx = _mm_set1_ps(L.dir[0]), dy = _mm_set1_ps(L.dir[1]), dz = _mm_set1_ps(L.dir[2]);
                if (cc.attnFn == GX_AF_SPOT) {
                    const __m128 cs = _mm_xor_ps(Dot3v(ld0, ld1, ld2, dx, dy, dz), _mm_set1_ps(-0.0f));
                    __m128 num = _mm_add_ps(_mm_add_ps(a0, _mm_mul_ps(a1, cs)), _mm_mul_ps(_mm_mul_ps(a2, cs), cs));
                    // Clears just the lanes that compare below zero. A NaN compares false and is
                    // kept, as in the scalar test.
                    num = _mm_andnot_ps(_mm_cmplt_ps(num, zero), num);
                    const __m128 den = _mm_add_ps(_mm_add_ps(q0, _mm_mul_ps(q1, dist)), _mm_mul_ps(q2, dist2));
                    // The division runs in each lane, even where den is zero or negative; the mask
                    // then sets those lanes to 0.
                    att = _mm_and_ps(_mm_cmpgt_ps(den, zero), _mm_div_ps(num, den));
                } else if (cc.attnFn == GX_AF_SPEC) {
                    __m128 ch = Dot3v(N[0], N[1], N[2], dx, dy, dz);
                    ch = _mm_andnot_ps(_mm_cmplt_ps(ch, zero), ch);
                    __m128 num = _mm_add_ps(_mm_add_ps(a0, _mm_mul_ps(a1, ch)), _mm_mul_ps(_mm_mul_ps(a2, ch), ch));
                    num = _mm_andnot_ps(_mm_cmplt_ps(num, zero), num);
                    const __m128 den = _mm_add_ps(_mm_add_ps(q0, _mm_mul_ps(q1, ch)), _mm_mul_ps(_mm_mul_ps(q2, ch), ch));
                    // ndlPos stands in for the scalar branch on ndl, zeroing lanes whose surface
                    // faces away.
                    att = _mm_and_ps(ndlPos, _mm_and_ps(_mm_cmpgt_ps(den, zero), _mm_div_ps(num, den)));
                }
                const __m128 w = _mm_mul_ps(diff, att);
                const uint8_t lc[4] = {L.color.r, L.color.g, L.color.b, L.color.a};
                for (int k = k0; k < k1; ++k) lit[k] = _mm_add_ps(lit[k], _mm_mul_ps(_mm_set1_ps(float(lc[k])), w));
            }
            for (int k = k0; k < k1; ++k) {
                // NaN stays NaN, as in the scalar clamps.
                lit[k] = _mm_andnot_ps(_mm_cmplt_ps(lit[k], zero), lit[k]);
                lit[k] = Sel(_mm_cmpgt_ps(lit[k], _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f), lit[k]);
                out[k] = _mm_mul_ps(_mm_mul_ps(mat[k], lit[k]), _mm_set1_ps(1.0f / 255.0f));
            }
        }
        // By now the two parts have filled the four components, so the transpose can turn them
        // into one colour per vertex.
        _MM_TRANSPOSE4_PS(out[0], out[1], out[2], out[3]);
        for (int k = 0; k < 4; ++k) _mm_storeu_ps(&o[k].vary[d.colOff + 4 * c], out[k]);
    }
}
#endif

// Whether generator g applies a post-transform matrix.
inline bool HasPostMatrix(const TexGen& g) {
    return g.postMtx != GX_PTIDENTITY && g.postMtx >= GX_PTTEXMTX0 && g.postMtx <= GX_PTTEXMTX19;
}

// Whether g passes a vertex coordinate through where the vertex's texture
// matrix is none (TexMatrix answers false).
inline bool PassThroughGen(const TexGen& g) {
    // Requires the 2x4 form, whose third component is 1, and no post matrix. Normalisation need
    // not be checked, since TexGenFog applies it just before a post matrix.
    return g.func == GX_TG_MTX2x4 && g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7 && !HasPostMatrix(g);
}

// The texture matrix of coordinate t of v, and whether it names one.
inline uint32_t TexMatrixId(const TexGen& g, const Vertex& v, int t) {
    // A per-vertex index other than 0xFF overrides the generator's matrix, so vertices of one draw
    // can differ.
    return v.texMtx[t] != 0xFF ? v.texMtx[t] : g.mtx;
}
// The id is a row number, and up to three rows are read from it, so 61 reaches row 63.
inline bool TexMatrix(uint32_t id) { return id < GX_IDENTITY && id <= 61; }

// Texture coordinates and the fog varying of one vertex (after its colours).
void TexGenFog(const DrawState& d, const GXContext& ctx, const Vertex& v, XVertex& o, const float e[3]) {
    const XfState& xf = ctx.xf;
    // Texture coordinates.
    for (int t = 0; t < d.numTex; ++t) {
        const TexGen& g = xf.texGen[t];
        if (PassThroughGen(g) && !TexMatrix(TexMatrixId(g, v, t))) {
            // A vertex coordinate passed through unchanged (the common case).
            float* dst = &o.vary[d.texOff + 3 * t];
            dst[0] = v.tex[g.src - GX_TG_TEX0][0], dst[1] = v.tex[g.src - GX_TG_TEX0][1], dst[2] = 1.0f;
            continue;
        }
        // The third and fourth inputs default to 1, so for a two-component source both the third
        // and fourth matrix columns act as offsets.
        float src[4] = {0, 0, 1, 1};
        switch (g.src) {
            case GX_TG_POS: src[0] = v.pos[0], src[1] = v.pos[1], src[2] = v.pos[2]; break;
            case GX_TG_NRM: src[0] = v.nrm[0], src[1] = v.nrm[1], src[2] = v.nrm[2]; break;
            case GX_TG_BINRM: src[0] = v.binrm[0], src[1] = v.binrm[1], src[2] = v.binrm[2]; break;
            case GX_TG_TANGENT: src[0] = v.tan[0], src[1] = v.tan[1], src[2] = v.tan[2]; break;
            case GX_TG_COLOR0:
            case GX_TG_COLOR1: {
                const int c = g.src - GX_TG_COLOR0;
                // Reads the lit colour already stored in this vertex's varyings, which is why
                // TransformLit must run first. It is scaled from 0..255 to 0..1, and a channel the
                // draw lacks gives 0.
                const float* cv = c < d.numChans ? &o.vary[4 * c] : nullptr;
                src[0] = cv ? cv[0] / 255.0f : 0.0f;
                src[1] = cv ? cv[1] / 255.0f : 0.0f;
                break;
            }
            default:
                if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
                    src[0] = v.tex[g.src - GX_TG_TEX0][0], src[1] = v.tex[g.src - GX_TG_TEX0][1];
                } else if (g.src >= GX_TG_TEXCOORD0 && g.src <= GX_TG_TEXCOORD6) {
                    const int prev = g.src - GX_TG_TEXCOORD0;
                    // Coordinates are produced in ascending order, so only an earlier one can be
                    // read back. A reference to itself or a later one keeps the defaults 0, 0.
                    if (prev < t) {
                        const float* pv = &o.vary[d.texOff + 3 * prev];
                        src[0] = pv[0], src[1] = pv[1];
                    }
                }
                break;
        }
        float r[3] = {src[0], src[1], 1.0f};
        if (g.func == GX_TG_MTX2x4 || g.func == GX_TG_MTX3x4) {
            const uint32_t id = TexMatrixId(g, v, t);
            if (TexMatrix(id)) {
                const float(*tm)[4] = &xf.posMem[id];
                // A 2x4 generator computes two rows and leaves r[2] at 1, which a post matrix then
                // sees as its third input.
                const int rows = g.func == GX_TG_MTX3x4 ? 3 : 2;
                for (int k = 0; k < rows; ++k)
                    r[k] = tm[k][0] * src[0] + tm[k][1] * src[1] + tm[k][2] * src[2] + tm[k][3] * src[3];
            } else if (g.func == GX_TG_MTX3x4) {
                // Without a matrix a 3x4 generator still carries the source's third component,
                // such as a position's z.
                r[2] = src[2];
            }
        }
        if (HasPostMatrix(g)) {
            if (g.normalize) {
                const float len2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
                // A zero-length vector is left alone, avoiding a division by zero.
                if (len2 > 0.0f) {
                    const float inv = 1.0f / std::sqrt(len2);
                    r[0] *= inv, r[1] *= inv, r[2] *= inv;
                }
            }
            const float(*pm)[4] = &xf.postMem[g.postMtx - GX_PTTEXMTX0];
            // Each row reads the three old components, so results are collected in q before r is
            // overwritten.
            float q[3];
            for (int k = 0; k < 3; ++k) q[k] = pm[k][0] * r[0] + pm[k][1] * r[1] + pm[k][2] * r[2] + pm[k][3];
            r[0] = q[0], r[1] = q[1], r[2] = q[2];
        }
        float* dst = &o.vary[d.texOff + 3 * t];
        // Unless the generator is 3x4 the third component is forced to 1, even when a post matrix
        // computed something else.
        dst[0] = r[0], dst[1] = r[1], dst[2] = g.func == GX_TG_MTX3x4 ? r[2] : 1.0f;
    }
    // Eye space looks down negative z, so the sign flip gives a positive distance in front of the
    // eye, the input fogA and fogB expect.
    if (d.fogOff >= 0) o.vary[d.fogOff] = -e[2];
}

// Whether every texture coordinate of the n vertices from v is a vertex
// coordinate passed through unchanged (TexGenFog's first case).
bool PassThroughTex(const DrawState& d, const XfState& xf, const Vertex* v, uint32_t n) {
    for (int t = 0; t < d.numTex; ++t) {
        const TexGen& g = xf.texGen[t];
        if (!PassThroughGen(g)) return false;
        // The matrix index may come from the vertex, so each one is checked; a single vertex with
        // a real matrix rules out the short path for the batch. With no coordinates the answer is
        // true.
        for (uint32_t i = 0; i < n; ++i)
            if (TexMatrix(TexMatrixId(g, v[i], t))) return false;
    }
    return true;
}

// TexGenFog of n vertices where PassThroughTex answered true, without its
// walk; ez[k] is vertex k's eye-space z.
__attribute__((always_inline)) inline void PassTexFog(const DrawState& d, const XfState& xf, const Vertex* v,
                                                      XVertex* o, const float* ez, uint32_t n) {
    for (int t = 0; t < d.numTex; ++t) {
        // PassThroughTex has already confined the source to the eight vertex coordinates, so src
        // is a valid index from 0 to 7.
        const int src = xf.texGen[t].src - GX_TG_TEX0, off = d.texOff + 3 * t;
        for (uint32_t k = 0; k < n; ++k) {
            float* dst = &o[k].vary[off];
            dst[0] = v[k].tex[src][0], dst[1] = v[k].tex[src][1], dst[2] = 1.0f;
        }
    }
    if (d.fogOff >= 0)
        for (uint32_t k = 0; k < n; ++k) o[k].vary[d.fogOff] = -ez[k];
}

#ifdef __SSE2__
// Four vertices from v to o.
void Transform4(const DrawState& d, const GXContext& ctx, const Vertex* v, bool lights, XVertex* o) {
    const uint32_t pn = PosMatrix(ctx.xf, v[0]);
    alignas(16) float e[3][4];
    // The four-lane form loads one matrix, so a group with mixed matrices goes through the scalar
    // code vertex by vertex.
    if (PosMatrix(ctx.xf, v[1]) == pn && PosMatrix(ctx.xf, v[2]) == pn && PosMatrix(ctx.xf, v[3]) == pn) {
        TransformLit4(d, ctx, v, pn, lights, o, e);
    } else {
        for (int k = 0; k < 4; ++k) {
            float ek[3];
            TransformLit(d, ctx, v[k], o[k], ek);
            // Stores eye positions in the same component-first layout as TransformLit4, so the
            // code below need not know which branch ran.
            e[0][k] = ek[0], e[1][k] = ek[1], e[2][k] = ek[2];
        }
    }
    if (PassThroughTex(d, ctx.xf, v, 4)) return PassTexFog(d, ctx.xf, v, o, e[2], 4);
    for (int k = 0; k < 4; ++k) {
        const float ek[3] = {e[0][k], e[1][k], e[2][k]};
        TexGenFog(d, ctx, v[k], o[k], ek);
    }
}
#endif

}  // namespace

void TransformVertices(const DrawState& d, const GXContext& ctx, const Vertex* in, XVertex* out, uint32_t count,
                       int path) {
    // One index runs through the loops below, each starting where the previous stopped. With wide
    // vectors on and uniform matrices, 23 vertices split into 16 in eights, 4 in a four and 3
    // singly.
    uint32_t i = 0;
#ifdef __SSE2__
    const bool lights = AnyLights(d, ctx.light);
    // path is an upper limit: 0 scalar, 1 fours, 2 eights, 3 also 512-bit vectors. The two checks
    // can still lower it at run time.
    if (path >= 2 && WideVectorsOn()) {
        const bool use512 = path >= 3 && Vectors512On();
        // Runs of groups of eight sharing a position matrix per group.
        while (i + 8 <= count) {
            uint32_t pns[kWideGroups];
            int groups = 0;
            // Extends the run while full groups remain and each group agrees on a matrix;
            // different groups may use different ones, recorded in pns. A mixed group ends the
            // run, and the next pass meets it first, with groups at 0.
            for (; groups < kWideGroups && i + 8 * (groups + 1) <= count; ++groups) {
                const Vertex* v = in + i + 8 * groups;
                const uint32_t pn = PosMatrix(ctx.xf, v[0]);
                bool same = true;
                for (int k = 1; k < 8; ++k) same = same && PosMatrix(ctx.xf, v[k]) == pn;
                if (!same) break;
                pns[groups] = pn;
            }
            if (groups == 0) {
                // Mixed matrices: four at a time.
                Transform4(d, ctx, in + i, lights, out + i);
                Transform4(d, ctx, in + i + 4, lights, out + i + 4);
                // Stepping past the mixed group here guarantees progress, since n would be 0.
                i += 8;
                continue;
            }
            const uint32_t n = 8 * uint32_t(groups);
            // One answer covers the whole run, so a single vertex with a texture matrix sends the
            // n vertices through TexGenFog.
            const bool pass = PassThroughTex(d, ctx.xf, in + i, n);
            alignas(32) float e[3][8 * kWideGroups];
            // Has to precede the texture step, which reads the eye positions in e and may read the
            // colours written to out.
            TransformLitWide(d, ctx, in + i, pns, groups, lights, use512, out + i, e);
            if (pass)
                PassTexFog(d, ctx.xf, in + i, out + i, e[2], n);
            else
                for (uint32_t k = 0; k < n; ++k) {
                    const float ek[3] = {e[0][k], e[1][k], e[2][k]};
                    TexGenFog(d, ctx, in[i + k], out[i + k], ek);
                }
            i += n;
        }
    }
    // Takes what the wide loop left, or the whole batch when that loop did not run.
    if (path >= 1)
        for (; i + 4 <= count; i += 4) Transform4(d, ctx, in + i, lights, out + i);
#endif
    // Finishes up to three leftover vertices, or does the entire batch when path is 0 or SSE2 is
    // absent.
    for (; i < count; ++i) {
        float e[3];
        TransformLit(d, ctx, in[i], out[i], e);
        TexGenFog(d, ctx, in[i], out[i], e);
    }
}

void SwBackend::Transform(const GXContext& ctx, const Vertex* in, XVertex* out, uint32_t count) {
    // Uses ds_ as the last Compile left it. allowFast_ chooses between the widest path permitted
    // and purely scalar code.
    TransformVertices(ds_, ctx, in, out, count, allowFast_ ? 3 : 0);
}

}  // namespace gx

// Software backend: scanning triangles into spans and shading them. Every
// quantity is evaluated at the span start from the triangle's planes and
// stepped by its x gradient, the same way in the general and fast loops.
#include <functional>

#include "platform/gx/SwPixel.h"

namespace gx {

namespace {

constexpr int kBandRows = 8;  // rows per interleaved band

// One row's run of covered pixels, x0 to x1 inclusive. vary and z hold the values at the centre of
// x0, and the general loop steps them in place, so a span can be drawn once. color and depth point
// at column 0 and are indexed by the absolute x.
struct Span {
    const Tri* tri;
    int y, x0, x1;
    float vary[kMaxVary + 1];
    double z;
    uint32_t* color;  // row start
    uint32_t* depth;
};

// Conversions that also take NaN (from bad vertex data) to a defined value.
inline uint32_t DepthValue(double zf) {
    // Written as a negated comparison because NaN fails zf > 0 too and so becomes 0 instead of
    // reaching the cast.
    if (!(zf > 0.0)) return 0;
    return zf >= 16777215.0 ? 16777215u : static_cast<uint32_t>(zf);
}

// Truncates, so callers add 0.5 to round. The negated test sends NaN to 0.
inline int ToByte(float f) { return !(f > 0.0f) ? 0 : (f >= 255.0f ? 255 : static_cast<int>(f)); }

// Blending and the write masks.
inline void WritePixel(const DrawState& d, uint32_t& px, const int c[4]) {
    // px refers to the frame buffer itself. The old value is read once for blending and masking,
    // and the pixel is stored once at the end.
    const uint32_t old = px;
    int dst[4];
    Unpack(old, dst);
    if (!d.hasAlpha) dst[3] = 255;
    int res[4];
    switch (d.blendType) {
        case GX_BM_BLEND:
            for (int k = 0; k < 4; ++k) {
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
            // The mask removes the high bits that the inverting operations set.
            for (int k = 0; k < 4; ++k) res[k] = LogicOp(d.logicOp, c[k], dst[k]) & 255;
            break;
        default:
            for (int k = 0; k < 4; ++k) res[k] = c[k];
            break;
    }
    uint32_t out = old;
    // Replaces the three colour bytes and keeps the top one, which the alpha step below settles.
    if (d.colorUpdate)
        out = (out & 0xFF000000u) | uint32_t(res[0]) | (uint32_t(res[1]) << 8) | (uint32_t(res[2]) << 16);
    if (d.hasAlpha) {
        if (d.alphaUpdate) {
            const uint32_t a = d.dstAlphaEnable ? d.dstAlpha : static_cast<uint32_t>(res[3]);
            out = (out & 0x00FFFFFFu) | (a << 24);
        }
    } else {
        // Without an alpha channel the top byte is held at 255, whatever the masks say.
        out |= 0xFF000000u;
    }
    px = out;
}

// Level of detail from the screen-space derivatives of the coordinates.
inline float TexLod(const DrawState& d, const Tri& t, const TexUnit& tu, float ss, float tt, float w) {
    // Needs a texture and a valid sOff, which both callers ensure. ss and tt are the finished
    // coordinates of this pixel, because the slope of a quotient depends on its value.
    const int nv = d.numVary;
    const float dW = d.perspective ? t.dvdx[nv] : 0.0f, dWy = d.perspective ? t.dvdy[nv] : 0.0f;
    const float tw = static_cast<float>(tu.tex->width[0]), th = static_cast<float>(tu.tex->height[0]);
    const float dsdx = (t.dvdx[tu.sOff] - ss * dW) * w * tw;
    const float dtdx = (t.dvdx[tu.sOff + 1] - tt * dW) * w * th;
    const float dsdy = (t.dvdy[tu.sOff] - ss * dWy) * w * tw;
    const float dtdy = (t.dvdy[tu.sOff + 1] - tt * dWy) * w * th;
    // The steeper of the two screen directions decides, so a surface seen at a slant is blurred
    // rather than left to shimmer.
    const float rx = dsdx * dsdx + dtdx * dtdx, ry = dsdy * dsdy + dtdy * dtdy;
    return 0.5f * DetLog2(rx > ry ? rx : ry) + tu.lodBias;
}

// Handles any draw state, one pixel at a time: early depth, varyings, texels, combiner, alpha
// test, late depth, fog, write. FastSpan must give the same result for the states it accepts, so a
// change here may need its match there.
void GeneralSpan(const DrawState& d, Span& s) {
    const Tri& t = *s.tri;
    const int nv = d.numVary;
    for (int x = s.x0; x <= s.x1; ++x) {
        const uint32_t z = DepthValue(s.z);
        // Stepped before any test, since a rejected pixel leaves by continue and the next one must
        // still start from the right values.
        s.z += t.dzdx;
        float vary[kMaxVary + 1];
        for (int i = 0; i <= nv; ++i) {
            vary[i] = s.vary[i];
            s.vary[i] += t.dvdx[i];
        }
        uint32_t& zb = s.depth[x];
        bool zDone = false;
        if (d.zEnable && d.zEarly) {
            if (!DepthPass(d.zFunc, z, zb)) continue;
            // Depth is stored here before the alpha test has run, so zEarly suits only draws where
            // that test cannot reject a pixel whose depth should be kept out.
            if (d.zUpdate) zb = z;
            zDone = true;
        }
        const float w = d.perspective ? 1.0f / vary[nv] : 1.0f;
        int ras[2][4] = {};
        for (int c = 0; c < d.numChans; ++c)
            for (int k = 0; k < 4; ++k) ras[c][k] = ToByte(vary[d.colOff + 4 * c + k] * w + 0.5f);
        uint32_t texel[16];
        for (int u = 0; u < d.numUnits; ++u) {
            const TexUnit& tu = d.unit[u];
            if (!tu.tex) {
                texel[u] = 0;
                continue;
            }
            float ss = 0, tt = 0, lod = 0.0f;
            if (tu.sOff >= 0) {
                ss = vary[tu.sOff] * w, tt = vary[tu.sOff + 1] * w;
                if (tu.projective) {
                    const float q = vary[tu.sOff + 2] * w;
                    if (q != 0.0f) ss /= q, tt /= q;
                }
                if (tu.mip || tu.minFilter != tu.magFilter) lod = TexLod(d, t, tu, ss, tt, w);
            }
            texel[u] = Sample(tu, ss, tt, lod);
        }
        int c[4];
        RunTev(d, texel, ras, c);
        if (d.alphaTest && !d.alphaPass[c[3]]) continue;
        // The late test runs once the alpha test has passed, so pixels cut out by alpha leave the
        // depth buffer untouched.
        if (d.zEnable && !zDone) {
            if (!DepthPass(d.zFunc, z, zb)) continue;
            if (d.zUpdate) zb = z;
        }
        if (d.fogOff >= 0) {
            const int f = static_cast<int>(FogFactor(d, vary[d.fogOff] * w) * 256.0f);  // 0..256
            for (int k = 0; k < 3; ++k) c[k] = (c[k] * (256 - f) + d.fogColor[k] * f + 128) >> 8;
        }
        WritePixel(d, s.color[x], c);
    }
}

// CombineOp reduced to the case a = 0, d = 0 with plain add. The operands are not interchangeable,
// as only c is stretched to 256: b = 100, c = 200 gives 79, but b = 200, c = 100 gives 78.
inline int Modulate(int b, int c) { return (b * (c + (c >> 7)) + 128) >> 8; }

// One-stage programs without fog, mipmaps or projection. The stepped
// quantities are kept in registers; they take the same steps as in the
// general loop.
template <int kTex, bool kPersp, int kBlend>
void FastSpan(const DrawState& d, Span& s) {
    // kTex is 0 for no texture, 1 for nearest, 2 for bilinear and 3 for a level chosen per pixel.
    // kBlend is 0 for replace, 1 for source-alpha blending and 2 for WritePixel. Being template
    // arguments, they cost no test inside the loop.
    const Tri& t = *s.tri;
    const int nv = d.numVary;
    const TexUnit* tu = kTex ? &d.unit[0] : nullptr;
    const int sOff = kTex ? tu->sOff : 0;
    // The raster colour can be skipped when colour and alpha both come straight from the texture.
    const bool needRas = d.fastTev != 3 || d.fastAlpha != 1;
    // True when all four bytes of the pixel are replaced by computed values, so nothing has to be
    // merged from masks or a constant alpha.
    const bool simpleWrite = d.colorUpdate && (!d.hasAlpha || (d.alphaUpdate && !d.dstAlphaEnable));
    const bool zEarly = d.zEnable && d.zEarly, zLate = d.zEnable && !d.zEarly;
    // The raster colour is taken from varyings 0 to 3, which requires colOff to be 0.
    float r0 = s.vary[0], r1 = s.vary[1], r2 = s.vary[2], r3 = s.vary[3];
    const float dr0 = t.dvdx[0], dr1 = t.dvdx[1], dr2 = t.dvdx[2], dr3 = t.dvdx[3];
    float S = kTex ? s.vary[sOff] : 0.0f, T = kTex ? s.vary[sOff + 1] : 0.0f;
    const float dS = kTex ? t.dvdx[sOff] : 0.0f, dT = kTex ? t.dvdx[sOff + 1] : 0.0f;
    float iw = s.vary[nv];
    const float diw = t.dvdx[nv];
    double zf = s.z;
    const double dz = t.dzdx;
    const bool zOn = d.zEnable;
    // Repeat-wrapped power-of-two textures index with masks.
    const DecodedTex* tx = kTex ? tu->tex : nullptr;
    const uint32_t tw = kTex ? tx->width[0] : 1, th = kTex ? tx->height[0] : 1;
    // Masks stand in for Wrap only when both axes repeat and both sizes are powers of two;
    // otherwise SampleLevel does the wrapping.
    const bool maskWrap = kTex && kTex != 3 && tu->wrapS == GX_REPEAT && tu->wrapT == GX_REPEAT && (tw & (tw - 1)) == 0 &&
                          (th & (th - 1)) == 0;
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    for (int x = s.x0; x <= s.x1; ++x) {
        const uint32_t z = zOn ? DepthValue(zf) : 0;
        // Keeps this pixel's values and then steps the registers, so that the continue statements
        // below cannot skip a step.
        const float c0 = r0, c1 = r1, c2 = r2, c3 = r3, s0 = S, t0 = T, invW = iw;
        zf += dz;
        r0 += dr0, r1 += dr1, r2 += dr2, r3 += dr3;
        if (kTex) S += dS, T += dT;
        if (kPersp) iw += diw;
        uint32_t& zb = s.depth[x];
        if (zEarly) {
            if (!DepthPass(d.zFunc, z, zb)) continue;
            if (d.zUpdate) zb = z;
        }
        const float w = kPersp ? 1.0f / invW : 1.0f;
        int ras[4] = {0, 0, 0, 0};
        if (needRas) {
            ras[0] = ToByte(c0 * w + 0.5f), ras[1] = ToByte(c1 * w + 0.5f);
            ras[2] = ToByte(c2 * w + 0.5f), ras[3] = ToByte(c3 * w + 0.5f);
        }
        int tex[4] = {0, 0, 0, 0};
        if (kTex) {
            uint32_t texel;
            if (kTex == 3) {
                const float ss = s0 * w, tt = t0 * w;
                texel = Sample(*tu, ss, tt, TexLod(d, t, *tu, ss, tt, w));
            } else if (maskWrap) {
                const uint32_t* px = tx->level[0];
                const float ss = s0 * w, tt = t0 * w;
                if (kTex == 1) {
                    // The conversion to unsigned keeps the bit pattern of a negative index, so the
                    // mask wraps it: -1 with a width of 8 reads column 7.
                    const uint32_t xi = static_cast<uint32_t>(FastFloor(ss * ftw)) & (tw - 1);
                    const uint32_t yi = static_cast<uint32_t>(FastFloor(tt * fth)) & (th - 1);
                    texel = px[yi * tw + xi];
                } else {
                    // Same arithmetic as SampleLevel.
                    const float u = ss * ftw * 256.0f - 128.0f, v = tt * fth * 256.0f - 128.0f;
                    const float lim = 1.0e9f;
                    // The negated comparison also catches NaN, which ends up at the lower limit.
                    const int64_t iu = FastFloor64(!(u > -lim) ? -lim : (u > lim ? lim : u));
                    const int64_t iv = FastFloor64(!(v > -lim) ? -lim : (v > lim ? lim : v));
                    const uint32_t x0 = static_cast<uint32_t>(iu >> 8), y0 = static_cast<uint32_t>(iv >> 8);
                    const uint32_t fu = static_cast<uint32_t>(iu & 255), fv = static_cast<uint32_t>(iv & 255);
                    const uint32_t xa = x0 & (tw - 1), xb = (x0 + 1) & (tw - 1);
                    const uint32_t ya = (y0 & (th - 1)) * tw, yb = ((y0 + 1) & (th - 1)) * tw;
                    // Blends along x in both rows first, then between the rows with fv.
                    texel = Lerp2(Lerp2(px[ya + xa], px[ya + xb], fu), Lerp2(px[yb + xa], px[yb + xb], fu), fv);
                }
            } else {
                texel = SampleLevel(*tx, 0, s0 * w, t0 * w, kTex == 2, tu->wrapS, tu->wrapT);
            }
            Unpack(texel, tex);
        }
        int c[4];
        switch (d.fastTev) {
            case 1: c[0] = ras[0], c[1] = ras[1], c[2] = ras[2]; break;
            case 2:
                // The operand order follows the stage's b and c inputs, because Modulate rounds
                // differently when they are swapped.
                if (d.fastTexIsB)
                    c[0] = Modulate(tex[0], ras[0]), c[1] = Modulate(tex[1], ras[1]), c[2] = Modulate(tex[2], ras[2]);
                else
                    c[0] = Modulate(ras[0], tex[0]), c[1] = Modulate(ras[1], tex[1]), c[2] = Modulate(ras[2], tex[2]);
                break;
            default: c[0] = tex[0], c[1] = tex[1], c[2] = tex[2]; break;
        }
        switch (d.fastAlpha) {
            case 0: c[3] = ras[3]; break;
            case 1: c[3] = tex[3]; break;
            default: c[3] = d.fastAlphaTexIsB ? Modulate(tex[3], ras[3]) : Modulate(ras[3], tex[3]); break;
        }
        // c[3] is a texel or raster byte or a product of two, so it stays in 0..255 and can index
        // the table without a clamp.
        if (d.alphaTest && !d.alphaPass[c[3]]) continue;
        if (zLate) {
            if (!DepthPass(d.zFunc, z, zb)) continue;
            if (d.zUpdate) zb = z;
        }
        uint32_t& px = s.color[x];
        if (kBlend == 2 || !simpleWrite) {
            WritePixel(d, px, c);
            continue;
        }
        if (kBlend == 1) {
            // (s·a + d·(255 - a) + 127) / 255 on two 16-bit lanes at a time;
            // x / 255 = (x + (x >> 8) + 1) >> 8 for x below 65535.
            const uint32_t old = px;
            const uint32_t a = static_cast<uint32_t>(c[3]), ia = 255 - a;
            // Red and blue share one word, green and alpha the other, each with 16 bits to itself.
            // The weights add up to 255, so a lane reaches at most 255 * 255 + 127 = 65152 and
            // cannot carry into its neighbour.
            const uint32_t srb = uint32_t(c[0]) | (uint32_t(c[2]) << 16), sga = uint32_t(c[1]) | (a << 16);
            const uint32_t drb = old & 0xFF00FFu;
            const uint32_t dga = ((old >> 8) & 0xFF00FFu) | (d.hasAlpha ? 0u : 0xFF0000u);
            uint32_t rb = srb * a + drb * ia + 0x7F007Fu;
            uint32_t ga = sga * a + dga * ia + 0x7F007Fu;
            // Divides both lanes at once. Source 200 with alpha 128 over 100 gives 38300 + 127 =
            // 38427; adding 38427 >> 8 = 150 and 1 makes 38578, and 38578 >> 8 is 150, the same as
            // 38427 / 255.
            rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
            ga = ((ga + ((ga >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
            px = rb | (ga << 8) | (d.hasAlpha ? 0u : 0xFF000000u);
        } else {
            px = uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) |
                 (uint32_t(d.hasAlpha ? c[3] : 255) << 24);
        }
    }
}

using SpanFn = void (*)(const DrawState&, Span&);

// Turns the run-time perspective and blend settings into one of six compiled loops. A blend other
// than 0 or 1 takes the version that goes through WritePixel.
template <int kTex>
SpanFn PickBlend(bool persp, int blend) {
    if (persp) {
        if (blend == 0) return FastSpan<kTex, true, 0>;
        if (blend == 1) return FastSpan<kTex, true, 1>;
        return FastSpan<kTex, true, 2>;
    }
    if (blend == 0) return FastSpan<kTex, false, 0>;
    if (blend == 1) return FastSpan<kTex, false, 1>;
    return FastSpan<kTex, false, 2>;
}

// Runs once per band rather than per pixel. The fast fields are read only after fastTev is found
// to be nonzero, since ChooseFastPath leaves them stale otherwise.
SpanFn PickSpan(const DrawState& d) {
    if (d.fastTev == 0) return GeneralSpan;
    switch (d.fastTex) {
        case 3: return PickBlend<3>(d.perspective, d.fastBlend);
        case 1: return PickBlend<1>(d.perspective, d.fastBlend);
        case 2: return PickBlend<2>(d.perspective, d.fastBlend);
        default: return PickBlend<0>(d.perspective, d.fastBlend);
    }
}

// True when a swap table leaves the components in place; FastSpan applies no swaps.
bool IsIdentitySwap(const uint8_t* t) { return t[0] == 0 && t[1] == 1 && t[2] == 2 && t[3] == 3; }

}  // namespace

// Recognises one-stage draws that FastSpan can reproduce and records how in ds_. It reads the
// compiled stage, texture and blend state, so it must run after those are set and before
// Rasterize.
void SwBackend::ChooseFastPath() {
    DrawState& d = ds_;
    // Cleared first, so each early return below leaves the draw on the general loop.
    d.fastTev = 0;
    if (!allowFast_ || d.numStages != 1 || d.fogOff >= 0 || d.numChans < 1) return;
    const CompiledStage& st = d.stage[0];
    // With plain add, no bias, scale 1 and clamping, CombineOp comes down to copying d or
    // multiplying b by c, which is all the fast loop knows.
    if (st.cOp != GX_TEV_ADD || st.cBias != GX_TB_ZERO || st.cScale != GX_CS_SCALE_1 || !st.cClamp ||
        st.aOp != GX_TEV_ADD || st.aBias != GX_TB_ZERO || st.aScale != GX_CS_SCALE_1 || !st.aClamp)
        return;
    if (st.rasChan != 0 || !IsIdentitySwap(st.rasSwap) || !IsIdentitySwap(st.texSwap)) return;
    const uint8_t* ci = st.cIn;
    const uint8_t* ai = st.aIn;
    int tev = 0, alpha = -1;
    bool texB = true, alphaTexB = true;
    // With a, b and c at zero the stage passes d through: the raster colour here, the texel in the
    // next test.
    if (ci[0] == GX_CC_ZERO && ci[1] == GX_CC_ZERO && ci[2] == GX_CC_ZERO && ci[3] == GX_CC_RASC) tev = 1;
    if (ci[0] == GX_CC_ZERO && ci[1] == GX_CC_ZERO && ci[2] == GX_CC_ZERO && ci[3] == GX_CC_TEXC) tev = 3;
    // With a and d at zero the mix leaves b times c. texB records which of the two is the texel,
    // so that rounding matches the general loop.
    if (ci[0] == GX_CC_ZERO && ci[3] == GX_CC_ZERO) {
        if (ci[1] == GX_CC_TEXC && ci[2] == GX_CC_RASC) tev = 2, texB = true;
        if (ci[1] == GX_CC_RASC && ci[2] == GX_CC_TEXC) tev = 2, texB = false;
    }
    if (ai[0] == GX_CA_ZERO && ai[1] == GX_CA_ZERO && ai[2] == GX_CA_ZERO && ai[3] == GX_CA_RASA) alpha = 0;
    if (ai[0] == GX_CA_ZERO && ai[1] == GX_CA_ZERO && ai[2] == GX_CA_ZERO && ai[3] == GX_CA_TEXA) alpha = 1;
    if (ai[0] == GX_CA_ZERO && ai[3] == GX_CA_ZERO) {
        if (ai[1] == GX_CA_TEXA && ai[2] == GX_CA_RASA) alpha = 2, alphaTexB = true;
        if (ai[1] == GX_CA_RASA && ai[2] == GX_CA_TEXA) alpha = 2, alphaTexB = false;
    }
    // Colour and alpha must both match a known form; one alone is not enough.
    if (tev == 0 || alpha < 0) return;
    const bool usesTex = tev != 1 || alpha != 0;
    int fastTex = 0;
    if (usesTex) {
        if (st.texUnit != 0 || d.numUnits != 1) return;
        const TexUnit& tu = d.unit[0];
        // FastSpan reads the texture and its coordinates without testing them, so a missing
        // texture, missing coordinates or a projective divide has to be turned away here.
        if (!tu.tex || tu.sOff < 0 || tu.projective) return;
        const uint8_t f = tu.magFilter;
        if (tu.mip || tu.minFilter != tu.magFilter)
            fastTex = 3;  // per-pixel level of detail
        else
            fastTex = (f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN) ? 2 : 1;
    }
    int blend = 2;
    // Blending with factors one and zero is the same as no blending. Other modes get 2, so they
    // still use the fast shading but write through WritePixel.
    if (d.blendType == GX_BM_NONE || (d.blendType == GX_BM_BLEND && d.blendSrc == GX_BL_ONE && d.blendDst == GX_BL_ZERO))
        blend = 0;
    else if (d.blendType == GX_BM_BLEND && d.blendSrc == GX_BL_SRCALPHA && d.blendDst == GX_BL_INVSRCALPHA)
        blend = 1;
    d.fastTev = tev;
    d.fastTexIsB = texB;
    d.fastAlpha = alpha;
    d.fastAlphaTexIsB = alphaTexB;
    d.fastTex = fastTex;
    d.fastBlend = blend;
}

// Finds the covered run of each row that belongs to this band and passes it to the chosen span
// loop. Triangles are taken in list order, which keeps blending right where they overlap.
void SwBackend::RasterBand(int band, int bands) {
    const DrawState& d = ds_;
    const int nv = d.numVary;
    const SpanFn spanFn = PickSpan(d);
    Span s;
    for (const Tri& t : tris_) {
        s.tri = &t;
        // Change of each edge function from one pixel to the next, as a pixel is 16 grid units
        // wide.
        const int64_t a16[3] = {t.A[0] * 16, t.A[1] * 16, t.A[2] * 16};
        const bool narrow = t.xmax - t.xmin < 24;
        int y = t.ymin;
        if (bands > 1) {
            // First row of this band at or after ymin.
            const int blockRow = y / kBandRows;
            // Number of 8-row blocks to the next one of this band. With ymin = 20, three bands and
            // band 1, the block is 2 and off is (1 - 2 + 3) % 3 = 2, so y starts at 32. When off
            // is 0, y stays at ymin, even in mid-block.
            const int off = ((band - blockRow % bands) + bands) % bands;
            if (off != 0) y = (blockRow + off) * kBandRows;
        }
        while (y <= t.ymax) {
            const int64_t Y = int64_t(y) * 16 + 8;
            int64_t lo = t.xmin, hi = t.xmax;
            // Up to 24 columns are cheaper to walk than to solve with three divisions; both ways
            // must find the same run.
            if (narrow) {
                // Few pixels: test each centre, A·(16 px + 8) + B·Y + C >= 0.
                int64_t e[3];
                for (int i = 0; i < 3; ++i) e[i] = t.A[i] * (int64_t(t.xmin) * 16 + 8) + t.B[i] * Y + t.C[i];
                int64_t first = -1, last = -2;
                for (int64_t x = t.xmin; x <= t.xmax; ++x) {
                    // The OR of the three is negative as soon as one of them is, so a single test
                    // covers all edges.
                    if ((e[0] | e[1] | e[2]) >= 0) {
                        if (first < 0) first = x;
                        last = x;
                    }
                    e[0] += a16[0], e[1] += a16[1], e[2] += a16[2];
                }
                // With no column found, lo is set past hi and the row is skipped below.
                lo = first < 0 ? hi + 1 : first;
                hi = first < 0 ? hi : last;
            } else {
                for (int i = 0; i < 3; ++i) {
                    // Value of the edge at the centre of column 0. The divisions below solve for
                    // the first or last column where it is still not negative.
                    const int64_t K = t.A[i] * 8 + t.B[i] * Y + t.C[i];
                    if (a16[i] > 0) {
                        const int64_t m = -FloorDiv(K, a16[i]);
                        if (m > lo) lo = m;
                    } else if (a16[i] < 0) {
                        const int64_t m = FloorDiv(K, -a16[i]);
                        if (m < hi) hi = m;
                    } else if (K < 0) {
                        lo = hi + 1;
                    }
                }
            }
            if (lo <= hi) {
                s.y = y;
                s.x0 = static_cast<int>(lo);
                s.x1 = static_cast<int>(hi);
                const float px = static_cast<float>(lo) + 0.5f - t.originX;
                const float py = static_cast<float>(y) + 0.5f - t.originY;
                // Start values come straight from the planes for each row instead of being carried
                // down from the row above, so they do not depend on which rows this band has
                // drawn.
                for (int i = 0; i <= nv; ++i) s.vary[i] = t.vary0[i] + t.dvdx[i] * px + t.dvdy[i] * py;
                s.z = t.z0 + t.dzdx * (static_cast<double>(lo) + 0.5 - static_cast<double>(t.originX)) +
                      t.dzdy * (static_cast<double>(y) + 0.5 - static_cast<double>(t.originY));
                s.color = color_.get() + size_t(y) * kEfbWidth;
                s.depth = depth_.get() + size_t(y) * kEfbWidth;
                spanFn(d, s);
            }
            ++y;
            // On leaving a block, skips the blocks of the other bands: with three bands, y = 8
            // after band 0's first block becomes 24.
            if (bands > 1 && y % kBandRows == 0) y += (bands - 1) * kBandRows;
        }
    }
}

void SwBackend::Rasterize() {
    if (tris_.empty()) return;
    // Waking the workers costs more than a small draw: those stay on this
    // thread (the output is the same either way).
    int64_t area = 0;
    // Sums the pixel boxes, which hold at least as many pixels as the triangles cover. Empty boxes
    // are not queued, so each adds at least 1.
    for (const Tri& t : tris_) area += int64_t(t.xmax - t.xmin + 1) * (t.ymax - t.ymin + 1);
    // 16384 pixels is a box of 128 by 128.
    const int bands = area >= 16384 ? threads_ : 1;
    if (bands <= 1) {
        RasterBand(0, 1);
    } else {
        const std::function<void(int)> fn = [this, bands](int b) { RasterBand(b, bands); };
        // The workers read tris_ and ds_ while they draw, so neither may change until this
        // returns.
        RunParallel(bands, fn);
    }
    tris_.clear();
}

}  // namespace gx

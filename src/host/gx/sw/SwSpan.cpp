// Software backend: scanning triangles into spans and shading them. Every
// quantity is evaluated at the span start from the triangle's planes; pixel
// k of the span takes start + gradient · k (not a running sum), so any pixel
// can be computed on its own, four at a time in the vector loop, with the
// same bits in the general and fast loops.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwPrefetch.h"
#include "host/gx/sw/SwSmall.h"
#include "host/gx/sw/SwSpan.h"
#include "host/gx/sw/SwSpanChain.h"
#include "host/gx/sw/SwSpanAvx2.h"
#include "host/gx/sw/SwVec4.h"

namespace gx {

namespace {

// Level of detail from the screen-space derivatives of the coordinates.
inline float TexLod(const DrawState& d, const Tri& t, const TexUnit& tu, float ss, float tt, float w) {
    const int nv = d.numVary;
    const float dW = d.perspective ? t.pl[nv].dx : 0.0f, dWy = d.perspective ? t.pl[nv].dy : 0.0f;
    const float tw = static_cast<float>(tu.tex->width[0]), th = static_cast<float>(tu.tex->height[0]);
    const float dsdx = (t.pl[tu.sOff].dx - ss * dW) * w * tw;
    const float dtdx = (t.pl[tu.sOff + 1].dx - tt * dW) * w * th;
    const float dsdy = (t.pl[tu.sOff].dy - ss * dWy) * w * tw;
    const float dtdy = (t.pl[tu.sOff + 1].dy - tt * dWy) * w * th;
    const float rx = dsdx * dsdx + dtdx * dtdx, ry = dsdy * dsdy + dtdy * dtdy;
    return 0.5f * DetLog2(rx > ry ? rx : ry) + tu.lodBias;
}

void GeneralSpan(const DrawState& d, Span& s) {
    const Tri& t = *s.tri;
    const int nv = d.numVary;
    // Pixels are shaded a batch at a time (the combiner runs each stage
    // over the batch); each pixel's own steps keep their order, and pixels
    // touch only their own depth and colour, so the result is the same.
    struct Pending {
        int x;
        uint32_t z;
        bool zDone;
        float fogZ;
    };
    Pending pend[kTevBatch];
    uint32_t texel[kTevBatch][16];
    int ras[kTevBatch][2][4];
    int col[kTevBatch][4];
    int n = 0;
    auto finish = [&]() {
        RunTevBatch(d, n, texel, ras, col);
        for (int l = 0; l < n; ++l) {
            const Pending& p = pend[l];
            int* c = col[l];
            if (d.alphaTest && !d.alphaPass[c[3]]) continue;
            uint32_t& zb = s.depth[p.x];
            if (d.zEnable && !p.zDone) {
                if (!DepthPass(d.zFunc, p.z, zb)) continue;
                if (d.zUpdate) zb = p.z;
            }
            if (d.fogOff >= 0) {
                const int f = static_cast<int>(FogFactor(d, p.fogZ) * 256.0f);  // 0..256
                for (int k = 0; k < 3; ++k) c[k] = (c[k] * (256 - f) + d.fogColor[k] * f + 128) >> 8;
            }
            WritePixel(d, s.color[p.x], c);
        }
        n = 0;
    };
    for (int x = s.x0; x <= s.x1; ++x) {
        const int k = x - s.x0;
        const uint32_t z = DepthValue(s.z + t.dzdx * static_cast<double>(k));
        const float fk = static_cast<float>(k);
        float vary[kMaxVary + 1];
        for (int i = 0; i <= nv; ++i) vary[i] = s.vary[i] + t.pl[i].dx * fk;
        uint32_t& zb = s.depth[x];
        bool zDone = false;
        if (d.zEnable && d.zEarly) {
            if (!DepthPass(d.zFunc, z, zb)) continue;
            if (d.zUpdate) zb = z;
            zDone = true;
        }
        const float w = d.perspective ? 1.0f / vary[nv] : 1.0f;
        int (&pr)[2][4] = ras[n];
        for (int c = 0; c < 2; ++c)
            for (int q = 0; q < 4; ++q) pr[c][q] = c < d.numChans ? ToByte(vary[d.colOff + 4 * c + q] * w + 0.5f) : 0;
        for (int u = 0; u < d.numUnits; ++u) {
            const TexUnit& tu = d.unit[u];
            if (!tu.tex) {
                texel[n][u] = 0;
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
            texel[n][u] = Sample(tu, ss, tt, lod);
        }
        pend[n] = {x, z, zDone, d.fogOff >= 0 ? vary[d.fogOff] * w : 0.0f};
        if (++n == kTevBatch) finish();
    }
    if (n > 0) finish();
}

inline int Modulate(int b, int c) { return (b * (c + (c >> 7)) + 128) >> 8; }


// One-stage programs without fog or projection. Pixel k of the span takes
// the same values as in the general loop; runs of four pixels with
// power-of-two repeat-wrapped textures (or none) are shaded with vectors.
template <int kTex, bool kPersp, int kBlend>
void FastSpanBody(const DrawState& d, Span& s) {
    const Tri& t = *s.tri;
    const int nv = d.numVary;
    const TexUnit* tu = kTex ? &d.unit[0] : nullptr;
    const int sOff = kTex ? tu->sOff : 0;
    const bool needRas = d.fastTev != 3 || d.fastAlpha != 1;
    const bool simpleWrite = d.fastSimpleWrite;
    const bool zEarly = d.zEnable && d.zEarly, zLate = d.zEnable && !d.zEarly;
    const float r0 = s.vary[0], r1 = s.vary[1], r2 = s.vary[2], r3 = s.vary[3];
    const float dr0 = t.pl[0].dx, dr1 = t.pl[1].dx, dr2 = t.pl[2].dx, dr3 = t.pl[3].dx;
    const float S = kTex ? s.vary[sOff] : 0.0f, T = kTex ? s.vary[sOff + 1] : 0.0f;
    const float dS = kTex ? t.pl[sOff].dx : 0.0f, dT = kTex ? t.pl[sOff + 1].dx : 0.0f;
    const float iw = s.vary[nv];
    const float diw = t.pl[nv].dx;
    const double zs = s.z;
    const double dz = t.dzdx;
    const bool zOn = d.zEnable;
    // An alpha from a colour constant along the span (flat, affine) passes
    // or fails the alpha test for the whole span at once (a failing span
    // still writes depth tested before texturing).
    bool alphaTest = d.alphaTest;
    if (alphaTest && d.fastAlpha == 0 && !kPersp && dr3 == 0.0f) {
        const bool pass = d.alphaPass[ToByte(r3 + 0.5f)];
        if (!pass && !zEarly) return;
        if (pass) alphaTest = false;
    }
    // Repeat-wrapped power-of-two textures index with masks.
    const DecodedTex* tx = kTex ? tu->tex : nullptr;
    const uint32_t tw = kTex ? tx->width[0] : 1, th = kTex ? tx->height[0] : 1;
    const bool maskWrap = kTex && d.fastMaskWrap;
    const bool clampWrap = kTex && kTex != 3 && d.fastClampWrap;
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    const uint32_t* tpx = kTex ? tx->level[0] : nullptr;

    // Colour before blending of pixel k.
    auto shade = [&](int k, int c[4]) {
        const float fk = static_cast<float>(k);
        const float w = kPersp ? 1.0f / (iw + diw * fk) : 1.0f;
        int ras[4] = {0, 0, 0, 0};
        if (needRas) {
            ras[0] = ToByte((r0 + dr0 * fk) * w + 0.5f), ras[1] = ToByte((r1 + dr1 * fk) * w + 0.5f);
            ras[2] = ToByte((r2 + dr2 * fk) * w + 0.5f), ras[3] = ToByte((r3 + dr3 * fk) * w + 0.5f);
        }
        int tex[4] = {0, 0, 0, 0};
        if (kTex) {
            const float ss = (S + dS * fk) * w, tt = (T + dT * fk) * w;
            uint32_t texel;
            if (kTex == 3) {
                texel = Sample(*tu, ss, tt, TexLod(d, t, *tu, ss, tt, w));
            } else if (maskWrap) {
                if (kTex == 1) {
                    const uint32_t xi = static_cast<uint32_t>(FastFloor(ss * ftw)) & (tw - 1);
                    const uint32_t yi = static_cast<uint32_t>(FastFloor(tt * fth)) & (th - 1);
                    texel = tpx[yi * tw + xi];
                } else {
                    // Same arithmetic as SampleLevel.
                    const float u = ss * ftw * 256.0f - 128.0f, v = tt * fth * 256.0f - 128.0f;
                    const float lim = 1.0e9f;
                    const int64_t iu = FastFloor64(!(u > -lim) ? -lim : (u > lim ? lim : u));
                    const int64_t iv = FastFloor64(!(v > -lim) ? -lim : (v > lim ? lim : v));
                    const uint32_t x0 = static_cast<uint32_t>(iu >> 8), y0 = static_cast<uint32_t>(iv >> 8);
                    const uint32_t fu = static_cast<uint32_t>(iu & 255), fv = static_cast<uint32_t>(iv & 255);
                    const uint32_t xa = x0 & (tw - 1), xb = (x0 + 1) & (tw - 1);
                    const uint32_t ya = (y0 & (th - 1)) * tw, yb = ((y0 + 1) & (th - 1)) * tw;
                    texel = Lerp2(Lerp2(tpx[ya + xa], tpx[ya + xb], fu), Lerp2(tpx[yb + xa], tpx[yb + xb], fu), fv);
                }
            } else {
                texel = SampleLevel(*tx, 0, ss, tt, kTex == 2, tu->wrapS, tu->wrapT);
            }
            Unpack(texel, tex);
        }
        switch (d.fastTev) {
            case 1: c[0] = ras[0], c[1] = ras[1], c[2] = ras[2]; break;
            case 2:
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
    };
    // Blending and the write of colour c (0-255 components) over px.
    const bool add = kBlend == 2 && d.fastAdd;
    auto write = [&](uint32_t& px, const int c[4]) {
        if ((kBlend == 2 && !add) || !simpleWrite) {
            WritePixel(d, px, c);
        } else if (kBlend == 2) {
            // One plus one: each byte added, saturating (the general
            // blend's bits); without an alpha channel alpha reads 255.
            const uint32_t old = px;
            uint32_t out = 0;
            for (int k = 0; k < 4; ++k) {
                const int v = int((old >> (8 * k)) & 0xFFu) + c[k];
                out |= uint32_t(v > 255 ? 255 : v) << (8 * k);
            }
            px = d.hasAlpha ? out : (out | 0xFF000000u);
        } else if (kBlend == 1) {
            // (s·a + d·(255 - a) + 127) / 255 on two 16-bit lanes at a time;
            // x / 255 = (x + (x >> 8) + 1) >> 8 for x below 65535.
            const uint32_t old = px;
            const uint32_t a = static_cast<uint32_t>(c[3]), ia = 255 - a;
            const uint32_t srb = uint32_t(c[0]) | (uint32_t(c[2]) << 16), sga = uint32_t(c[1]) | (a << 16);
            const uint32_t drb = old & 0xFF00FFu;
            const uint32_t dga = ((old >> 8) & 0xFF00FFu) | (d.hasAlpha ? 0u : 0xFF0000u);
            uint32_t rb = srb * a + drb * ia + 0x7F007Fu;
            uint32_t ga = sga * a + dga * ia + 0x7F007Fu;
            rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
            ga = ((ga + ((ga >> 8) & 0xFF00FFu) + 0x10001u) >> 8) & 0xFF00FFu;
            px = rb | (ga << 8) | (d.hasAlpha ? 0u : 0xFF000000u);
        } else {
            px = uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) |
                 (uint32_t(d.hasAlpha ? c[3] : 255) << 24);
        }
    };
    // Depth and alpha tests, then the write, of pixel x with shaded colour c.
    auto finish = [&](int x, uint32_t z, const int c[4], uint32_t blended, bool haveBlended) {
        uint32_t& zb = s.depth[x];
        if (zEarly) {
            if (!DepthPass(d.zFunc, z, zb)) return;
            if (d.zUpdate) zb = z;
        }
        if (alphaTest && !d.alphaPass[c[3]]) return;
        if (zLate) {
            if (!DepthPass(d.zFunc, z, zb)) return;
            if (d.zUpdate) zb = z;
        }
        if (haveBlended)
            s.color[x] = blended;
        else
            write(s.color[x], c);
    };

    int x = s.x0;
#ifdef __SSE2__
    if constexpr (kTex != 3) {
        if (kTex == 0 || maskWrap || clampWrap) {
            const __m128 lane = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
            const bool vecWrite = kBlend != 2 && simpleWrite;
            const bool plain = vecWrite && !zOn && !alphaTest;
            __m128i sel[4];
            for (int m = 0; m < 4; ++m) sel[m] = _mm_load_si128(reinterpret_cast<const __m128i*>(d.fastSel[m]));
            const __m128i alphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m128i dstAlphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
            const __m128i twShift = _mm_cvtsi32_si128(kTex ? __builtin_ctz(tw) : 0);
            const __m128i wMask = _mm_set1_epi32(static_cast<int>(tw - 1)), hMask = _mm_set1_epi32(static_cast<int>(th - 1));
            // One colour across the span (flat-shaded, affine): converted once.
            const bool flatRas = !kPersp && dr0 == 0.0f && dr1 == 0.0f && dr2 == 0.0f && dr3 == 0.0f;
            __m128i flatLo = _mm_setzero_si128(), flatHi = _mm_setzero_si128();
            if (flatRas) {
                auto one = [](float r) { return ToByte4(_mm_add_ps(_mm_set1_ps(r), _mm_set1_ps(0.5f))); };
                Interleave(one(r0), one(r1), one(r2), one(r3), flatLo, flatHi);
            }
            // One opaque colour over a plain span (a backdrop): blended at
            // full alpha or written, every pixel gets the same bits whatever
            // lay under it, so the span is one pixel's value repeated.
            if constexpr (kTex == 0) {
                int c[4];
                if (flatRas && plain && (shade(0, c), kBlend == 0 || c[3] == 255)) {
                    uint32_t px = 0;
                    write(px, c);
                    std::fill(s.color + s.x0, s.color + s.x1 + 1, px);
                    return;
                }
            }
            const bool vecDepth = zOn && !alphaTest;
            const __m128d zs2 = _mm_set1_pd(zs), dz2 = _mm_set1_pd(dz);
            const bool modulateAll = d.fastTev == 2 && d.fastTexIsB && d.fastAlpha == 2 && d.fastAlphaTexIsB;
            const __m128i flatCcLo = ModFactor16(flatLo), flatCcHi = ModFactor16(flatHi);
            // A translucent one over a plain span (a fade or tint of the
            // screen): whole groups of eight on 256-bit vectors first, the
            // colour's lanes as the groups below combine them.
            if constexpr (kTex == 0 && kBlend == 1) {
                if (flatRas && plain && WideVectorsOn()) {
                    const __m128i none = _mm_setzero_si128();
                    const __m128i src = modulateAll ? ModulateBy16(none, flatCcLo) : Combine4(sel, false, flatLo, none);
                    alignas(16) uint16_t lanes[8];
                    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), src);
                    x = FlatBlendRun(s.color, x, s.x1, lanes, d.hasAlpha);
                }
            }
            // The span's ends and rows, kept out of memory the stores below may alias.
            const int x0 = s.x0, x1 = s.x1;
            uint32_t* const colorRow = s.color;
            // Scaling by the size and then by 256 rounds as one scaling by
            // their product (256 is a power of two).
            const __m128 scaleU = _mm_set1_ps(ftw * 256.0f), scaleV = _mm_set1_ps(fth * 256.0f);
            // A coordinate constant along the span (t of a texture aligned
            // with the screen, affine): its row, weight and addresses are the
            // same for every group of four, computed once here from the
            // group formula at pixels 0-3.
            const bool spanRowConst = kTex == 2 && !kPersp && dT == 0.0f && maskWrap;
            RowConst4 rowConst4{tpx, tpx, _mm_setzero_si128(), _mm_setzero_si128()};
            if (spanRowConst) {
                const __m128 tt0 = _mm_add_ps(_mm_set1_ps(T), _mm_mul_ps(_mm_set1_ps(dT), lane));
                const __m128 v0 = _mm_sub_ps(_mm_mul_ps(tt0, scaleV), _mm_set1_ps(128.0f));
                __m128i ya, yb;
                RowOf(Floor4(_mm_min_ps(_mm_max_ps(v0, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f))), hMask, twShift, ya, yb,
                      rowConst4.fvLo, rowConst4.fvHi);
                rowConst4.rowA = tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(ya));
                rowConst4.rowB = tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(yb));
            }
            // Groups of four; the last may be short (two or three pixels),
            // its unused lanes computed and dropped. A last single pixel is
            // cheaper on its own.
            auto groups = [&](auto rowConstTag, auto flatModTag) {
                constexpr bool rowConst = decltype(rowConstTag)::value;
                constexpr bool flatMod = decltype(flatModTag)::value;
                for (; x < x1; x += 4) {
                    const int valid = x1 - x + 1 < 4 ? x1 - x + 1 : 4;
                    // Four pixels inside the row can be read and written back
                    // whole (lanes past the span keep their old values; the row
                    // belongs to this thread's band).
                    const bool wide = x + 3 < kEfbWidth;
                    const __m128i inSpan = _mm_cmpgt_epi32(_mm_set1_epi32(valid), _mm_set_epi32(3, 2, 1, 0));
                    // Without an alpha test, early and late depth tests agree:
                    // a group is tested first and, wholly hidden, not shaded.
                    const bool depthFirst = vecDepth && vecWrite && wide;
                    __m128i zNew = _mm_setzero_si128(), zOld = _mm_setzero_si128(), pass = inSpan;
                    if (depthFirst) {
                        zOld = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.depth + x));
                        const __m128d k01 = _mm_set_pd(static_cast<double>(x + 1 - s.x0), static_cast<double>(x - s.x0));
                        const __m128d k23 = _mm_add_pd(k01, _mm_set1_pd(2.0));
                        zNew = _mm_unpacklo_epi64(DepthValue2(_mm_add_pd(zs2, _mm_mul_pd(dz2, k01))),
                                                  DepthValue2(_mm_add_pd(zs2, _mm_mul_pd(dz2, k23))));
                        pass = _mm_and_si128(inSpan, DepthPass4(d.zFunc, zNew, zOld));
                        if (_mm_movemask_epi8(pass) == 0) continue;
                    }
                    const __m128 fk = _mm_add_ps(_mm_set1_ps(static_cast<float>(x - x0)), lane);
                    __m128 w = _mm_set1_ps(1.0f);
                    if (kPersp) w = _mm_div_ps(w, _mm_add_ps(_mm_set1_ps(iw), _mm_mul_ps(_mm_set1_ps(diw), fk)));
                    auto ras = [&](float r, float dr) {
                        __m128 v = _mm_add_ps(_mm_set1_ps(r), _mm_mul_ps(_mm_set1_ps(dr), fk));
                        if (kPersp) v = _mm_mul_ps(v, w);
                        return ToByte4(_mm_add_ps(v, _mm_set1_ps(0.5f)));
                    };
                    __m128i rasLo = flatLo, rasHi = flatHi;
                    if (!flatRas) Interleave(ras(r0, dr0), ras(r1, dr1), ras(r2, dr2), ras(r3, dr3), rasLo, rasHi);
                    __m128i texLo = _mm_setzero_si128(), texHi = _mm_setzero_si128();
                    if constexpr (kTex != 0) {
                        __m128 ss = _mm_add_ps(_mm_set1_ps(S), _mm_mul_ps(_mm_set1_ps(dS), fk));
                        __m128 tt = _mm_add_ps(_mm_set1_ps(T), _mm_mul_ps(_mm_set1_ps(dT), fk));
                        if (kPersp) ss = _mm_mul_ps(ss, w), tt = _mm_mul_ps(tt, w);
                        if (!rowConst && clampWrap)
                            SampleClamp4<kTex>(tpx, _mm_set1_ps(ftw), _mm_set1_ps(fth), scaleU, scaleV, wMask, hMask,
                                               _mm_set1_epi32(static_cast<int>(tw)), ss, tt, texLo, texHi);
                        else
                            SampleTex4<kTex, rowConst>(tpx, _mm_set1_ps(ftw), _mm_set1_ps(fth), scaleU, scaleV, wMask,
                                                       hMask, twShift, ss, tt, &rowConst4, texLo, texHi);
                    }
                    __m128i cLo, cHi;
                    if (flatMod || (modulateAll && flatRas)) {
                        cLo = ModulateBy16(texLo, flatCcLo), cHi = ModulateBy16(texHi, flatCcHi);
                    } else {
                        cLo = Combine4(sel, modulateAll, rasLo, texLo), cHi = Combine4(sel, modulateAll, rasHi, texHi);
                    }
                    __m128i out = _mm_setzero_si128();
                    uint32_t* row = colorRow + x;
                    if (vecWrite && wide) {
                        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
                        if (kBlend == 1) {
                            const __m128i dLo = _mm_or_si128(_mm_unpacklo_epi8(old, _mm_setzero_si128()), dstAlphaOne);
                            const __m128i dHi = _mm_or_si128(_mm_unpackhi_epi8(old, _mm_setzero_si128()), dstAlphaOne);
                            out = _mm_packus_epi16(Blend16(cLo, dLo), Blend16(cHi, dHi));
                        } else {
                            out = _mm_packus_epi16(cLo, cHi);
                        }
                        out = _mm_or_si128(out, alphaOne);
                        if (plain) {
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), valid == 4 ? out : Select(inSpan, out, old));
                            continue;
                        }
                        if (alphaTest && !zOn) {
                            // Each pixel's alpha (lanes 3 and 7 of each half) through the test's table.
                            const auto passes = [&](__m128i c, int lane) {
                                return -int(d.alphaPass[_mm_extract_epi16(c, lane) & 255]);
                            };
                            const __m128i pass = _mm_and_si128(
                                inSpan, _mm_set_epi32(passes(cHi, 7), passes(cHi, 3), passes(cLo, 7), passes(cLo, 3)));
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), Select(pass, out, old));
                            continue;
                        }
                        if (depthFirst) {
                            if (d.zUpdate) _mm_storeu_si128(reinterpret_cast<__m128i*>(s.depth + x), Select(pass, zNew, zOld));
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), Select(pass, out, old));
                            continue;
                        }
                    }
                    alignas(16) uint16_t cw[16];
                    alignas(16) uint32_t ow[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(cw), cLo);
                    _mm_store_si128(reinterpret_cast<__m128i*>(cw + 8), cHi);
                    _mm_store_si128(reinterpret_cast<__m128i*>(ow), out);
                    for (int j = 0; j < valid; ++j) {
                        const int c[4] = {cw[4 * j], cw[4 * j + 1], cw[4 * j + 2], cw[4 * j + 3]};
                        const uint32_t z = zOn ? DepthValue(zs + dz * static_cast<double>(x + j - s.x0)) : 0;
                        finish(x + j, z, c, ow[j], vecWrite && wide);
                    }
                }
            };
            // The constant-row case as its own loop: fewer live registers.
            if constexpr (kTex == 2 && !kPersp) {
                const bool flatMod = modulateAll && flatRas;
                if (spanRowConst && flatMod)
                    groups(std::true_type{}, std::true_type{});
                else if (spanRowConst)
                    groups(std::true_type{}, std::false_type{});
                else
                    groups(std::false_type{}, std::false_type{});
            } else {
                groups(std::false_type{}, std::false_type{});
            }
        }
    }
#endif
    for (; x <= s.x1; ++x) {
        const int k = x - s.x0;
        const uint32_t z = zOn ? DepthValue(zs + dz * static_cast<double>(k)) : 0;
        if (zEarly && !DepthPass(d.zFunc, z, s.depth[x])) continue;
        int c[4];
        shade(k, c);
        finish(x, z, c, 0, false);
    }
}

// The loop above out of line, so its set-up stays out of the span function
// that first tries the 256-bit loop.
template <int kTex, bool kPersp, int kBlend>
__attribute__((noinline)) void FastSpanLoop(const DrawState& d, Span& s) {
    FastSpanBody<kTex, kPersp, kBlend>(d, s);
}

// Bilinear affine textures written as blended without depth or alpha
// tests: the whole span on 256-bit vectors where the processor has them,
// before the set-up of the loop above.
template <int kTex, bool kPersp, int kBlend>
void FastSpan(const DrawState& d, Span& s) {
    if constexpr (kTex == 2 && !kPersp && kBlend != 2) {
        if (d.fastMaskWrap && d.fastSimpleWrite && !d.zEnable && !d.alphaTest) {
            const Tri& t = *s.tri;
            const TexUnit& tu = d.unit[0];
            WideTexSpan a;
            a.x0 = s.x0, a.x1 = s.x1;
            a.colorRow = s.color;
            a.tpx = tu.tex->level[0];
            a.tw = tu.tex->width[0], a.th = tu.tex->height[0];
            a.S = s.vary[tu.sOff], a.dS = t.pl[tu.sOff].dx, a.T = s.vary[tu.sOff + 1], a.dT = t.pl[tu.sOff + 1].dx;
            for (int i = 0; i < 4; ++i) a.ras[i] = s.vary[i], a.dras[i] = t.pl[i].dx;
            a.colSel = d.fastTev == 1 ? 0 : d.fastTev == 3 ? 1 : (d.fastTexIsB ? 2 : 3);
            a.alphaSel = d.fastAlpha == 0 ? 0 : d.fastAlpha == 1 ? 1 : (d.fastAlphaTexIsB ? 2 : 3);
            a.hasAlpha = d.hasAlpha;
            a.blend = kBlend;
            if (WideTexSpanRun(a)) return;
        }
        FastSpanLoop<kTex, kPersp, kBlend>(d, s);
    } else {
        FastSpanBody<kTex, kPersp, kBlend>(d, s);
    }
}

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

SpanFn PickSpan(const DrawState& d) {
    if (d.fastChain) {
        if (const SpanFn f = PickChainSpan(d)) return f;
    }
    if (d.fastTev == 0) return GeneralSpan;
    switch (d.fastTex) {
        case 3: return PickBlend<3>(d.perspective, d.fastBlend);
        case 1: return PickBlend<1>(d.perspective, d.fastBlend);
        case 2: return PickBlend<2>(d.perspective, d.fastBlend);
        default: return PickBlend<0>(d.perspective, d.fastBlend);
    }
}


// The frame-buffer lines a triangle will touch in rows lo-hi: triangles
// come in scattered over the screen, and each row's colour and depth are
// misses otherwise.
inline void PrefetchPixels(const Tri& t, const uint32_t* color, const uint32_t* depth, int lo, int hi) {
    if (t.xmax - t.xmin > 32) return;  // large ones: the hardware prefetcher follows their rows
    const int yEnd = t.ymax < hi ? t.ymax : hi;
    for (int y = t.ymin > lo ? t.ymin : lo; y <= yEnd; ++y) {
        const size_t a = size_t(y) * kEfbWidth + size_t(t.xmin), b = size_t(y) * kEfbWidth + size_t(t.xmax);
        Fetch(color + a);
        Fetch(depth + a);
        if ((a ^ b) >= 16) {  // maybe another line
            Fetch(color + b);
            Fetch(depth + b);
        }
    }
}

bool IsIdentitySwap(const uint8_t* t) { return t[0] == 0 && t[1] == 1 && t[2] == 2 && t[3] == 3; }

}  // namespace

void SwBackend::ChooseFastPath() {
    DrawState& d = ds_;
    d.fastTev = 0;
    d.fastChain = false;
    if (!allowFast_) return;
    int blend = 2;
    if (d.blendType == GX_BM_NONE || (d.blendType == GX_BM_BLEND && d.blendSrc == GX_BL_ONE && d.blendDst == GX_BL_ZERO))
        blend = 0;
    else if (d.blendType == GX_BM_BLEND && d.blendSrc == GX_BL_SRCALPHA && d.blendDst == GX_BL_INVSRCALPHA)
        blend = 1;
    d.fastBlend = blend;
    d.fastAdd = d.blendType == GX_BM_BLEND && d.blendSrc == GX_BL_ONE && d.blendDst == GX_BL_ONE;
    d.fastSimpleWrite = d.colorUpdate && (!d.hasAlpha || (d.alphaUpdate && !d.dstAlphaEnable));
    if (ChainSpanFits(d)) {
        d.fastChain = true;
        return;
    }
    if (d.numStages != 1 || d.fogOff >= 0 || d.numChans < 1) return;
    const CompiledStage& st = d.stage[0];
    if (st.cOp != GX_TEV_ADD || st.cBias != GX_TB_ZERO || st.cScale != GX_CS_SCALE_1 || !st.cClamp ||
        st.aOp != GX_TEV_ADD || st.aBias != GX_TB_ZERO || st.aScale != GX_CS_SCALE_1 || !st.aClamp)
        return;
    if (st.rasChan != 0 || !IsIdentitySwap(st.rasSwap) || !IsIdentitySwap(st.texSwap)) return;
    const uint8_t* ci = st.cIn;
    const uint8_t* ai = st.aIn;
    int tev = 0, alpha = -1;
    bool texB = true, alphaTexB = true;
    if (ci[0] == GX_CC_ZERO && ci[1] == GX_CC_ZERO && ci[2] == GX_CC_ZERO && ci[3] == GX_CC_RASC) tev = 1;
    if (ci[0] == GX_CC_ZERO && ci[1] == GX_CC_ZERO && ci[2] == GX_CC_ZERO && ci[3] == GX_CC_TEXC) tev = 3;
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
    if (tev == 0 || alpha < 0) return;
    const bool usesTex = tev != 1 || alpha != 0;
    int fastTex = 0;
    if (usesTex) {
        if (st.texUnit != 0 || d.numUnits != 1) return;
        const TexUnit& tu = d.unit[0];
        if (!tu.tex || tu.sOff < 0 || tu.projective) return;
        const uint8_t f = tu.magFilter;
        if (tu.mip || tu.minFilter != tu.magFilter)
            fastTex = 3;  // per-pixel level of detail
        else
            fastTex = (f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN) ? 2 : 1;
    }
    d.fastTev = tev;
    d.fastMaskWrap = false;
    d.fastClampWrap = false;
    if (fastTex == 1 || fastTex == 2) {
        const TexUnit& tu = d.unit[0];
        const uint32_t w = tu.tex->width[0], h = tu.tex->height[0];
        d.fastMaskWrap = tu.wrapS == GX_REPEAT && tu.wrapT == GX_REPEAT && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
        d.fastClampWrap = tu.wrapS == GX_CLAMP && tu.wrapT == GX_CLAMP;
    }
    const int colSel = tev == 1 ? 0 : tev == 3 ? 1 : (texB ? 2 : 3);
    const int alphaSel = alpha == 0 ? 0 : alpha == 1 ? 1 : (alphaTexB ? 2 : 3);
    for (int m = 0; m < 4; ++m)
        for (int l = 0; l < 8; ++l) d.fastSel[m][l] = static_cast<int16_t>(((l & 3) == 3 ? alphaSel : colSel) == m ? -1 : 0);
    d.fastTexIsB = texB;
    d.fastAlpha = alpha;
    d.fastAlphaTexIsB = alphaTexB;
    d.fastTex = fastTex;
}

namespace {

constexpr int kNarrow = 24;  // bounding boxes narrower than this have their rows' centres tested

#ifdef __SSE2__
// The centres inside a narrow triangle's rows, row after row, from its edge
// functions at 32 bits on vectors, four columns at a time: where every
// value over the bounding box fits in 31 bits (Init answers false
// otherwise), the low 32 bits of the sums are the values, so the answer is
// the 64-bit test's.
class NarrowEdges {
public:
    bool Init(const Tri& t, int y0) {
        const int64_t lim = int64_t(1) << 30;
        const int64_t Y = int64_t(y0) * 16 + 8, X = int64_t(t.xmin) * 16 + 8;
        for (int i = 0; i < 3; ++i) {
            const int64_t e = t.A[i] * X + t.B[i] * Y + t.C[i];
            const int64_t a = t.A[i] < 0 ? -t.A[i] : t.A[i], b = t.B[i] < 0 ? -t.B[i] : t.B[i];
            if (a >= lim || b >= lim) return false;
            const int64_t reach = (e < 0 ? -e : e) + a * 16 * kNarrow + b * 16 * (t.ymax - y0 + 1);
            if (reach >= lim) return false;
            row_[i] = static_cast<uint32_t>(e);
            rowStep_[i] = static_cast<uint32_t>(t.B[i] * 16);
            const int32_t a16 = static_cast<int32_t>(t.A[i] * 16);
            colStep_[i] = _mm_setr_epi32(0, a16, 2 * a16, 3 * a16);
            groupStep_[i] = _mm_set1_epi32(4 * a16);
        }
        const int width = t.xmax - t.xmin + 1;
        groups_ = (width + 3) >> 2;
        widthMask_ = (1u << width) - 1u;
        return true;
    }

    // The columns (bit k: xmin + k) of the next row whose centres are inside.
    uint32_t NextRow() {
        __m128i e[3];
        for (int i = 0; i < 3; ++i) {
            e[i] = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(row_[i])), colStep_[i]);
            row_[i] += rowStep_[i];
        }
        uint32_t outside = 0;
        for (int j = 0; j < groups_; ++j) {
            const __m128i o = _mm_or_si128(_mm_or_si128(e[0], e[1]), e[2]);
            outside |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(o))) << (4 * j);
            for (int i = 0; i < 3; ++i) e[i] = _mm_add_epi32(e[i], groupStep_[i]);
        }
        return ~outside & widthMask_;
    }

private:
    uint32_t row_[3] = {}, rowStep_[3] = {};
    __m128i colStep_[3], groupStep_[3];
    int groups_ = 0;
    uint32_t widthMask_ = 0;
};
#endif

// Fills triangles into rows rowLo-rowHi of the frame buffer, under one draw
// state at a time (Begin).
class BandFill {
public:
    BandFill(uint32_t* color, uint32_t* depth, int rowLo, int rowHi, bool allowFast)
        : color_(color), depth_(depth), rowLo_(rowLo), rowHi_(rowHi), allowFast_(allowFast) {
        s_.scratch = &scratch_;
    }

    void Begin(const DrawState& d) {
        d_ = &d;
        spanFn_ = PickSpan(d);
        scratch_.draw = nullptr;
        scratch_.tri = nullptr;
#ifdef __SSE2__
        smallFn_ = allowFast_ ? PickSmall(d) : nullptr;
        if (smallFn_) InitSmallDraw(d, color_, depth_, rowLo_, rowHi_, sd_);
#endif
    }

    // The frame-buffer lines t will touch, fetched ahead of Fill.
    void Ahead(const Tri& t) const { PrefetchPixels(t, color_, depth_, rowLo_, rowHi_); }

    void Fill(const Tri& t) {
#ifdef __SSE2__
        if (smallFn_ && smallFn_(sd_, t)) return;
#endif
        const DrawState& d = *d_;
        const int nv = d.numVary;
        Span& s = s_;
        s.tri = &t;
        const int64_t a16[3] = {t.A[0] * 16, t.A[1] * 16, t.A[2] * 16};
        const bool narrow = t.xmax - t.xmin < kNarrow;
        const int yStart = t.ymin > rowLo_ ? t.ymin : rowLo_;
        const int yEnd = t.ymax < rowHi_ ? t.ymax : rowHi_;
#ifdef __SSE2__
        NarrowEdges ne;
        const bool narrow32 = narrow && ne.Init(t, yStart);
#endif
        for (int y = yStart; y <= yEnd; ++y) {
            const int64_t Y = int64_t(y) * 16 + 8;
            int64_t lo = t.xmin, hi = t.xmax;
#ifdef __SSE2__
            if (narrow32) {
                const uint32_t inside = ne.NextRow();
                lo = inside == 0 ? hi + 1 : t.xmin + __builtin_ctz(inside);
                hi = inside == 0 ? hi : t.xmin + 31 - __builtin_clz(inside);
            } else
#endif
            if (narrow) {
                // Few pixels: test each centre, A·(16 px + 8) + B·Y + C >= 0.
                // The centres inside are one run (the triangle is convex):
                // the scan ends at the first centre outside after it.
                int64_t e[3];
                for (int i = 0; i < 3; ++i) e[i] = t.A[i] * (int64_t(t.xmin) * 16 + 8) + t.B[i] * Y + t.C[i];
                int64_t first = -1, last = -2;
                for (int64_t x = t.xmin; x <= t.xmax; ++x) {
                    if ((e[0] | e[1] | e[2]) >= 0) {
                        if (first < 0) first = x;
                        last = x;
                    } else if (first >= 0) {
                        break;
                    }
                    e[0] += a16[0], e[1] += a16[1], e[2] += a16[2];
                }
                lo = first < 0 ? hi + 1 : first;
                hi = first < 0 ? hi : last;
            } else {
                for (int i = 0; i < 3; ++i) {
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
                int i = 0;
#ifdef __SSE2__
                // Four planes at a time, each lane as the line below computes it.
                const __m128 pxv = _mm_set1_ps(px), pyv = _mm_set1_ps(py);
                for (; i + 3 <= nv; i += 4) {
                    const Tri::Plane* p = t.pl + i;
                    const __m128 v0 = _mm_setr_ps(p[0].v0, p[1].v0, p[2].v0, p[3].v0);
                    const __m128 dx = _mm_setr_ps(p[0].dx, p[1].dx, p[2].dx, p[3].dx);
                    const __m128 dy = _mm_setr_ps(p[0].dy, p[1].dy, p[2].dy, p[3].dy);
                    _mm_storeu_ps(s.vary + i, _mm_add_ps(_mm_add_ps(v0, _mm_mul_ps(dx, pxv)), _mm_mul_ps(dy, pyv)));
                }
#endif
                for (; i <= nv; ++i) s.vary[i] = t.pl[i].v0 + t.pl[i].dx * px + t.pl[i].dy * py;
                s.z = t.z0 + t.dzdx * (static_cast<double>(lo) + 0.5 - static_cast<double>(t.originX)) +
                      t.dzdy * (static_cast<double>(y) + 0.5 - static_cast<double>(t.originY));
                s.color = color_ + size_t(y) * kEfbWidth;
                s.depth = depth_ + size_t(y) * kEfbWidth;
                // A large triangle's next row starts near this one's: its
                // first lines are fetched while this row is shaded (the
                // hardware prefetcher follows a row, not the jump to the next).
                if (!narrow && y < yEnd) {
                    Fetch(s.color + kEfbWidth + lo);
                    Fetch(s.depth + kEfbWidth + lo);
                }
                spanFn_(d, s);
            }
        }
    }

private:
    uint32_t* color_;
    uint32_t* depth_;
    int rowLo_, rowHi_;
    bool allowFast_;
    const DrawState* d_ = nullptr;
    SpanFn spanFn_ = nullptr;
#ifdef __SSE2__
    SmallFn smallFn_ = nullptr;
    SmallDraw sd_;
#endif
    Span s_;
    SpanScratch scratch_;
};

constexpr size_t kAhead = 3;  // triangles whose pixels are fetched ahead of use

}  // namespace

void SwBackend::RasterAll() {
    const size_t n = tris_.size();
    if (n == 0) return;
    BandFill f(color_.get(), depth_.get(), 0, kEfbHeight - 1, allowFast_);
    f.Begin(ds_);
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) f.Ahead(tris_[i + kAhead]);
        f.Fill(tris_[i]);
    }
    tris_.clear();
}

void SwBackend::FillPacketBand(const TriPacket& p, int band) {
    if (p.clear) {
        const int* r = p.clearRect;
        ClearRows(ClearWords{p.clearColor, p.clearZ}, r[0], r[1], std::max(r[2], bandStart_[band]),
                  std::min(r[3], bandStart_[band + 1]));
        return;
    }
    const platform::HostVector<uint32_t>& bin = p.bins[size_t(band)];
    const size_t n = bin.size();
    if (n == 0) return;
    BandFill f(color_.get(), depth_.get(), bandStart_[band], bandStart_[band + 1] - 1, allowFast_);
    int cur = -1;
    // The triangles were set up on another thread: their lines are fetched
    // a few triangles ahead of use.
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead + 1 < n) {
            const uint32_t k = bin[i + kAhead + 1];
            PrefetchTri(p.tris[k], p.states[p.triState[k]].numVary);
        }
        if (i + kAhead < n) f.Ahead(p.tris[bin[i + kAhead]]);
        const uint32_t k = bin[i];
        const int st = p.triState[k];
        if (st != cur) {
            f.Begin(p.states[size_t(st)]);
            cur = st;
        }
        f.Fill(p.tris[k]);
    }
}

int SwBackend::BandCount() const {
    // Several bands per thread: the threads take them as they come free, so
    // one thread held up by the machine's other work (or the drawing thread
    // by its set-up) does not hold up the others; but no more than 16 (30
    // rows each on a 480-row screen), as each small triangle that crosses
    // into a second band is scanned twice (any band count gives the same
    // pixels).
    if (threads_ <= 1) return 1;
    const int bands = threads_ * 4 < kMaxBands ? threads_ * 4 : kMaxBands;
    return bands > threads_ ? bands : threads_;
}

void SwBackend::SetBands(int bands) {
    // Bands of whole rows one under another, over the rows the scissor
    // lets through: a small triangle lies in one band but for the few that
    // cross a boundary (thin interleaved bands would split most of them).
    const int top = ds_.scissor[1] < 0 ? 0 : (ds_.scissor[1] > kEfbHeight ? kEfbHeight : ds_.scissor[1]);
    int bottom = ds_.scissor[3] > kEfbHeight ? kEfbHeight : ds_.scissor[3];
    if (bottom < top) bottom = top;
    const int rows = bottom - top;
    for (int b = 0; b <= bands; ++b) bandStart_[b] = top + int(int64_t(rows) * b / bands);
    bandStart_[0] = 0;
    bandStart_[bands] = kEfbHeight;
    for (int b = 0; b < bands; ++b)
        for (int y = bandStart_[b]; y < bandStart_[b + 1]; ++y) rowBand_[size_t(y)] = uint8_t(b);
}

}  // namespace gx

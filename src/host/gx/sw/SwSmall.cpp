// Small triangles, shaded whole (see SwSmall.h).
#include "host/gx/sw/SwSmall.h"

#ifdef __SSE2__
#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwSpanAvx2.h"
#include "host/gx/sw/SwVec4.h"

namespace gx {

namespace {

constexpr int kSmallMaxWidth = 16;  // bounding-box columns


// Edge values at the pixel centres of row y, columns xmin + 0..15, fit in
// 32 bits for the whole bounding box: checked once per triangle. corner:
// the values at the centre of (xmin, ymin).
inline bool EdgesFit32(const Tri& t, uint32_t corner[3]) {
    const int64_t lim = int64_t(1) << 30;
    const int64_t Y = int64_t(t.ymin) * 16 + 8, X = int64_t(t.xmin) * 16 + 8;
    for (int i = 0; i < 3; ++i) {
        const int64_t e = t.A[i] * X + t.B[i] * Y + t.C[i];
        corner[i] = static_cast<uint32_t>(e);
        const int64_t a = t.A[i] < 0 ? -t.A[i] : t.A[i], b = t.B[i] < 0 ? -t.B[i] : t.B[i];
        const int64_t span = (e < 0 ? -e : e) + a * 16 * kSmallMaxWidth + b * 16 * (t.ymax - t.ymin + 1);
        if (a >= lim || b >= lim || span >= lim) return false;
    }
    return true;
}

// Colour before blending of four lanes, each with its own start values
// (its row's at the span start) and its offset fk along the row: groups
// in[0..n-1], group g's to out[2g], out[2g + 1], as SmallShadeN gives them.
template <int kTex, bool kPersp>
void SmallShade4N(const SmallShadeConst& c, const SmallShadeIn* ins, int n, __m128i* out) {
    const SmallShadeDraw& k = *c.draw;
    const __m128 dr0 = c.dr[0], dr1 = c.dr[1], dr2 = c.dr[2], dr3 = c.dr[3];
    const __m128 dS = c.dS, dT = c.dT, diw = c.diw;
    for (int g = 0; g < n; ++g) {
        const SmallShadeIn& in = ins[g];
        __m128i& cLo = out[2 * g];
        __m128i& cHi = out[2 * g + 1];
        const __m128 r0 = _mm_shuffle_ps(in.csA, in.csB, 0x00), r1 = _mm_shuffle_ps(in.csA, in.csB, 0x55);
        const __m128 r2 = _mm_shuffle_ps(in.csA, in.csB, 0xAA), r3 = _mm_shuffle_ps(in.csA, in.csB, 0xFF);
        const __m128 S = _mm_shuffle_ps(in.qsA, in.qsB, 0x00), T = _mm_shuffle_ps(in.qsA, in.qsB, 0x55);
        const __m128 iw = _mm_shuffle_ps(in.qsA, in.qsB, 0xAA), fk = in.fk;
        __m128 w = _mm_set1_ps(1.0f);
        if (kPersp) w = _mm_div_ps(w, _mm_add_ps(iw, _mm_mul_ps(diw, fk)));
        auto ras = [&](__m128 r, __m128 dr) {
            __m128 v = _mm_add_ps(r, _mm_mul_ps(dr, fk));
            if (kPersp) v = _mm_mul_ps(v, w);
            return ToByte4(_mm_add_ps(v, _mm_set1_ps(0.5f)));
        };
        __m128i rasLo, rasHi;
        Interleave(ras(r0, dr0), ras(r1, dr1), ras(r2, dr2), ras(r3, dr3), rasLo, rasHi);
        __m128i texLo = _mm_setzero_si128(), texHi = _mm_setzero_si128();
        if constexpr (kTex != 0) {
            __m128 ss = _mm_add_ps(S, _mm_mul_ps(dS, fk));
            __m128 tt = _mm_add_ps(T, _mm_mul_ps(dT, fk));
            if (kPersp) ss = _mm_mul_ps(ss, w), tt = _mm_mul_ps(tt, w);
            SampleTex4<kTex>(k.tpx, k.ftw, k.fth, k.scaleU, k.scaleV, k.wMask, k.hMask, k.twShift, ss, tt, nullptr,
                             texLo, texHi);
        }
        cLo = Combine4(k.sel, k.modulateAll, rasLo, texLo), cHi = Combine4(k.sel, k.modulateAll, rasHi, texHi);
    }
}

// A group of four lanes waiting for its colours: up to four pixels of
// one row (at[0]), or one or two pixels of each of two rows (at[0] in
// lanes 0-1, at[1] in 2-3); its lanes' depths and which are pixels.
struct SmallGroup {
    __m128i z, inSpan;
    int at[2];  // pixel index of the first lane of each row
    bool isPair;
};

// Blending, depth test and writes of shaded groups gs[0..n-1].
template <int kBlend, bool kDepth>
void SmallFinish(const SmallDraw& sd, const SmallGroup* gs, const __m128i* cols, int n) {
    const DrawState& d = *sd.d;
    auto blendOver = [&](__m128i cLo, __m128i cHi, __m128i old) {
        __m128i out;
        if (kBlend == 1) {
            const __m128i dLo = _mm_or_si128(_mm_unpacklo_epi8(old, _mm_setzero_si128()), sd.dstAlphaOne);
            const __m128i dHi = _mm_or_si128(_mm_unpackhi_epi8(old, _mm_setzero_si128()), sd.dstAlphaOne);
            out = _mm_packus_epi16(Blend16(cLo, dLo), Blend16(cHi, dHi));
        } else {
            out = _mm_packus_epi16(cLo, cHi);
        }
        return _mm_or_si128(out, sd.alphaOne);
    };
    for (int i = 0; i < n; ++i) {
        const SmallGroup& g = gs[i];
        const __m128i cLo = cols[2 * i], cHi = cols[2 * i + 1];
        uint32_t* const ca = sd.color + g.at[0];
        uint32_t* const da = sd.depth + g.at[0];
        if (!g.isPair) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ca));
            const __m128i out = blendOver(cLo, cHi, old);
            if (!kDepth) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(ca), Select(g.inSpan, out, old));
                continue;
            }
            const __m128i zOld = _mm_loadu_si128(reinterpret_cast<const __m128i*>(da));
            const __m128i pass = _mm_and_si128(g.inSpan, DepthPass4(d.zFunc, g.z, zOld));
            if (d.zUpdate) _mm_storeu_si128(reinterpret_cast<__m128i*>(da), Select(pass, g.z, zOld));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ca), Select(pass, out, old));
            continue;
        }
        auto load2 = [](const uint32_t* pa, const uint32_t* pb) {
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
        };
        auto store2 = [](uint32_t* pa, uint32_t* pb, __m128i v) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pa), v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pb), _mm_unpackhi_epi64(v, v));
        };
        uint32_t* const cb = sd.color + g.at[1];
        uint32_t* const db = sd.depth + g.at[1];
        const __m128i old = load2(ca, cb);
        const __m128i out = blendOver(cLo, cHi, old);
        if (!kDepth) {
            store2(ca, cb, Select(g.inSpan, out, old));
            continue;
        }
        const __m128i zOld = load2(da, db);
        const __m128i pass = _mm_and_si128(g.inSpan, DepthPass4(d.zFunc, g.z, zOld));
        if (d.zUpdate) store2(da, db, Select(pass, g.z, zOld));
        store2(ca, cb, Select(pass, out, old));
    }
}

template <int kTex, bool kPersp, int kBlend, bool kDepth>
bool SmallTriangle(const SmallDraw& sd, const Tri& t) {
    const int width = t.xmax - t.xmin + 1;
    // Groups of four read and write four whole pixels: they stay inside the row.
    uint32_t eRow[3];
    if (width > kSmallMaxWidth || t.xmax + 3 >= kEfbWidth || !EdgesFit32(t, eRow)) return false;
    const DrawState& d = *sd.d;
    const int nv = d.numVary;
    const int sOff = kTex ? d.unit[0].sOff : 0;
    const __m128 lane = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    // Planes: colour r g b a, and s, t, 1/w.
    const __m128 c0 = _mm_setr_ps(t.pl[0].v0, t.pl[1].v0, t.pl[2].v0, t.pl[3].v0);
    const __m128 cdx = _mm_setr_ps(t.pl[0].dx, t.pl[1].dx, t.pl[2].dx, t.pl[3].dx);
    const __m128 cdy = _mm_setr_ps(t.pl[0].dy, t.pl[1].dy, t.pl[2].dy, t.pl[3].dy);
    const __m128 q0 = _mm_setr_ps(kTex ? t.pl[sOff].v0 : 0.0f, kTex ? t.pl[sOff + 1].v0 : 0.0f, t.pl[nv].v0, 0.0f);
    const __m128 qdx = _mm_setr_ps(kTex ? t.pl[sOff].dx : 0.0f, kTex ? t.pl[sOff + 1].dx : 0.0f, t.pl[nv].dx, 0.0f);
    const __m128 qdy = _mm_setr_ps(kTex ? t.pl[sOff].dy : 0.0f, kTex ? t.pl[sOff + 1].dy : 0.0f, t.pl[nv].dy, 0.0f);
    const __m128 dr0 = _mm_shuffle_ps(cdx, cdx, 0x00), dr1 = _mm_shuffle_ps(cdx, cdx, 0x55);
    const __m128 dr2 = _mm_shuffle_ps(cdx, cdx, 0xAA), dr3 = _mm_shuffle_ps(cdx, cdx, 0xFF);
    const __m128 dS = _mm_shuffle_ps(qdx, qdx, 0x00), dT = _mm_shuffle_ps(qdx, qdx, 0x55);
    const __m128 diw = _mm_shuffle_ps(qdx, qdx, 0xAA);
    const __m128d dz2 = _mm_set1_pd(t.dzdx);
    // Edge functions along a row: lane k of vector j is column xmin + 4j + k.
    const __m128i laneI = _mm_set_epi32(3, 2, 1, 0);
    __m128i eStep[3], eGroup[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t a16 = static_cast<int32_t>(t.A[i] * 16);
        eStep[i] = _mm_setr_epi32(0, a16, 2 * a16, 3 * a16);
        eGroup[i] = _mm_set1_epi32(4 * a16);
    }
    const int groupsAcross = (width + 3) >> 2;
    const uint32_t widthMask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;

    // Depths of two lanes of a row at offsets k and k + 1 from its start.
    auto depth2 = [&](__m128d zs, int k) {
        return DepthValue2(_mm_add_pd(zs, _mm_mul_pd(dz2, _mm_set_pd(static_cast<double>(k + 1), static_cast<double>(k)))));
    };
    // A triangle's groups are shaded in batches, then finished (they cover
    // pixels apart, so their writes may come in any order); with 256-bit
    // vectors two at a time.
    SmallShadeConst sk;
    sk.dr[0] = dr0, sk.dr[1] = dr1, sk.dr[2] = dr2, sk.dr[3] = dr3;
    sk.dS = dS, sk.dT = dT, sk.diw = diw;
    sk.draw = &sd.k;
    constexpr int kBatch = 16;
    SmallShadeIn ins[kBatch];
    SmallGroup groups[kBatch];
    alignas(16) __m128i cols[2 * kBatch];
    int queued = 0;
    auto flush = [&]() {
        if (sd.wide512)
            SmallShade16N<kTex, kPersp>(sk, ins, queued, cols);
        else if (sd.wide)
            SmallShadeN<kTex, kPersp>(sk, ins, queued, cols);
        else
            SmallShade4N<kTex, kPersp>(sk, ins, queued, cols);
        SmallFinish<kBlend, kDepth>(sd, groups, cols, queued);
        queued = 0;
    };
    // A last one or two pixels of a row wait to share a group with
    // another's: its start values, offset, length, place and depths.
    __m128 pendCs = _mm_setzero_ps(), pendQs = _mm_setzero_ps();
    __m128i pendZ = _mm_setzero_si128();
    int pendK = 0, pendLen = 0, pendAt = 0;
    bool havePending = false;
    // Queues a group of up to four pixels of one row: its start values cs,
    // qs, offset k along the row, depths z, length len and place at.
    auto single = [&](__m128 cs, __m128 qs, int k, __m128i z, int len, int at) {
        SmallShadeIn& in = ins[queued];
        SmallGroup& g = groups[queued];
        in.csA = in.csB = cs;
        in.qsA = in.qsB = qs;
        in.fk = _mm_add_ps(_mm_set1_ps(static_cast<float>(k)), lane);
        g.z = z;
        g.inSpan = _mm_cmpgt_epi32(_mm_set1_epi32(len), laneI);
        g.at[0] = at;
        g.isPair = false;
        if (++queued == kBatch) flush();
    };

    const int yEnd = t.ymax < sd.rowHi ? t.ymax : sd.rowHi;
    const int yStart = t.ymin > sd.rowLo ? t.ymin : sd.rowLo;
    // Edge values at (xmin, y), from the corner's and stepped from row to
    // row: they fit in 32 bits (EdgesFit32), so the low 32 bits of the
    // sums (wrapping) are the values.
    uint32_t eRowStep[3];
    for (int i = 0; i < 3; ++i) {
        eRowStep[i] = static_cast<uint32_t>(t.B[i] * 16);
        eRow[i] += eRowStep[i] * static_cast<uint32_t>(yStart - t.ymin);
    }
    for (int y = yStart; y <= yEnd; ++y) {
        // Covered columns: sign bits of the three edge functions.
        __m128i e[3];
        for (int i = 0; i < 3; ++i) {
            e[i] = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(eRow[i])), eStep[i]);
            eRow[i] += eRowStep[i];
        }
        uint32_t outside = 0;
        for (int j = 0; j < groupsAcross; ++j) {
            const __m128i o = _mm_or_si128(_mm_or_si128(e[0], e[1]), e[2]);
            outside |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(o))) << (4 * j);
            for (int i = 0; i < 3; ++i) e[i] = _mm_add_epi32(e[i], eGroup[i]);
        }
        const uint32_t inside = ~outside & widthMask;
        if (inside == 0) continue;
        const int lo = t.xmin + __builtin_ctz(inside), hi = t.xmin + 31 - __builtin_clz(inside);
        // Start values at (lo, y), as a span's.
        const float px = static_cast<float>(lo) + 0.5f - t.originX;
        const float py = static_cast<float>(y) + 0.5f - t.originY;
        const __m128 pxv = _mm_set1_ps(px), pyv = _mm_set1_ps(py);
        const __m128 cs = _mm_add_ps(_mm_add_ps(c0, _mm_mul_ps(cdx, pxv)), _mm_mul_ps(cdy, pyv));
        const __m128 qs = _mm_add_ps(_mm_add_ps(q0, _mm_mul_ps(qdx, pxv)), _mm_mul_ps(qdy, pyv));
        __m128d zs2 = _mm_setzero_pd();
        if (kDepth)
            zs2 = _mm_set1_pd(t.z0 + t.dzdx * (static_cast<double>(lo) + 0.5 - static_cast<double>(t.originX)) +
                              t.dzdy * (static_cast<double>(y) + 0.5 - static_cast<double>(t.originY)));
        const int rowAt = y * kEfbWidth;
        int x = lo;
        for (; hi - x >= 2; x += 4) {
            const int k = x - lo;
            single(cs, qs, k, kDepth ? _mm_unpacklo_epi64(depth2(zs2, k), depth2(zs2, k + 2)) : _mm_setzero_si128(),
                   hi - x + 1 < 4 ? hi - x + 1 : 4, rowAt + x);
        }
        if (x <= hi) {
            const int k = x - lo, len = hi - x + 1, at = rowAt + x;
            const __m128i z = kDepth ? depth2(zs2, k) : _mm_setzero_si128();
            if (havePending) {
                SmallShadeIn& in = ins[queued];
                SmallGroup& g = groups[queued];
                in.csA = pendCs, in.csB = cs;
                in.qsA = pendQs, in.qsB = qs;
                const float ka = static_cast<float>(pendK), kb = static_cast<float>(k);
                in.fk = _mm_add_ps(_mm_setr_ps(ka, ka, kb, kb), _mm_setr_ps(0, 1, 0, 1));
                g.z = _mm_unpacklo_epi64(pendZ, z);
                g.inSpan = _mm_cmpgt_epi32(_mm_setr_epi32(pendLen, pendLen, len, len), _mm_setr_epi32(0, 1, 0, 1));
                g.at[0] = pendAt, g.at[1] = at;
                g.isPair = true;
                if (++queued == kBatch) flush();
            } else {
                pendCs = cs, pendQs = qs, pendZ = z;
                pendK = k, pendLen = len, pendAt = at;
            }
            havePending = !havePending;
        }
    }
    // A last pending piece alone: its four lanes as a row's group (the lanes
    // past its length are not written).
    if (havePending) single(pendCs, pendQs, pendK, pendZ, pendLen, pendAt);
    if (queued != 0) flush();
    return true;
}

template <int kTex, bool kPersp>
SmallFn PickSmallBlend(int blend, bool depth) {
    if (blend == 0) return depth ? SmallTriangle<kTex, kPersp, 0, true> : SmallTriangle<kTex, kPersp, 0, false>;
    return depth ? SmallTriangle<kTex, kPersp, 1, true> : SmallTriangle<kTex, kPersp, 1, false>;
}

}  // namespace

SmallFn PickSmall(const DrawState& d) {
    if (d.fastTev == 0 || d.fastBlend == 2 || !d.fastSimpleWrite || d.alphaTest) return nullptr;
    if (d.fastTex == 3 || (d.fastTex != 0 && !d.fastMaskWrap)) return nullptr;
    const bool depth = d.zEnable;
    if (d.perspective) {
        switch (d.fastTex) {
            case 1: return PickSmallBlend<1, true>(d.fastBlend, depth);
            case 2: return PickSmallBlend<2, true>(d.fastBlend, depth);
            default: return PickSmallBlend<0, true>(d.fastBlend, depth);
        }
    }
    switch (d.fastTex) {
        case 1: return PickSmallBlend<1, false>(d.fastBlend, depth);
        case 2: return PickSmallBlend<2, false>(d.fastBlend, depth);
        default: return PickSmallBlend<0, false>(d.fastBlend, depth);
    }
}

void InitSmallDraw(const DrawState& d, uint32_t* color, uint32_t* depth, int rowLo, int rowHi, SmallDraw& sd) {
    sd.d = &d;
    sd.color = color;
    sd.depth = depth;
    sd.rowLo = rowLo;
    sd.rowHi = rowHi;
    SmallShadeDraw& k = sd.k;
    for (int m = 0; m < 4; ++m) k.sel[m] = _mm_load_si128(reinterpret_cast<const __m128i*>(d.fastSel[m]));
    sd.alphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set1_epi32(static_cast<int>(0xFF000000u));
    sd.dstAlphaOne = d.hasAlpha ? _mm_setzero_si128() : _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const DecodedTex* tx = d.fastTex ? d.unit[0].tex : nullptr;
    const uint32_t tw = tx ? tx->width[0] : 1, th = tx ? tx->height[0] : 1;
    k.twShift = _mm_cvtsi32_si128(tx ? __builtin_ctz(tw) : 0);
    k.wMask = _mm_set1_epi32(static_cast<int>(tw - 1));
    k.hMask = _mm_set1_epi32(static_cast<int>(th - 1));
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    k.ftw = _mm_set1_ps(ftw);
    k.fth = _mm_set1_ps(fth);
    k.scaleU = _mm_set1_ps(ftw * 256.0f);
    k.scaleV = _mm_set1_ps(fth * 256.0f);
    k.tpx = tx ? tx->level[0] : nullptr;
    k.modulateAll = d.fastTev == 2 && d.fastTexIsB && d.fastAlpha == 2 && d.fastAlphaTexIsB;
    sd.wide = SmallShade8On();
    sd.wide512 = SmallShade16On();
}

}  // namespace gx
#endif

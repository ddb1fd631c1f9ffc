// The two-stage loop eight pixels at a time on 256-bit vectors. The
// registers hold the four-pixel loop's layout in each 128-bit half (pixels
// 0-3 in the low half, 4-7 in the high one), so the in-lane packs, unpacks
// and shuffles do per half what the four-pixel loop does, and every pixel
// gets its bits. Only the functions between the target pragmas use 256-bit
// instructions, and they run only after the processor check
// (WideVectorsOn); the one header included in that region (SwVec8.h) holds
// file-local helpers meant for it alone.
#include "host/gx/sw/SwPixel.h"
#include "host/gx/sw/SwSpanAvx2.h"
#include "host/gx/sw/SwSpanChain.h"
#include "host/gx/sw/SwVec4.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Set only where the build targets x86 with SSE2. It gates the loop and the body of PickChainSpan8
// alike, so without it that function answers null and no 256-bit code is built.
#define GX_CHAIN_WIDE 1
#endif

namespace gx {

#ifdef GX_CHAIN_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

}  // namespace gx
#include "host/gx/sw/SwVec8.h"
namespace gx {
namespace {

// Takes a where m's bits are set and b elsewhere. It works bit by bit, so m must be all ones or
// all zeros across a lane for the lane to be chosen whole.
inline V SelectW(V m, V a, V b) { return _mm256_or_si256(_mm256_and_si256(m, a), _mm256_andnot_si256(m, b)); }

// Eight texels (pixel order) as 16-bit lanes.
inline void WidenTexels(V v, V& lo, V& hi) {
    // The unpacks stay inside each 128-bit half, so lo receives pixels 0, 1, 4, 5 and hi receives
    // 2, 3, 6, 7. Every lo/hi pair in this loop has that order, and the final pack undoes it.
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

// Answers all ones in each lane that passes. AVX2 compares only for equal and signed greater, so
// the other tests are inverted ones: with z = 5 and stored = 5, "z > stored" is 0 and its inverse
// passes GX_LEQUAL. The signed compare needs both values below 2^31; DepthValueW caps the new one
// at 16777215.
inline V DepthPassW(uint8_t func, V z, V stored) {
    const V ones = _mm256_set1_epi32(-1);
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

// Clamps to the 24-bit range before truncating, so -3.0 gives 0 and 100.9 gives 100. The clamp has
// to come first, since the conversion has no useful result for values outside int range. A NaN
// becomes 0, because max answers its second operand then.
inline __m128i DepthValueW(__m256d z) {
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(z, _mm256_setzero_pd()), _mm256_set1_pd(16777215.0)));
}

inline V BlendW(V s, V dst) {
    // Copies each pixel's alpha, the fourth of its 16-bit lanes, over all four of them, so alpha
    // itself is blended by the same weights as the colour.
    const V a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const V ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    // The sum is at most 255 * 255 + 128 = 65153, which fits an unsigned 16-bit lane.
    const V v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(dst, ia)),
                                 _mm256_set1_epi16(128));
    // Multiplying by 257 and keeping the high half divides by 255 with rounding. For s = 200, a =
    // 128, dst = 100: 25600 + 12700 + 128 = 38428, and 38428 * 257 / 65536 gives 150.
    return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
}

// Whether every pixel's alpha is 255: blended at full alpha a colour
// keeps its bits (as BlendW computes it), so the blend is left out.
inline bool Opaque8(V lo, V hi) {
    const V alpha = _mm256_set1_epi64x(int64_t(0x00FF000000000000));
    // The and of both halves keeps 255 only where both alphas are 255, so one compare covers eight
    // pixels; the masked colour lanes are zero on both sides or equal anyway. Lanes past the span
    // or hidden count too, which can only cause a blend that was not needed, never skip one that
    // was.
    return _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_and_si256(_mm256_and_si256(lo, hi), alpha), alpha)) == -1;
}

// Texels of eight pixels from a repeat-wrapped power-of-two texture (kTex 1
// nearest, 2 bilinear), as the four-pixel SampleTex4 computes them.
template <int kTex>
[[gnu::always_inline]] inline void SampleTexW(const uint32_t* tpx, __m256 ftw, __m256 fth, __m256 scaleU,
                                              __m256 scaleV, V wMask, V hMask, __m128i twShift, __m256 ss,
                                              __m256 tt, V& texLo, V& texHi) {
    // Texel indices of the bilinear corners: 0 is this row and column, 1 the next column, 2 the
    // next row, 3 both. Nearest sampling fills only the first, and 1 and 3 are filled only where a
    // branch reads them.
    alignas(32) uint32_t idx[4][8];
    if constexpr (kTex == 1) {
        // Keeps the coordinate within int range before it is converted; 2.0e9 is just under 2^31.
        const __m256 lo = _mm256_set1_ps(-2.0e9f), hi = _mm256_set1_ps(2.0e9f);
        const V xi = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(ss, ftw), lo), hi));
        const V yi = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(tt, fth), lo), hi));
        // The masks do the repeat wrapping, negative coordinates included. In a texture 8 wide and
        // 4 high, column -1 becomes 7 and row 2 becomes 2 << 3 = 16, giving index 23.
        _mm256_store_si256(reinterpret_cast<V*>(idx[0]), _mm256_add_epi32(_mm256_sll_epi32(_mm256_and_si256(yi, hMask), twShift),
                                                                          _mm256_and_si256(xi, wMask)));
        Gather(tpx, idx[0], texLo, texHi);
    } else {
        const __m256 lim = _mm256_set1_ps(1.0e9f), nlim = _mm256_set1_ps(-1.0e9f), k128 = _mm256_set1_ps(128.0f);
        const V one = _mm256_set1_epi32(1), m255 = _mm256_set1_epi32(255);
        // Positions are in 1/256 texel, less half a texel (128) so that blending runs between
        // texel centres. At 3.25 texels this is 832 - 128 = 704: column 2, with a fraction of 192
        // towards column 3.
        const V iu = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(ss, scaleU), k128), nlim), lim));
        const V iv = Floor8(_mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(tt, scaleV), k128), nlim), lim));
        // The arithmetic shift rounds down for negatives too: -128 gives column -1 with fraction
        // 128, which the mask turns into the last column blended half and half with column 0.
        const V ux = _mm256_srai_epi32(iu, 8), y0 = _mm256_srai_epi32(iv, 8);
        const V xa = _mm256_and_si256(ux, wMask), xb = _mm256_and_si256(_mm256_add_epi32(ux, one), wMask);
        // The row numbers are already multiplied by the width here, so adding a column gives a
        // texel index.
        const V ya = _mm256_sll_epi32(_mm256_and_si256(y0, hMask), twShift);
        const V yb = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), hMask), twShift);
        V fuLo, fuHi, fvLo, fvHi;
        // The low eight bits are the blend fractions, laid out to match the lo/hi texel pairs.
        Spread(_mm256_and_si256(iu, m255), fuLo, fuHi);
        Spread(_mm256_and_si256(iv, m255), fvLo, fvHi);
        _mm256_store_si256(reinterpret_cast<V*>(idx[0]), _mm256_add_epi32(ya, xa));
        _mm256_store_si256(reinterpret_cast<V*>(idx[2]), _mm256_add_epi32(yb, xa));
        V c00l, c00h, c10l, c10h, c01l, c01h, c11l, c11h;
        // One pair of rows for all eight and columns within eight of the
        // first, none the last (a magnified texture, as near walls and
        // ground have): each row's texels from two loads, picked by permutes.
        const V ones = _mm256_set1_epi32(-1);
        const int xa0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(xa));
        // Column distance from the first pixel. The test below compares it unsigned, so a column
        // left of the first wraps to a huge number and fails along with those more than 7 to the
        // right.
        const V jf = _mm256_sub_epi32(xa, _mm256_broadcastd_epi32(_mm256_castsi256_si128(xa)));
        // The load at pA + 1 reads up to column xa0 + 8, which must still be in the row: with a
        // width of 16 (mask 15), xa0 may be at most 7. That also rules out a wrapped right
        // neighbour. Comparing ya alone is enough, because equal wrapped rows have equal next
        // rows.
        if (xa0 + 8 <= _mm_cvtsi128_si32(_mm256_castsi256_si128(wMask)) &&
            _mm256_testc_si256(_mm256_cmpeq_epi32(ya, _mm256_broadcastd_epi32(_mm256_castsi256_si128(ya))), ones) &&
            _mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(jf, _mm256_set1_epi32(7)), jf), ones)) {
            // Every pixel shares its row with pixel 0, so lane 0's offset serves for all eight.
            const uint32_t* pA = tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(ya))) + xa0;
            const uint32_t* pB = tpx + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(yb))) + xa0;
            auto pick = [&](const uint32_t* p) {
                // This permute crosses the 128-bit halves, so the texels come out in pixel order,
                // as WidenTexels expects. Columns 4 4 4 5 5 5 6 6 give picks 0 0 0 1 1 1 2 2.
                return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(p)), jf);
            };
            WidenTexels(pick(pA), c00l, c00h);
            // Moving the window one texel along lets the same picks fetch each pixel's right
            // neighbour.
            WidenTexels(pick(pA + 1), c10l, c10h);
            WidenTexels(pick(pB), c01l, c01h);
            WidenTexels(pick(pB + 1), c11l, c11h);
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xa, wMask)) == 0) {
            // No pixel on the last column: each row's two texels are neighbours in memory.
            GatherPairs(tpx, idx[0], c00l, c10l, c00h, c10h);
            GatherPairs(tpx, idx[2], c01l, c11l, c01h, c11h);
        } else {
            // Some pixel is on the last column, where the right neighbour wraps to column 0 of the
            // same row and is not next in memory, so all four corners need their own index.
            _mm256_store_si256(reinterpret_cast<V*>(idx[1]), _mm256_add_epi32(ya, xb));
            _mm256_store_si256(reinterpret_cast<V*>(idx[3]), _mm256_add_epi32(yb, xb));
            Gather(tpx, idx[0], c00l, c00h);
            Gather(tpx, idx[1], c10l, c10h);
            Gather(tpx, idx[2], c01l, c01h);
            Gather(tpx, idx[3], c11l, c11h);
        }
        // Blends across within each row first, then down between the rows. The steps are in
        // integers, so another order could change the low bits.
        texLo = Lerp16(Lerp16(c00l, c10l, fuLo), Lerp16(c01l, c11l, fuLo), fvLo);
        texHi = Lerp16(Lerp16(c00h, c10h, fuHi), Lerp16(c01h, c11h, fuHi), fvHi);
    }
}

// A 128-bit pattern in both halves.
inline V Both(__m128i v) { return _mm256_broadcastsi128_si256(v); }

// What the loop works out once per draw and once per triangle, kept in
// the filler's scratch between spans (most spans are a few pixels long:
// set up per span, these cost as much as the pixels).
struct ChainDraw8 {
    __m256 ftw, fth, scaleU, scaleV, fogA, fogB;
    // wMask and hMask are the width and height less one: wrap masks for the repeat-wrapped forms,
    // last-texel limits for the clamped one.
    V wMask, hMask, fogColor, konst, alphaOne, dstAlphaOne;
    // twShift turns a row into an offset for power-of-two widths; tw4 is the width itself, for
    // clamped textures of any size.
    __m128i twShift, tw4;
    const uint32_t* tpx;
    // Positions in the span's values and the triangle's planes: nv is the one w is divided from,
    // sOff and the next are the texture coordinates, co starts the four colour components, and
    // fogOff is negative without fog.
    int nv, sOff, co, fogOff;
    bool fog, fogLinear, konstWhite, linear, clamped, zOn, zUpdate, vecWrite, blend, add;
    // The triangle's steps per pixel across.
    __m256 dr[4], dS, dT, diw, dF;
    __m256d dz;
};
// The struct is laid straight over the scratch bytes, so a field added above must still fit, and
// the alignment must hold for aligned 256-bit access.
static_assert(sizeof(ChainDraw8) <= sizeof(SpanScratch::bytes) && alignof(ChainDraw8) <= alignof(SpanScratch),
              "the loop's constants fit the scratch");

template <int kTex>
void ChainDrawSetUp(const DrawState& d, ChainDraw8& k) {
    // The constant comes from the first stage and the texture from the last; in a one-stage draw
    // these are the same stage.
    const CompiledStage& s0 = d.stage[0];
    const TexUnit& tu = d.unit[d.stage[d.numStages - 1].texUnit];
    const DecodedTex& tx = *tu.tex;
    // ChainTriSetUp finds its planes through these positions, so this function has to run before
    // it.
    k.nv = d.numVary, k.sOff = tu.sOff, k.co = d.colOff, k.fogOff = d.fogOff;
    k.fog = d.fogOff >= 0, k.fogLinear = (d.fogType & 7) == 2;
    k.fogA = _mm256_set1_ps(d.fogA), k.fogB = _mm256_set1_ps(d.fogB);
    k.fogColor = Both(_mm_set_epi16(0, int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0]), 0,
                                    int16_t(d.fogColor[2]), int16_t(d.fogColor[1]), int16_t(d.fogColor[0])));
    // Constants are clamped to 0..255 before they go into lanes. The 255 in the alpha lanes never
    // shows, as the loop puts the rasterized alpha back.
    k.konst = Both(_mm_set_epi16(255, int16_t(Clamp8(s0.kc[2])), int16_t(Clamp8(s0.kc[1])), int16_t(Clamp8(s0.kc[0])),
                                 255, int16_t(Clamp8(s0.kc[2])), int16_t(Clamp8(s0.kc[1])),
                                 int16_t(Clamp8(s0.kc[0]))));
    // With one stage the register is the colour itself, so the constant must be left out whatever
    // kc holds.
    k.konstWhite =
        d.chainOneStage || (Clamp8(s0.kc[0]) == 255 && Clamp8(s0.kc[1]) == 255 && Clamp8(s0.kc[2]) == 255);
    const uint32_t tw = tx.width[0], th = tx.height[0];
    k.tpx = tx.level[0];
    k.ftw = _mm256_set1_ps(static_cast<float>(tw)), k.fth = _mm256_set1_ps(static_cast<float>(th));
    k.scaleU = _mm256_set1_ps(static_cast<float>(tw) * 256.0f);
    k.scaleV = _mm256_set1_ps(static_cast<float>(th) * 256.0f);
    k.wMask = _mm256_set1_epi32(static_cast<int>(tw - 1)), k.hMask = _mm256_set1_epi32(static_cast<int>(th - 1));
    // The trailing zero count is the log2 of the width only for a power of two (64 gives 6), which
    // a non-zero kTex guarantees.
    k.twShift = _mm_cvtsi32_si128(kTex ? __builtin_ctz(tw) : 0);
    k.tw4 = _mm_set1_epi32(static_cast<int>(tw));
    k.linear = tu.magFilter == GX_LINEAR || tu.magFilter == GX_LIN_MIP_NEAR || tu.magFilter == GX_LIN_MIP_LIN;
    // A clamped texture of any size (the general form's other textures
    // are sampled a pixel at a time).
    k.clamped = kTex == 0 && tu.wrapS == GX_CLAMP && tu.wrapT == GX_CLAMP;
    k.zOn = d.zEnable, k.zUpdate = d.zUpdate;
    // One plus one is a saturating add of every byte (the alpha too), the
    // general blend's bits exactly.
    k.add = d.fastBlend == 2 && d.fastAdd;
    // A fastBlend of 2 without fastAdd has no vector form here and goes through WritePixel one
    // pixel at a time.
    k.vecWrite = d.fastSimpleWrite && (d.fastBlend != 2 || k.add);
    k.blend = d.fastBlend == 1;
    // Without alpha in the target, stored alpha is forced to 255, and the old pixel's alpha is
    // also read as 255 when blending. With alpha both patterns are zero and the ors change
    // nothing.
    k.alphaOne = d.hasAlpha ? _mm256_setzero_si256() : _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    k.dstAlphaOne = d.hasAlpha ? _mm256_setzero_si256() : Both(_mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
}

void ChainTriSetUp(const Tri& t, ChainDraw8& k) {
    k.diw = _mm256_set1_ps(t.pl[k.nv].dx);
    for (int q = 0; q < 4; ++q) k.dr[q] = _mm256_set1_ps(t.pl[k.co + q].dx);
    k.dS = _mm256_set1_ps(t.pl[k.sOff].dx), k.dT = _mm256_set1_ps(t.pl[k.sOff + 1].dx);
    // Without fog fogOff is negative and must not be used as an index.
    k.dF = _mm256_set1_ps(k.fog ? t.pl[k.fogOff].dx : 0.0f);
    k.dz = _mm256_set1_pd(t.dzdx);
}

template <bool kPersp, int kTex>
void ChainSpan8(const DrawState& d, Span& s) {
    // The scratch outlives the span: setup is redone only when the draw or the triangle differs
    // from the one it was last filled for.
    SpanScratch& sc = *s.scratch;
    ChainDraw8& k = *reinterpret_cast<ChainDraw8*>(sc.bytes);
    // A draw is known by its address, so its contents must stay the same while the scratch refers
    // to it.
    if (sc.draw != &d) {
        ChainDrawSetUp<kTex>(d, k);
        sc.draw = &d;
        // Forgetting the triangle makes the next test reload its steps, since a new draw may place
        // its values elsewhere in the planes.
        sc.tri = nullptr;
    }
    if (sc.tri != s.tri) {
        ChainTriSetUp(*s.tri, k);
        sc.tri = s.tri;
    }
    const int nv = k.nv, sOff = k.sOff, co = k.co;
    const __m256 lane = _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f);
    const __m256 iw = _mm256_set1_ps(s.vary[nv]);
    const __m256& diw = k.diw;
    __m256 r[4];
    for (int q = 0; q < 4; ++q) r[q] = _mm256_set1_ps(s.vary[co + q]);
    const __m256* const dr = k.dr;
    const __m256 S = _mm256_set1_ps(s.vary[sOff]);
    const __m256& dS = k.dS;
    const __m256 T = _mm256_set1_ps(s.vary[sOff + 1]);
    const __m256& dT = k.dT;
    const bool fog = k.fog, fogLinear = k.fogLinear;
    const __m256 F = _mm256_set1_ps(fog ? s.vary[k.fogOff] : 0.0f);
    const __m256& dF = k.dF;
    const __m256 &fogA = k.fogA, &fogB = k.fogB;
    const V &fogColor = k.fogColor, &konst = k.konst;
    // All ones in the alpha lane of each pixel, zero in the three colour lanes.
    const V alphaLanes = Both(_mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0));
    const bool konstWhite = k.konstWhite;
    const __m256 &ftw = k.ftw, &fth = k.fth, &scaleU = k.scaleU, &scaleV = k.scaleV;
    const V &wMask = k.wMask, &hMask = k.hMask;
    const __m128i& twShift = k.twShift;
    const bool linear = k.linear, clamped = k.clamped;
    const bool zOn = k.zOn, zUpdate = k.zUpdate;
    const __m256d zs = _mm256_set1_pd(s.z);
    const __m256d& dz = k.dz;
    const bool vecWrite = k.vecWrite, blend = k.blend, add = k.add;
    const V &alphaOne = k.alphaOne, &dstAlphaOne = k.dstAlphaOne;
    const uint32_t* const tpx = k.tpx;
    const V laneI = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int x0 = s.x0, x1 = s.x1;
    uint32_t* const colorRow = s.color;
    uint32_t* const depthRow = s.depth;

    // Each group's pixel offsets from the span's start, stepped by eight:
    // whole numbers, exact in either width.
    __m256 fk = lane;
    // Depth is stepped in doubles, so it keeps its own copy of the offsets, four to a register.
    __m256d k03 = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    // The offsets advance in the loop header, so the two continue statements below cannot leave
    // them behind x.
    for (int x = x0; x <= x1; x += 8, fk = _mm256_add_ps(fk, _mm256_set1_ps(8.0f)),
             k03 = _mm256_add_pd(k03, _mm256_set1_pd(8.0))) {
        // A span from 10 to 20 runs as a group at 10 with 8 valid pixels and one at 18 with 3.
        const int valid = x1 - x + 1 < 8 ? x1 - x + 1 : 8;
        // Whole groups inside the row are read and written back whole; at
        // the row's end the next row may be another thread's.
        const bool wide = x + 7 < kEfbWidth;
        const V inSpan = _mm256_cmpgt_epi32(_mm256_set1_epi32(valid), laneI);
        // With the depth test off, being inside the span is the only condition left.
        V pass = inSpan, z = _mm256_setzero_si256(), zOld = _mm256_setzero_si256();
        if (zOn) {
            const __m256d k47 = _mm256_add_pd(k03, _mm256_set1_pd(4.0));
            // The high half is the first argument, so pixels 4-7 come before 0-3 here.
            z = _mm256_set_m128i(DepthValueW(_mm256_add_pd(zs, _mm256_mul_pd(dz, k47))),
                                 DepthValueW(_mm256_add_pd(zs, _mm256_mul_pd(dz, k03))));
            if (wide) {
                zOld = _mm256_loadu_si256(reinterpret_cast<const V*>(depthRow + x));
            } else {
                alignas(32) uint32_t zo[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                // Only the span's own pixels are read. The zeros left in the other lanes may pass
                // the compare, but pass already excludes those lanes.
                for (int j = 0; j < valid; ++j) zo[j] = depthRow[x + j];
                zOld = _mm256_load_si256(reinterpret_cast<const V*>(zo));
            }
            pass = _mm256_and_si256(pass, DepthPassW(d.zFunc, z, zOld));
            if (_mm256_movemask_epi8(pass) == 0) continue;  // hidden: nothing to shade
        }
        __m256 w = _mm256_set1_ps(1.0f);
        // One division per group of eight serves every interpolated value; without perspective w
        // stays 1 and is not applied.
        if (kPersp) w = _mm256_div_ps(w, _mm256_add_ps(iw, _mm256_mul_ps(diw, fk)));
        auto at = [&](__m256 v0, __m256 dv) {
            // Each value is worked out from the span's start rather than added up from group to
            // group, so rounding does not build up and the result does not depend on the group
            // size.
            const __m256 v = _mm256_add_ps(v0, _mm256_mul_ps(dv, fk));
            return kPersp ? _mm256_mul_ps(v, w) : v;
        };
        auto ras = [&](int q) { return ToByte8(_mm256_add_ps(at(r[q], dr[q]), _mm256_set1_ps(0.5f))); };
        V rasLo, rasHi;
        Interleave(ras(0), ras(1), ras(2), ras(3), rasLo, rasHi);
        V regLo = rasLo, regHi = rasHi;
        if (!konstWhite) {
            // The two operand orders are kept apart because they are not taken to give the same
            // bits.
            if (d.chainRasIsB)
                regLo = Modulate16(rasLo, konst), regHi = Modulate16(rasHi, konst);
            else
                regLo = Modulate16(konst, rasLo), regHi = Modulate16(konst, rasHi);
            // The first stage passes the rasterized alpha through, so the constant's product is
            // kept for the colour lanes only.
            regLo = SelectW(alphaLanes, rasLo, regLo), regHi = SelectW(alphaLanes, rasHi, regHi);
        }
        const __m256 ss = at(S, dS), tt = at(T, dT);
        V texLo, texHi;
        if constexpr (kTex != 0) {
            SampleTexW<kTex>(tpx, ftw, fth, scaleU, scaleV, wMask, hMask, twShift, ss, tt, texLo, texHi);
        } else if (clamped) {
            // Each half as the four-pixel group it is laid out as.
            const __m128 ftw4 = _mm256_castps256_ps128(ftw), fth4 = _mm256_castps256_ps128(fth);
            const __m128 scaleU4 = _mm256_castps256_ps128(scaleU), scaleV4 = _mm256_castps256_ps128(scaleV);
            // All lanes of these constants are equal, so the low half is the four-pixel version of
            // each.
            const __m128i wMax4 = _mm256_castsi256_si128(wMask), hMax4 = _mm256_castsi256_si128(hMask);
            const __m128i& tw4 = k.tw4;
            __m128i lo0, hi0, lo1, hi1;
            const __m128 s0 = _mm256_castps256_ps128(ss), s1 = _mm256_extractf128_ps(ss, 1);
            const __m128 t0 = _mm256_castps256_ps128(tt), t1 = _mm256_extractf128_ps(tt, 1);
            if (linear) {
                SampleClamp4<2>(tpx, ftw4, fth4, scaleU4, scaleV4, wMax4, hMax4, tw4, s0, t0, lo0, hi0);
                SampleClamp4<2>(tpx, ftw4, fth4, scaleU4, scaleV4, wMax4, hMax4, tw4, s1, t1, lo1, hi1);
            } else {
                SampleClamp4<1>(tpx, ftw4, fth4, scaleU4, scaleV4, wMax4, hMax4, tw4, s0, t0, lo0, hi0);
                SampleClamp4<1>(tpx, ftw4, fth4, scaleU4, scaleV4, wMax4, hMax4, tw4, s1, t1, lo1, hi1);
            }
            // The lo parts of both groups form texLo (pixels 0, 1 and 4, 5) and the hi parts
            // texHi, the order WidenTexels gives.
            texLo = _mm256_set_m128i(lo1, lo0), texHi = _mm256_set_m128i(hi1, hi0);
        } else {
            alignas(32) float sv[8], tv[8];
            _mm256_store_ps(sv, ss), _mm256_store_ps(tv, tt);
            alignas(32) uint32_t tex[8];
            const TexUnit& tu = d.unit[d.stage[d.numStages - 1].texUnit];
            // All eight lanes are sampled, even those past the span or hidden; pass discards them
            // at the write.
            for (int j = 0; j < 8; ++j) tex[j] = SampleLevel(*tu.tex, 0, sv[j], tv[j], linear, tu.wrapS, tu.wrapT);
            WidenTexels(_mm256_load_si256(reinterpret_cast<const V*>(tex)), texLo, texHi);
        }
        V cLo, cHi;
        if (d.chainTexIsB)
            cLo = Modulate16(texLo, regLo), cHi = Modulate16(texHi, regHi);
        else
            cLo = Modulate16(regLo, texLo), cHi = Modulate16(regHi, texHi);
        // 0 takes the register's alpha, 1 the texture's. For 2, the product, the modulate above
        // has already multiplied the alpha lanes, so only an operand order different from the
        // colour's needs a second one.
        if (d.chainAlpha == 0) {
            cLo = SelectW(alphaLanes, regLo, cLo), cHi = SelectW(alphaLanes, regHi, cHi);
        } else if (d.chainAlpha == 1) {
            cLo = SelectW(alphaLanes, texLo, cLo), cHi = SelectW(alphaLanes, texHi, cHi);
        } else if (d.chainAlphaTexIsB != d.chainTexIsB) {
            const V aLo = d.chainAlphaTexIsB ? Modulate16(texLo, regLo) : Modulate16(regLo, texLo);
            const V aHi = d.chainAlphaTexIsB ? Modulate16(texHi, regHi) : Modulate16(regHi, texHi);
            cLo = SelectW(alphaLanes, aLo, cLo), cHi = SelectW(alphaLanes, aHi, cHi);
        }
        if (fog) {
            const __m256 fz = at(F, dF);
            V f;
            if (fogLinear) {
                // A factor of 0.25 becomes a weight of 64 out of 256, and the clamp makes 256,
                // full fog colour, the largest.
                __m256 zz = _mm256_add_ps(_mm256_mul_ps(fz, fogA), fogB);
                zz = _mm256_min_ps(_mm256_max_ps(zz, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
                f = _mm256_cvttps_epi32(_mm256_mul_ps(zz, _mm256_set1_ps(256.0f)));
            } else {
                alignas(32) float fv[8];
                alignas(32) int32_t fi[8];
                _mm256_store_ps(fv, fz);
                for (int j = 0; j < 8; ++j) fi[j] = static_cast<int>(FogFactor(d, fv[j]) * 256.0f);
                f = _mm256_load_si256(reinterpret_cast<const V*>(fi));
            }
            V fLo, fHi;
            Spread(f, fLo, fHi);
            // A zero weight in the alpha lanes leaves alpha unfogged.
            fLo = _mm256_andnot_si256(alphaLanes, fLo), fHi = _mm256_andnot_si256(alphaLanes, fHi);
            cLo = Lerp16(cLo, fogColor, fLo), cHi = Lerp16(cHi, fogColor, fHi);
        }
        uint32_t* row = colorRow + x;
        if (vecWrite && wide) {
            const V old = _mm256_loadu_si256(reinterpret_cast<const V*>(row));
            V out;
            if (add) {
                // Sums stop at 255 instead of wrapping: 200 + 100 stores 255.
                out = _mm256_adds_epu8(_mm256_packus_epi16(cLo, cHi), old);
            } else if (blend && !Opaque8(cLo, cHi)) {
                const V dLo = _mm256_or_si256(_mm256_unpacklo_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
                const V dHi = _mm256_or_si256(_mm256_unpackhi_epi8(old, _mm256_setzero_si256()), dstAlphaOne);
                out = _mm256_packus_epi16(BlendW(cLo, dLo), BlendW(cHi, dHi));
            } else {
                // The pack works per half, joining 0, 1 with 2, 3 and 4, 5 with 6, 7, which
                // restores pixel order.
                out = _mm256_packus_epi16(cLo, cHi);
            }
            out = _mm256_or_si256(out, alphaOne);
            // Lanes that failed get their old depth back, just as the colour write below returns
            // the old colour. Depth is left alone when updates are off.
            if (zOn && zUpdate) _mm256_storeu_si256(reinterpret_cast<V*>(depthRow + x), SelectW(pass, z, zOld));
            _mm256_storeu_si256(reinterpret_cast<V*>(row), SelectW(pass, out, old));
            continue;
        }
        // Pixels 0-3 and 4-7 in order, four 16-bit lanes each.
        alignas(32) uint16_t cw[32];
        alignas(32) uint32_t pw[8], zw[8];
        // Selector 0x20 joins the two low halves (pixels 0, 1 and 2, 3) and 0x31 the two high
        // ones, so pixel j starts at cw[4 * j]; pixel 5 is at cw[20].
        _mm256_store_si256(reinterpret_cast<V*>(cw), _mm256_permute2x128_si256(cLo, cHi, 0x20));
        _mm256_store_si256(reinterpret_cast<V*>(cw + 16), _mm256_permute2x128_si256(cLo, cHi, 0x31));
        _mm256_store_si256(reinterpret_cast<V*>(pw), pass);
        _mm256_store_si256(reinterpret_cast<V*>(zw), z);
        // Groups at the row's end and writes with no vector form end up here; stopping at valid
        // keeps them from touching pixels past the span.
        for (int j = 0; j < valid; ++j) {
            if (!pw[j]) continue;
            if (zOn && zUpdate) depthRow[x + j] = zw[j];
            const int c[4] = {cw[4 * j], cw[4 * j + 1], cw[4 * j + 2], cw[4 * j + 3]};
            WritePixel(d, row[j], c);
        }
    }
}

}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// Compiled for the baseline processor: the check comes before any 256-bit
// instruction runs.
SpanFn PickChainSpan8(bool persp, int tex) {
#ifdef GX_CHAIN_WIDE
    // A null answer makes PickTex fall back to the four-pixel loop.
    if (!WideVectorsOn()) return nullptr;
    if (persp) return tex == 2 ? ChainSpan8<true, 2> : tex == 1 ? ChainSpan8<true, 1> : ChainSpan8<true, 0>;
    return tex == 2 ? ChainSpan8<false, 2> : tex == 1 ? ChainSpan8<false, 1> : ChainSpan8<false, 0>;
#else
    (void)persp, (void)tex;
    return nullptr;
#endif
}

}  // namespace gx

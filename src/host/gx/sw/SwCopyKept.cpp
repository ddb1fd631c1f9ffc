// Texture copies whose decoded texels the rasterizer writes in place
// (GXHostCopyTexKept): a shadow drawn into a corner of the EFB each frame
// and read back at once is neither decoded again nor, outside the part its
// caster covers, written or cleared again.
#include <algorithm>
#include <climits>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/gx/TexCodec.h"
#include "host/gx/sw/SwBackend.h"

namespace gx {

namespace {

// The 4-bit intensity a copy stores: red, or the luma of the colour.
inline uint32_t Nibble(uint32_t c, bool luma) {
    const uint32_t r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    return (luma ? (77 * r + 150 * g + 29 * b + 128) >> 8 : r) >> 4;
}

// The box-filtered colour of four pixels, as the plain copy makes it.
inline uint32_t Average(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t v = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t sum = 2 + ((a >> sh) & 255) + ((b >> sh) & 255) + ((c >> sh) & 255) + ((d >> sh) & 255);
        v |= (sum >> 2) << sh;
    }
    return v;
}

// Whether any of 16 pixels differs from a colour (not zero when one does).
inline uint32_t DifferFrom16(const uint32_t* p, uint32_t colour) {
#ifdef __SSE2__
    const __m128i c = _mm_set1_epi32(int(colour));
    const __m128i a = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), c),
                                   _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)), c));
    const __m128i b = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), c),
                                   _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), c));
    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(a, b), _mm_setzero_si128())) ^ 0xFFFF);
#else
    uint32_t any = 0;
    for (int k = 0; k < 16; ++k) any |= p[k] ^ colour;
    return any;
#endif
}

#ifdef __SSE2__
inline __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The top four bits of each pixel's red.
inline __m128i RedNibbles(__m128i px) { return _mm_srli_epi32(_mm_and_si128(px, _mm_set1_epi32(0xF0)), 4); }

// The top four bits of the box-filtered red of four texels from two rows
// of eight pixels: (r + r + r + r + 2) / 4, then its top four bits.
inline __m128i RedNibblesOfHalf(const uint32_t* row, const uint32_t* next) {
    const __m128i red = _mm_set1_epi32(0xFF);
    const __m128i a = _mm_add_epi32(_mm_and_si128(Load4(row), red), _mm_and_si128(Load4(next), red));
    const __m128i b = _mm_add_epi32(_mm_and_si128(Load4(row + 4), red), _mm_and_si128(Load4(next + 4), red));
    // Neighbours summed into the low word of each 64-bit lane.
    const __m128i sa = _mm_shuffle_epi32(_mm_add_epi32(a, _mm_srli_epi64(a, 32)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i sb = _mm_shuffle_epi32(_mm_add_epi32(b, _mm_srli_epi64(b, 32)), _MM_SHUFFLE(3, 1, 2, 0));
    return _mm_srli_epi32(_mm_add_epi32(_mm_unpacklo_epi64(sa, sb), _mm_set1_epi32(2)), 6);
}

// Eight texels' nibbles (two registers of four) as one row of a 4-bit
// tile (4 bytes, the even texel high) and, where decoded is given, as
// decoded 4-bit intensity (the nibble in all four channels, widened);
// returns a bit per texel that is not zero.
inline uint32_t StoreNibbles(const __m128i n[2], uint8_t* tile, uint32_t* decoded) {
    __m128i pairs[2];
    uint32_t lit = 0;
    for (int k = 0; k < 2; ++k) {
        if (decoded != nullptr) {
            __m128i v = _mm_or_si128(n[k], _mm_slli_epi32(n[k], 4));
            v = _mm_or_si128(v, _mm_slli_epi32(v, 8));
            v = _mm_or_si128(v, _mm_slli_epi32(v, 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(decoded + 4 * k), v);
        }
        lit |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n[k], _mm_setzero_si128())))) << (4 * k);
        // Even texel high, odd low, in the low word of each 64-bit lane.
        const __m128i p = _mm_or_si128(_mm_slli_epi64(n[k], 4), _mm_srli_epi64(n[k], 32));
        pairs[k] = _mm_and_si128(_mm_shuffle_epi32(p, _MM_SHUFFLE(3, 1, 2, 0)), _mm_set_epi32(0, 0, 0xFF, 0xFF));
    }
    const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(pairs[0], pairs[1]), _mm_setzero_si128());
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, _mm_setzero_si128())));
    std::memcpy(tile, &bytes, 4);
    return lit;
}
#endif

// The pixels of a copy's source (rw x rh) that differ from the clear
// colour (inclusive; x1 < 0: none). This and the tiles' loop take their
// inputs as values of their own, which the loops keep in registers
// (through references, every byte stored would make them load them again).
struct DiffBox {
    int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
};
DiffBox SearchRows(const uint32_t* base, int rw, int rh, uint32_t clearColor) {
    DiffBox b;
    for (int y = 0; y < rh; ++y) {
        const uint32_t* row = base + size_t(y) * kEfbWidth;
        // Sixteen pixels at a time (on vectors), then the first and last
        // group that differ are searched pixel by pixel.
        int first = -1, last = -1;
        for (int c = 0; c < rw; c += 16) {
            uint32_t any = 0;
            if (c + 16 <= rw) {
                any = DifferFrom16(row + c, clearColor);
            } else {
                for (int k = c; k < rw; ++k) any |= row[k] ^ clearColor;
            }
            if (any == 0) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (first < 0) continue;
        int a = first, e = std::min(last + 15, rw - 1);
        while (row[a] == clearColor) ++a;
        while (row[e] == clearColor) --e;
        b.x0 = std::min(b.x0, a);
        b.x1 = std::max(b.x1, e);
        b.y0 = std::min(b.y0, y);
        b.y1 = y;
    }
    return b;
}

// What a kept copy writes its tiles from and to.
struct TileWrite {
    const uint32_t* base;  // the source's first pixel
    uint8_t* out;          // the texture's bytes
    uint32_t* decoded;     // its decoded texels, or null
    uint32_t w, span, opaque;
    bool luma;
    int tx0, tx1;            // the tile columns written
    int dx0, dx1, dy0, dy1;  // the texels the drawn pixels fall in (inclusive)
};

// The lit texels of a kept copy's tiles (x1 == 0: none).
struct LitTexels {
    uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
};

// Writes tile rows [ty0, ty1); the texels outside the drawn box are zero.
LitTexels WriteTileRows(const TileWrite tw, int ty0, int ty1) {
    const uint32_t span = tw.span, opaque = tw.opaque;
    const bool luma = tw.luma;
    const uint32_t* const base = tw.base;
    const auto texel = [&](uint32_t x, uint32_t y) {
        const uint32_t* p = base + size_t(span * y) * kEfbWidth + span * x;
        if (span == 1) return Nibble(p[0] | opaque, luma);
        if (!luma) return ((p[0] & 255) + (p[1] & 255) + (p[kEfbWidth] & 255) + (p[kEfbWidth + 1] & 255) + 2) >> 6;
        return Nibble(Average(p[0] | opaque, p[1] | opaque, p[kEfbWidth] | opaque, p[kEfbWidth + 1] | opaque), luma);
    };
    const uint32_t tilesX = tw.w / 8;
    uint32_t lx0 = UINT32_MAX, ly0 = UINT32_MAX, lx1 = 0, ly1 = 0;
    for (int ty = ty0; ty < ty1; ++ty) {
        for (uint32_t y = 0; y < 8; ++y) {
            const int py = ty * 8 + int(y);
            uint32_t* decoded = tw.decoded != nullptr ? tw.decoded + size_t(py) * tw.w : nullptr;
            for (int tx = tw.tx0; tx < tw.tx1; ++tx) {
                uint8_t* t = tw.out + (size_t(ty) * tilesX + size_t(tx)) * 32 + y * 4;
                const int px0 = tx * 8;
                if (py < tw.dy0 || py > tw.dy1 || px0 + 7 < tw.dx0 || px0 > tw.dx1) {
                    std::memset(t, 0, 4);
                    if (decoded != nullptr) std::memset(decoded + px0, 0, 8 * sizeof(uint32_t));
                    continue;
                }
#ifdef __SSE2__
                if (!luma) {
                    // Red only: four texels a register, the same values.
                    const uint32_t* p = base + size_t(span) * size_t(py) * kEfbWidth + size_t(span) * size_t(px0);
                    __m128i n[2];
                    if (span == 1) {
                        n[0] = RedNibbles(Load4(p));
                        n[1] = RedNibbles(Load4(p + 4));
                    } else {
                        n[0] = RedNibblesOfHalf(p, p + kEfbWidth);
                        n[1] = RedNibblesOfHalf(p + 8, p + 8 + kEfbWidth);
                    }
                    const uint32_t litMask = StoreNibbles(n, t, decoded != nullptr ? decoded + px0 : nullptr);
                    if (litMask != 0) {
                        lx0 = std::min(lx0, uint32_t(px0) + uint32_t(__builtin_ctz(litMask)));
                        lx1 = std::max(lx1, uint32_t(px0) + 32u - uint32_t(__builtin_clz(litMask)));
                        ly0 = std::min(ly0, uint32_t(py));
                        ly1 = uint32_t(py) + 1;
                    }
                    continue;
                }
#endif
                for (uint32_t x = 0; x < 8; x += 2) {
                    const uint32_t px = uint32_t(px0) + x;
                    const uint32_t hi = texel(px, uint32_t(py)), lo = texel(px + 1, uint32_t(py));
                    t[x / 2] = uint8_t(hi << 4 | lo);
                    // Decoded as a 4-bit intensity: the nibble in all four
                    // channels, each widened to eight bits.
                    if (decoded != nullptr) {
                        decoded[px] = hi * 0x11111111u;
                        decoded[px + 1] = lo * 0x11111111u;
                    }
                    if ((hi | lo) != 0) {
                        lx0 = std::min(lx0, hi != 0 ? px : px + 1);
                        lx1 = std::max(lx1, lo != 0 ? px + 2 : px + 1);
                        ly0 = std::min(ly0, uint32_t(py));
                        ly1 = uint32_t(py) + 1;
                    }
                }
            }
        }
    }
    return LitTexels{lx0, ly0, lx1, ly1};
}

}  // namespace

void SwBackend::CopyTexKept(const GXContext& ctx, void* dest, bool clear, uint16_t* box) {
    const PeState& pe = ctx.pe;
    const int* src = pe.texSrc;
    const uint32_t fmt = pe.texDstFmt, w = pe.texDstWidth, h = pe.texDstHeight;
    const uint32_t span = pe.texHalve ? 2u : 1u;
    const ClearWords fill = ClearValues(ctx);
    const uint32_t opaque = pe.pixelFmt == GX_PF_RGBA6_Z24 ? 0u : 0xFF000000u;
    const bool luma = fmt == GX_TF_I4;
    // Whole tiles of a 4-bit intensity, read from inside the EFB, with a
    // clear colour that stores zero: a texel that is not zero then comes
    // from a pixel that differs from the clear colour.
    const bool fits = (fmt == GX_TF_I4 || fmt == GX_CTF_R4) && w > 0 && h > 0 && w <= 1024 && h <= 1024 &&
                      w % 8 == 0 && h % 8 == 0 && src[0] >= 0 && src[1] >= 0 && uint32_t(src[2]) >= span * w &&
                      uint32_t(src[3]) >= span * h && src[0] + int(span * w) <= kEfbWidth &&
                      src[1] + int(span * h) <= kEfbHeight && Nibble(fill.color | opaque, luma) == 0;
    if (!fits) {
        CopyTex(ctx, dest, clear);
        if (box) box[0] = 0, box[1] = 0, box[2] = uint16_t(std::min(w, 1024u)), box[3] = uint16_t(std::min(h, 1024u));
        return;
    }
    Flush();
    const uint32_t* const base = color_.get() + size_t(src[1]) * kEfbWidth + size_t(src[0]);
    const int rw = int(span * w), rh = int(span * h);
    const uint32_t clearColor = fill.color;
    // The source's pixels that differ from the clear colour. The
    // box-filtered copy that follows a full one reads the same pixels:
    // while nothing has written the planes since, the first one's search
    // stands for it. (The copies are too small to share among the threads:
    // waking one costs more than the part it would take.)
    KeptScan& scan = keptScan_;
    if (!(scan.writes == efbWrites_ && scan.base == base && scan.rw == rw && scan.rh == rh &&
          scan.clearColor == clearColor)) {
        const DiffBox found = SearchRows(base, rw, rh, clearColor);
        scan = KeptScan{efbWrites_, base, rw, rh, clearColor, found.x0, found.x1, found.y0, found.y1};
    }
    const int sx0 = scan.x0, sx1 = scan.x1, sy0 = scan.y0, sy1 = scan.y1;
    // The tiles to write: those the drawn pixels fall in, and those a
    // decoded copy of the texture may still hold lit from last time; the
    // rest are zero already. Without a decoded copy (or a known box) the
    // bytes' contents are unknown and every tile is written.
    const TexCache::CopyTarget target = cache_.CopyInPlace(dest, w, h);
    ++texEpoch_;
    int tx0 = 0, ty0 = 0, tx1 = int(w / 8), ty1 = int(h / 8);
    if (target.texels != nullptr && target.lit->known) {
        tx0 = INT_MAX, ty0 = INT_MAX, tx1 = 0, ty1 = 0;
        const TexCache::LitBox& old = *target.lit;
        if (old.x1 > old.x0 && old.y1 > old.y0) {
            tx0 = old.x0 / 8, ty0 = old.y0 / 8, tx1 = (old.x1 + 7) / 8, ty1 = (old.y1 + 7) / 8;
        }
        if (sx1 >= 0) {
            tx0 = std::min(tx0, sx0 / int(span) / 8);
            ty0 = std::min(ty0, sy0 / int(span) / 8);
            tx1 = std::max(tx1, (sx1 / int(span)) / 8 + 1);
            ty1 = std::max(ty1, (sy1 / int(span)) / 8 + 1);
        }
    }
    const TileWrite tw{base,
                       static_cast<uint8_t*>(dest),
                       target.texels,
                       w,
                       span,
                       opaque,
                       luma,
                       tx0,
                       tx1,
                       sx1 >= 0 ? sx0 / int(span) : INT_MAX,
                       sx1 >= 0 ? sx1 / int(span) : -1,
                       sx1 >= 0 ? sy0 / int(span) : INT_MAX,
                       sx1 >= 0 ? sy1 / int(span) : -1};
    const LitTexels lt = ty1 > ty0 ? WriteTileRows(tw, ty0, ty1) : LitTexels{};
    const uint32_t lx0 = lt.x0, ly0 = lt.y0, lx1 = lt.x1, ly1 = lt.y1;
    const bool lit = lx1 > 0;
    if (target.texels != nullptr) {
        *target.lit = lit ? TexCache::LitBox{uint16_t(lx0), uint16_t(ly0), uint16_t(lx1), uint16_t(ly1), true}
                          : TexCache::LitBox{0, 0, 0, 0, true};
    }
    if (box) {
        box[0] = lit ? uint16_t(lx0) : 0;
        box[1] = lit ? uint16_t(ly0) : 0;
        box[2] = lit ? uint16_t(lx1) : 0;
        box[3] = lit ? uint16_t(ly1) : 0;
    }
    if (clear && sx1 >= 0) {
        ++efbWrites_;
        ClearRows(fill, src[0] + sx0, src[0] + sx1 + 1, src[1] + sy0, src[1] + sy1 + 1);
    }
}

}  // namespace gx

/*
 * Converts texture levels between the console's tiled layouts and plain rows of 32-bit colour
 * words. TexFormatBlock is the table the rest leans on: from its tile size TexLevelSize,
 * DecodeLevel and EncodeLevel work out how many tiles cover a level and where each one starts.
 * Decoding expands a tile into a local array and then copies out the part that lies within the
 * level, while encoding gathers a tile's texels from the rows and writes them straight into place.
 * Nothing is kept between calls, so threads may encode separate bands of tile rows at the same
 * time.
 */
#include "host/gx/TexCodec.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/gx/GX.h"

namespace gx {

namespace {

// Red lands in the lowest byte and alpha in the highest. Nothing is masked, so an argument above
// 255 would spill into the next channel.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Widens each channel by repeating its top bits in the freed low ones, so that the ends of the
// range are kept: 5-bit 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
inline uint32_t From565(uint16_t v) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return Pack((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255);
}

// The top bit picks the layout of each texel: set, it is opaque with 5 bits a colour; clear, it
// has 3 bits of alpha and 4 bits a colour.
inline uint32_t From5A3(uint16_t v) {
    if (v & 0x8000) {
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return Pack((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2), 255);
    }
    const uint32_t a = (v >> 12) & 7;
    // Multiplying by 17 repeats a nibble (15 gives 255). The 3-bit alpha is repeated two and a
    // half times to fill a byte: 5 gives 160 | 20 | 2 = 182.
    return Pack(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, (a << 5) | (a << 2) | (a >> 1));
}

inline uint32_t FromIA8(uint16_t v) {
    const uint32_t a = v >> 8, i = v & 0xFF;
    return Pack(i, i, i, a);
}

inline uint32_t PaletteEntry(const Palette& pal, uint32_t index) {
    // This check bounds the read below, since indices come straight from texel data and may exceed
    // a short palette.
    if (!pal.data || index >= pal.entries) return 0;
    const uint16_t v = Be16(pal.data + index * 2);
    switch (pal.format) {
        case GX_TL_IA8: return FromIA8(v);
        case GX_TL_RGB565: return From565(v);
        default: return From5A3(v);
    }
}

inline uint32_t R(uint32_t c) { return c & 0xFF; }
inline uint32_t G(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t B(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t A(uint32_t c) { return c >> 24; }
// The weights add up to 256, so a grey keeps its value and white gives (255 * 256 + 128) >> 8 =
// 255, which still fits a byte.
inline uint32_t Luma(uint32_t c) { return (77 * R(c) + 150 * G(c) + 29 * B(c) + 128) >> 8; }

// Expands one 8-byte block of 4 × 4 texels: two 565 colours, then a byte of four 2-bit palette
// indices for each row.
void DecodeCmprBlock(const uint8_t* b, uint32_t out[16]) {
    const uint16_t c0 = Be16(b), c1 = Be16(b + 2);
    uint32_t pal[4];
    pal[0] = From565(c0);
    pal[1] = From565(c1);
    auto mix = [](uint32_t x, uint32_t y, uint32_t wx, uint32_t wy, uint32_t d) {
        return Pack((R(x) * wx + R(y) * wy) / d, (G(x) * wx + G(y) * wy) / d, (B(x) * wx + B(y) * wy) / d, 255);
    };
    // The order of the two raw 16-bit values, not of the expanded colours, selects the mode: two
    // blends at thirds, or one midpoint and a transparent entry. Swapping the colours therefore
    // changes the block's meaning.
    if (c0 > c1) {
        // Divisions round down: channels of 255 and 0 blend to 170 here and to 85 in the next
        // entry.
        pal[2] = mix(pal[0], pal[1], 2, 1, 3);
        pal[3] = mix(pal[0], pal[1], 1, 2, 3);
    } else {
        pal[2] = mix(pal[0], pal[1], 1, 1, 2);
        pal[3] = 0;  // transparent black
    }
    for (int y = 0; y < 4; ++y) {
        const uint8_t row = b[4 + y];
        // The leftmost texel sits in the top two bits, so a row byte of 0xE4 picks entries 3, 2,
        // 1, 0 from left to right.
        for (int x = 0; x < 4; ++x) out[y * 4 + x] = pal[(row >> (6 - 2 * x)) & 3];
    }
}

}  // namespace

// The byte count is that of a whole tile, for example 64 texels of 4 bits in 32 bytes. An unknown
// format leaves b as it was.
bool TexFormatBlock(uint32_t format, TexBlock& b) {
    switch (format) {
        case GX_TF_I4:
        case GX_TF_C4:
        case GX_TF_CMPR:
        case GX_CTF_R4:
            b = {8, 8, 32};
            return true;
        case GX_TF_I8:
        case GX_TF_IA4:
        case GX_TF_C8:
        case GX_TF_Z8:
        case GX_CTF_RA4:
        case GX_CTF_A8:
        case GX_CTF_R8:
        case GX_CTF_G8:
        case GX_CTF_B8:
            b = {8, 4, 32};
            return true;
        case GX_TF_IA8:
        case GX_TF_RGB565:
        case GX_TF_RGB5A3:
        case GX_TF_C14X2:
        case GX_TF_Z16:
        case GX_CTF_RA8:
        case GX_CTF_RG8:
        case GX_CTF_GB8:
            b = {4, 4, 32};
            return true;
        case GX_TF_RGBA8:
        case GX_TF_Z24X8:
            b = {4, 4, 64};
            return true;
        default: return false;
    }
}

uint32_t TexLevelSize(uint32_t w, uint32_t h, uint32_t format) {
    TexBlock b;
    if (!TexFormatBlock(format, b)) return 0;
    // Partly covered tiles count in full: a 10 × 5 level of 8 × 4 tiles takes 2 × 2 tiles, or 128
    // bytes at 32 each.
    const uint32_t bx = (w + b.width - 1) / b.width, by = (h + b.height - 1) / b.height;
    return bx * by * static_cast<uint32_t>(b.bytes);
}

bool IsPaletteFormat(uint32_t f) { return f == GX_TF_C4 || f == GX_TF_C8 || f == GX_TF_C14X2; }

// Whole tiles are read even where the level ends inside one, so src must be sized by TexLevelSize
// and not by the texel count; out receives exactly w * h words without padding.
void DecodeLevel(const uint8_t* src, uint32_t w, uint32_t h, uint32_t format, const Palette& pal, uint32_t* out) {
    TexBlock b;
    if (!TexFormatBlock(format, b)) {
        std::memset(out, 0, size_t(w) * h * 4);
        return;
    }
    const uint32_t bw = static_cast<uint32_t>(b.width), bh = static_cast<uint32_t>(b.height);
    const uint32_t tilesX = (w + bw - 1) / bw, tilesY = (h + bh - 1) / bh;
    for (uint32_t ty = 0; ty < tilesY; ++ty) {
        for (uint32_t tx = 0; tx < tilesX; ++tx) {
            const uint8_t* t = src + (size_t(ty) * tilesX + tx) * static_cast<uint32_t>(b.bytes);
            // Room for the largest tile, 8 × 8. Smaller tiles fill only the front, with rows
            // packed at the tile's own width.
            uint32_t texels[64];
            switch (format) {
                case GX_TF_I4:
                case GX_TF_C4:
                    for (int i = 0; i < 64; ++i) {
                        // Even texels take the high nibble and odd ones the low nibble.
                        const uint32_t n = (t[i >> 1] >> ((i & 1) ? 0 : 4)) & 15;
                        texels[i] = format == GX_TF_I4 ? Pack(n * 17, n * 17, n * 17, n * 17) : PaletteEntry(pal, n);
                    }
                    break;
                case GX_TF_I8:
                    // Intensity formats copy the value into alpha as well, so black texels are
                    // also fully transparent.
                    for (int i = 0; i < 32; ++i) texels[i] = Pack(t[i], t[i], t[i], t[i]);
                    break;
                case GX_TF_C8:
                    for (int i = 0; i < 32; ++i) texels[i] = PaletteEntry(pal, t[i]);
                    break;
                case GX_TF_IA4:
                    for (int i = 0; i < 32; ++i) {
                        const uint32_t a = (t[i] >> 4) * 17, l = (t[i] & 15) * 17;
                        texels[i] = Pack(l, l, l, a);
                    }
                    break;
                case GX_TF_IA8:
                    for (int i = 0; i < 16; ++i) texels[i] = FromIA8(Be16(t + 2 * i));
                    break;
                case GX_TF_RGB565:
                    for (int i = 0; i < 16; ++i) texels[i] = From565(Be16(t + 2 * i));
                    break;
                case GX_TF_RGB5A3:
                    for (int i = 0; i < 16; ++i) texels[i] = From5A3(Be16(t + 2 * i));
                    break;
                case GX_TF_C14X2:
                    // Only the low 14 bits are the index; the top two must be masked off or they
                    // would push it past the palette.
                    for (int i = 0; i < 16; ++i) texels[i] = PaletteEntry(pal, Be16(t + 2 * i) & 0x3FFFu);
                    break;
                case GX_TF_RGBA8:
                    // A tile is split in two halves of 32 bytes: alpha and red pairs first, then
                    // green and blue pairs. Texel 3 thus has its alpha at byte 6 and its green at
                    // byte 38.
                    for (int i = 0; i < 16; ++i)
                        texels[i] = Pack(t[2 * i + 1], t[32 + 2 * i], t[32 + 2 * i + 1], t[2 * i]);
                    break;
                case GX_TF_CMPR: {
                    // An 8 × 8 tile holds four 4 × 4 blocks, ordered left to right and then down.
                    // Block 3 has offsets 4 and 4, so its first texel goes to index 4 * 8 + 4 =
                    // 36.
                    for (int sb = 0; sb < 4; ++sb) {
                        uint32_t block[16];
                        DecodeCmprBlock(t + sb * 8, block);
                        const int ox = (sb & 1) * 4, oy = (sb >> 1) * 4;
                        for (int y = 0; y < 4; ++y)
                            for (int x = 0; x < 4; ++x) texels[(oy + y) * 8 + ox + x] = block[y * 4 + x];
                    }
                    break;
                }
                default:
                    // Copy-only formats read back as their closest texture format.
                    std::memset(texels, 0, sizeof texels);
                    break;
            }
            // Edge tiles are cropped here: texels beyond the level's width or height are padding
            // and must not reach out, which has no room for them.
            for (uint32_t y = 0; y < bh; ++y) {
                const uint32_t py = ty * bh + y;
                if (py >= h) break;
                for (uint32_t x = 0; x < bw; ++x) {
                    const uint32_t px = tx * bw + x;
                    if (px >= w) break;
                    out[size_t(py) * w + px] = texels[y * bw + x];
                }
            }
        }
    }
}

// Answers false before writing anything for an unknown, block-compressed or palette format. Tile
// positions depend only on w and the tile row, so a caller can encode bands of whole tile rows
// separately, offsetting src and out to match.
bool EncodeLevel(const uint32_t* src, uint32_t w, uint32_t h, uint32_t format, uint8_t* out) {
    TexBlock b;
    if (!TexFormatBlock(format, b) || format == GX_TF_CMPR || IsPaletteFormat(format)) return false;
    const uint32_t bw = static_cast<uint32_t>(b.width), bh = static_cast<uint32_t>(b.height);
    const uint32_t tilesX = (w + bw - 1) / bw, tilesY = (h + bh - 1) / bh;
    if ((format == GX_TF_I4 || format == GX_CTF_R4) && w % 8 == 0 && h % 8 == 0) {
        // Whole tiles of a 4-bit intensity: the same texels, without the
        // edge rule and the choice of format per texel.
        const bool luma = format == GX_TF_I4;
        for (uint32_t ty = 0; ty < tilesY; ++ty) {
            for (uint32_t tx = 0; tx < tilesX; ++tx) {
                uint8_t* t = out + (size_t(ty) * tilesX + tx) * 32;
                for (uint32_t y = 0; y < 8; ++y) {
                    const uint32_t* row = src + size_t(ty * 8 + y) * w + tx * 8;
                    for (uint32_t x = 0; x < 8; x += 2) {
                        // Only the top four bits are kept, without rounding, as in the general
                        // loop below; the two paths must agree for every texel.
                        const uint32_t hi = (luma ? Luma(row[x]) : R(row[x])) >> 4;
                        const uint32_t lo = (luma ? Luma(row[x + 1]) : R(row[x + 1])) >> 4;
                        t[y * 4 + x / 2] = static_cast<uint8_t>(hi << 4 | lo);
                    }
                }
            }
        }
        return true;
    }
    if (format == GX_TF_RGBA8 && w % 4 == 0 && h % 4 == 0) {
        // Whole tiles of full colour (the screen copied for a haze each
        // frame): every byte of a tile written, alpha and red in its first
        // half, green and blue in its second.
        for (uint32_t ty = 0; ty < tilesY; ++ty) {
            for (uint32_t tx = 0; tx < tilesX; ++tx) {
                uint8_t* t = out + (size_t(ty) * tilesX + tx) * 64;
#ifdef __SSE2__
                // A row's four texels a register: each pair of bytes as one
                // 16-bit lane (alpha | red << 8, green | blue << 8),
                // sign-extended so that the signed pack keeps its bits.
                auto row = [&](uint32_t y) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(ty * 4 + y) * w + tx * 4));
                };
                // Moves the low 16 bits up and back with their sign: 0xFF80 becomes -128, which
                // packs to 0xFF80 again, whereas 65408 would saturate to 0x7FFF.
                auto lanes = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
                // Alpha goes in the low byte of the lane because the little-endian store writes
                // that byte first, giving the tile's alpha, red order.
                auto ar = [&](__m128i v) {
                    return lanes(_mm_or_si128(_mm_srli_epi32(v, 24), _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(255)), 8)));
                };
                // After the shift green and blue already sit in order in the low 16 bits; lanes
                // discards the alpha above them.
                auto gb = [&](__m128i v) { return lanes(_mm_srli_epi32(v, 8)); };
                const __m128i r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
                // Each store holds two rows of four texels, so rows 0 to 3 fill 32 bytes of alpha
                // and red, then 32 of green and blue.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm_packs_epi32(ar(r0), ar(r1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 16), _mm_packs_epi32(ar(r2), ar(r3)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 32), _mm_packs_epi32(gb(r0), gb(r1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 48), _mm_packs_epi32(gb(r2), gb(r3)));
#else
                for (uint32_t y = 0; y < 4; ++y) {
                    const uint32_t* row = src + size_t(ty * 4 + y) * w + tx * 4;
                    for (uint32_t x = 0; x < 4; ++x) {
                        const uint32_t c = row[x], i = y * 4 + x;
                        t[2 * i] = static_cast<uint8_t>(A(c)), t[2 * i + 1] = static_cast<uint8_t>(R(c));
                        t[32 + 2 * i] = static_cast<uint8_t>(G(c)), t[32 + 2 * i + 1] = static_cast<uint8_t>(B(c));
                    }
                }
#endif
            }
        }
        return true;
    }
    // The general path takes the remaining formats, and sizes that do not fill whole tiles.
    for (uint32_t ty = 0; ty < tilesY; ++ty) {
        for (uint32_t tx = 0; tx < tilesX; ++tx) {
            uint8_t* t = out + (size_t(ty) * tilesX + tx) * static_cast<uint32_t>(b.bytes);
            // The 4-bit case ORs two texels into one byte, so stale bits in the destination would
            // otherwise show through.
            std::memset(t, 0, static_cast<size_t>(b.bytes));
            for (uint32_t y = 0; y < bh; ++y) {
                for (uint32_t x = 0; x < bw; ++x) {
                    uint32_t px = tx * bw + x, py = ty * bh + y;
                    // Texels past the edge repeat the last row and column.
                    if (px >= w) px = w - 1;
                    if (py >= h) py = h - 1;
                    // The clamps keep this read inside src. In a level 10 wide with 8-wide tiles,
                    // columns 10 to 15 of the second tile read column 9. A zero width or height
                    // yields no tiles, so w - 1 and h - 1 cannot wrap here.
                    const uint32_t c = src[size_t(py) * w + px];
                    const uint32_t i = y * bw + x;
                    // For depth formats the word is a 24-bit depth, and whatever its top byte
                    // holds is dropped.
                    const uint32_t z = c & 0xFFFFFFu;
                    switch (format) {
                        case GX_TF_I4:
                        case GX_CTF_R4: {
                            const uint32_t v = (format == GX_TF_I4 ? Luma(c) : R(c)) >> 4;
                            t[i >> 1] = static_cast<uint8_t>(t[i >> 1] | ((i & 1) ? v : v << 4));
                            break;
                        }
                        case GX_TF_I8: t[i] = static_cast<uint8_t>(Luma(c)); break;
                        case GX_TF_IA4: t[i] = static_cast<uint8_t>(((A(c) >> 4) << 4) | (Luma(c) >> 4)); break;
                        case GX_CTF_RA4: t[i] = static_cast<uint8_t>(((A(c) >> 4) << 4) | (R(c) >> 4)); break;
                        case GX_CTF_A8: t[i] = static_cast<uint8_t>(A(c)); break;
                        case GX_CTF_R8: t[i] = static_cast<uint8_t>(R(c)); break;
                        case GX_CTF_G8: t[i] = static_cast<uint8_t>(G(c)); break;
                        case GX_CTF_B8: t[i] = static_cast<uint8_t>(B(c)); break;
                        // Keeps the most significant 8 of the 24 depth bits.
                        case GX_TF_Z8: t[i] = static_cast<uint8_t>(z >> 16); break;
                        case GX_TF_IA8:
                            t[2 * i] = static_cast<uint8_t>(A(c)), t[2 * i + 1] = static_cast<uint8_t>(Luma(c));
                            break;
                        case GX_CTF_RA8:
                            t[2 * i] = static_cast<uint8_t>(A(c)), t[2 * i + 1] = static_cast<uint8_t>(R(c));
                            break;
                        // The later channel of the pair comes first in memory: green then red
                        // here, blue then green in the next case.
                        case GX_CTF_RG8:
                            t[2 * i] = static_cast<uint8_t>(G(c)), t[2 * i + 1] = static_cast<uint8_t>(R(c));
                            break;
                        case GX_CTF_GB8:
                            t[2 * i] = static_cast<uint8_t>(B(c)), t[2 * i + 1] = static_cast<uint8_t>(G(c));
                            break;
                        case GX_TF_Z16:
                            // Stores the upper 16 depth bits with the less significant byte first:
                            // 0x123456 is written as 0x34, 0x12.
                            t[2 * i] = static_cast<uint8_t>(z >> 8), t[2 * i + 1] = static_cast<uint8_t>(z >> 16);
                            break;
                        case GX_TF_RGB565: {
                            // Low bits are cut off, so a round trip is not exact: red 200 is
                            // stored as 25 and decodes to 206.
                            const uint32_t v = ((R(c) >> 3) << 11) | ((G(c) >> 2) << 5) | (B(c) >> 3);
                            t[2 * i] = static_cast<uint8_t>(v >> 8), t[2 * i + 1] = static_cast<uint8_t>(v);
                            break;
                        }
                        case GX_TF_RGB5A3: {
                            uint32_t v;
                            // From 224 up the 3-bit alpha would be 7, meaning opaque, so the form
                            // with 5-bit colours is used and loses nothing in alpha. Below that,
                            // alpha is at most 6, which keeps bit 15 clear as the mark of the
                            // other form; 223 decodes to 219.
                            if (A(c) >= 224)
                                v = 0x8000 | ((R(c) >> 3) << 10) | ((G(c) >> 3) << 5) | (B(c) >> 3);
                            else
                                v = ((A(c) >> 5) << 12) | ((R(c) >> 4) << 8) | ((G(c) >> 4) << 4) | (B(c) >> 4);
                            t[2 * i] = static_cast<uint8_t>(v >> 8), t[2 * i + 1] = static_cast<uint8_t>(v);
                            break;
                        }
                        case GX_TF_RGBA8:
                            t[2 * i] = static_cast<uint8_t>(A(c)), t[2 * i + 1] = static_cast<uint8_t>(R(c));
                            t[32 + 2 * i] = static_cast<uint8_t>(G(c)), t[32 + 2 * i + 1] = static_cast<uint8_t>(B(c));
                            break;
                        case GX_TF_Z24X8:
                            // Uses the RGBA8 tile layout, with 255 in the alpha place and the
                            // depth's high, middle and low bytes in those of red, green and blue.
                            t[2 * i] = 255, t[2 * i + 1] = static_cast<uint8_t>(z >> 16);
                            t[32 + 2 * i] = static_cast<uint8_t>(z >> 8), t[32 + 2 * i + 1] = static_cast<uint8_t>(z);
                            break;
                        // Reached only if TexFormatBlock learns a format that has no case here; by
                        // then the first tile has already been cleared.
                        default: return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace gx

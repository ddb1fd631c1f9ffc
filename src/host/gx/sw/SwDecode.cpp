// Decoding of batches whose attributes are all direct floats, byte colours
// and matrix indices (the usual immediate-mode vertex), attribute by
// attribute over the whole batch: each attribute's loop is a few loads,
// byte swaps and stores, with no per-vertex dispatch.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "host/gx/sw/SwDecode.h"

#include "host/gx/VertexDecode.h"
#include "host/gx/sw/SwSpanAvx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only for x86 builds. Elsewhere FillWide is not compiled at all, and the plain loop in
// FillDefault does the whole fill.
#define GX_DECODE_WIDE 1
#endif

namespace gx {

namespace {

// The load goes through memcpy because a float in the vertex stream can start at any byte, for
// instance right after a one-byte matrix index. On a little-endian host the bytes 3F 80 00 00 load
// as 0x0000803F, are swapped to 0x3F800000 and so give 1.0f.
inline float BeFloat(const uint8_t* p) {
    uint32_t b;
    std::memcpy(&b, p, 4);
    b = __builtin_bswap32(b);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

#ifdef GX_DECODE_WIDE
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
// count copies of proto, 32 bytes a store (only after WideVectorsOn()).
void FillWide(Vertex* out, uint32_t count, const Vertex& proto) {
    // The loads a to d cover bytes 0 to 127 and e covers the last 32, so a size in this range
    // leaves no gap. At 144 bytes, e would cover 112 to 143. A Vertex grown well past the limit
    // would have bytes between d and e that no store writes.
    static_assert(sizeof(Vertex) >= 128 && sizeof(Vertex) < 160);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&proto);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96));
    // The last 32 bytes, overlapping d.
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + sizeof(Vertex) - 32));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* o = reinterpret_cast<uint8_t*>(&out[i]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 96), d);
        // Overlapping d is harmless, as both hold the same bytes of proto for the shared part.
        // Ending exactly at sizeof(Vertex) keeps the store from running into the next vertex or
        // past the array.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + sizeof(Vertex) - 32), e);
    }
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// count default vertices (InitDefaultVertex).
void FillDefault(Vertex* out, uint32_t count) {
    Vertex proto;
    InitDefaultVertex(proto);
#ifdef GX_DECODE_WIDE
    // Tested at run time because FillWide is built for AVX2 whatever the rest of the program
    // targets, and a processor without it would fault there. The else below takes the plain loop
    // as its body when both are compiled.
    if (WideVectorsOn())
        FillWide(out, count, proto);
    else
#endif
        for (uint32_t i = 0; i < count; ++i) out[i] = proto;
}

// fn(type) with the component type as a constant, so that ReadComp's
// choice is made once for a whole column.
template <typename Fn>
void WithCompType(uint8_t type, Fn fn) {
    // Any type value outside the four integer ones is read as a float. fn is instantiated once per
    // case, so its body must compile for all five constants.
    switch (type) {
        case GX_U8: fn(std::integral_constant<uint8_t, GX_U8>{}); break;
        case GX_S8: fn(std::integral_constant<uint8_t, GX_S8>{}); break;
        case GX_U16: fn(std::integral_constant<uint8_t, GX_U16>{}); break;
        case GX_S16: fn(std::integral_constant<uint8_t, GX_S16>{}); break;
        default: fn(std::integral_constant<uint8_t, GX_F32>{}); break;
    }
}

}  // namespace

// Works in two passes: the first turns the descriptors into a list of reads with their offsets,
// the second runs one loop over the batch per read. It refuses only in the first pass, before
// anything is written to out, so the caller can hand the same batch to another decoder.
bool DecodeDirect(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out) {
    using enum DirectRead;
    const VtxAttrFmt* f = cp.fmt[fmt & 7];
    struct Op {
        DirectRead kind;
        uint8_t attr;
        uint32_t off;  // within the vertex's bytes
    };
    // The entries must follow the enum's values. A wrong size here would shift the offset of every
    // later attribute as well as the stride.
    static const uint8_t kBytes[] = {0, 12, 8, 4, 4, 4, 3, 1, 1};  // by DirectRead
    Op ops[kNumDescAttrs];
    int numOps = 0;
    uint32_t size = 0;
    for (uint32_t a = 0; a < kNumDescAttrs; ++a) {
        if (cp.desc[a] == GX_NONE) continue;
        DirectRead k = a == GX_VA_PNMTXIDX ? kPosIndex : kTexIndex;
        if (a >= GX_VA_POS) {
            if (cp.desc[a] != GX_DIRECT) return false;
            k = DirectAttrRead(cp, f[a], a);
            if (k == kGeneral) return false;
        }
        // size is this attribute's offset now and the stride from vertex to vertex once the loop
        // ends. A matrix index, a three-float position and a four-byte colour get offsets 0, 1 and
        // 13, with a stride of 17.
        ops[numOps++] = Op{k, static_cast<uint8_t>(a), size};
        size += kBytes[static_cast<int>(k)];
    }

    // Has to come before the columns: attributes missing from the stream, and parts a read leaves
    // alone, keep the values set here.
    FillDefault(out, count);

    for (int o = 0; o < numOps; ++o) {
        const Op& op = ops[o];
        const uint8_t* src = data + op.off;
        const uint32_t a = op.attr;
        switch (op.kind) {
            case kFloat3: {
                const size_t field = a == GX_VA_POS ? offsetof(Vertex, pos) : offsetof(Vertex, nrm);
                for (uint32_t i = 0; i < count; ++i, src += size) {
                    float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(&out[i]) + field);
                    d[0] = BeFloat(src), d[1] = BeFloat(src + 4), d[2] = BeFloat(src + 8);
                }
                break;
            }
            case kFloat2:
                for (uint32_t i = 0; i < count; ++i, src += size) {
                    float* d = out[i].tex[a - GX_VA_TEX0];
                    d[0] = BeFloat(src), d[1] = BeFloat(src + 4);
                }
                break;
            case kFloat1:
                // Only the first coordinate is written; the second stays as FillDefault left it.
                for (uint32_t i = 0; i < count; ++i, src += size) out[i].tex[a - GX_VA_TEX0][0] = BeFloat(src);
                break;
            case kRgba8:
                for (uint32_t i = 0; i < count; ++i, src += size) std::memcpy(&out[i].clr[a - GX_VA_CLR0], src, 4);
                break;
            // Both kinds store three bytes, and the fourth byte of the colour keeps its default.
            // They differ only in the stream, where kRgbx8 takes up four bytes and kRgb8 three;
            // the stride already accounts for that.
            case kRgbx8:
            case kRgb8:
                for (uint32_t i = 0; i < count; ++i, src += size) std::memcpy(&out[i].clr[a - GX_VA_CLR0], src, 3);
                break;
            case kPosIndex:
                // The remainder keeps pnMtx within 0 to 29, so a byte of 33 becomes 3. Texture
                // matrix indices are stored unreduced.
                for (uint32_t i = 0; i < count; ++i, src += size) out[i].pnMtx = static_cast<uint8_t>(*src % 30);
                break;
            case kTexIndex:
                for (uint32_t i = 0; i < count; ++i, src += size) out[i].texMtx[a - 1] = *src;
                break;
            case kGeneral: break;
        }
    }
    return true;
}

// Takes indexed attributes and integer components too. Its one refusal stands before the fill, so
// out is still untouched when it returns false.
bool DecodeColumns(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out) {
    if (cp.desc[GX_VA_NRM] != GX_NONE && cp.nbt) return false;
    const VtxAttrFmt* f = cp.fmt[fmt & 7];
    struct Column {
        uint8_t attr, desc;
        uint32_t off;  // within the vertex's bytes
        int esize;     // bytes of the attribute's data (direct, or in its array)
    };
    Column cols[kNumDescAttrs];
    int numCols = 0;
    uint32_t size = 0;
    for (uint32_t a = 0; a < kNumDescAttrs; ++a) {
        const uint8_t d = cp.desc[a];
        if (d == GX_NONE) continue;
        const int esize = a < GX_VA_POS ? 1 : DirectSize(cp, f[a], a);
        cols[numCols++] = Column{static_cast<uint8_t>(a), d, size, esize};
        // An indexed attribute advances the stream by its index alone, while esize still describes
        // the element in the array. A direct six-byte position, an 8-bit index and a 16-bit index
        // lie at offsets 0, 6 and 7, with a stride of 9.
        size += a < GX_VA_POS || d == GX_DIRECT ? uint32_t(esize) : d == GX_INDEX8 ? 1u : 2u;
    }
    FillDefault(out, count);
    for (int c = 0; c < numCols; ++c) {
        const Column& col = cols[c];
        const uint32_t a = col.attr;
        const uint8_t* src = data + col.off;
        if (a < GX_VA_POS) {
            if (a == GX_VA_PNMTXIDX)
                for (uint32_t i = 0; i < count; ++i, src += size) out[i].pnMtx = static_cast<uint8_t>(*src % 30);
            else
                for (uint32_t i = 0; i < count; ++i, src += size) out[i].texMtx[a - 1] = *src;
            continue;
        }
        // The attribute's data for vertex i: in the stream, or in its array
        // (zeros for an index past the array's end).
        const bool direct = col.desc == GX_DIRECT, index8 = col.desc == GX_INDEX8;
        const auto at = [&](uint32_t i) -> const uint8_t* {
            const uint8_t* p = src + size_t(i) * size;
            if (direct) return p;
            const uint8_t* q = Indexed(cp, a, index8 ? p[0] : Be16(p), col.esize);
            return q ? q : kZeros;
        };
        const VtxAttrFmt& fa = f[a];
        if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
            // For colours fa.type selects a colour layout, not a component type, so they must be
            // dealt with before WithCompType would misread it.
            for (uint32_t i = 0; i < count; ++i) out[i].clr[a - GX_VA_CLR0] = ReadColor(at(i), fa.type);
            continue;
        }
        WithCompType(fa.type, [&](auto type) {
            constexpr uint8_t kType = decltype(type)::value;
            constexpr int cs = kType == GX_U8 || kType == GX_S8 ? 1 : kType == GX_U16 || kType == GX_S16 ? 2 : 4;
            if (a == GX_VA_POS) {
                // The mask keeps the shift below 32, where it is defined. A frac of 8 gives a
                // scale of 1/256.
                const float sc = 1.0f / static_cast<float>(1u << (fa.frac & 31));
                const bool xy = fa.cnt == GX_POS_XY;
                for (uint32_t i = 0; i < count; ++i) {
                    const uint8_t* p = at(i);
                    float* o = out[i].pos;
                    o[0] = ReadComp(p, kType, sc), o[1] = ReadComp(p + cs, kType, sc);
                    // With two components the third is not read, since those bytes may belong to
                    // the next attribute or array element.
                    o[2] = xy ? 0.0f : ReadComp(p + 2 * cs, kType, sc);
                }
            } else if (a == GX_VA_NRM) {
                // Normals take their scale from the component type and ignore frac: 64 in a byte,
                // or 16384 in 16 bits, corresponds to 1.0.
                const float sc = kType == GX_F32 ? 1.0f : cs == 1 ? 1.0f / 64.0f : 1.0f / 16384.0f;
                for (uint32_t i = 0; i < count; ++i) {
                    const uint8_t* p = at(i);
                    float* o = out[i].nrm;
                    for (int k = 0; k < 3; ++k) o[k] = ReadComp(p + k * cs, kType, sc);
                }
            } else {
                const float sc = 1.0f / static_cast<float>(1u << (fa.frac & 31));
                const bool s = fa.cnt == GX_TEX_S;
                for (uint32_t i = 0; i < count; ++i) {
                    const uint8_t* p = at(i);
                    float* o = out[i].tex[a - GX_VA_TEX0];
                    o[0] = ReadComp(p, kType, sc);
                    o[1] = s ? 0.0f : ReadComp(p + cs, kType, sc);
                }
            }
        });
    }
    return true;
}

void DecodeVertices(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out) {
    // Tried from the narrowest decoder to the most general; the short circuit stops at the first
    // that accepts the batch.
    if (!DecodeDirect(cp, fmt, data, count, out) && !DecodeColumns(cp, fmt, data, count, out))
        DecodeGeneral(cp, fmt, data, count, out);
}

}  // namespace gx

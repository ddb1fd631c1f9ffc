#pragma once
// Vertex decoding shared by immediate drawing and display lists: the
// command processor's reading of the vertex stream into Vertex records.
#include <cstdint>
#include <cstring>

#include "host/gx/GXState.h"

namespace gx {

// The vertex an attribute left out of the format leaves as it is: all bytes
// zero (padding too), normal (0, 0, 1), white colours and matrix indices
// 0xFF (the current matrices).
__attribute__((always_inline)) inline void InitDefaultVertex(Vertex& v) {
    std::memset(&v, 0, sizeof v);
    v.nrm[2] = 1.0f;
    v.clr[0] = v.clr[1] = GXColor{255, 255, 255, 255};
    v.pnMtx = 0xFF;
    std::memset(v.texMtx, 0xFF, sizeof v.texMtx);
}

// ---- Reading one attribute's components (big-endian) ----
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline int CompSize(uint8_t type) {
    switch (type) {
        case GX_U8:
        case GX_S8: return 1;
        case GX_U16:
        case GX_S16: return 2;
        default: return 4;
    }
}

inline int ColorSize(uint8_t type) {
    switch (type) {
        case GX_RGB565:
        case GX_RGBA4: return 2;
        case GX_RGB8:
        case GX_RGBA6: return 3;
        default: return 4;
    }
}

inline float ReadComp(const uint8_t* p, uint8_t type, float scale) {
    switch (type) {
        case GX_U8: return static_cast<float>(p[0]) * scale;
        case GX_S8: return static_cast<float>(static_cast<int8_t>(p[0])) * scale;
        case GX_U16: return static_cast<float>(Be16(p)) * scale;
        case GX_S16: return static_cast<float>(static_cast<int16_t>(Be16(p))) * scale;
        default: {
            const uint32_t bits = Be32(p);
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
    }
}

inline GXColor ReadColor(const uint8_t* p, uint8_t type) {
    switch (type) {
        case GX_RGB565: {
            const uint16_t v = Be16(p);
            const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            return GXColor{static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
                           static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
        }
        case GX_RGB8:
        case GX_RGBX8: return GXColor{p[0], p[1], p[2], 255};
        case GX_RGBA4: {
            const uint16_t v = Be16(p);
            return GXColor{static_cast<uint8_t>((v >> 12) * 17), static_cast<uint8_t>(((v >> 8) & 15) * 17),
                           static_cast<uint8_t>(((v >> 4) & 15) * 17), static_cast<uint8_t>((v & 15) * 17)};
        }
        case GX_RGBA6: {
            const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            auto e = [](uint32_t x) { return static_cast<uint8_t>((x << 2) | (x >> 4)); };
            return GXColor{e(v >> 18), e((v >> 12) & 63), e((v >> 6) & 63), e(v & 63)};
        }
        default: return GXColor{p[0], p[1], p[2], p[3]};
    }
}

// Size in bytes of one attribute's data as stored in an array (direct form).
inline int DirectSize(const CpState& cp, const VtxAttrFmt& f, uint32_t attr) {
    if (attr == GX_VA_POS) return CompSize(f.type) * (f.cnt == GX_POS_XY ? 2 : 3);
    if (attr == GX_VA_NRM) return CompSize(f.type) * (cp.nbt ? 9 : 3);
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorSize(f.type);
    if (attr >= GX_VA_TEX0) return CompSize(f.type) * (f.cnt == GX_TEX_S ? 1 : 2);
    return 1;
}

// Pointer to indexed data, or null when the index falls outside the array.
inline const uint8_t* Indexed(const CpState& cp, uint32_t attr, uint32_t index, int elemSize) {
    const uint8_t* base = cp.arrayBase[attr];
    if (!base) return nullptr;
    const uint64_t off = uint64_t(index) * cp.arrayStride[attr];
    if (cp.arraySize[attr] != 0 && off + uint64_t(elemSize) > cp.arraySize[attr]) return nullptr;
    return base + off;
}

inline constexpr uint8_t kZeros[64] = {};

// How an attribute is read straight through by the batch decoders, where
// it can be.
enum class DirectRead : uint8_t { kGeneral, kFloat3, kFloat2, kFloat1, kRgba8, kRgbx8, kRgb8, kPosIndex, kTexIndex };

// The DirectRead of direct attribute a (position or a later one) of format
// fa: 32-bit float positions (three components), normals (without binormal
// and tangent) and coordinates, and byte colours; kGeneral for the rest.
inline DirectRead DirectAttrRead(const CpState& cp, const VtxAttrFmt& fa, uint32_t a) {
    using enum DirectRead;
    if (a == GX_VA_POS) return fa.type == GX_F32 && fa.cnt != GX_POS_XY ? kFloat3 : kGeneral;
    if (a == GX_VA_NRM) return fa.type == GX_F32 && !cp.nbt ? kFloat3 : kGeneral;
    if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
        return fa.type == GX_RGBA8 ? kRgba8 : fa.type == GX_RGBX8 ? kRgbx8 : fa.type == GX_RGB8 ? kRgb8 : kGeneral;
    if (fa.type != GX_F32) return kGeneral;
    return fa.cnt == GX_TEX_S ? kFloat1 : kFloat2;
}

// Bytes of one vertex in vertex format fmt under the current descriptor.
uint32_t VertexSize(const CpState& cp, uint32_t fmt);
// Reads count vertices of format fmt (big-endian, as in the command stream),
// one vertex at a time, for every format. (The software backend has a batch
// decoder of its own for the usual formats, gx/sw/SwDecode.h.)
void DecodeGeneral(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out);
// Hands count vertices of vsize bytes (VertexSize) to the active backend.
void DrawBytes(uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count, uint32_t vsize);
// Runs a display list; answers the bytes left unread (0 when it ran to the end).
uint32_t RunDisplayList(const uint8_t* data, uint32_t size);

}  // namespace gx

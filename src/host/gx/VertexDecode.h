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

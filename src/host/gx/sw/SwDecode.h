#pragma once
// The software backend's vertex decoder: the formats the game draws most
// (direct floats, byte colours and matrix indices) a whole batch at a time,
// attribute by attribute; every other format through the command
// processor's general decoder (gx/VertexDecode.h). Both give the same
// Vertex records.
#include <cstdint>

#include "host/gx/GXState.h"

namespace gx {

// Reads count vertices of format fmt (big-endian, as in the command stream).
void DecodeVertices(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out);
// DecodeVertices for formats whose attributes are all direct 32-bit floats
// (three-component positions, normals without binormal and tangent), byte
// colours (RGBA8, RGBX8, RGB8) and matrix indices; answers false, having
// read nothing, for any other format.
bool DecodeDirect(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out);

}  // namespace gx

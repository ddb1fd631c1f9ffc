#pragma once
// The software backend's vertex decoder: a whole batch at a time,
// attribute by attribute, for direct floats, byte colours and matrix
// indices (the immediate-mode vertex) and, more generally, for every format
// without binormals and tangents; those through the command processor's
// general decoder (gx/VertexDecode.h). All give the same Vertex records.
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
// DecodeVertices for every format without binormals and tangents: direct
// or indexed attributes of any component type, each attribute read for the
// whole batch with its type chosen once (the game's display lists: indexed,
// scaled integer positions and coordinates, 16-bit colours); false, having
// read nothing, for the rest.
bool DecodeColumns(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out);

}  // namespace gx

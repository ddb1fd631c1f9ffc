#pragma once
// Texture-palette files (TPL): a header, an image table and per image a
// texture header, an optional colour-lookup (palette) header and the texel
// data, all big-endian with offsets from the start of the file. TPLBind
// reads such an image field by field into host records that point into it;
// the bytes themselves are never modified.
#include <cstdint>
#include <vector>

#include "host/gx/GX.h"

constexpr uint32_t kTPLVersion = 2142000;

struct TPLHeader {
    uint16_t height = 0;
    uint16_t width = 0;
    uint32_t format = 0;
    const void* data = nullptr;  // texel data inside the bound image
    uint32_t dataOffset = 0;
    uint32_t wrapS = 0, wrapT = 0;
    uint32_t minFilter = 0, magFilter = 0;
    float LODBias = 0.0f;
    uint8_t edgeLODEnable = 0;
    uint8_t minLOD = 0;
    uint8_t maxLOD = 0;
    uint8_t unpacked = 0;
    uint32_t dataSize = 0;  // bytes of texel data for levels minLOD..maxLOD
};

struct TPLClutHeader {
    uint16_t numEntries = 0;
    uint8_t unpacked = 0;
    uint32_t format = 0;  // GXTlutFmt
    const void* data = nullptr;
    uint32_t dataOffset = 0;
};

struct TPLDescriptor {
    TPLHeader* textureHeader = nullptr;
    TPLClutHeader* CLUTHeader = nullptr;  // null when the image has no palette
};

// Holds pointers into its own record arrays: movable, not copyable.
struct TPLPalette {
    TPLPalette() = default;
    TPLPalette(const TPLPalette&) = delete;
    TPLPalette& operator=(const TPLPalette&) = delete;
    TPLPalette(TPLPalette&&) = default;
    TPLPalette& operator=(TPLPalette&&) = default;

    uint32_t versionNumber = 0;
    uint32_t numDescriptors = 0;
    uint32_t descriptorTableOffset = 0;
    const uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    std::vector<TPLDescriptor> descriptors;
    std::vector<TPLHeader> headers;
    std::vector<TPLClutHeader> cluts;
};
typedef TPLPalette* TPLPalettePtr;
typedef TPLDescriptor* TPLDescriptorPtr;

// Reads a TPL image of size bytes. Answers false, leaving pal empty, for a
// wrong version, a truncated image, an offset or texel block outside it, a
// texel block overlapping a header, a palette or another texel block, an
// unknown format or a colour-index image without a palette.
bool TPLBind(TPLPalette* pal, const void* image, uint32_t size);
// Descriptor id, or null when id is not below the image count.
TPLDescriptor* TPLGet(TPLPalette* pal, uint32_t id);
// Fills obj from image id (texel pointer, size, format, wraps, filters and
// LOD range of its header; the palette for colour-index formats). Answers
// false and leaves obj untouched when id is out of range.
bool TPLGetGXTexObjFromPalette(TPLPalette* pal, GXTexObj* obj, uint32_t id);

#pragma once
// The console's texture-palette (TPL) image: a 12-byte header (magic, image
// count, image-table offset), 8-byte table entries (image header offset,
// palette header offset), 36-byte image headers and the texel data, all
// big-endian with offsets from the image start. Read field by field and
// checked against the image size before any texture object points into it.
#include <cstdint>

#include "platform/gx/GX.h"

namespace tpl {

constexpr uint32_t kMagic = 0x0020AF30;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kTableEntrySize = 8;
constexpr uint32_t kImageHeaderSize = 36;
constexpr uint32_t kPaletteHeaderSize = 12;
// A texture holds a colour image and an optional mask.
constexpr uint32_t kMaxImages = 2;

struct ImageInfo {
    uint32_t headerOffset = 0;
    uint32_t paletteOffset = 0;
    uint16_t height = 0;
    uint16_t width = 0;
    uint32_t format = 0;
    uint32_t texelOffset = 0;
    uint32_t wrapS = 0;
    uint32_t wrapT = 0;
    uint32_t minFilter = 0;
    uint32_t magFilter = 0;
    float lodBias = 0.0f;
    uint8_t edgeLod = 0;
    uint8_t minLod = 0;
    uint8_t maxLod = 0;
    uint8_t unpacked = 0;

    uint32_t Levels() const { return uint32_t(maxLod) - minLod + 1; }
    // Bytes of texel data of all levels.
    uint32_t TexelSize() const;
};

struct Info {
    uint32_t imageCount = 0;
    uint32_t tableOffset = 0;
    ImageInfo images[kMaxImages];
};

// Parses the image; false when the magic, the count (1 or 2), any offset or
// any texel block lies outside size bytes, or a level range is inverted.
bool Read(const uint8_t* data, uint32_t size, Info& out);

// Writes the offsets of a parsed image back into its header fields.
void WriteOffsets(uint8_t* data, const Info& info);

// Sets up a texture object over the image's texels with the wrap, filter and
// level settings of its header.
void InitTexObj(GXTexObj* obj, uint8_t* data, const ImageInfo& image);

uint32_t RoundUp32(uint32_t n);

}  // namespace tpl

#pragma once
// The console's tiled texel layouts: decoding into RGBA8 words
// (platform::PackRGBA order) and encoding for copies out of the EFB.
#include <cstddef>
#include <cstdint>

namespace gx {

struct TexBlock {
    int width = 0, height = 0, bytes = 0;  // tile size in texels and bytes
};

// Tile geometry of a texel format (also of copy formats); false if unknown.
bool TexFormatBlock(uint32_t format, TexBlock& block);
// Bytes of one level of width × height texels (0 for an unknown format).
uint32_t TexLevelSize(uint32_t width, uint32_t height, uint32_t format);
bool IsPaletteFormat(uint32_t format);

struct Palette {
    const uint8_t* data = nullptr;  // big-endian 16-bit entries
    uint32_t format = 0;            // GXTlutFmt
    uint32_t entries = 0;
};

// Decodes one level; src holds at least TexLevelSize bytes. Indices beyond
// the palette give transparent black.
void DecodeLevel(const uint8_t* src, uint32_t width, uint32_t height, uint32_t format, const Palette& pal,
                 uint32_t* out);

// Encodes width × height RGBA8 words into the tiled layout of format.
// Depth formats take words whose low 24 bits are the depth.
bool EncodeLevel(const uint32_t* src, uint32_t width, uint32_t height, uint32_t format, uint8_t* out);

}  // namespace gx

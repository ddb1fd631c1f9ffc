/*
 * Converts between big-endian TPL bytes and host-side Info records. Read checks the table, header
 * and texel ranges before it succeeds, WriteOffsets stores changed positions back, and InitTexObj
 * builds a GX object from one parsed image. The last two do no range checks, so they depend on an
 * Info that matches the block.
 */
#include "render/scenegraph/Tpl.h"

#include <cstring>

namespace tpl {
namespace {

// Widening before the shift keeps the top byte out of the sign bit; bytes 00 20 AF 30 give kMagic
// on any host byte order.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t ReadU16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// In 32 bits, 0xFFFFFFF0 + 36 would wrap to 20 and pass; the 64-bit sum does not.
bool Fits(uint64_t offset, uint64_t length, uint32_t size) { return offset + length <= size; }

}  // namespace

// 100 becomes 128, and 64 stays 64.
uint32_t RoundUp32(uint32_t n) { return (n + 31u) & ~31u; }

uint32_t ImageInfo::TexelSize() const {
    return GXGetTexBufferSize(width, height, format, Levels() >= 2 ? GX_TRUE : GX_FALSE, maxLod + 1);
}

bool Read(const uint8_t* data, uint32_t size, Info& out) {
    // A failed parse can leave out partly filled, so its contents count only when the result is
    // true.
    out = Info{};
    if (!data || size < kHeaderSize) return false;
    if (ReadU32(data) != kMagic) return false;
    uint32_t count = ReadU32(data + 4);
    uint32_t table = ReadU32(data + 8);
    if (count < 1 || count > kMaxImages) return false;
    if (!Fits(table, uint64_t(count) * kTableEntrySize, size)) return false;
    out.imageCount = count;
    out.tableOffset = table;
    for (uint32_t i = 0; i < count; ++i) {
        ImageInfo& img = out.images[i];
        const uint8_t* entry = data + table + i * kTableEntrySize;
        img.headerOffset = ReadU32(entry);
        img.paletteOffset = ReadU32(entry + 4);
        if (!Fits(img.headerOffset, kImageHeaderSize, size)) return false;
        const uint8_t* h = data + img.headerOffset;
        img.height = ReadU16(h);
        img.width = ReadU16(h + 2);
        img.format = ReadU32(h + 4);
        img.texelOffset = ReadU32(h + 8);
        img.wrapS = ReadU32(h + 12);
        img.wrapT = ReadU32(h + 16);
        img.minFilter = ReadU32(h + 20);
        img.magFilter = ReadU32(h + 24);
        uint32_t bias = ReadU32(h + 28);
        // Reinterprets the byte-swapped bits as a float without an aliasing cast.
        std::memcpy(&img.lodBias, &bias, sizeof bias);
        img.edgeLod = h[32];
        img.minLod = h[33];
        img.maxLod = h[34];
        img.unpacked = h[35];
        // Levels subtracts unsigned values, so the range must be known to be ordered before
        // TexelSize is called.
        if (img.width == 0 || img.height == 0 || img.maxLod < img.minLod || img.maxLod > 10) return false;
        if (img.wrapS > GX_MIRROR || img.wrapT > GX_MIRROR) return false;
        if (!Fits(img.texelOffset, img.TexelSize(), size)) return false;
    }
    return true;
}

// Palette offsets in the table stay as they are.
void WriteOffsets(uint8_t* data, const Info& info) {
    WriteU32(data + 8, info.tableOffset);
    for (uint32_t i = 0; i < info.imageCount; ++i) {
        const ImageInfo& img = info.images[i];
        WriteU32(data + info.tableOffset + i * kTableEntrySize, img.headerOffset);
        WriteU32(data + img.headerOffset + 8, img.texelOffset);
    }
}

// The object keeps a pointer into data, which must outlive it.
void InitTexObj(GXTexObj* obj, uint8_t* data, const ImageInfo& img) {
    GXInitTexObj(obj, data + img.texelOffset, img.width, img.height, static_cast<GXTexFmt>(img.format),
                 static_cast<GXTexWrapMode>(img.wrapS), static_cast<GXTexWrapMode>(img.wrapT),
                 img.maxLod > img.minLod ? GX_TRUE : GX_FALSE);
    GXInitTexObjLOD(obj, static_cast<GXTexFilter>(img.minFilter), static_cast<GXTexFilter>(img.magFilter),
                    float(img.minLod), float(img.maxLod), img.lodBias, GX_FALSE, img.edgeLod ? GX_TRUE : GX_FALSE,
                    GX_ANISO_1);
}

}  // namespace tpl

// Texture-palette files: read field by field, every offset and size checked
// against the image before a record is made.
#include "host/gx/TPL.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gx/TexCodec.h"

namespace {

// Big-endian reads from the file image. The accessors check nothing themselves, so Has must have
// approved the range first.
struct Reader {
    const uint8_t* p;
    uint32_t size;
    // Written as a subtraction because off + n could wrap around in 32 bits. With size 100, offset
    // 90 and n 20, 20 is more than the 10 bytes left and the range is refused.
    bool Has(uint32_t off, uint32_t n) const { return off <= size && n <= size - off; }
    uint8_t U8(uint32_t off) const { return p[off]; }
    uint16_t U16(uint32_t off) const { return static_cast<uint16_t>((p[off] << 8) | p[off + 1]); }
    uint32_t U32(uint32_t off) const {
        return (uint32_t(p[off]) << 24) | (uint32_t(p[off + 1]) << 16) | (uint32_t(p[off + 2]) << 8) | p[off + 3];
    }
    float F32(uint32_t off) const {
        const uint32_t b = U32(off);
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
};

// Bounds the vectors sized from the file's count and keeps count * 8 far from overflowing: at most
// 32768.
constexpr uint32_t kMaxImages = 4096;

bool KnownFormat(uint32_t f) {
    switch (f) {
        case GX_TF_I4: case GX_TF_I8: case GX_TF_IA4: case GX_TF_IA8: case GX_TF_RGB565:
        case GX_TF_RGB5A3: case GX_TF_RGBA8: case GX_TF_CMPR: case GX_TF_C4: case GX_TF_C8: case GX_TF_C14X2:
            return true;
        default: return false;
    }
}

// A byte range of the image: [begin, end).
struct Span {
    uint32_t begin, end;
};

// Texel blocks may not overlap one another nor any header or palette: the
// texture objects read them whole, and a block that shares bytes with a
// header, a palette or another block is no image this format produces.
bool TexelsApart(std::vector<Span>& texels, const std::vector<Span>& others) {
    // Once sorted by start, an overlap must show up between neighbours. Blocks that merely touch
    // pass, such as one ending at 64 and the next beginning there.
    std::sort(texels.begin(), texels.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < texels.size(); ++i)
        if (texels[i].begin < texels[i - 1].end) return false;
    // Headers and palettes are compared with the texel blocks but not with one another, so several
    // images may share one palette.
    for (const Span& o : others) {
        // The first block ending after o begins is the only one that can
        // reach into o: the blocks are sorted and apart.
        auto it = std::upper_bound(texels.begin(), texels.end(), o.begin,
                                   [](uint32_t at, const Span& t) { return at < t.end; });
        // With blocks at [64, 96) and [128, 160) and o at [100, 120), the search finds the second
        // block; it begins after 120, so o is clear of both.
        if (it != texels.end() && it->begin < o.end) return false;
    }
    return true;
}

}  // namespace

// Checks the whole file into a local palette and hands it over only at the end, so a failure after
// pal is reset leaves it empty. Texels and palette entries aren't copied: the records point into
// image, which must outlive them.
bool TPLBind(TPLPalette* pal, const void* image, uint32_t size) {
    if (!pal) return false;
    *pal = TPLPalette{};
    if (!image) return false;
    const Reader r{static_cast<const uint8_t*>(image), size};
    if (!r.Has(0, 12)) return false;
    const uint32_t version = r.U32(0), count = r.U32(4), table = r.U32(8);
    if (version != kTPLVersion || count == 0 || count > kMaxImages) return false;
    if (!r.Has(table, count * 8)) return false;

    TPLPalette out;
    out.versionNumber = version;
    out.numDescriptors = count;
    out.descriptorTableOffset = table;
    out.image = r.p;
    out.imageSize = size;
    // Sized in full before the loop because the descriptors store addresses of elements in headers
    // and cluts; growing either vector later would leave those pointers dangling.
    out.headers.resize(count);
    out.cluts.resize(count);
    out.descriptors.resize(count);
    std::vector<Span> texels, others;
    texels.reserve(count);
    // Room for the file header and the table, plus up to three ranges per image: its header, its
    // palette header and its palette entries.
    others.reserve(2 + 3 * size_t(count));
    others.push_back({0, 12});
    others.push_back({table, table + count * 8});
    for (uint32_t i = 0; i < count; ++i) {
        // A table entry is two offsets, texture header then palette header. Zero means absent,
        // which is allowed for the palette alone.
        const uint32_t hOff = r.U32(table + 8 * i), cOff = r.U32(table + 8 * i + 4);
        if (hOff == 0 || !r.Has(hOff, 36)) return false;
        TPLHeader& h = out.headers[i];
        h.height = r.U16(hOff);
        h.width = r.U16(hOff + 2);
        h.format = r.U32(hOff + 4);
        h.dataOffset = r.U32(hOff + 8);
        h.wrapS = r.U32(hOff + 12);
        h.wrapT = r.U32(hOff + 16);
        h.minFilter = r.U32(hOff + 20);
        h.magFilter = r.U32(hOff + 24);
        h.LODBias = r.F32(hOff + 28);
        h.edgeLODEnable = r.U8(hOff + 32);
        h.minLOD = r.U8(hOff + 33);
        h.maxLOD = r.U8(hOff + 34);
        h.unpacked = r.U8(hOff + 35);
        if (!KnownFormat(h.format) || h.width == 0 || h.height == 0 || h.width > 1024 || h.height > 1024) return false;
        if (h.wrapS > GX_MIRROR || h.wrapT > GX_MIRROR || h.minFilter > GX_LIN_MIP_LIN || h.magFilter > GX_LINEAR)
            return false;
        if (h.minLOD > h.maxLOD || h.maxLOD > 10) return false;
        const GXBool mip = h.maxLOD > h.minLOD ? GX_TRUE : GX_FALSE;
        // Covers every mip level up to maxLOD, so the range check below takes in the smaller
        // levels as well as the first.
        h.dataSize = GXGetTexBufferSize(h.width, h.height, h.format, mip, h.maxLOD);
        if (h.dataOffset == 0 || !r.Has(h.dataOffset, h.dataSize)) return false;
        h.data = r.p + h.dataOffset;
        // This sum can't wrap, since Has has just shown that the block ends within the image.
        texels.push_back({h.dataOffset, h.dataOffset + h.dataSize});
        others.push_back({hOff, hOff + 36});
        out.descriptors[i].textureHeader = &h;

        const bool ci = gx::IsPaletteFormat(h.format);
        // A palette given for a format that doesn't need one is still checked in full; an indexed
        // format without one is refused.
        if (cOff != 0) {
            if (!r.Has(cOff, 12)) return false;
            TPLClutHeader& c = out.cluts[i];
            c.numEntries = r.U16(cOff);
            c.unpacked = r.U8(cOff + 2);
            c.format = r.U32(cOff + 4);
            c.dataOffset = r.U32(cOff + 8);
            if (c.format > GX_TL_RGB5A3 || c.numEntries == 0) return false;
            // Entries are 2 bytes each, so a 256-entry palette needs 512 bytes.
            if (c.dataOffset == 0 || !r.Has(c.dataOffset, uint32_t(c.numEntries) * 2)) return false;
            c.data = r.p + c.dataOffset;
            others.push_back({cOff, cOff + 12});
            others.push_back({c.dataOffset, c.dataOffset + uint32_t(c.numEntries) * 2});
            out.descriptors[i].CLUTHeader = &c;
        } else if (ci) {
            return false;
        }
    }
    if (!TexelsApart(texels, others)) return false;
    *pal = std::move(out);
    // The vectors moved with their storage: the record pointers stay valid.
    return true;
}

// The result points into the palette's own vector and lasts until the palette is bound again or
// destroyed.
TPLDescriptor* TPLGet(TPLPalette* pal, uint32_t id) {
    if (!pal || id >= pal->numDescriptors || id >= pal->descriptors.size()) return nullptr;
    return &pal->descriptors[id];
}

// Returns false without touching obj when the id has no descriptor.
bool TPLGetGXTexObjFromPalette(TPLPalette* pal, GXTexObj* obj, uint32_t id) {
    TPLDescriptor* d = TPLGet(pal, id);
    if (!d || !d->textureHeader || !obj) return false;
    const TPLHeader& h = *d->textureHeader;
    const GXBool mip = h.maxLOD > h.minLOD ? GX_TRUE : GX_FALSE;
    GXInitTexObj(obj, h.data, h.width, h.height, h.format, static_cast<GXTexWrapMode>(h.wrapS),
                 static_cast<GXTexWrapMode>(h.wrapT), mip);
    if (d->CLUTHeader)
        GXInitTexObjTlutData(obj, d->CLUTHeader->data, static_cast<GXTlutFmt>(d->CLUTHeader->format),
                             d->CLUTHeader->numEntries);
    GXInitTexObjLOD(obj, static_cast<GXTexFilter>(h.minFilter), static_cast<GXTexFilter>(h.magFilter),
                    static_cast<float>(h.minLOD), static_cast<float>(h.maxLOD), h.LODBias, GX_FALSE,
                    h.edgeLODEnable ? GX_TRUE : GX_FALSE, GX_ANISO_1);
    return true;
}

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod) {
    uint32_t w = width, h = height;
    // maxLod is the index of the last level, so a value of 3 means four levels.
    uint32_t levels = mipmap ? uint32_t(maxLod) + 1 : 1;
    uint64_t total = 0;
    for (uint32_t l = 0; l < levels; ++l) {
        total += gx::TexLevelSize(w, h, format);
        // The chain ends at 1 × 1 even if maxLod asks for more: 8 × 4 goes through 4 × 2 and 2 × 1
        // to 1 × 1, four levels in all.
        if (w == 1 && h == 1) break;
        w = w > 1 ? w >> 1 : 1;
        h = h > 1 ? h >> 1 : 1;
    }
    // Summed in 64 bits and capped, so an oversized total can't wrap to a small one that would
    // pass a range check.
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

/*
 * Builds texture-dictionary images and reads their records back. Pictures are cut into tiled
 * texels and wrapped as TPL images; the dictionary writer then places those images behind a doubly
 * linked list of texture records inside a relocatable chunk. Both writers work out their offsets
 * before writing, because headers and records point at data that follows them, so the size
 * arithmetic and the order of the writes must change together. The reader walks the list and
 * checks its links, but leaves the TPL bytes themselves unread.
 */
#include "formats/TexDictionary.h"

#include <cstring>

#include "formats/ByteWriter.h"
#include "formats/ChunkImage.h"
#include "formats/ChunkRecord.h"
#include "host/gx/GXEnums.h"
#include "host/gx/TPL.h"

namespace formats {

namespace {

constexpr uint32_t kTplMagic = kTPLVersion;
constexpr uint32_t kFormatRgba8 = GX_TF_RGBA8;

// One RGBA8 level in the console's 4 × 4 tiles: per tile 32 bytes of
// alpha-red pairs, then 32 bytes of green-blue pairs.
void TileLevel(const std::vector<uint32_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
    // Sizes round up to whole tiles: a width of 5 gives (5 + 3) / 4 = 2 tiles, and the texels
    // beyond the picture's edge are stored as 0.
    const int tilesX = (width + 3) / 4, tilesY = (height + 3) / 4;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            uint8_t tile[64] = {};
            for (int i = 0; i < 16; ++i) {
                const int x = tx * 4 + i % 4, y = ty * 4 + i / 4;
                const uint32_t p = (x < width && y < height) ? rgba[size_t(y) * width + x] : 0;
                // The word 0xRRGGBBAA is split over both halves of the tile: 0x11223344 puts 0x44,
                // 0x11 in the first half and 0x22, 0x33 at the same place in the second.
                tile[i * 2] = uint8_t(p);
                tile[i * 2 + 1] = uint8_t(p >> 24);
                tile[32 + i * 2] = uint8_t(p >> 16);
                tile[32 + i * 2 + 1] = uint8_t(p >> 8);
            }
            out.insert(out.end(), tile, tile + 64);
        }
    }
}

// Appends maxLod + 1 levels, largest first, with no gap between them. Each smaller level is
// sampled from the one before it, not from the full picture.
std::vector<uint8_t> Texels(const TplPicture& pic) {
    std::vector<uint8_t> out;
    int w = pic.width, h = pic.height;
    std::vector<uint32_t> level = pic.rgba;
    // A picture with fewer words than width * height is filled up with 0, so the tiling does not
    // read past its end.
    level.resize(size_t(w) * h, 0);
    for (int lod = 0; lod <= pic.maxLod; ++lod) {
        TileLevel(level, w, h, out);
        const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        std::vector<uint32_t> next(size_t(nw) * nh);
        for (int y = 0; y < nh; ++y) {
            // Picks the nearest source texel by integer division: going from 5 rows to 2, row 1
            // comes from row 1 * 5 / 2 = 2.
            for (int x = 0; x < nw; ++x) next[size_t(y) * nw + x] = level[size_t(y * h / nh) * w + x * w / nw];
        }
        level.swap(next);
        w = nw;
        h = nh;
    }
    return out;
}

// Writes exactly 36 bytes, the size WriteTplImage counts per image header; a field added here must
// be added there too. Height comes before width.
void ImageHeader(ByteWriter& out, const TplPicture& pic, uint32_t texels) {
    out.u16(pic.height);
    out.u16(pic.width);
    out.u32(kFormatRgba8);
    out.u32(texels);
    out.u32(pic.wrapS);
    out.u32(pic.wrapT);
    out.u32(pic.minFilter);
    out.u32(pic.magFilter);
    out.f32(0.0f);  // LOD bias
    out.u8(0);      // edge LOD
    out.u8(0);      // min LOD
    out.u8(pic.maxLod);
    out.u8(0);      // unpacked
}

}  // namespace

std::vector<uint8_t> WriteTplImage(const TplPicture& colour, const TplPicture* mask) {
    const uint32_t n = mask ? 2 : 1;
    // 12 bytes of file header, then per image 8 bytes of table and 36 of image header. One image
    // ends at 56, so its texels start at 64; two end at 100 and start at 128.
    const uint32_t headersEnd = 12 + 8 * n + 36 * n;
    const uint32_t texel0 = (headersEnd + 31) & ~31u;
    const std::vector<uint8_t> t0 = Texels(colour);
    const uint32_t texel1 = (texel0 + uint32_t(t0.size()) + 31) & ~31u;
    ByteWriter out;
    out.u32(kTplMagic);
    out.u32(n);
    out.u32(12);
    for (uint32_t i = 0; i < n; ++i) {
        // Offset of image i's header: with two images, 28 and 64.
        out.u32(12 + 8 * n + 36 * i);
        out.u32(0);  // no palette
    }
    ImageHeader(out, colour, texel0);
    if (mask) ImageHeader(out, *mask, texel1);
    // The padding must land on texel0, the offset already written into the colour header; the one
    // before the mask's texels must likewise reach texel1.
    out.align(32);
    out.append(t0);
    if (mask) {
        out.align(32);
        out.append(Texels(*mask));
    }
    return out.data();
}

std::vector<uint8_t> WriteTexDictionary(const std::vector<TexDictEntry>& textures, uint8_t linkedFlag) {
    const uint32_t count = uint32_t(textures.size());
    const uint32_t head = kTexDictRecordAt + kTexDictListHead;
    // Pixel data after the records, each image on a 32-byte boundary.
    std::vector<uint32_t> imageAt(count, 0);
    // For one texture the records end at 32 + 16 + 140 = 188, so its image goes to 192.
    uint32_t next = TexDictTextureAt(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The offset stays 0, which marks a texture without pixels. No image can have that offset,
        // since the records come first.
        if (textures[i].tpl.empty()) continue;
        next = (next + 31) & ~31u;
        imageAt[i] = next;
        next += uint32_t(textures[i].tpl.size());
    }
    ChunkBuilder chunk;
    chunk.AddWord(uint32_t(kTexDictType) << 24);
    // The flag takes the word's top byte and the count its low half, matching the reader's fields
    // at 4 and 6.
    chunk.AddWord(uint32_t(linkedFlag) << 24 | 0u << 16 | count);
    // The list is circular and closes on the head inside the dictionary record. An empty list has
    // both links pointing at that head.
    chunk.AddPointer(count ? TexDictTextureAt(0) : head);
    chunk.AddPointer(count ? TexDictTextureAt(count - 1) : head);
    for (uint32_t i = 0; i < count; ++i) {
        chunk.AddPointer(i + 1 < count ? TexDictTextureAt(i + 1) : head);
        chunk.AddPointer(i > 0 ? TexDictTextureAt(i - 1) : head);
        ByteWriter name;
        // Cutting the name to 31 characters leaves one of the 32 bytes for the terminator.
        name.fixed(textures[i].name.substr(0, kTexDictNameSize - 1), kTexDictNameSize);
        chunk.AddBytes(name.data());
        // Texture objects, sizes, format: rebuilt at load.
        chunk.AddBytes(std::vector<uint8_t>(kTexDictTexturePixels - kTexDictTextureName - kTexDictNameSize, 0));
        // A missing image is written as a plain 0 word, not registered as a pointer.
        if (imageAt[i] != 0) chunk.AddPointer(imageAt[i]);
        else chunk.AddWord(0);
        chunk.AddWord(0);  // last-use time
        static_assert(kTexDictTexturePixelSize == kTexDictTexturePixels + 8);
        static_assert(kTexDictTextureRecordSize == kTexDictTexturePixelSize + 4);
        chunk.AddWord(uint32_t(textures[i].tpl.size()));
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Takes the images in the same order as the layout loop, so the zero padding brings each
        // to the offset its record already holds.
        if (imageAt[i] == 0) continue;
        while (chunk.NextOffset() < imageAt[i]) chunk.AddBytes({0});
        chunk.AddBytes(textures[i].tpl);
    }
    return chunk.Build();
}

namespace {

// The stored dictionary and texture records, only the fields a load uses:
// texture objects, sizes, formats and mip counts follow from the TPL image.
struct StoredTexDict {
    uint8_t type = 0;
    uint8_t linked = 0;
    uint16_t count = 0;
    uint32_t first = 0;
    uint32_t last = 0;
};
// Offsets count from the start of the dictionary record and must match the words
// WriteTexDictionary writes.
const ChunkField<StoredTexDict> kTexDictFields[] = {
    CHUNK_FIELD(StoredTexDict, type, 0, U8),   CHUNK_FIELD(StoredTexDict, linked, 4, U8),
    CHUNK_FIELD(StoredTexDict, count, 6, U16), CHUNK_FIELD(StoredTexDict, first, kTexDictListHead, Pointer),
    CHUNK_FIELD(StoredTexDict, last, 12, Pointer),
};

struct StoredTexDictTexture {
    uint32_t next = 0;
    uint32_t prev = 0;
    char name[kTexDictNameSize] = {};
    uint32_t pixels = 0;
    uint32_t pixelSize = 0;
};
const ChunkField<StoredTexDictTexture> kTexDictTextureFields[] = {
    CHUNK_FIELD(StoredTexDictTexture, next, 0, Pointer),
    CHUNK_FIELD(StoredTexDictTexture, prev, 4, Pointer),
    CHUNK_TEXT(StoredTexDictTexture, name, kTexDictTextureName),
    CHUNK_FIELD(StoredTexDictTexture, pixels, kTexDictTexturePixels, Pointer),
    CHUNK_FIELD(StoredTexDictTexture, pixelSize, kTexDictTexturePixelSize, U32),
};

}  // namespace

bool ReadTexDictionary(const base::cRelocatableChunk& chunk, TexDictRead& out, std::string& error,
                       uint32_t& errorAt) {
    out = TexDictRead();
    // Empties out again, so a failure halfway through the list leaves no textures behind.
    auto fail = [&](const char* what, uint32_t at) {
        error = what;
        errorAt = at;
        out = TexDictRead();
        return false;
    };
    const uint32_t root = base::kChunkHeaderSize;
    StoredTexDict stored;
    ChunkReadError readError;
    if (!ReadChunkRecord(chunk, root, kTexDictRecordSize, kTexDictFields, stored, readError)) {
        return fail(readError.what, readError.at);
    }
    if (stored.type != kTexDictType) return fail("the root is not a texture dictionary", root);
    out.linked = stored.linked;
    const uint32_t sentinel = root + kTexDictListHead;
    uint32_t at = stored.first;
    uint32_t expectPrev = sentinel;
    // The stored count bounds the walk, so links that form a loop cannot keep it running.
    for (uint32_t i = 0; i < stored.count; ++i) {
        if (at == 0 || at == sentinel) return fail("texture list ends before its count", at);
        StoredTexDictTexture rec;
        if (!ReadChunkRecord(chunk, at, kTexDictTextureRecordSize, kTexDictTextureFields, rec, readError)) {
            return fail(readError.what, readError.at);
        }
        // Each record must point back at the one just visited, the first at the list head. The
        // error is placed at the prev link, 4 bytes into the record.
        if (rec.prev != expectPrev) return fail("texture list links disagree", at + 4);
        TexDictTextureRead texture;
        texture.name = rec.name;
        if (rec.pixels != 0) {
            // With 1000 bytes in total and pixels at 800 the room is 200: a stored size of 150 is
            // kept, while 0 or 300 becomes 200.
            const uint32_t room = chunk.GetTotalSize() - rec.pixels;
            texture.pixels = rec.pixels;
            texture.pixelSize = rec.pixelSize != 0 && rec.pixelSize <= room ? rec.pixelSize : room;
        }
        out.textures.push_back(std::move(texture));
        expectPrev = at;
        at = rec.next;
    }
    // After the counted records the next link must return to the head. For a count of 0 this tests
    // the first link itself.
    if (at != sentinel) return fail("texture list does not end after its count", at);
    // expectPrev now holds the last record visited, or the head when the list is empty.
    if (stored.last != expectPrev) return fail("texture list's last link is wrong", root + 12);
    return true;
}

}  // namespace formats

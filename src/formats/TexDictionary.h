#pragma once
// Texture-dictionary images (".TXD") and the TPL pictures inside them: the
// records' layout and the writer (the renderer reads them).
#include <cstdint>
#include <string>
#include <vector>

namespace base {
class cRelocatableChunk;
}

namespace formats {

// One RGBA8 picture, rows top to bottom of 0xRRGGBBAA words.
struct TplPicture {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint32_t> rgba;
    // Levels below the top one (each half the size, point-sampled), stored
    // as the image's LOD range 0..maxLod.
    uint8_t maxLod = 0;
    uint32_t wrapS = 0, wrapT = 0;          // GX_CLAMP
    uint32_t minFilter = 1, magFilter = 1;  // GX_LINEAR
};

// A TPL image of a colour picture and, when given, an alpha-mask picture:
// header, table, image headers, texels on 32-byte boundaries. Big-endian.
std::vector<uint8_t> WriteTplImage(const TplPicture& colour, const TplPicture* mask = nullptr);

struct TexDictEntry {
    std::string name;          // at most 31 characters are stored
    std::vector<uint8_t> tpl;  // empty: a texture without pixel data
};

// A dictionary image (relocatable chunk, tag TDCT): the 16-byte dictionary
// record, the 140-byte texture records in list order, then their TPL
// images, each on a 32-byte boundary of the chunk.
std::vector<uint8_t> WriteTexDictionary(const std::vector<TexDictEntry>& textures, uint8_t linkedFlag = 0);

// The stored records: the dictionary's (16 bytes, its texture list's head
// 8 bytes in) and each texture's (140 bytes).
constexpr uint32_t kTexDictRecordSize = 16;
constexpr uint32_t kTexDictListHead = 8;
constexpr uint32_t kTexDictTextureRecordSize = 140;
// The dictionary record's type byte (its first), and a texture record's
// fields: its name (32 bytes, terminated), its pixels' pointer and their
// size in bytes.
constexpr uint8_t kTexDictType = 8;
constexpr uint32_t kTexDictTextureName = 8;
constexpr uint32_t kTexDictNameSize = 32;
constexpr uint32_t kTexDictTexturePixels = 128;
constexpr uint32_t kTexDictTexturePixelSize = 136;

// A dictionary image as read: its linked flag as stored and each texture's
// name and pixels (the TPL image's chunk offset, 0 for none, and its size:
// the stored size, or the rest of the image where that is 0 or runs past
// it).
struct TexDictTextureRead {
    std::string name;
    uint32_t pixels = 0;
    uint32_t pixelSize = 0;
};
struct TexDictRead {
    uint8_t linked = 0;
    std::vector<TexDictTextureRead> textures;
};

// Reads the dictionary record and walks its texture list: the root's type,
// every pointer a listed word into the image, the list exactly its count
// long with links that agree. On failure `error` says what and `errorAt`
// where, and nothing is kept.
bool ReadTexDictionary(const base::cRelocatableChunk& chunk, TexDictRead& out, std::string& error,
                       uint32_t& errorAt);

// Chunk offsets of the records, for tests that damage an image.
constexpr uint32_t kTexDictRecordAt = 32;
constexpr uint32_t TexDictTextureAt(uint32_t i) {
    return kTexDictRecordAt + kTexDictRecordSize + kTexDictTextureRecordSize * i;
}

}  // namespace formats

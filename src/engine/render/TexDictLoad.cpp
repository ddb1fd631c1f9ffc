#include "engine/render/TexDictLoad.h"

#include <cstdio>

#include "base/BufferedStream.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/ImageRecord.h"
#include "formats/TexDictionary.h"

namespace {

// The stored dictionary record (16 bytes) and texture record (140 bytes);
// only the fields the loader uses. Texture objects, sizes, formats and mip
// counts are rebuilt from the TPL image.
struct StoredTexDict {
    uint8_t type = 0;
    uint8_t linked = 0;
    uint16_t count = 0;
    uint32_t first = 0;
    uint32_t last = 0;
};
using formats::kTexDictListHead;  // the list sentinel inside the record
using formats::kTexDictRecordSize;

const sgimage::Field<StoredTexDict> kTexDictFields[] = {
    SG_IMAGE_FIELD(StoredTexDict, type, 0, U8),       SG_IMAGE_FIELD(StoredTexDict, linked, 4, U8),
    SG_IMAGE_FIELD(StoredTexDict, count, 6, U16),     SG_IMAGE_FIELD(StoredTexDict, first, 8, Pointer),
    SG_IMAGE_FIELD(StoredTexDict, last, 12, Pointer),
};

struct StoredTexture {
    uint32_t next = 0;
    uint32_t prev = 0;
    char name[formats::kTexDictNameSize] = {};
    uint32_t pixels = 0;
    uint32_t pixelSize = 0;
};
constexpr uint32_t kTextureRecordSize = formats::kTexDictTextureRecordSize;

const sgimage::Field<StoredTexture> kTextureFields[] = {
    SG_IMAGE_FIELD(StoredTexture, next, 0, Pointer),     SG_IMAGE_FIELD(StoredTexture, prev, 4, Pointer),
    SG_IMAGE_TEXT(StoredTexture, name, formats::kTexDictTextureName),
    SG_IMAGE_FIELD(StoredTexture, pixels, formats::kTexDictTexturePixels, Pointer),
    SG_IMAGE_FIELD(StoredTexture, pixelSize, formats::kTexDictTexturePixelSize, U32),
};

bool Reject(const char* name, const char* what, uint32_t at) {
    std::fprintf(stderr, "%s: texture dictionary rejected: %s (offset %u)\n", name, what, at);
    return false;
}

// Reads the records into host textures; false (with a message) when the
// image is not a well-formed dictionary.
bool ReadTextures(const base::cRelocatableChunk& chunk, const StoredTexDict& stored, CTexDictionary* dict,
                  const char* name) {
    const uint32_t sentinel = base::kChunkHeaderSize + kTexDictListHead;
    uint32_t at = stored.first;
    uint32_t expectPrev = sentinel;
    for (uint32_t i = 0; i < stored.count; ++i) {
        if (at == 0 || at == sentinel) return Reject(name, "texture list ends before its count", at);
        StoredTexture rec;
        sgimage::ReadError error;
        if (!sgimage::ReadRecord(chunk, at, kTextureRecordSize, kTextureFields, rec, error)) {
            return Reject(name, error.what, error.at);
        }
        if (rec.prev != expectPrev) return Reject(name, "texture list links disagree", at + 4);
        CTexture* tex = &dict->m_pImageTextures[i];
        tex->SetName(rec.name);
        if (rec.pixels != 0) {
            const uint32_t room = chunk.GetTotalSize() - rec.pixels;
            const uint32_t size = rec.pixelSize != 0 && rec.pixelSize <= room ? rec.pixelSize : room;
            tex->SetImagePixelData(chunk.GetBody() + (rec.pixels - base::kChunkHeaderSize), size);
        }
        dict->AddTexture(tex, false);
        expectPrev = at;
        at = rec.next;
    }
    if (at != sentinel) return Reject(name, "texture list does not end after its count", at);
    if (stored.last != expectPrev) return Reject(name, "texture list's last link is wrong", 44);
    return true;
}

}  // namespace

CTexDictionary* TexDictFromImage(const base::sChunkHeader& header, uint8_t* body, IChunkAllocator* allocator,
                                 const char* name) {
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kTexDictTag, 1, true, false, name);
    StoredTexDict stored;
    sgimage::ReadError error;
    bool ok = chunk.IsValid();
    if (ok && !sgimage::ReadRecord(chunk, base::kChunkHeaderSize, kTexDictRecordSize, kTexDictFields, stored,
                                   error)) {
        ok = Reject(name, error.what, error.at);
    }
    if (ok && stored.type != formats::kTexDictType) ok = Reject(name, "the root is not a texture dictionary", base::kChunkHeaderSize);
    CTexDictionary* dict = ok ? CTexDictionary::CreateForImage(body, allocator, stored.count) : nullptr;
    if (ok && dict == nullptr) std::fprintf(stderr, "%s: out of memory for the texture dictionary\n", name);
    if (dict == nullptr) {
        ChunkFree(body, allocator);
        return nullptr;
    }
    if (!ReadTextures(chunk, stored, dict, name)) {
        CTexDictionary::Destroy(dict);  // frees the block too
        return nullptr;
    }
    // A stored flag other than 0 or 1 reads as a single-part dictionary.
    dict->m_bLinked = stored.linked == 1 ? 1 : 0;
    GXHostTexturesWritten(body, chunk.GetTotalSize() - base::kChunkHeaderSize);  // texels read in from the disc
    cGu::WaitUntilHeld();
    dict->ForAllTextures(InitTexObj, nullptr);
    dict->m_kind = CTexDictionary::KindLoaded;
    cGu::Release();
    return dict;
}

CTexDictionary* TexDictLoad(const char* path, IChunkAllocator* allocator) {
    base::sChunkHeader header;
    uint8_t* body = ChunkLoad(path, header, allocator);
    if (body == nullptr) return nullptr;
    return TexDictFromImage(header, body, allocator, path);
}

CTexDictionary* TexDictLoadUsingStream(BufferedStream* stream, IChunkAllocator* allocator, const char* name) {
    if (stream == nullptr) return nullptr;
    base::sChunkHeader header;
    uint8_t* body = ChunkLoadFromStream(stream, name, header, allocator);
    if (body == nullptr) return nullptr;
    return TexDictFromImage(header, body, allocator, name);
}

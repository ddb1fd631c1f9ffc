/*
 * Turns a chunk read from a file or a stream into a texture dictionary. Both loaders end in
 * TexDictFromImage, which checks the chunk, reads its records, builds the textures and then sets
 * them up under the graphics lock. The textures point into the chunk's body, so the body must live
 * as long as the dictionary.
 */
#include "engine/render/TexDictLoad.h"

#include <cstdio>
#include <string>

#include "base/BufferedStream.h"
#include "engine/render/device/Gu.h"
#include "formats/TexDictionary.h"

CTexDictionary* TexDictFromImage(const base::sChunkHeader& header, uint8_t* body, IChunkAllocator* allocator,
                                 const char* name) {
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kTexDictTag, 1, true, false, name);
    formats::TexDictRead read;
    std::string error;
    uint32_t errorAt = 0;
    bool ok = chunk.IsValid();
    if (ok && !formats::ReadTexDictionary(chunk, read, error, errorAt)) {
        std::fprintf(stderr, "%s: texture dictionary rejected: %s (offset %u)\n", name, error.c_str(), errorAt);
        ok = false;
    }
    CTexDictionary* dict = ok ? CTexDictionary::CreateForImage(body, allocator, uint16_t(read.textures.size())) : nullptr;
    if (ok && dict == nullptr) std::fprintf(stderr, "%s: out of memory for the texture dictionary\n", name);
    // A bad chunk, a rejected dictionary and a lack of memory all end here, so the body is freed
    // in one place, with the allocator it came from.
    if (dict == nullptr) {
        ChunkFree(body, allocator);
        return nullptr;
    }
    for (size_t i = 0; i < read.textures.size(); ++i) {
        const formats::TexDictTextureRead& stored = read.textures[i];
        CTexture* tex = &dict->m_pImageTextures[i];
        tex->SetName(stored.name.c_str());
        if (stored.pixels != 0) {
            // Stored offsets count from the start of the chunk header, but the body begins after
            // it, so the header's size is taken off. Offset 0 means the texture has no pixels.
            tex->SetImagePixelData(chunk.GetBody() + (stored.pixels - base::kChunkHeaderSize), stored.pixelSize);
        }
        dict->AddTexture(tex, false);
    }
    // A stored flag other than 0 or 1 reads as a single-part dictionary.
    dict->m_bLinked = read.linked == 1 ? 1 : 0;
    GXHostTexturesWritten(body, chunk.GetTotalSize() - base::kChunkHeaderSize);  // texels read in from the disc
    // The lock is held from before the first InitTexObj until the dictionary is marked as loaded.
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

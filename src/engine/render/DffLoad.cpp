/*
 * Reads relocatable model images from a stream and hands out a clone of the first clump in each.
 * DffReadClump does the work for both the whole-file loader and the streamed read, which differ in
 * who opens the stream and who receives the clone.
 */
#include "engine/render/DffLoad.h"

#include <cstdio>

#include "base/BufferedStream.h"
#include "base/RelocatableChunk.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/ModelImage.h"

CClump* DffReadClump(BufferedStream* stream, const char* name, bool* atEnd) {
    // Set first, so a null stream also counts as the end; once a body is read it turns false, even
    // if no clump results.
    if (atEnd) *atEnd = true;
    if (stream == nullptr) return nullptr;
    base::sChunkHeader header;
    uint8_t* body = ChunkLoadFromStream(stream, name, header, nullptr);
    if (body == nullptr) return nullptr;
    if (atEnd) *atEnd = false;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kClumpTag, 1, true, false, name);
    ModelImageResult result = ModelImageResult::Rejected;
    CClump* clone = CloneFirstClumpOfImage(chunk, name, &result);
    if (result == ModelImageResult::EmptyList) std::fprintf(stderr, "%s: model image holds no clump\n", name);
    // The chunk works on this memory, so it is freed only after cloning.
    ChunkFree(body, nullptr);
    return clone;
}

CClump* DffLoadSingleClump(const char* path) {
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: model file does not open\n", path ? path : "(null)");
        return nullptr;
    }
    bool atEnd = false;
    CClump* clump = DffReadClump(stream, path, &atEnd);
    if (atEnd) std::fprintf(stderr, "%s: model file is empty\n", path);
    stream->Close();
    return clump;
}

CClump* CClumpQexStreamRead1(BufferedStream* stream, CClump** out, const char* name) {
    CClump* clump = DffReadClump(stream, name);
    if (out != nullptr) *out = clump;
    else if (clump != nullptr) CClump::Destroy(clump);
    return nullptr;
}

CClump* CClumpQexStreamRead2(BufferedStream*) { return nullptr; }

void CClumpQexCancelStream() {}

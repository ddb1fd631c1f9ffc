/*
 * Builds a clump with one named root frame from a model chunk, checking the name's offset against
 * the chunk's bounds before reading.
 */
#include "game/streaming/ClumpList.h"

#include <new>

#include "engine/render/scenegraph/Frame.h"

CClump* CClumpList_CloneFirst(const base::cRelocatableChunk& chunk) {
    uint32_t name = 0;
    if (!chunk.IsValid() || !chunk.ResolvePointer(base::kChunkHeaderSize, name)) return nullptr;
    if (name < base::kChunkHeaderSize || name >= chunk.GetTotalSize()) return nullptr;
    // With a total size of 100 and the name at 90, at most 10 bytes are read, even without a
    // terminator. The second limit leaves the zeroed last byte of frameName in place.
    uint32_t room = chunk.GetTotalSize() - name;
    if (room > CFrame::kNameSize - 1) room = CFrame::kNameSize - 1;
    ByteReader r = chunk.Reader(name, room);
    char frameName[CFrame::kNameSize] = {};
    for (uint32_t i = 0; i < room; ++i) {
        char c = static_cast<char>(r.U8());
        if (c == '\0') break;
        frameName[i] = c;
    }
    CClump* clump = new (std::nothrow) CClump;
    CFrame* frame = new (std::nothrow) CFrame;
    // Either allocation may fail alone; deleting the null one is harmless.
    if (clump == nullptr || frame == nullptr) {
        delete clump;
        delete frame;
        return nullptr;
    }
    frame->SetName(frameName);
    SetupNodeFlags(frame, frameName);
    clump->SetFrame(frame);
    return clump;
}

void CClump_Destroy(CClump* clump) {
    if (clump != nullptr) CClump::Destroy(clump);
}

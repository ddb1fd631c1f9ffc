#include "game/streaming/ClumpList.h"

#include "engine/render/scenegraph/Atomic.h"

CClump* CClumpList_CloneFirst(const base::cRelocatableChunk& chunk) {
    uint32_t name = 0;
    if (!chunk.IsValid() || !chunk.ResolvePointer(base::kChunkHeaderSize, name)) return nullptr;
    if (name < base::kChunkHeaderSize || name >= chunk.GetTotalSize()) return nullptr;
    uint32_t room = chunk.GetTotalSize() - name;
    if (room > sizeof(CClump::frameName) - 1) room = sizeof(CClump::frameName) - 1;
    ByteReader r = chunk.Reader(name, room);
    CClump* clump = new CClump;
    for (uint32_t i = 0; i < room; ++i) {
        char c = static_cast<char>(r.U8());
        if (c == '\0') break;
        clump->frameName[i] = c;
    }
    return clump;
}

void CClump_Destroy(CClump* clump) { delete clump; }

void CClump::Render(bool, bool) { InterimTraceDraw("CClump::Render", m_numAtomics > 0 ? m_pAtomics[0] : nullptr); }

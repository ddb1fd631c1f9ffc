#pragma once
// The one shared batch of immediate 3D vertices and 16-bit indices that the
// world effects fill and flush (bright lights, shadows, skid marks, trails,
// effect particles). `RenderBuffer` is the producers' face: each asks room
// for one whole primitive at a time, and the batch draws itself first when
// that primitive would not fit.
#include <cstdint>

#include "engine/render/device/NrRenderer.h"

class Im3DBuffer {
public:
    static constexpr int kVertices = 512;
    static constexpr int kIndices = 1024;

    // Allocates the buffers (once); true when they exist.
    static bool Initialize();
    // Empties the batch.
    static void Lock();
    static void Unlock() {}
    // The next `count` vertices / indices of the batch; the counts grow by
    // `count`. The caller has made sure they fit (RenderBuffer does).
    static _tag_Wii_Unlit3DVertex* VtxAllocate(int count);
    static uint16_t* IdxAllocate(int count);
    static int VtxGetCount() { return sm_aiVtxCount[sm_iBufferIndex]; }
    static int IdxGetCount() { return sm_aiIdxCount[sm_iBufferIndex]; }
    static const _tag_Wii_Unlit3DVertex* Vertices() { return sm_apoVtxBuffers[sm_iBufferIndex]; }
    static const uint16_t* Indices() { return sm_apuoIndexBuffers[sm_iBufferIndex]; }

    static inline int sm_iBufferIndex = 0;
    static inline int sm_aiVtxCount[1] = {0};
    static inline int sm_aiIdxCount[1] = {0};
    static inline _tag_Wii_Unlit3DVertex* sm_apoVtxBuffers[1] = {nullptr};
    static inline uint16_t* sm_apuoIndexBuffers[1] = {nullptr};
};

namespace RenderBuffer {

// Most vertices and indices held between flushes.
constexpr int kMaxStoredVertices = Im3DBuffer::kVertices - 1;
constexpr int kMaxStoredIndices = Im3DBuffer::kIndices - 1;

inline void Begin() { Im3DBuffer::Lock(); }
// Draws what is stored as one indexed triangle list, then empties the batch.
void RenderStuffInBuffer();
inline void End() { RenderStuffInBuffer(); }
// Room for one primitive of `indices` indices over `vertices` vertices:
// the batch is drawn first when they would not fit beside what it holds.
// The caller writes its vertices at *vtx and its indices, offset by
// *firstVertex, at *idx. A primitive that could never fit (more than the
// batch holds) is refused: false, nothing allocated, said once.
bool StartStoring(int indices, int vertices, uint16_t** idx, _tag_Wii_Unlit3DVertex** vtx, int* firstVertex);
inline void StopStoring() {}
// Batches drawn so far.
uint32_t FlushCount();

}  // namespace RenderBuffer

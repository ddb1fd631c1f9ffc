/*
 * Collects immediate-mode 3D primitives in one shared vertex and index batch, so that many small
 * ones go out in a single indexed draw. StartStoring reserves room for a primitive and draws the
 * pending batch first when space runs short; RenderStuffInBuffer draws what is there and empties
 * the batch.
 */
#include "engine/render/Im3DBuffer.h"

#include <cstdio>
#include <new>

#include "base/Trace.h"

namespace {
bool g_bRefusedPrimitive = false;
uint32_t g_uFlushes = 0;
}  // namespace

// Allocates only what is still missing, so a call after a partial failure tries just the rest. Any
// call also empties the batch.
bool Im3DBuffer::Initialize() {
    MARROWFEN_TRACE("Im3DBuffer::Initialize");
    if (sm_apoVtxBuffers[0] == nullptr) sm_apoVtxBuffers[0] = new (std::nothrow) _tag_Wii_Unlit3DVertex[kVertices];
    if (sm_apuoIndexBuffers[0] == nullptr) sm_apuoIndexBuffers[0] = new (std::nothrow) uint16_t[kIndices];
    Lock();
    return sm_apoVtxBuffers[0] != nullptr && sm_apuoIndexBuffers[0] != nullptr;
}

void Im3DBuffer::Lock() {
    sm_iBufferIndex = 0;
    sm_aiVtxCount[0] = 0;
    sm_aiIdxCount[0] = 0;
}

// Does no bounds check; StartStoring makes room before calling it.
_tag_Wii_Unlit3DVertex* Im3DBuffer::VtxAllocate(int count) {
    _tag_Wii_Unlit3DVertex* at = sm_apoVtxBuffers[sm_iBufferIndex] + sm_aiVtxCount[sm_iBufferIndex];
    sm_aiVtxCount[sm_iBufferIndex] += count;
    return at;
}

uint16_t* Im3DBuffer::IdxAllocate(int count) {
    uint16_t* at = sm_apuoIndexBuffers[sm_iBufferIndex] + sm_aiIdxCount[sm_iBufferIndex];
    sm_aiIdxCount[sm_iBufferIndex] += count;
    return at;
}

namespace RenderBuffer {

void RenderStuffInBuffer() {
    if (Im3DBuffer::VtxGetCount() > 0 && Im3DBuffer::IdxGetCount() > 0) {
        ++g_uFlushes;
        NrRenderer::DrawIndexBufferWii3d(Im3DBuffer::Vertices(), Im3DBuffer::Indices(), Im3DBuffer::IdxGetCount());
    }
    // Runs even when nothing was drawn, so vertices stored without indices are dropped.
    Im3DBuffer::Lock();
}

// The caller must fill the returned memory before the next call, which may draw the batch and hand
// out the same memory again.
bool StartStoring(int indices, int vertices, uint16_t** idx, _tag_Wii_Unlit3DVertex** vtx, int* firstVertex) {
    // The batch may be asked for before the graphics start-up made it (a
    // test, a tool): make it now.
    if (Im3DBuffer::sm_apoVtxBuffers[0] == nullptr || Im3DBuffer::sm_apuoIndexBuffers[0] == nullptr) {
        if (!Im3DBuffer::Initialize()) return false;
    }
    if (indices < 0 || vertices < 0 || vertices >= kMaxStoredVertices + 1 || indices >= kMaxStoredIndices + 1) {
        if (!g_bRefusedPrimitive) {
            g_bRefusedPrimitive = true;
            std::fprintf(stderr,
                         "immediate 3D buffer: a primitive of %d vertices and %d indices is larger than the buffer "
                         "(%d and %d); not drawn\n",
                         vertices, indices, kMaxStoredVertices, kMaxStoredIndices);
        }
        return false;
    }
    if (Im3DBuffer::VtxGetCount() + vertices >= kMaxStoredVertices ||
        Im3DBuffer::IdxGetCount() + indices >= kMaxStoredIndices) {
        // Must precede the reads below: a flush sets the counts to 0, so firstVertex becomes 0. A
        // primitive of exactly the maximum size lands here too and then goes into an empty batch.
        RenderStuffInBuffer();
    }
    *firstVertex = Im3DBuffer::VtxGetCount();
    *vtx = Im3DBuffer::VtxAllocate(vertices);
    *idx = Im3DBuffer::IdxAllocate(indices);
    return true;
}

uint32_t FlushCount() { return g_uFlushes; }

}  // namespace RenderBuffer

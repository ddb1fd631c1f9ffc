/*
 * Declares a wholly static renderer: one vertex buffer and one set of save areas shared by all
 * callers. Drawing goes through begin, vertex and end calls in that order, with the batch's
 * settings held in between, while the quad helpers that take a texture do all three at once. State
 * changes are bracketed by push and pop calls, or by the two modes of SetIngameInfoRenderStates.
 * Nothing here locks, so calls from several threads would mix their vertices and states.
 */
#pragma once
// Immediate drawing of everything that is not scene geometry (2D overlays,
// full-screen effects, 3D triangle batches of effects), and the save areas
// through which drawing code changes render states and puts them back.
#include <cstdint>

#include "engine/render/device/RenderStates.h"

class CTexture;
class CMatrix;
class CVector;
class CCamera;

enum QvlPrimitiveType : int {
    QVLPRIM_LINELIST = 0,
    QVLPRIM_TRILIST = 1,
    QVLPRIM_TRISTRIP = 2,
    QVLPRIM_TRIFAN = 3,
    QVLPRIM_QUADLIST = 4,
};

// Input vertex of DrawIndexBufferWii3d, which sends it field by field, with the colour as four
// separate bytes instead of the packed word used by Vertex.
struct _tag_Wii_Unlit3DVertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

class NrRenderer {
public:
    // Used for 2D and 3D alike. Texture coordinates are stored even for untextured batches and
    // simply not sent.
    struct Vertex {
        float x, y, z;
        float u, v;
        uint32_t colour;  // red << 24 | green << 16 | blue << 8 | alpha
    };

    // Must fit the 16-bit count of GXBegin and be a multiple of 4 for whole quads. SetCapacity
    // takes one off for triangles, which is right only while the remainder by 3 is 1, as it is for
    // 1024.
    static constexpr uint32_t kMaxVertices = 1024;
    static constexpr int kStackDepth = 20;

    // The batch being collected, together with the settings its end call will read.
    struct Immediate {
        float m_fDepth2d = 0.0f;
        // Owned by the renderer: allocated in Init, freed in Shutdown, null in between those
        // lives.
        Vertex* m_pVertexBase = nullptr;
        // Next free vertex; its distance from the base is the vertex count.
        Vertex* m_pVertexWrite = nullptr;
        // Fill level at which a 3D batch sends itself. The 2D calls test kMaxVertices directly.
        uint32_t m_uCapacity = kMaxVertices;
        CTexture* m_pTexture = nullptr;
        // Borrowed from the caller and read again for each 3D vertex.
        const CMatrix* m_pMatrix = nullptr;
        uint32_t m_uFlags = 0;
        QvlPrimitiveType m_ePrimType = QVLPRIM_TRILIST;
    };

    // The value is the raw word from the Get call, either the value itself or the bytes of a
    // pointer-valued state.
    struct StateEntry {
        QvlRenderState state;
        intptr_t value;
    };

    // Three independent mechanisms: a true stack, single-level slots for depth and blending, and
    // the slots of the in-game overlay mode.
    struct SaveAreas {
        int m_iStackDepth = 0;
        StateEntry m_aStack[kStackDepth] = {};
        int m_iZPushes = 0;
        intptr_t m_aZSaved[2] = {};
        int m_iBlendPushes = 0;
        intptr_t m_aBlendSaved[3] = {};
        // Slot order is that of the kSaved table in SetIngameInfoRenderStates; the two must change
        // together.
        intptr_t m_aInGameInfo[9] = {};
    };

    static Immediate ms_im;
    static SaveAreas ms_rs;
    // Read when a 2D batch ends, not when its vertices are added.
    static bool m_bNoProjection;

    // Clears the save areas, allocates the vertex buffer. False when the
    // buffer cannot be allocated (nothing is drawn then).
    static bool Init();
    static void Shutdown();

    // Render-state save areas.
    static void PushRenderState(QvlRenderState state);
    static void PushAndSetRenderState(QvlRenderState state, void* value);
    static void PopRenderState();
    static void PopRenderStateAll();
    static void PushRenderStateZBuffer();
    static void PopRenderStateZBuffer();
    static void PushRenderStateBlend();
    static void PopRenderStateBlend();
    static int RenderStateSetBlendDefault();
    static int RenderStateSetBlend(QvlBlendFunction src, QvlBlendFunction dst);
    // Plain pass-through: nothing is saved, so a pop will not undo it unless the state was pushed
    // before.
    static int RenderStateSet(QvlRenderState state, void* value) { return QvlRenderStateSet(state, value); }
    static int RenderStateGet(QvlRenderState state, void* out) { return QvlRenderStateGet(state, out); }
    static void SetIngameInfoRenderStates(int mode);

    // 2D primitives, in screen units 0.0-1.0 when scaled.
    static void DrawPrimitive2dBegin(CTexture* tex);
    // Answers false when the batch is full and the vertex was dropped.
    static bool DrawVertex2dSetAll(float x, float y, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                   bool scale);
    static void DrawPrimitive2dEnd(int mode, unsigned long stage);
    static void DrawTri2dBegin(CTexture* tex);
    static int DrawTri2dSetAll(float xA, float yA, float xB, float yB, float xC, float yC, float uA, float vA,
                               float uB, float vB, float uC, float vC, uint8_t rA, uint8_t gA, uint8_t bA,
                               uint8_t aA, uint8_t rB, uint8_t gB, uint8_t bB, uint8_t aB, uint8_t rC, uint8_t gC,
                               uint8_t bC, uint8_t aC);
    static void DrawTri2dEnd() { DrawPrimitive2dEnd(0, 0); }
    static void DrawQuad2dBegin(CTexture* tex, bool noProjection);
    static int DrawQuad2dSet(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static int DrawQuad2dSetAll(float x, float y, float w, float h, const float uv[4][2], const uint32_t colours[4]);
    static void DrawQuad2dEnd(int mode, unsigned long stage);
    static void DrawQuad2d(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                           CTexture* tex, bool unused, int mode, unsigned long stage);
    static void DrawQuad2d(float x, float y, float w, float h, float uMin, float vMin, float uMax, float vMax,
                           uint8_t r, uint8_t g, uint8_t b, uint8_t a, CTexture* tex, int mode,
                           unsigned long stage);
    // The depth stays in force for all later 2D vertices until it is set again or Init resets it
    // to 0.
    static void Draw2dSetZ(float z, CCamera* camera) { ms_im.m_fDepth2d = z; }
    // 0: culled or no room, 1: added.
    static int DrawQuad2dVertexInit(float x, float y, float w, float h, const float uv[4][2],
                                    const uint32_t colours[4]);

    // 3D primitives in world space.
    static void DrawPrimitive3dBegin(CTexture* tex, const CMatrix* matrix, unsigned int flags);
    static void DrawVertex3dSetAll(const CVector& p, float u, float v, uint32_t rgba);
    static void DrawVertex3dSetAll(float x, float y, float z, float u, float v, uint8_t r, uint8_t g, uint8_t b,
                                   uint8_t a);
    static void DrawPrimitive3dEnd();
    static void DrawTri3dBegin(CTexture* tex, const CMatrix* matrix, unsigned int flags);
    static int DrawTri3dSetAll(float xA, float yA, float zA, float xB, float yB, float zB, float xC, float yC,
                               float zC, float uA, float vA, float uB, float vB, float uC, float vC, uint8_t rA,
                               uint8_t gA, uint8_t bA, uint8_t aA, uint8_t rB, uint8_t gB, uint8_t bB, uint8_t aB,
                               uint8_t rC, uint8_t gC, uint8_t bC, uint8_t aC);
    static int DrawTri3dSet(float xA, float yA, float zA, float xB, float yB, float zB, float xC, float yC, float zC,
                            uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void DrawTri3dEnd() { DrawPrimitive3dEnd(); }
    static void DrawIndexBufferWii3d(const _tag_Wii_Unlit3DVertex* vertices, const unsigned short* indices,
                                     int count);

    // The null check makes a renderer without a buffer look empty, so end calls send nothing.
    static uint32_t VertexCount() {
        return ms_im.m_pVertexBase ? uint32_t(ms_im.m_pVertexWrite - ms_im.m_pVertexBase) : 0;
    }

    // Vertices in batches sent so far (diagnostics and tests).
    static uint32_t ms_uBatchesSent;
    static uint32_t ms_uLastBatchVertices;

private:
    static void RestartBuffer();
    static void SetCapacity();
    static void AppendVertex(float x, float y, float z, float u, float v, uint32_t colour);
};

// Puts red in the top byte: 255, 128, 0, 192 gives 0xFF8000C0. The casts come before the shifts
// because a byte would otherwise be promoted to signed int, where 255 << 24 does not fit.
inline uint32_t NrPackColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

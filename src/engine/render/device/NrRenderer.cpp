/*
 * Collects vertices in memory and sends them to the GX hardware in batches, 2D or 3D, and saves
 * and restores render states around such drawing. A begin call fixes the texture and rewinds one
 * shared buffer, the vertex calls append to it, and the end call picks a shader, sets the vertex
 * format and streams the buffer out. Since both kinds share that buffer, a batch must be ended
 * before another begins. A 2D batch has a hard size limit, while a 3D batch sends itself when
 * full. Init must succeed before vertices can be collected.
 */
#include "engine/render/device/NrRenderer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Camera.h"

NrRenderer::Immediate NrRenderer::ms_im;
NrRenderer::SaveAreas NrRenderer::ms_rs;
bool NrRenderer::m_bNoProjection = false;
uint32_t NrRenderer::ms_uBatchesSent = 0;
uint32_t NrRenderer::ms_uLastBatchVertices = 0;

namespace {

// States whose Set takes a pointer to the value rather than the value.
bool IsPointerValued(QvlRenderState state) {
    switch (state) {
        case QVLRS_FOGCOLOR:
        case QVLRS_FOGDENSITY:
        case QVLRS_FOGSTART:
        case QVLRS_FOGEND:
        case QVLRS_NEARPLANE:
        case QVLRS_FARPLANE:
        case QVLRS_ZBIAS: return true;
        default: return false;
    }
}

// Starts from 0 so that a state whose Get writes nothing reads as 0 instead of stack garbage.
intptr_t GetState(QvlRenderState state) {
    intptr_t value = 0;
    QvlRenderStateGet(state, &value);
    return value;
}

// Counterpart of GetState: for pointer-valued states the address of the saved word is passed, so
// the bytes Get stored there are handed back unchanged whatever type they hold.
void SetState(QvlRenderState state, intptr_t value) {
    if (IsPointerValued(state)) QvlRenderStateSet(state, &value);
    else QvlRenderStateSet(state, QvlRSValue(value));
}

// Line lists have no case of their own; they and any unlisted value come out as GX_LINES.
GXPrimitive ToGX(QvlPrimitiveType type) {
    switch (type) {
        case QVLPRIM_TRILIST: return GX_TRIANGLES;
        case QVLPRIM_TRISTRIP: return GX_TRIANGLESTRIP;
        case QVLPRIM_TRIFAN: return GX_TRIANGLEFAN;
        case QVLPRIM_QUADLIST: return GX_QUADS;
        default: return GX_LINES;
    }
}

// Describes a vertex as position, colour, then up to two texture coordinates. GX reads direct data
// in this order, so the loops between GXBegin and GXEnd must send exactly these attributes in the
// same sequence. Clearing first removes attributes a previous draw left enabled.
void SetVertexFormat(GXVtxFmt fmt, bool textured, bool mask) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(fmt, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(fmt, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    if (textured) {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(fmt, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }
    if (mask) {
        GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
        GXSetVtxAttrFmt(fmt, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
    }
}

// The shader of a 3D batch: clamped or mirrored textures need the texture
// objects reconfigured; repeat is their stored wrap.
SHADERTYPES Shader3d(bool textured) {
    if (!textured) return SHADER_UNLIT_NOTEXTURE;
    return RenderStates::m_eTexAddrMode != GX_REPEAT ? SHADER_LIT_TEXRECONFIG : SHADER_UNLIT_SINGLETEXTURE;
}

// The caller passes one flag per kind of problem, so a condition that recurs every frame prints a
// single line.
void WarnOnce(bool& warned, const char* what) {
    if (warned) return;
    warned = true;
    std::fprintf(stderr, "NrRenderer: %s\n", what);
}

bool g_warnedStackFull = false;
bool g_warnedStackEmpty = false;
bool g_warnedBatchFull = false;

}  // namespace

// Can be called again: the save areas are reset and the batch is emptied, but a buffer that
// already exists is kept.
bool NrRenderer::Init() {
    ms_rs = SaveAreas{};
    ms_rs.m_aInGameInfo[3] = 2;  // the saved value of state 7
    // The nothrow form gives null on failure, which the check below turns into a false return; the
    // vertex calls test the same pointer and then add nothing.
    if (!ms_im.m_pVertexBase) ms_im.m_pVertexBase = new (std::nothrow) Vertex[kMaxVertices];
    ms_im.m_pVertexWrite = ms_im.m_pVertexBase;
    ms_im.m_uCapacity = kMaxVertices;
    ms_im.m_fDepth2d = 0.0f;
    if (!ms_im.m_pVertexBase) {
        std::fprintf(stderr, "NrRenderer::Init: no memory for the vertex buffer\n");
        return false;
    }
    return true;
}

// Both pointers become null together, so VertexCount answers 0 afterwards and a later Init
// allocates afresh.
void NrRenderer::Shutdown() {
    delete[] ms_im.m_pVertexBase;
    ms_im.m_pVertexBase = ms_im.m_pVertexWrite = nullptr;
}

// ---- Render-state save areas ------------------------------------------------

void NrRenderer::PushRenderState(QvlRenderState state) {
    // A full stack leaves the state unsaved, so pushes must stay within kStackDepth for each pop
    // to match its own push.
    if (ms_rs.m_iStackDepth >= kStackDepth) {
        WarnOnce(g_warnedStackFull, "render-state stack full; state not saved");
        return;
    }
    ms_rs.m_aStack[ms_rs.m_iStackDepth++] = StateEntry{state, GetState(state)};
}

// The value goes straight to the Set call, so for the pointer-valued states the caller passes the
// address of the value, not the value itself.
void NrRenderer::PushAndSetRenderState(QvlRenderState state, void* value) {
    PushRenderState(state);
    QvlRenderStateSet(state, value);
}

void NrRenderer::PopRenderState() {
    if (ms_rs.m_iStackDepth <= 0) {
        WarnOnce(g_warnedStackEmpty, "render-state stack popped while empty");
        return;
    }
    // The depth is lowered first, since it indexes the next free entry: at depth 3 the newest
    // entry is number 2.
    const StateEntry& e = ms_rs.m_aStack[--ms_rs.m_iStackDepth];
    SetState(e.state, e.value);
}

// The count is copied up front because each pop lowers the depth. Undoing newest first means a
// state pushed twice ends with the value it had before the first push.
void NrRenderer::PopRenderStateAll() {
    for (int n = ms_rs.m_iStackDepth; n > 0; --n) PopRenderState();
}

// There is one pair of slots, not a stack: a second push before the pop replaces the values saved
// by the first. The counter does not select a slot.
void NrRenderer::PushRenderStateZBuffer() {
    ++ms_rs.m_iZPushes;
    ms_rs.m_aZSaved[0] = GetState(QVLRS_ZTEST);
    ms_rs.m_aZSaved[1] = GetState(QVLRS_ZWRITE);
}

// Writes the slots back whatever the counter says, so a push must have come first; the counter
// itself stops at 0.
void NrRenderer::PopRenderStateZBuffer() {
    if (ms_rs.m_iZPushes > 0) --ms_rs.m_iZPushes;
    SetState(QVLRS_ZTEST, ms_rs.m_aZSaved[0]);
    SetState(QVLRS_ZWRITE, ms_rs.m_aZSaved[1]);
}

// Works like the depth-buffer pair above, with a single set of three slots, so these calls do not
// nest either.
void NrRenderer::PushRenderStateBlend() {
    ++ms_rs.m_iBlendPushes;
    ms_rs.m_aBlendSaved[0] = GetState(QVLRS_SRCBLEND);
    ms_rs.m_aBlendSaved[1] = GetState(QVLRS_DESTBLEND);
    ms_rs.m_aBlendSaved[2] = GetState(QVLRS_ALPHAUPDATE);
}

void NrRenderer::PopRenderStateBlend() {
    if (ms_rs.m_iBlendPushes > 0) --ms_rs.m_iBlendPushes;
    SetState(QVLRS_SRCBLEND, ms_rs.m_aBlendSaved[0]);
    SetState(QVLRS_DESTBLEND, ms_rs.m_aBlendSaved[1]);
    SetState(QVLRS_ALPHAUPDATE, ms_rs.m_aBlendSaved[2]);
}

int NrRenderer::RenderStateSetBlendDefault() { return RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA); }

int NrRenderer::RenderStateSetBlend(QvlBlendFunction src, QvlBlendFunction dst) {
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(src));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(dst));
    return 1;
}

// Mode 0 saves the current states and switches to flat untextured overlay drawing; mode 1 puts
// them back; other values do nothing. The order of kSaved fixes which slot of m_aInGameInfo
// belongs to which state, so reordering it also moves slot 3, which Init presets.
void NrRenderer::SetIngameInfoRenderStates(int mode) {
    static const QvlRenderState kSaved[9] = {QVLRS_TEXTURE,    QVLRS_FOGENABLE, QVLRS_ALPHAUPDATE,
                                             QVLRS_RESERVED7,  QVLRS_RESERVED9, QVLRS_TEXADDRESS,
                                             QVLRS_CULLMODE,   QVLRS_SRCBLEND,  QVLRS_DESTBLEND};
    if (mode == 0) {
        // Uses the same two slots as PushRenderStateZBuffer, so a depth push must not be left open
        // across this call, nor one made and left open before the mode 1 call.
        PushRenderStateZBuffer();
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        for (int i = 0; i < 9; ++i) {
            // State 9 reads back nothing: its slot keeps what it held.
            intptr_t value = ms_rs.m_aInGameInfo[i];
            // Saving has to finish before the sets below, which change these same states.
            QvlRenderStateGet(kSaved[i], &value);
            ms_rs.m_aInGameInfo[i] = value;
        }
        QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
        QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        QvlRenderStateSet(QVLRS_RESERVED7, QvlRSValue(2));
        QvlRenderStateSet(QVLRS_RESERVED9, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(GX_CLAMP));
        QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
        ShaderManager::getInstance()->bind(SHADER_UNLIT_NOTEXTURE);
    } else if (mode == 1) {
        PopRenderStateZBuffer();
        // Goes through SetState with the raw saved words, including the texture pointer, so the
        // saved texture must still exist at this point.
        for (int i = 0; i < 9; ++i) SetState(kSaved[i], ms_rs.m_aInGameInfo[i]);
    }
}

// ---- Batches ------------------------------------------------------------------

void NrRenderer::RestartBuffer() { ms_im.m_pVertexWrite = ms_im.m_pVertexBase; }

// Depends on the primitive type, so that must be set before a begin call. 1024 is not a multiple
// of 3, but 1023 is 341 whole triangles; quads fit exactly, 256 to a buffer.
void NrRenderer::SetCapacity() {
    // A full triangle list holds whole triangles.
    ms_im.m_uCapacity = ms_im.m_ePrimType == QVLPRIM_TRILIST ? kMaxVertices - 1 : kMaxVertices;
}

// Does no bounds check: callers make sure there is room, or empty the buffer as soon as it fills.
void NrRenderer::AppendVertex(float x, float y, float z, float u, float v, uint32_t colour) {
    *ms_im.m_pVertexWrite++ = Vertex{x, y, z, u, v, colour};
}

// Leaves the primitive type alone; callers such as DrawTri2dBegin store it first because
// SetCapacity reads it.
void NrRenderer::DrawPrimitive2dBegin(CTexture* tex) {
    ms_im.m_pTexture = tex;
    // Skips the state change when this texture is already current.
    if (RenderStates::m_pCurTexture != tex) QvlRenderStateSet(QVLRS_TEXTURE, tex);
    SetCapacity();
    RestartBuffer();
}

bool NrRenderer::DrawVertex2dSetAll(float x, float y, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                    bool scale) {
    // A 2D batch cannot be sent early (its mode comes with the end call):
    // vertices past the buffer are dropped.
    if (!ms_im.m_pVertexBase || VertexCount() >= kMaxVertices) {
        WarnOnce(g_warnedBatchFull, "2D batch full; vertices dropped");
        return false;
    }
    // Scaling maps screen units through the camera's 2D offset and scale. With an offset of 10 and
    // a scale of 600, an x of 0.5 becomes 310. Without it the coordinates are stored as given.
    if (scale) {
        x = CCamera::sm_f2dHorizOffset + x * CCamera::sm_f2dHorizScale;
        y = CCamera::sm_f2dVertOffset + y * CCamera::sm_f2dVertScale;
    }
    // The depth is copied into the vertex here, so Draw2dSetZ affects only vertices added after
    // it.
    AppendVertex(x, y, ms_im.m_fDepth2d, u, v, NrPackColour(r, g, b, a));
    return true;
}

// Sends the collected 2D vertices using the shader chosen by mode. The buffer is not rewound here;
// the next begin call does that.
void NrRenderer::DrawPrimitive2dEnd(int mode, unsigned long stage) {
    // The projection is switched even for an empty batch, and the perspective one is set again at
    // the end, so 3D drawing can follow directly.
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, m_bNoProjection);
    uint32_t n = VertexCount();
    if (n > 0) {
        GXPrimitive prim = ToGX(ms_im.m_ePrimType);
        ShaderManager* sm = ShaderManager::getInstance();
        GXSetNumChans(1);
        // Only mode 0 has an untextured variant. Its vertices carry no texture coordinate, so the
        // format is set without one.
        if (!ms_im.m_pTexture && mode == 0) {
            SetVertexFormat(GX_VTXFMT0, false, false);
            Shader* shader = sm->bind(SHADER_UNLIT_NOTEXTURE);
            if (shader && shader->beginPass(0) == 1) {
                // The count promised to GXBegin must equal the vertices sent before GXEnd. It fits
                // 16 bits because a batch holds at most 1024.
                GXBegin(prim, GX_VTXFMT0, uint16_t(n));
                for (const Vertex* v = ms_im.m_pVertexBase; v != ms_im.m_pVertexWrite; ++v) {
                    GXPosition3f32(v->x, v->y, v->z);
                    GXColor1u32(v->colour);
                }
                GXEnd();
            }
            // endPass is called even when beginPass did not answer 1, so only the vertex stream
            // depends on that answer.
            if (shader) shader->endPass();
        } else if (mode == 0 || mode == 1 || mode == 3) {
            // One flag decides the vertex format, the shader's mask setting and whether a second
            // coordinate is sent. The three must agree, or the hardware would misread the stream.
            bool mask = mode == 3 && stage == 3;
            SetVertexFormat(GX_VTXFMT0, true, mask);
            SHADERTYPES type = mode == 0 ? SHADER_UNLIT_SINGLETEXTURE
                               : mode == 1 ? SHADER_PPPONE
                                           : SHADER_UNLIT_SAMPLETEXTURE;
            Shader* shader = sm->bind(type);
            if (shader) {
                shader->setMaskTexture(mask);
                shader->setTextures(ms_im.m_pTexture);
                shader->setTexMapStageIndex(stage);
                if (shader->beginPass(0) == 1) {
                    static const float kMaskUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    GXBegin(prim, GX_VTXFMT0, uint16_t(n));
                    uint32_t i = 0;
                    for (const Vertex* v = ms_im.m_pVertexBase; v != ms_im.m_pVertexWrite; ++v, ++i) {
                        GXPosition3f32(v->x, v->y, v->z);
                        GXColor1u32(v->colour);
                        GXTexCoord2f32(v->u, v->v);
                        if (mask) {
                            // The first four vertices take the corners of the mask in order and
                            // later ones repeat the last corner, so the mask spans a batch of one
                            // quad.
                            const float* uv = kMaskUV[i < 3 ? i : 3];
                            GXTexCoord2f32(uv[0], uv[1]);
                        }
                    }
                    GXEnd();
                }
                shader->endPass();
            }
        }
        // Modes 2 and above 3 have no shader: the batch is dropped.
        ++ms_uBatchesSent;
        ms_uLastBatchVertices = n;
    }
    QvlSetProjectionType(QVLPROJ_PERSPECTIVE, false);
}

int NrRenderer::DrawTri2dSetAll(float xA, float yA, float xB, float yB, float xC, float yC, float uA, float vA,
                                float uB, float vB, float uC, float vC, uint8_t rA, uint8_t gA, uint8_t bA,
                                uint8_t aA, uint8_t rB, uint8_t gB, uint8_t bB, uint8_t aB, uint8_t rC, uint8_t gC,
                                uint8_t bC, uint8_t aC) {
    // Checks room for all three vertices first, so a triangle is added whole or not at all: with
    // 1020 stored it fits, with 1023 it does not.
    if (!ms_im.m_pVertexBase || VertexCount() + 3 > kMaxVertices) {
        WarnOnce(g_warnedBatchFull, "2D batch full; vertices dropped");
        return 0;
    }
    DrawVertex2dSetAll(xA, yA, uA, vA, rA, gA, bA, aA, false);
    DrawVertex2dSetAll(xB, yB, uB, vB, rB, gB, bB, aB, false);
    DrawVertex2dSetAll(xC, yC, uC, vC, rC, gC, bC, aC, false);
    return 1;
}

void NrRenderer::DrawTri2dBegin(CTexture* tex) {
    ms_im.m_ePrimType = QVLPRIM_TRILIST;
    DrawPrimitive2dBegin(tex);
}

// The noProjection flag is held until the end call, where the projection is actually set.
void NrRenderer::DrawQuad2dBegin(CTexture* tex, bool noProjection) {
    ms_im.m_ePrimType = QVLPRIM_QUADLIST;
    m_bNoProjection = noProjection;
    DrawPrimitive2dBegin(tex);
}

int NrRenderer::DrawQuad2dVertexInit(float x, float y, float w, float h, const float uv[4][2],
                                     const uint32_t colours[4]) {
    // Drops quads wholly outside the 0.0-1.0 screen. With x = -0.5 and w = 0.25 the right edge is
    // -0.25, so the quad is skipped; one that just touches an edge is kept. The test takes x and y
    // as the smallest corner, so w and h should not be negative.
    if (x > 1.0f || x + w < 0.0f || y > 1.0f || y + h < 0.0f) return 0;
    if (!ms_im.m_pVertexBase || VertexCount() + 4 > kMaxVertices) {
        WarnOnce(g_warnedBatchFull, "2D batch full; quad dropped");
        return 0;
    }
    // Corners run from (x, y) along x, then along y, and back; uv and colours must follow the same
    // order.
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        uint32_t c = colours[i];
        // Splits the packed colour from the top byte down: 0xFF8000C0 gives 255, 128, 0 and 192.
        DrawVertex2dSetAll(xs[i], ys[i], uv[i][0], uv[i][1], uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8),
                           uint8_t(c), true);
    }
    return 1;
}

// One colour for the whole quad, with the texture stretched once across it.
int NrRenderer::DrawQuad2dSet(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint32_t c = NrPackColour(r, g, b, a);
    const uint32_t colours[4] = {c, c, c, c};
    return DrawQuad2dVertexInit(x, y, w, h, kCorners, colours);
}

int NrRenderer::DrawQuad2dSetAll(float x, float y, float w, float h, const float uv[4][2],
                                 const uint32_t colours[4]) {
    return DrawQuad2dVertexInit(x, y, w, h, uv, colours);
}

// Clears the flag only after the batch has used it, so later 2D batches, including triangles that
// never set it, get the normal projection.
void NrRenderer::DrawQuad2dEnd(int mode, unsigned long stage) {
    DrawPrimitive2dEnd(mode, stage);
    m_bNoProjection = false;
}

// A complete batch of one quad. If the quad is culled the batch is empty, and the end call merely
// switches the projection there and back.
void NrRenderer::DrawQuad2d(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                            CTexture* tex, bool, int mode, unsigned long stage) {
    DrawQuad2dBegin(tex, false);
    DrawQuad2dSet(x, y, w, h, r, g, b, a);
    DrawQuad2dEnd(mode, stage);
}

// As above, but showing only the part of the texture between the given minimum and maximum
// coordinates.
void NrRenderer::DrawQuad2d(float x, float y, float w, float h, float uMin, float vMin, float uMax, float vMax,
                            uint8_t r, uint8_t g, uint8_t b, uint8_t a, CTexture* tex, int mode,
                            unsigned long stage) {
    const float uv[4][2] = {{uMin, vMin}, {uMax, vMin}, {uMax, vMax}, {uMin, vMax}};
    uint32_t c = NrPackColour(r, g, b, a);
    const uint32_t colours[4] = {c, c, c, c};
    DrawQuad2dBegin(tex, false);
    DrawQuad2dVertexInit(x, y, w, h, uv, colours);
    DrawQuad2dEnd(mode, stage);
}

// Keeps the matrix pointer, not a copy, so the matrix must stay alive and unchanged until the last
// vertex is added. Null means the positions are already in world space.
void NrRenderer::DrawPrimitive3dBegin(CTexture* tex, const CMatrix* matrix, unsigned int flags) {
    ms_im.m_pTexture = tex;
    ms_im.m_pMatrix = matrix;
    ms_im.m_uFlags = flags;
    SetCapacity();
    RestartBuffer();
}

void NrRenderer::DrawVertex3dSetAll(const CVector& p, float u, float v, uint32_t rgba) {
    if (!ms_im.m_pVertexBase) return;
    CVector pos = p;
    if (ms_im.m_pMatrix) {
        const CMatrix& m = *ms_im.m_pMatrix;
        // Each input axis scales one matrix axis: x the right, y the forward and z the up vector,
        // with the position added last. With unit axes and a position of (10, 0, 0), the point (1,
        // 2, 3) becomes (11, 2, 3).
        pos = CVector(p.x * m.right.x + p.y * m.forward.x + p.z * m.up.x + m.pos.x,
                      p.x * m.right.y + p.y * m.forward.y + p.z * m.up.y + m.pos.y,
                      p.x * m.right.z + p.y * m.forward.z + p.z * m.up.z + m.pos.z);
    }
    AppendVertex(pos.x, pos.y, pos.z, u, v, rgba);
    // Tested after appending, so the buffer has a free place whenever a vertex call starts.
    if (VertexCount() >= ms_im.m_uCapacity) {
        // Streams of any length: send the full batch and go on with the same
        // texture, matrix and primitive.
        DrawPrimitive3dEnd();
        RestartBuffer();
    }
}

void NrRenderer::DrawVertex3dSetAll(float x, float y, float z, float u, float v, uint8_t r, uint8_t g, uint8_t b,
                                    uint8_t a) {
    DrawVertex3dSetAll(CVector(x, y, z), u, v, NrPackColour(r, g, b, a));
}

// Sends what is collected without rewinding, hence the explicit restart after an automatic send.
// If the last vertex has just filled the buffer, the caller's own end call finds it empty and
// returns.
void NrRenderer::DrawPrimitive3dEnd() {
    uint32_t n = VertexCount();
    if (n == 0) return;
    // Positions were transformed as they were appended, so the batch's matrix is not applied again
    // here.
    CMatrix identity;
    QvlSetWorldMatrix(identity, 0);
    bool textured = ms_im.m_pTexture != nullptr;
    // Reads the texture address mode at sending time, so it should not change between the begin
    // and end calls.
    Shader* shader = ShaderManager::getInstance()->bind(Shader3d(textured));
    SetVertexFormat(GX_VTXFMT7, textured, false);
    if (shader) {
        if (textured) shader->setTextures(ms_im.m_pTexture);
        if (shader->beginPass(0) == 1) {
            GXBegin(ToGX(ms_im.m_ePrimType), GX_VTXFMT7, uint16_t(n));
            for (const Vertex* v = ms_im.m_pVertexBase; v != ms_im.m_pVertexWrite; ++v) {
                GXPosition3f32(v->x, v->y, v->z);
                GXColor1u32(v->colour);
                if (textured) GXTexCoord2f32(v->u, v->v);
            }
            GXEnd();
        }
        shader->endPass();
    }
    ++ms_uBatchesSent;
    ms_uLastBatchVertices = n;
}

void NrRenderer::DrawTri3dBegin(CTexture* tex, const CMatrix* matrix, unsigned int flags) {
    ms_im.m_ePrimType = QVLPRIM_TRILIST;
    DrawPrimitive3dBegin(tex, matrix, flags);
}

// In a batch opened by DrawTri3dBegin an automatic send can only fall after the third vertex,
// because the capacity of 1023 is a multiple of 3. No triangle is split between batches.
int NrRenderer::DrawTri3dSetAll(float xA, float yA, float zA, float xB, float yB, float zB, float xC, float yC,
                                float zC, float uA, float vA, float uB, float vB, float uC, float vC, uint8_t rA,
                                uint8_t gA, uint8_t bA, uint8_t aA, uint8_t rB, uint8_t gB, uint8_t bB, uint8_t aB,
                                uint8_t rC, uint8_t gC, uint8_t bC, uint8_t aC) {
    DrawVertex3dSetAll(xA, yA, zA, uA, vA, rA, gA, bA, aA);
    DrawVertex3dSetAll(xB, yB, zB, uB, vB, rB, gB, bB, aB);
    DrawVertex3dSetAll(xC, yC, zC, uC, vC, rC, gC, bC, aC);
    return 1;
}

// One colour for all corners, with fixed texture coordinates (0, 0), (1, 0) and (1, 1).
int NrRenderer::DrawTri3dSet(float xA, float yA, float zA, float xB, float yB, float zB, float xC, float yC,
                             float zC, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return DrawTri3dSetAll(xA, yA, zA, xB, yB, zB, xC, yC, zC, 0, 0, 1, 0, 1, 1, r, g, b, a, r, g, b, a, r, g, b, a);
}

// Draws an indexed triangle list at once, without touching the shared buffer or the batch
// counters. The texture is the current render state's, not one given to a begin call.
void NrRenderer::DrawIndexBufferWii3d(const _tag_Wii_Unlit3DVertex* vertices, const unsigned short* indices,
                                      int count) {
    if (count <= 0 || !vertices || !indices) return;
    // The list ends at count or at the first index 0xFFFF, whichever comes first: 0, 1, 2, 0xFFFF,
    // 3 with a count of 5 draws three vertices. GXBegin needs the number in advance, so the end is
    // found before drawing.
    int n = 0;
    while (n < count && indices[n] != 0xFFFF) ++n;
    if (n == 0) return;
    CMatrix identity;
    QvlSetWorldMatrix(identity, 0);
    CTexture* tex = RenderStates::m_pCurTexture;
    bool textured = tex != nullptr;
    // Only the descriptors are set here. Vertex format 6 must already define float positions,
    // RGBA8 colours and float texture coordinates.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    if (textured) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    Shader* shader = ShaderManager::getInstance()->bind(Shader3d(textured));
    if (!shader) return;
    if (textured) shader->setTextures(tex);
    if (shader->beginPass(0) == 1) {
        GXBegin(GX_TRIANGLES, GX_VTXFMT6, uint16_t(n));
        for (int i = 0; i < n; ++i) {
            // Indices are not checked against the vertex array, so the caller must keep them in
            // range.
            const _tag_Wii_Unlit3DVertex& v = vertices[indices[i]];
            GXPosition3f32(v.x, v.y, v.z);
            GXColor4u8(v.r, v.g, v.b, v.a);
            if (textured) GXTexCoord2f32(v.u, v.v);
        }
        GXEnd();
    }
    shader->endPass();
}

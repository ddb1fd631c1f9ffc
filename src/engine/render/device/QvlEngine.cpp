/*
 * Keeps the view, world and projection matrices in QvlMatrices and loads them into GX.
 * QvlSetWorldMatrix turns a CMatrix into the GX layout and multiplies it by the stored view, so
 * the view has to be set before the world matrices that depend on it. The screen-space bracket
 * swaps the view for an identity and puts it back from file-level copies. Start-up, the viewport
 * and the cache flush are thin calls to the layers below.
 */
#include "engine/render/device/QvlEngine.h"

#include <cmath>
#include <cstring>

#include "engine/render/RenderHooks.h"
#include "host/OSSystem.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/Camera.h"

Mtx QvlMatrices::m_mView = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
Mtx QvlMatrices::m_mViewInvTranspose = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
Mtx44 QvlMatrices::m_mProjection = {};
CMatrix QvlMatrices::m_amWorld[10];

namespace {
// One level of saved state for the screen-space bracket: brackets can't be nested, since a second
// Begin would save the identity view over the real one.
CMatrix g_mSavedWorld;
Mtx g_MtxSavedView;
Mtx g_MtxSavedViewInvTranspose;
}  // namespace

namespace qvlmtx {

void Identity(Mtx m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void Copy(const Mtx src, Mtx dst) { std::memmove(dst, src, sizeof(Mtx)); }

void FromCMatrix(const CMatrix& m, Mtx dst) {
    for (int r = 0; r < 3; ++r) {
        dst[r][0] = m.At(0, r);
        dst[r][1] = m.At(1, r);
        dst[r][2] = m.At(2, r);
        dst[r][3] = m.At(3, r);
    }
}

void Concat(const Mtx a, const Mtx b, Mtx out) {
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // b's missing fourth row counts as 0 0 0 1, so a's translation enters only in the last
            // column: with plain translations of 5 in a and 2 in b on x, t[0][3] = 1 × 2 + 5 = 7.
            t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + (c == 3 ? a[r][3] : 0.0f);
        }
    }
    Copy(t, out);
}

bool InvXpose(const Mtx m, Mtx out) {
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (det == 0.0f) return false;
    // With a scale of 2 on x det is 2, so t[0][0] = 1 × 0.5 = 0.5 and t[1][1] = 2 × 0.5 = 1.
    float inv = 1.0f / det;
    Mtx t;
    // The inverse's transpose is the cofactor matrix over the determinant.
    t[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    t[0][1] = -(m[1][0] * m[2][2] - m[1][2] * m[2][0]) * inv;
    t[0][2] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    t[1][0] = -(m[0][1] * m[2][2] - m[0][2] * m[2][1]) * inv;
    t[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    t[1][2] = -(m[0][0] * m[2][1] - m[0][1] * m[2][0]) * inv;
    t[2][0] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    t[2][1] = -(m[0][0] * m[1][2] - m[0][2] * m[1][0]) * inv;
    t[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    t[0][3] = t[1][3] = t[2][3] = 0.0f;
    Copy(t, out);
    return true;
}

}  // namespace qvlmtx

int QvlEngineOpen(bool, bool second) {
    cGu::Init(DISPLAYMODE_DEFAULT, DISPLAYTYPE_DEFAULT, 720, 480, 512, second);
    cGu::Sync();
    // Host floats do not trap: a division by zero already continues, so no
    // exception handler is installed.
    return 1;
}

int QvlEngineInit(unsigned long) { return 1; }

void QvlSetViewport(float x, float y, float width, float height, float nearZ, float farZ) {
    GXSetViewport(x, y, width, height, nearZ, farZ);
}

// Sends nothing to GX: position matrices already loaded keep the old view until QvlSetWorldMatrix
// is called again for their slot.
void QvlSetViewMatrix(const CMatrix& view) {
    qvlmtx::FromCMatrix(view, QvlMatrices::m_mView);
    if (!qvlmtx::InvXpose(QvlMatrices::m_mView, QvlMatrices::m_mViewInvTranspose)) {
        qvlmtx::Identity(QvlMatrices::m_mViewInvTranspose);
    }
}

const Mtx* QvlGetViewMatrix() { return &QvlMatrices::m_mView; }

void QvlSetWorldMatrix(const CMatrix& world, unsigned long slot) {
    Mtx w, p, n;
    qvlmtx::FromCMatrix(world, w);
    qvlmtx::Concat(QvlMatrices::m_mView, w, p);
    // A position matrix takes three rows of matrix memory, so slot 2 has the id 6.
    uint32_t id = uint32_t(slot * 3);
    GXLoadPosMtxImm(p, id);
    // A degenerate world matrix (a scale of 0) has no normal matrix; its
    // normals are left unlit rather than turned into NaNs.
    if (!qvlmtx::InvXpose(p, n)) qvlmtx::Identity(n);
    GXLoadNrmMtxImm(n, id);
    if (slot < 10) QvlMatrices::m_amWorld[slot] = world;
    GXSetCurrentMtx(id);
}

void QvlSetProjectionMatrix(const Matrix44& projection, QvlProjectionType type) {
    // Transposed into the GX layout and kept, so that QvlSetProjectionType can send it again.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) QvlMatrices::m_mProjection[r][c] = projection.m[c][r];
    GXSetProjection(QvlMatrices::m_mProjection, static_cast<GXProjectionType>(type));
}

void QvlSetProjectionType(QvlProjectionType type, bool viewWindowScale) {
    CCamera* camera = GetRenderHooks().projectionCamera ? GetRenderHooks().projectionCamera() : nullptr;
    // A camera without a view window yet has no scale to give.
    if (!viewWindowScale || !camera || camera->m_viewWindow[0] == 0.0f || camera->m_viewWindow[1] == 0.0f) {
        GXSetProjection(QvlMatrices::m_mProjection, static_cast<GXProjectionType>(type));
        return;
    }
    // Built in a local so that the stored projection survives and a later call without the scale
    // brings it back; a view window of 0.5 gives a factor of 2.
    Mtx44 m = {};
    m[0][0] = 1.0f / camera->m_viewWindow[0];
    m[1][1] = 1.0f / camera->m_viewWindow[1];
    m[2][2] = 1.0f;
    m[3][3] = 1.0f;
    GXSetProjection(m, static_cast<GXProjectionType>(type));
}

void QvlScreenSpaceBegin() {
    g_mSavedWorld = QvlMatrices::m_amWorld[0];
    qvlmtx::Copy(QvlMatrices::m_mView, g_MtxSavedView);
    qvlmtx::Copy(QvlMatrices::m_mViewInvTranspose, g_MtxSavedViewInvTranspose);
    qvlmtx::Identity(QvlMatrices::m_mView);
    qvlmtx::Identity(QvlMatrices::m_mViewInvTranspose);
    Mtx id;
    qvlmtx::Identity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
}

void QvlScreenSpaceEnd() {
    qvlmtx::Copy(g_MtxSavedView, QvlMatrices::m_mView);
    qvlmtx::Copy(g_MtxSavedViewInvTranspose, QvlMatrices::m_mViewInvTranspose);
    // Comes last because it multiplies by the view restored above; it also reloads the normal
    // matrix and makes slot 0 current.
    QvlSetWorldMatrix(g_mSavedWorld, 0);
}

void SyncDCache(void* start, void* end) {
    // end is exclusive; a null start or an empty or reversed range flushes nothing.
    if (!start || end <= start) return;
    DCFlushRange(start, uint32_t(static_cast<uint8_t*>(end) - static_cast<uint8_t*>(start)));
}

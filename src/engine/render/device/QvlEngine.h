#pragma once
// Engine start-up, the view, world and projection matrices that every draw
// uses, the viewport, and the screen-space bracket for 2D drawing in the
// middle of a 3D frame.
#include "base/Matrix.h"
#include "host/gx/GX.h"

enum QvlProjectionType : int { QVLPROJ_PERSPECTIVE = 0, QVLPROJ_ORTHOGRAPHIC = 1 };

class QvlMatrices {
public:
    static Mtx m_mView;
    static Mtx m_mViewInvTranspose;
    static Mtx44 m_mProjection;
    static CMatrix m_amWorld[10];
};

int QvlEngineOpen(bool first, bool second);
int QvlEngineInit(unsigned long);
void QvlSetViewport(float x, float y, float width, float height, float nearZ, float farZ);
void QvlSetViewMatrix(const CMatrix& view);
const Mtx* QvlGetViewMatrix();
void QvlSetWorldMatrix(const CMatrix& world, unsigned long slot);
void QvlSetProjectionMatrix(const Matrix44& projection, QvlProjectionType type);
void QvlSetProjectionType(QvlProjectionType type, bool viewWindowScale);
void QvlScreenSpaceBegin();
void QvlScreenSpaceEnd();
// Flushes [start, end) from the data cache so that the GPU reads what the
// CPU wrote.
void SyncDCache(void* start, void* end);

// 3 × 4 matrix helpers in the GX layout (rows of the GX matrix are the
// columns of the row-vector CMatrix, translation in the fourth column).
namespace qvlmtx {
void Identity(Mtx m);
void Copy(const Mtx src, Mtx dst);
void FromCMatrix(const CMatrix& src, Mtx dst);
// out = a × b; out may alias a or b.
void Concat(const Mtx a, const Mtx b, Mtx out);
// Inverse transpose of the 3 × 3 part (translation 0); false, out
// untouched, when the matrix is singular.
bool InvXpose(const Mtx src, Mtx out);
}  // namespace qvlmtx

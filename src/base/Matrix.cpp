/*
 * Builds, combines and inverts transforms stored as the rows right, forward, up and pos. A point
 * is a row vector: it becomes x * right + y * forward + z * up + pos. The Set functions overwrite
 * the orientation and differ in whether they also reset pos, the Rotate functions turn what is
 * already there, and the Concat functions build a temporary matrix and hand it to MatrixMult.
 * Invert relies on an orthonormal orientation, while FullInvert handles scale and shear. A matrix
 * can also be tied to another through m_pAttachMatrix and copied either way on request.
 */
#include "base/Matrix.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Quaternion.h"

namespace {

// Writes x, y and z of three rows only; pos and the w components keep their values, so callers
// clear those themselves where it matters.
void SetRows3x3(CMatrix& m, float rx, float ry, float rz, float fx, float fy, float fz, float ux, float uy, float uz) {
    m.right.x = rx; m.right.y = ry; m.right.z = rz;
    m.forward.x = fx; m.forward.y = fy; m.forward.z = fz;
    m.up.x = ux; m.up.y = uy; m.up.z = uz;
}

void ZeroPos(CMatrix& m) { m.pos.x = m.pos.y = m.pos.z = 0.0f; }

// v = v.x*r.right + v.y*r.forward + v.z*r.up, x, y, z only.
void RotateRow(CVector& v, const CMatrix& r) {
    // The old components are copied first because each output needs all three of them.
    const float x = v.x, y = v.y, z = v.z;
    v.x = x * r.right.x + y * r.forward.x + z * r.up.x;
    v.y = x * r.right.y + y * r.forward.y + z * r.up.y;
    v.z = x * r.right.z + y * r.forward.z + z * r.up.z;
}

}  // namespace

void CMatrix::ResetOrientation() { SetRows3x3(*this, 1, 0, 0, 0, 1, 0, 0, 0, 1); }

void CMatrix::SetScale(float s) {
    SetRows3x3(*this, s, 0, 0, 0, s, 0, 0, 0, s);
    ZeroPos(*this);
}

void CMatrix::SetTranslate(const Vector3& v) {
    ResetOrientation();
    SetPos(v.x, v.y, v.z);
}

void CMatrix::SetTranslation(const CVector* v) {
    SetUnity();
    SetPos(v->x, v->y, v->z);
}

void CMatrix::SetRotateXOnly(float a) {
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    // A positive angle lifts forward towards +z: at pi/2 forward is (0, 0, 1) and up is (0, -1,
    // 0).
    SetRows3x3(*this, 1, 0, 0, 0, c, s, 0, -s, c);
}

void CMatrix::SetRotateYOnly(float a) {
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    SetRows3x3(*this, c, 0, -s, 0, 1, 0, s, 0, c);
}

// Leaves pos alone, unlike SetRotateZ. Forward becomes (-sin a, cos a, 0), the same direction
// CGeneral::GetHeadingVector gives for heading a.
void CMatrix::SetRotateZOnly(float a) {
    if (a == 0.0f) {
        ResetOrientation();
        return;
    }
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    SetRows3x3(*this, c, s, 0, -s, c, 0, 0, 0, 1);
}

void CMatrix::SetRotateX(float a) { SetRotateXOnly(a); ZeroPos(*this); }
void CMatrix::SetRotateY(float a) { SetRotateYOnly(a); ZeroPos(*this); }
void CMatrix::SetRotateZ(float a) { SetRotateZOnly(a); ZeroPos(*this); }

// The order is y, then x, then z, each about the fixed axes; changing it gives a different
// orientation. SetRotateY must come first because it overwrites the matrix and zeroes pos, while
// the other two build on it.
void CMatrix::SetRotate(const Vector3& e) {
    SetRotateY(e.y);
    RotateX(e.x);
    RotateZ(e.z);
}

// q must have unit length, or the rows come out scaled and skewed. With z = w = 0.7071 right
// becomes (0, 1, 0), as for SetRotateZOnly(pi/2). pos is kept; SetRotation and SetRotationAccurate
// clear it afterwards.
void CMatrix::SetRotate(const CQuaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    SetRows3x3(*this,
               1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w),
               2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w),
               2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y));
}

void CMatrix::SetRotation(const Vector3& axis, float angle) {
    CQuaternion q;
    q.Set(axis, angle);
    SetRotate(q);
    ZeroPos(*this);
}

void CMatrix::SetRotationAccurate(const Vector3& axis, float angle) {
    CQuaternion q;
    q.SetAccurate(axis, angle);
    SetRotate(q);
    ZeroPos(*this);
}

void CMatrix::RotateX(float a) {
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    // All four rows turn, pos included, so the object swings about the world's x axis and not
    // about its own position. RotateY and RotateZ do the same for their axes.
    for (int i = 0; i < 4; ++i) {
        CVector& r = Row(i);
        const float y = r.y, z = r.z;
        r.y = y * c - z * s;
        r.z = y * s + z * c;
    }
}

void CMatrix::RotateY(float a) {
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    for (int i = 0; i < 4; ++i) {
        CVector& r = Row(i);
        const float x = r.x, z = r.z;
        r.x = x * c + z * s;
        r.z = -x * s + z * c;
    }
}

void CMatrix::RotateZ(float a) {
    const float c = CMaths::Cos(a), s = CMaths::Sin(a);
    for (int i = 0; i < 4; ++i) {
        CVector& r = Row(i);
        const float x = r.x, y = r.y;
        r.x = x * c - y * s;
        r.y = x * s + y * c;
    }
}

void CMatrix::Rotate(const Vector3& e) {
    // The rotation is built in a separate matrix, so r stays fixed while the four rows of this
    // one, pos included, are changed.
    CMatrix r;
    r.SetRotate(e);
    for (int i = 0; i < 4; ++i) RotateRow(Row(i), r);
}

void CMatrix::Translate(const Vector3& v) {
    pos.x += v.x;
    pos.y += v.y;
    pos.z += v.z;
}

// pos is not scaled, so the object grows about its own origin.
void CMatrix::Scale(float s) {
    right *= s;
    forward *= s;
    up *= s;
}

void CMatrix::Scale(const Vector3& v) {
    const CVector s(v.x, v.y, v.z);
    right *= s;
    forward *= s;
    up *= s;
}

// Negating a single row mirrors the matrix and flips the sign of Determinant; doing it twice
// restores it.
void CMatrix::NegUp() { up *= -1.0f; }
void CMatrix::NegRight() { right *= -1.0f; }

void CMatrix::Transpose() {
    // The copy is needed because rows are overwritten while their old values are still to be read.
    const CMatrix o(*this);
    SetRows3x3(*this, o.right.x, o.forward.x, o.up.x, o.right.y, o.forward.y, o.up.y, o.right.z, o.forward.z,
               o.up.z);
    // The translation moves into the w column, as a full 4x4 transpose would place it, replacing
    // the old w values.
    right.w = o.pos.x;
    forward.w = o.pos.y;
    up.w = o.pos.z;
    ZeroPos(*this);
}

// Fills three rows of four floats, the layout for column vectors: the dot product of out[i] with
// (x, y, z, 1) is component i of the transformed point. out needs room for twelve floats.
void CMatrix::TransposeTo(float (*out)[4]) const {
    for (int i = 0; i < 3; ++i) {
        out[i][0] = At(0, i);
        out[i][1] = At(1, i);
        out[i][2] = At(2, i);
        out[i][3] = At(3, i);
    }
}

// Keeps forward's heading as far as u allows: right is built from the old forward, then forward is
// rebuilt perpendicular to u. Nothing is normalised, so u should have unit length and a forward
// slanted against it leaves shorter rows; a forward parallel to u leaves zero ones.
void CMatrix::ForceUpVector(const Vector3& u) {
    const CVector nu(u);
    right = CrossProduct(forward, nu);
    forward = CrossProduct(nu, right);
    up = nu;
}

// The counterpart of ForceUpVector that starts from right, so right keeps its direction as far as
// u allows. Here right must not be parallel to u.
void CMatrix::ForceUpVector2(const Vector3& u) {
    const CVector nu(u);
    forward = CrossProduct(nu, right);
    right = CrossProduct(forward, nu);
    up = nu;
}

// Forward keeps its direction and right is adjusted to it. The rows end at unit length, so scale
// is lost, and a mirrored matrix becomes right-handed because up is recomputed from the other two.
// pos is untouched.
void CMatrix::Reorthogonalize() {
    up = CrossProduct(right, forward);
    up.Normalize();
    right = CrossProduct(forward, up);
    right.Normalize();
    forward = CrossProduct(up, right);
    forward.Normalize();
}

CMatrix operator*(const CMatrix& a, const CMatrix& b) {
    CMatrix out;
    MatrixMult(out, a, b);
    return out;
}

CMatrix& CMatrix::operator*=(const CMatrix& b) {
    // The destination is also an input here and in the Concat functions, so MatrixMult has to cope
    // with that overlap.
    MatrixMult(*this, *this, b);
    return *this;
}

// The operands are swapped: the result equals y * x in terms of operator*.
void CMatrix::Multiply(CMatrix& dst, const CMatrix& x, const CMatrix& y) { MatrixMult(dst, y, x); }

// The PreConcat functions store *this * t, the PostConcat functions t * *this. With both a
// rotation and a translation involved the two orders place the object differently.
void CMatrix::PreConcatTranslation(const CVector& v) {
    CMatrix t;
    t.SetTranslation(&v);
    MatrixMult(*this, *this, t);
}

void CMatrix::PreConcatRotation(const Vector3& axis, float angle) {
    CMatrix t;
    t.SetRotation(axis, angle);
    MatrixMult(*this, *this, t);
}

void CMatrix::PostConcatTranslation(const CVector& v) {
    CMatrix t;
    t.SetTranslation(&v);
    MatrixMult(*this, t, *this);
}

void CMatrix::PostConcatRotation(const Vector3& axis, float angle) {
    CMatrix t;
    t.SetRotation(axis, angle);
    MatrixMult(*this, t, *this);
}

void CMatrix::PostConcatRotationAccurate(const Vector3& axis, float angle) {
    CMatrix t;
    t.SetRotationAccurate(axis, angle);
    MatrixMult(*this, t, *this);
}

void CMatrix::PostConcatTransform(const CMatrix* t) { MatrixMult(*this, *t, *this); }

// Transposes the orientation, which is its inverse only when the rows are perpendicular and of
// unit length; a scaled matrix needs FullInvert. The new pos is the old one, negated and measured
// along the old rows: with no rotation (1, 2, 3) becomes (-1, -2, -3). The bool has no effect.
void CMatrix::Invert(const CMatrix* src, bool) {
    // Read everything first so that src may also be this.
    const CVector r = src->right, f = src->forward, u = src->up, p = src->pos;
    SetRows3x3(*this, r.x, f.x, u.x, r.y, f.y, u.y, r.z, f.z, u.z);
    pos.x = -DotProduct(r, p);
    pos.y = -DotProduct(f, p);
    pos.z = -DotProduct(u, p);
}

CMatrix& CMatrix::Invert(const CMatrix& src, CMatrix& dst) {
    if (&src == &dst) {
        const CMatrix copy(src);
        dst.Invert(&copy);
    } else {
        dst.Invert(&src);
    }
    return dst;
}

CMatrix Invert(const CMatrix& m) {
    CMatrix out;
    out.Invert(&m);
    return out;
}

float Det33(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Covers the orientation only: 1 for a pure rotation, -1 for a mirrored one, and s cubed for a
// uniform scale s.
float CMatrix::Determinant() const {
    return Det33(right.x, right.y, right.z, forward.x, forward.y, forward.z, up.x, up.y, up.z);
}

bool CMatrix::FullInvert(const CMatrix* src) {
    const float det = src->Determinant();
    // Nearly flat matrices are refused before anything is written, so on false this matrix is
    // unchanged. The limit also catches small scales: 0.04 gives 0.000064 and fails, 0.05 gives
    // 0.000125 and passes.
    if (std::fabs(det) <= 0.0001f) return false;
    // All inputs are read into locals before the first write, so src may be this matrix.
    const float m00 = src->right.x, m01 = src->right.y, m02 = src->right.z;
    const float m10 = src->forward.x, m11 = src->forward.y, m12 = src->forward.z;
    const float m20 = src->up.x, m21 = src->up.y, m22 = src->up.z;
    const float px = src->pos.x, py = src->pos.y, pz = src->pos.z;
    // With a scale of 2 and pos (4, 0, 0) the determinant is 8, the diagonal becomes 0.5 and pos.x
    // becomes -2, which takes 1 * 2 + 4 = 6 back to 1.
    const float inv = 1.0f / det;
    // Adjugate (transposed cofactors) over the determinant.
    const float i00 = (m11 * m22 - m12 * m21) * inv;
    const float i01 = (m02 * m21 - m01 * m22) * inv;
    const float i02 = (m01 * m12 - m02 * m11) * inv;
    const float i10 = (m12 * m20 - m10 * m22) * inv;
    const float i11 = (m00 * m22 - m02 * m20) * inv;
    const float i12 = (m02 * m10 - m00 * m12) * inv;
    const float i20 = (m10 * m21 - m11 * m20) * inv;
    const float i21 = (m01 * m20 - m00 * m21) * inv;
    const float i22 = (m00 * m11 - m01 * m10) * inv;
    SetRows3x3(*this, i00, i01, i02, i10, i11, i12, i20, i21, i22);
    // Row vectors: p' = -p * M^-1.
    pos.x = -(px * i00 + py * i10 + pz * i20);
    pos.y = -(px * i01 + py * i11 + pz * i21);
    pos.z = -(px * i02 + py * i12 + pz * i22);
    // The inverse of an affine transform keeps (0, 0, 0, 1) as its last column.
    right.w = forward.w = up.w = 0.0f;
    return true;
}

// Mode 1 loads this matrix from rw, mode 2 writes this matrix to rw, and other modes only remember
// the pointer. rw must outlive later calls to Update and UpdateQvl; a null rw turns both into
// no-ops.
void CMatrix::AttachQvl(CMatrix* rw, int mode) {
    m_pAttachMatrix = rw;
    if (mode == 1) Update();
    else if (mode == 2) UpdateQvl();
}

void CMatrix::Update() {
    if (m_pAttachMatrix) UpdateMatrix(m_pAttachMatrix);
}

void CMatrix::UpdateQvl() {
    if (m_pAttachMatrix) UpdateQvlMatrix(m_pAttachMatrix);
}

void CMatrix::UpdateQvlMatrix(CMatrix* rw) const { *rw = *this; }
void CMatrix::UpdateMatrix(const CMatrix* rw) { *this = *rw; }

// For points, since pos is added; Transform3x3 leaves it out and suits directions.
Vector3 Matrix33_1::Transform(const Vector3& v) const {
    return Vector3(v.x * right.x + v.y * forward.x + v.z * up.x + pos.x,
                   v.x * right.y + v.y * forward.y + v.z * up.y + pos.y,
                   v.x * right.z + v.y * forward.z + v.z * up.z + pos.z);
}

Vector3 Matrix33_1::Transform3x3(const Vector3& v) const {
    return Vector3(v.x * right.x + v.y * forward.x + v.z * up.x, v.x * right.y + v.y * forward.y + v.z * up.y,
                   v.x * right.z + v.y * forward.z + v.z * up.z);
}

Matrix44 Matrix44::Identity() {
    Matrix44 r;
    // Only the diagonal is written, so the zeros elsewhere must come from the default constructor.
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Vector4 Matrix44::Transform(const Vector4& v) const {
    float out[4];
    // Row vector times matrix: row 3 is the translation, applied in proportion to v.w, so w = 0
    // ignores it. There is no division by the resulting w.
    for (int j = 0; j < 4; ++j) out[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
    return Vector4(out[0], out[1], out[2], out[3]);
}

MyMatrix44& MyMatrix44::operator*=(const MyMatrix44& o) {
    // The product is finished in a temporary because each element needs a whole old row of m, and
    // o may be this same matrix.
    float out[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = out[i][j];
    return *this;
}

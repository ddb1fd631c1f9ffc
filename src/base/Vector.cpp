/*
 * Holds the out-of-line vector work: normalising, limiting a direction to a cone, and taking
 * points and vectors through a CMatrix. Most matrix functions forward to the inline helpers;
 * points also receive the matrix position, plain vectors only its axes. The normalising functions
 * treat very short input differently, so one can't simply stand in for another.
 */
#include "base/Vector.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Matrix.h"
#include "base/VectorHelpers.h"

const CVector CVector::Zero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector CVector::XAxis(1.0f, 0.0f, 0.0f, 0.0f);
const CVector CVector::YAxis(0.0f, 1.0f, 0.0f, 0.0f);
const CVector CVector::ZAxis(0.0f, 0.0f, 1.0f, 0.0f);

void Vector3Base::Normalize() {
    const float len = Magnitude();
    if (len < 0.0001f) {
        x = y = z = 0.0f;
        return;
    }
    x /= len;
    y /= len;
    z /= len;
}

void Vector3Base::Min(const Vector3Base& o) {
    x = o.x < x ? o.x : x;
    y = o.y < y ? o.y : y;
    z = o.z < z ? o.z : z;
}

void Vector3Base::Max(const Vector3Base& o) {
    x = o.x > x ? o.x : x;
    y = o.y > y ? o.y : y;
    z = o.z > z ? o.z : z;
}

// Splits the unit vector into a part along dir and a part across it, then rebuilds it at the limit
// angle. With dir (1, 0, 0), cosLimit 0.6 and the vector (0, 5, 0), s is 0.8 and the result is (3,
// 4, 0).
bool CVector::LimitDirection(const CVector& dir, float cosLimit) {
    const float len = Magnitude();
    CVector n = *this;
    n.Normalize();
    const float c = DotProduct(n, dir);
    if (c >= cosLimit) return false;

    const float s = std::sqrt(1.0f - cosLimit * cosLimit);
    CVector across = n - c * dir;
    across.Normalize();
    CVector limited = cosLimit * dir + s * across;
    limited.Normalize();
    *this = limited * len;
    return true;
}

void CVector::FastTransformPoint(const CVector* p, const CMatrix* m) { TransformPointV4w1ASM(this, p, m); }
void CVector::FastTransformVector(const CVector* v, const CMatrix* m) { TransformVectorV3ASM(this, v, m); }
void CVector::FastTransformPoints(CVector* dst, const CVector* src, unsigned long n, const CMatrix* m) {
    TransformPointsASM(dst, src, n, m);
}

float CompareDistance2D(const CVector& a, const CVector& b, float d) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    // Comparing squares saves the root: offsets 3 and 4 with d = 6 give 25 - 36 = -11.
    return dx * dx + dy * dy - d * d;
}

CVector Multiply3x3(const CMatrix& m, const CVector& v) {
    CVector out;
    TransformVectorV3ASM(&out, &v, &m);
    return out;
}

CVector Multiply4x3(const CMatrix& m, const CVector& v) {
    CVector out;
    TransformPointV4w1ASM(&out, &v, &m);
    return out;
}

CVector Multiply3x3Transposed(const CVector& v, const CMatrix& m) {
    // Dotting with the axes applies the transpose, which undoes Multiply3x3 when m is orthonormal.
    return CVector(DotProduct(m.right, v), DotProduct(m.forward, v), DotProduct(m.up, v));
}

CVector InverseXform(const CMatrix& m, const CVector& p) {
    // The position comes off before the rotation is undone, the reverse of the order in
    // Multiply4x3.
    const CVector d(p.x - m.pos.x, p.y - m.pos.y, p.z - m.pos.z);
    return CVector(DotProduct(m.right, d), DotProduct(m.forward, d), DotProduct(m.up, d));
}

CVector Normalize2D(const CVector& v, float len) {
    // Height is dropped first so that it can't shorten the ground part.
    CVector ground(v.x, v.y, 0.0f);
    if (VectorNormalizeASM(&ground, &ground) == 0.0f) return CVector();
    return ground * len;
}

Vector3 Normalize2D(const Vector3& v) {
    const float r = CMaths::RecipSqrt(1.0f, v.x * v.x + v.y * v.y);
    return Vector3(v.x * r, v.y * r, 0.0f);
}

void TransformPoint(Vector3& out, const CMatrix& m, const QvlV3d& p) {
    TransformPointV4w1ASM(&out, &p, &m);
    // The helper writes only x, y and z.
    out.w = 0.0f;
}

void TransformPoints(Vector3* dst, int n, const CMatrix& m, const Vector3* src) {
    TransformPointsASM(dst, src, static_cast<unsigned long>(n), &m);
}

void CVector2D::Normalise() {
    const float sq = MagnitudeSqr();
    if (sq <= 0.0f) {
        x = 1.0f;
        return;
    }
    const float r = CMaths::RecipSqrt(1.0f, sq);
    x *= r;
    y *= r;
}

/*
 * Builds rotation quaternions from an axis and angle, Euler angles or a matrix, turns them back,
 * and interpolates between two of them. Interpolation takes two steps: InitSlerp works out the
 * angle between the pair and its reciprocal sine, and the matching Slerp blends with those, so one
 * InitSlerp serves many values of t. The cache form settles the short way round in InitSlerp,
 * while the float form leaves it to Slerp. Both expect unit quaternions, since the angle is the
 * arc cosine of a plain dot product.
 */
#include "base/Quaternion.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Matrix.h"

void CQuaternion::Set(const Vector3& axis, float angle) {
    const float s = CMaths::Sin(angle * 0.5f);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = CMaths::Cos(angle * 0.5f);
}

// Same formula as Set, but the half angle and its sine and cosine are computed in double and only
// the results are rounded to float.
void CQuaternion::SetAccurate(const Vector3& axis, float angle) {
    const double half = static_cast<double>(angle) * 0.5;
    const float s = static_cast<float>(std::sin(half));
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = static_cast<float>(std::cos(half));
}

void CQuaternion::Set(const Vector3& e) {
    const float cx = CMaths::Cos(e.x * 0.5f), sx = CMaths::Sin(e.x * 0.5f);
    const float cy = CMaths::Cos(e.y * 0.5f), sy = CMaths::Sin(e.y * 0.5f);
    const float cz = CMaths::Cos(e.z * 0.5f), sz = CMaths::Sin(e.z * 0.5f);
    // This is the product of three half-angle rotations written out. With only e.z non-zero it
    // reduces to x = sz and w = cz.
    w = cz * cx * cy + sz * sx * sy;
    x = sz * cx * cy - cz * sx * sy;
    y = cz * sx * cy + sz * cx * sy;
    z = cz * cx * sy - sz * sx * cy;
}

void CQuaternion::Set(const CMatrix& m) {
    const float tr = m.At(0, 0) + m.At(1, 1) + m.At(2, 2);
    if (tr > 0.0f) {
        // For a rotation matrix the trace is 4w² - 1, so s is 2w. The identity has trace 3, which
        // gives s = 2 and w = 1.
        float s = std::sqrt(tr + 1.0f);
        w = 0.5f * s;
        if (std::fabs(s) > 1.1920929e-7f) s = 0.5f / s;
        x = s * (m.At(1, 2) - m.At(2, 1));
        y = s * (m.At(2, 0) - m.At(0, 2));
        z = s * (m.At(0, 1) - m.At(1, 0));
        return;
    }
    int i = 0;
    // With w small, dividing by it would lose precision, so the largest diagonal element chooses
    // the component to solve first. A half turn about x has diagonal 1, -1, -1, giving i = 0, s =
    // 2 and q[0] = 1.
    if (m.At(1, 1) > m.At(0, 0)) i = 1;
    if (m.At(2, 2) > m.At(i, i)) i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float s = std::sqrt(m.At(i, i) - m.At(j, j) - m.At(k, k) + 1.0f);
    float q[3];
    q[i] = 0.5f * s;
    if (std::fabs(s) > 1.1920929e-7f) s = 0.5f / s;
    w = s * (m.At(j, k) - m.At(k, j));
    q[j] = s * (m.At(i, j) + m.At(j, i));
    q[k] = s * (m.At(i, k) + m.At(k, i));
    x = q[0];
    y = q[1];
    z = q[2];
}

namespace {

// Negative angles get a full turn added; a tiny negative angle whose sum
// rounds up to a full turn becomes 0 so the result stays below 2pi.
float IntoFullTurn(float a) {
    if (a >= 0.0f) return a;
    const float r = a + CMaths::TWO_PI;
    return r >= CMaths::TWO_PI ? 0.0f : r;
}

}  // namespace

void CQuaternion::Get(float* a, float* b, float* c) const {
    CMatrix m;
    m.SetRotate(*this);
    const float cc = CMaths::ATan2(m.right.y, m.up.y);
    const float cosC = CMaths::Cos(cc), sinC = CMaths::Sin(cc);
    // The other two angles are measured after undoing the turn by cc, so cc must be found first.
    const float aa = CMaths::ATan2(-m.forward.y, cosC * m.up.y + sinC * m.right.y);
    const float bb = CMaths::ATan2(-(cosC * m.right.z - sinC * m.up.z), cosC * m.right.x - sinC * m.up.x);
    *a = IntoFullTurn(aa);
    *b = IntoFullTurn(bb);
    *c = IntoFullTurn(cc);
}

const CQuaternion* QuatQueryRotate(const CQuaternion* q, Vector3* axis, float* degrees) {
    if (!q || !axis || !degrees) return nullptr;
    const Vector3 v(q->x, q->y, q->z);
    const float len = v.Magnitude();
    const float inv = len == 0.0f ? 0.0f : 1.0f / len;
    // The arc tangent of both parts works for a quaternion that is not of unit length too. Past a
    // quarter turn, w is negative and the axis is reversed instead: a half angle of 120 degrees is
    // reported as 120 degrees about the opposite axis, not 240.
    const float half = CMaths::ATan2(len, q->w);
    if (half > CMaths::HALF_PI) {
        *axis = v * -inv;
        *degrees = (CMaths::PI - half) * 114.59155f;
    } else {
        *axis = v * inv;
        *degrees = half * 114.59155f;
    }
    return q;
}

void CQuaternion::QueryRotate(Vector3* axis, float* degrees) const { QuatQueryRotate(this, axis, degrees); }

void CQuaternion::InitSlerp(const CQuaternion& from, const CQuaternion& to, CQuatSlerpCache* cache) {
    float d = from.Dot(to);
    cache->flip = 0;
    if (d < 0.0f) {
        d = -d;
        cache->flip = 1;
    }
    // Rounding can push the dot product of unit quaternions just above 1, where acos gives NaN.
    // The flip above has already ruled out negative values.
    if (d > 1.0f) d = 1.0f;
    const double theta = std::acos(static_cast<double>(d));
    cache->theta = static_cast<float>(theta);
    cache->invSin = cache->theta == 0.0f ? 0.0f : static_cast<float>(1.0 / std::sin(static_cast<double>(cache->theta)));
}

CQuaternion CQuaternion::Slerp(const CQuaternion& from, const CQuaternion& to, const CQuatSlerpCache* cache, float t) {
    // A zero angle means both ends are the same rotation, so the target is returned whatever t is;
    // invSin is 0 here and would blend to a null quaternion.
    if (cache->theta == 0.0f) {
        return cache->flip ? CQuaternion(-to.x, -to.y, -to.z, -to.w) : to;
    }
    const double theta = cache->theta;
    const float a = static_cast<float>(std::sin((1.0 - t) * theta)) * cache->invSin;
    float b = static_cast<float>(std::sin(t * theta)) * cache->invSin;
    if (cache->flip) b = -b;
    return from * Vec_x(a) + to * Vec_x(b);
}

void CQuaternion::InitSlerp(const CQuaternion& from, const CQuaternion& to, float* theta, float* invSin) {
    float d = from.Dot(to);
    if (d > 1.0f) d = 1.0f;
    // Rounding can also push the dot product of unit quaternions below -1.
    if (d < -1.0f) d = -1.0f;
    *theta = static_cast<float>(std::acos(static_cast<double>(d)));
    const float s = CMaths::Sin(*theta);
    *invSin = s == 0.0f ? 0.0f : 1.0f / s;
}

CQuaternion CQuaternion::Slerp(const CQuaternion& from, const CQuaternion& to, float t) {
    float theta = 0.0f, invSin = 0.0f;
    InitSlerp(from, to, &theta, &invSin);
    return Slerp(from, to, theta, invSin, t);
}

CQuaternion CQuaternion::Slerp(const CQuaternion& from, const CQuaternion& to, float theta, float invSin, float t) {
    if (theta == 0.0f || invSin == 0.0f) return from;
    if (theta > CMaths::HALF_PI) {
        // The short way round: towards -to, the same rotation as to. The
        // reciprocal sine is taken of the reduced angle itself so that the
        // weights stay consistent near a half turn.
        const float reduced = CMaths::PI - theta;
        // Opposite quaternions describe the same rotation, so from is already the answer, and
        // returning it avoids dividing by a zero sine.
        if (reduced <= 0.0f) return from;
        const float inv = 1.0f / CMaths::Sin(reduced);
        // For theta = 150 degrees, reduced is 30, and t = 0.5 weights each end by sin 15 / sin 30,
        // about 0.518.
        const float a = CMaths::Sin((1.0f - t) * reduced) * inv;
        const float b = CMaths::Sin(t * reduced) * inv;
        return from * Vec_x(a) + to * Vec_x(-b);
    }
    const float a = CMaths::Sin((1.0f - t) * theta) * invSin;
    const float b = CMaths::Sin(t * theta) * invSin;
    return from * Vec_x(a) + to * Vec_x(b);
}

#pragma once
// CMatrix: an object's transform as four rows (right, forward, up, position).
// A point p maps to p.x*right + p.y*forward + p.z*up + position.
//
// The matrix may be tied to a matrix of the scene-graph layer; the two are
// copied into each other only at defined moments (Update, UpdateQvl). The
// tie is a separate pointer member and is never copied by assignment.
#include <cstring>

#include "base/Vector.h"

class CQuaternion;

class CMatrix {
public:
    CVector right;
    CVector forward;
    CVector up;
    CVector pos;
    CMatrix* m_pAttachMatrix = nullptr;

    // The identity, not attached.
    CMatrix() : right(1.0f, 0.0f, 0.0f), forward(0.0f, 1.0f, 0.0f), up(0.0f, 0.0f, 1.0f) {}
    // A copy is never attached.
    CMatrix(const CMatrix& o) : right(CVector::UnInitialised()), forward(CVector::UnInitialised()),
                                up(CVector::UnInitialised()), pos(CVector::UnInitialised()) {
        *this = o;
    }
    ~CMatrix() = default;

    // All sixteen floats; the attachment stays as it was.
    CMatrix& operator=(const CMatrix& o) {
        right.x = o.right.x; right.y = o.right.y; right.z = o.right.z; right.w = o.right.w;
        forward.x = o.forward.x; forward.y = o.forward.y; forward.z = o.forward.z; forward.w = o.forward.w;
        up.x = o.up.x; up.y = o.up.y; up.z = o.up.z; up.w = o.up.w;
        pos.x = o.pos.x; pos.y = o.pos.y; pos.z = o.pos.z; pos.w = o.pos.w;
        return *this;
    }

    CVector& GetRight() { return right; }
    CVector& GetForward() { return forward; }
    CVector& GetUp() { return up; }
    CVector& GetPosition() { return pos; }
    const CVector& GetRight() const { return right; }
    const CVector& GetForward() const { return forward; }
    const CVector& GetUp() const { return up; }
    const CVector& GetPosition() const { return pos; }

    // Row i (0 right .. 3 position), component j (0 x .. 3 w).
    float& At(int i, int j) { return (&Row(i).x)[j]; }
    float At(int i, int j) const { return (&Row(i).x)[j]; }
    CVector& Row(int i) { return i == 0 ? right : i == 1 ? forward : i == 2 ? up : pos; }
    const CVector& Row(int i) const { return i == 0 ? right : i == 1 ? forward : i == 2 ? up : pos; }

    void SetUnity() {
        right.x = 1.0f; right.y = 0.0f; right.z = 0.0f; right.w = 0.0f;
        forward.x = 0.0f; forward.y = 1.0f; forward.z = 0.0f; forward.w = 0.0f;
        up.x = 0.0f; up.y = 0.0f; up.z = 1.0f; up.w = 0.0f;
        pos.x = 0.0f; pos.y = 0.0f; pos.z = 0.0f;
    }
    void ResetOrientation();
    void SetScale(float s);
    void SetTranslate(const Vector3& v);
    void SetTranslation(const CVector* v);
    void SetPos(float x, float y, float z) { pos.x = x; pos.y = y; pos.z = z; }
    void SetPos(const CVector& v) { pos = v; }
    void SetRight(const CVector& v) { right = v; }
    void SetForward(const CVector& v) { forward = v; }
    void SetUp(const CVector& v) { up = v; }

    void SetRotateXOnly(float a);
    void SetRotateYOnly(float a);
    void SetRotateZOnly(float a);
    void SetRotateX(float a);
    void SetRotateY(float a);
    void SetRotateZ(float a);
    // About y by e.y, then about x by e.x, then about z by e.z; position 0.
    void SetRotate(const Vector3& e);
    // Rotation rows from a unit quaternion; position kept.
    void SetRotate(const CQuaternion& q);
    void SetRotation(const Vector3& axis, float angle);
    void SetRotationAccurate(const Vector3& axis, float angle);

    // In-place changes; the Rotate* forms turn the position row as well.
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);
    void Rotate(const Vector3& e);
    void Translate(const Vector3& v);
    void Scale(float s);
    void Scale(const Vector3& v);
    void NegUp();
    void NegRight();
    // 3x3 transposed; the old position moves into the rows' w words.
    void Transpose();
    // The platform matrix library's 3x4 column form.
    void TransposeTo(float (*out)[4]) const;
    void ForceUpVector(const Vector3& u);
    void ForceUpVector2(const Vector3& u);
    void Reorthogonalize();

    CMatrix& operator*=(const CMatrix& b);
    // dst = y applied after x.
    static void Multiply(CMatrix& dst, const CMatrix& x, const CMatrix& y);

    // this = this x T: T applied first, in local space.
    void PreConcatTranslation(const CVector& v);
    void PreConcatTranslation(const CVector* v) { PreConcatTranslation(*v); }
    void PreConcatRotation(const Vector3& axis, float angle);
    // this = T x this: T applied after, in world space.
    void PostConcatTranslation(const CVector& v);
    void PostConcatTranslation(const CVector* v) { PostConcatTranslation(*v); }
    void PostConcatRotation(const Vector3& axis, float angle);
    void PostConcatRotationAccurate(const Vector3& axis, float angle);
    void PostConcatTransform(const CMatrix* t);

    // The rigid inverse of the orthonormal src (another matrix) into this;
    // the w words and the attachment are not written. The flag is unused.
    void Invert(const CMatrix* src, bool unused = false);
    static CMatrix& Invert(const CMatrix& src, CMatrix& dst);
    // General inverse of the affine transform. False, and this untouched,
    // when |determinant| <= 0.0001.
    bool FullInvert(const CMatrix* src);
    float Determinant() const;

    void AttachQvl(CMatrix* rw, int mode);
    void Update();
    void UpdateQvl();
    void UpdateQvlMatrix(CMatrix* rw) const;
    void UpdateMatrix(const CMatrix* rw);
};

// dst = B applied first, then A. dst may be A or B; its attachment is kept.
// Inline: it runs for every placed object every frame.
namespace matrix_detail {
// Four floats in one vector register (a GCC/Clang extension).
typedef float Lane4 __attribute__((vector_size(16)));
inline Lane4 Load(const CVector& v) {
    Lane4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
inline void Store(CVector& d, const Lane4& r) {
    d.x = r[0];
    d.y = r[1];
    d.z = r[2];
    d.w = r[3];
}
inline Lane4 Row(const CVector& r, const Lane4& a0, const Lane4& a1, const Lane4& a2) {
    Lane4 v = r.x * a0 + r.y * a1 + r.z * a2;
    v[3] = r.w;  // the row pad words are b's
    return v;
}
}  // namespace matrix_detail

inline void MatrixMult(CMatrix& dst, const CMatrix& a, const CMatrix& b) {
    using namespace matrix_detail;
    const Lane4 a0 = Load(a.right), a1 = Load(a.forward), a2 = Load(a.up), a3 = Load(a.pos);
    // Everything is computed before dst (which may be a or b) is written.
    const Lane4 r0 = Row(b.right, a0, a1, a2);
    const Lane4 r1 = Row(b.forward, a0, a1, a2);
    const Lane4 r2 = Row(b.up, a0, a1, a2);
    Lane4 r3 = b.pos.x * a0 + b.pos.y * a1 + b.pos.z * a2 + a3;
    r3[3] = b.pos.w;
    Store(dst.right, r0);
    Store(dst.forward, r1);
    Store(dst.up, r2);
    Store(dst.pos, r3);
}
CMatrix operator*(const CMatrix& a, const CMatrix& b);
CMatrix Invert(const CMatrix& m);
float Det33(float a, float b, float c, float d, float e, float f, float g, float h, float i);

// A CMatrix read as three rows plus position.
class Matrix33_1 : public CMatrix {
public:
    Matrix33_1() = default;
    Matrix33_1(const CMatrix& m) : CMatrix(m) {}
    Vector3 Transform(const Vector3& v) const;
    Vector3 Transform3x3(const Vector3& v) const;
};

// Plain 4x4 float matrices, row-major.
class Matrix44 {
public:
    float m[4][4] = {};
    static Matrix44 Identity();
    Vector4 Transform(const Vector4& v) const;
};

class MyMatrix44 {
public:
    float m[4][4] = {};
    MyMatrix44() = default;
    constexpr MyMatrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
    MyMatrix44& operator*=(const MyMatrix44& o);
};

#pragma once
// The value types every position, direction and offset passes through.
//
// CVector and Vector3 share one layout (four floats, w a pad word) so the
// fast helpers of VectorHelpers.h work on either. CVector's w is never read
// by the helpers; constructors that take values set it to 0 and plain
// assignment leaves the destination's w alone.

#include <cmath>

#include "host/Vec.h"

class CMatrix;

// The scene-graph layer's three-float vector.
struct QvlV3d {
    float x, y, z;
};


// A scalar carried in a four-float value; only x is read.
struct Vec_x {
    float x, pad0, pad1, pad2;
    Vec_x() : x(0.0f), pad0(0.0f), pad1(0.0f), pad2(0.0f) {}
    explicit Vec_x(float s) : x(s), pad0(0.0f), pad1(0.0f), pad2(0.0f) {}
};

class CVector;

// Shared four-float base of the render/animation vector family.
class Vector3Base {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    float Dot(const Vector3Base& o) const { return x * o.x + y * o.y + z * o.z; }
    float MagnitudeSqr() const { return x * x + y * y + z * z; }
    float Magnitude2DSqr() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(MagnitudeSqr()); }
    // Shorter than 0.0001 becomes zero rather than blowing up.
    void Normalize();
    void Min(const Vector3Base& o);
    void Max(const Vector3Base& o);
    void SetXYZ(const Vector3Base& o) { x = o.x; y = o.y; z = o.z; }
};

class Vector3 : public Vector3Base {
public:
    Vector3() = default;
    Vector3(float ax, float ay, float az) { x = ax; y = ay; z = az; w = 0.0f; }
    // A copy takes x, y, z; w starts at 0.
    Vector3(const Vector3& o) : Vector3Base() { x = o.x; y = o.y; z = o.z; }
    // Same layout as CVector: a CVector converts freely (w = 0).
    Vector3(const CVector& v);
    Vector3& operator=(const Vector3& o) = default;  // all four words

    static Vector3 Create(float ax, float ay, float az) { return Vector3(ax, ay, az); }

    Vector3 operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3 operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3 operator*=(const Vector3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
    Vector3 operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, const Vector3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A Vector3 whose assignment copies x, y, z only.
class Vector3_1 : public Vector3 {
public:
    using Vector3::Vector3;
    Vector3_1() = default;
    Vector3_1(const Vector3_1& o) : Vector3(o) {}
    Vector3_1& operator=(const Vector3& o) {
        if (this != &o) { x = o.x; y = o.y; z = o.z; }
        return *this;
    }
    Vector3_1& operator=(const Vector3_1& o) { return *this = static_cast<const Vector3&>(o); }
    Vector3_1& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3_1& operator*=(const Vector3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
};

class Vector4 {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    Vector4() = default;
    Vector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    float Dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 operator*(const Vector4& a, const Vec_x& s) {
    return {a.x * s.x, a.y * s.x, a.z * s.x, a.w * s.x};
}

class CVector {
public:
    float x, y, z, w;

    struct UnInitialised {};

    constexpr CVector() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr CVector(float ax, float ay, float az) : x(ax), y(ay), z(az), w(0.0f) {}
    constexpr CVector(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // For buffers filled right after construction: writes nothing.
    explicit CVector(UnInitialised) {}
    // The vector from a to b.
    CVector(const QvlV3d& a, const QvlV3d& b) : x(b.x - a.x), y(b.y - a.y), z(b.z - a.z), w(0.0f) {}
    // A copy takes x, y, z; w starts at 0 so that no word is left undefined.
    CVector(const CVector& o) : x(o.x), y(o.y), z(o.z), w(0.0f) {}
    explicit CVector(const Vector3Base& o) : x(o.x), y(o.y), z(o.z), w(0.0f) {}

    // x, y, z only: the destination keeps its w.
    CVector& operator=(const CVector& o) { x = o.x; y = o.y; z = o.z; return *this; }
    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }

    // Inline: steering and avoidance add vectors many times a ped a frame.
    CVector& operator+=(const CVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    CVector& operator-=(const CVector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    CVector& operator*=(const CVector& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
    CVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    void Negate(const CVector& v) { x = -v.x; y = -v.y; z = -v.z; }

    float Magnitude() const { return std::sqrt(MagnitudeSqr()); }
    float MagnitudeSqr() const { return x * x + y * y + z * z; }
    float Magnitude2D() const { return std::sqrt(Magnitude2DSqr()); }
    float Magnitude2DSqr() const { return x * x + y * y; }

    // Squared length below 0.00001 leaves the vector alone and returns 0;
    // otherwise normalises and returns the reciprocal length.
    float Normalize() {
        const float q = MagnitudeSqr();
        if (q < 0.00001f) return 0.0f;
        const float r = 1.0f / std::sqrt(q);
        x *= r; y *= r; z *= r;
        return r;
    }
    // Keeps the vector within the cone of cosine cosLimit around the unit
    // direction dir, preserving its length; true when it had to be moved.
    bool LimitDirection(const CVector& dir, float cosLimit);

    void FastTransformPoint(const CVector* p, const CMatrix* m);
    void FastTransformVector(const CVector* v, const CMatrix* m);
    static void FastTransformPoints(CVector* dst, const CVector* src, unsigned long n, const CMatrix* m);

    static const CVector Zero;
    static const CVector XAxis;
    static const CVector YAxis;
    static const CVector ZAxis;
};

inline Vector3::Vector3(const CVector& v) { x = v.x; y = v.y; z = v.z; w = 0.0f; }

// The value-building operators work on all four words.
inline CVector operator+(const CVector& a, const CVector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline CVector operator-(const CVector& a, const CVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline CVector operator-(const CVector& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline CVector operator*(const CVector& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline CVector operator*(float s, const CVector& a) { return a * s; }
inline CVector operator/(const CVector& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
inline bool operator==(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const CVector& a, const CVector& b) { return !(a == b); }

inline float DotProduct(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CVector CrossProduct(const CVector& a, const CVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Negative when a and b are closer than d in the ground plane.
float CompareDistance2D(const CVector& a, const CVector& b, float d);
CVector Multiply3x3(const CMatrix& m, const CVector& v);
CVector Multiply4x3(const CMatrix& m, const CVector& v);
CVector Multiply3x3Transposed(const CVector& v, const CMatrix& m);
// A world point in the frame of the orthonormal m.
CVector InverseXform(const CMatrix& m, const CVector& p);
CVector Normalize2D(const CVector& v, float len);
Vector3 Normalize2D(const Vector3& v);
void TransformPoint(Vector3& out, const CMatrix& m, const QvlV3d& p);
void TransformPoints(Vector3* dst, int n, const CMatrix& m, const Vector3* src);

class CVector2D {
public:
    float x, y;

    CVector2D() : x(0.0f), y(0.0f) {}
    CVector2D(float ax, float ay) : x(ax), y(ay) {}
    CVector2D(const CVector& v) : x(v.x), y(v.y) {}
    CVector2D& operator=(const CVector& v) { x = v.x; y = v.y; return *this; }

    CVector2D& operator+=(const CVector2D& o) { x += o.x; y += o.y; return *this; }
    CVector2D& operator-=(const CVector2D& o) { x -= o.x; y -= o.y; return *this; }
    CVector2D& operator*=(float s) { x *= s; y *= s; return *this; }

    float Magnitude() const { return std::sqrt(MagnitudeSqr()); }
    float MagnitudeSqr() const { return x * x + y * y; }
    // A zero vector becomes (1, y).
    void Normalise();
};

inline CVector2D operator+(const CVector2D& a, const CVector2D& b) { return {a.x + b.x, a.y + b.y}; }
inline CVector2D operator-(const CVector2D& a, const CVector2D& b) { return {a.x - b.x, a.y - b.y}; }
inline CVector2D operator*(float s, const CVector2D& v) { return {s * v.x, s * v.y}; }
inline CVector2D operator*(const CVector2D& v, float s) { return {s * v.x, s * v.y}; }
inline bool operator==(const CVector2D& a, const CVector2D& b) { return a.x == b.x && a.y == b.y; }
inline float DotProduct(const CVector2D& a, const CVector2D& b) { return a.x * b.x + a.y * b.y; }

static_assert(sizeof(CVector) == 16 && sizeof(Vector3) == 16, "CVector and Vector3 share a layout");

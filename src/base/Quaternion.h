#pragma once
// Rotation quaternions (x, y, z the vector part, w the scalar part) and
// their spherical interpolation.
#include "base/Vector.h"

class CMatrix;

// The precomputed data for repeated interpolation between one pair.
struct CQuatSlerpCache {
    float theta = 0.0f;   // angle between the two
    float invSin = 0.0f;  // 1 / sin(theta), 0 when theta is 0
    unsigned char flip = 0;  // 1 when the target is negated to take the short way
};

class CQuaternion : public Vector4 {
public:
    CQuaternion() = default;
    CQuaternion(float ax, float ay, float az, float aw) : Vector4(ax, ay, az, aw) {}
    CQuaternion(const Vector4& v) : Vector4(v) {}

    void Set(float ax, float ay, float az, float aw) { x = ax; y = ay; z = az; w = aw; }
    // Angle about the unit axis.
    void Set(const Vector3& axis, float angle);
    void SetAccurate(const Vector3& axis, float angle);
    // Euler angles: about x by e.z, then about y by e.x, then about z by e.y.
    void Set(const Vector3& e);
    // The rotation of the matrix's 3x3 part.
    void Set(const CMatrix& m);
    // Euler angles of the quaternion's matrix, each in [0, 2pi).
    void Get(float* a, float* b, float* c) const;
    void Invert() { x = -x; y = -y; z = -z; }
    bool IsNull() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Unit axis and full angle in degrees (at most 180).
    void QueryRotate(Vector3* axis, float* degrees) const;

    static void InitSlerp(const CQuaternion& from, const CQuaternion& to, CQuatSlerpCache* cache);
    static CQuaternion Slerp(const CQuaternion& from, const CQuaternion& to, const CQuatSlerpCache* cache, float t);

    static void InitSlerp(const CQuaternion& from, const CQuaternion& to, float* theta, float* invSin);
    static CQuaternion Slerp(const CQuaternion& from, const CQuaternion& to, float t);
    static CQuaternion Slerp(const CQuaternion& from, const CQuaternion& to, float theta, float invSin, float t);
};

// Null when any pointer is null, else q.
const CQuaternion* QuatQueryRotate(const CQuaternion* q, Vector3* axis, float* degrees);

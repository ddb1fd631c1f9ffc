#pragma once
// The fast vector helpers game code calls hundreds of times a frame.
//
// They take pointers to anything with float x, y, z (CVector, Vector3,
// QvlV3d, Vec...), read every input before writing, allow the destination
// to be one of the inputs, never allocate, and touch only x, y, z (except
// ScaleV4ASM). The only branches are VectorNormalizeASM's zero test and the
// loop of TransformPointsASM.
#include <cmath>
#include <concepts>

#include "base/Matrix.h"
#include "base/Vector.h"

template <class V>
concept VectorXYZ = requires(V v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
    { v.z } -> std::convertible_to<float>;
};

template <VectorXYZ A>
inline float SqrLengthV3ASM(const A* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

template <VectorXYZ A, VectorXYZ B>
inline float DotProductV3ASM(const A* a, const B* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

template <VectorXYZ D, VectorXYZ A, VectorXYZ B>
inline void AddV3ASM(D* dst, const A* a, const B* b) {
    const float x = a->x + b->x, y = a->y + b->y, z = a->z + b->z;
    dst->x = x; dst->y = y; dst->z = z;
}

template <VectorXYZ D, VectorXYZ A, VectorXYZ B>
inline void SubV3ASM(D* dst, const A* a, const B* b) {
    const float x = a->x - b->x, y = a->y - b->y, z = a->z - b->z;
    dst->x = x; dst->y = y; dst->z = z;
}

template <VectorXYZ D, VectorXYZ A>
inline void ScaleV3ASM(D* dst, const A* v, float s) {
    const float x = v->x * s, y = v->y * s, z = v->z * s;
    dst->x = x; dst->y = y; dst->z = z;
}

// All four words.
template <class D, class A>
inline void ScaleV4ASM(D* dst, const A* v, float s) {
    const float x = v->x * s, y = v->y * s, z = v->z * s, w = v->w * s;
    dst->x = x; dst->y = y; dst->z = z; dst->w = w;
}

template <VectorXYZ D, VectorXYZ A, VectorXYZ B>
inline void VectorCrossProductASM(D* dst, const A* a, const B* b) {
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    dst->x = x; dst->y = y; dst->z = z;
}

// dst = v / |v|, returning 1/|v|. A zero vector leaves dst as it was and
// returns 0.
template <VectorXYZ D, VectorXYZ A>
inline float VectorNormalizeASM(D* dst, const A* v) {
    const float vx = v->x, vy = v->y, vz = v->z;
    const float q = vx * vx + vy * vy + vz * vz;
    if (q == 0.0f) return 0.0f;
    const float r = 1.0f / std::sqrt(q);
    dst->x = vx * r; dst->y = vy * r; dst->z = vz * r;
    return r;
}

template <VectorXYZ D, VectorXYZ P>
inline void TransformPointV4w1ASM(D* dst, const P* p, const CMatrix* m) {
    const float px = p->x, py = p->y, pz = p->z;
    const float x = px * m->right.x + py * m->forward.x + pz * m->up.x + m->pos.x;
    const float y = px * m->right.y + py * m->forward.y + pz * m->up.y + m->pos.y;
    const float z = px * m->right.z + py * m->forward.z + pz * m->up.z + m->pos.z;
    dst->x = x; dst->y = y; dst->z = z;
}

template <VectorXYZ D, VectorXYZ P>
inline void TransformVectorV3ASM(D* dst, const P* v, const CMatrix* m) {
    const float vx = v->x, vy = v->y, vz = v->z;
    const float x = vx * m->right.x + vy * m->forward.x + vz * m->up.x;
    const float y = vx * m->right.y + vy * m->forward.y + vz * m->up.y;
    const float z = vx * m->right.z + vy * m->forward.z + vz * m->up.z;
    dst->x = x; dst->y = y; dst->z = z;
}

// n (at least 1) consecutive 16-byte vectors.
template <VectorXYZ D, VectorXYZ S>
inline void TransformPointsASM(D* dst, const S* src, unsigned long n, const CMatrix* m) {
    static_assert(sizeof(D) == 16 && sizeof(S) == 16, "16-byte vectors");
    for (unsigned long i = 0; i < n; ++i) TransformPointV4w1ASM(dst + i, src + i, m);
}

// Lines P0 + s*D0 and P1 + u*D1. Writes E = P1 - P0 and sqrLen0 = |D0|^2;
// count 1 with t[0] = s, t[1] = u for one crossing, 0 for distinct parallel
// lines, 2 for the same line. Returns count != 0.
bool Vec2DGenericFindIntersection(const CVector2D& P0, const CVector2D& D0, const CVector2D& P1,
                                  const CVector2D& D1, CVector2D& E, float& sqrLen0, int& count,
                                  float t[2]);
// The same for the segments with parameters in [0, 1]. For overlapping
// segments on one line, t[0]..t[1] is the overlap on the first segment.
bool Vec2DSegmentFindIntersection(const CVector2D& P0, const CVector2D& D0, const CVector2D& P1,
                                  const CVector2D& D1, int& count, float t[2]);

#pragma once
// Distances and intersections the collision tests are built on: segments,
// triangles, spheres and planes; squared distances between points, segments
// and triangles; point-in-triangle tests; and the moving-sphere tests that
// give the travel to first contact against a sphere, a triangle or a box.
#include "base/Vector.h"

struct Segment3 {
    CVector m_origin;
    CVector m_direction;  // the whole segment: origin + t * direction, t in [0, 1]
};

struct Triangle3 {
    CVector m_origin;
    CVector m_edge0;
    CVector m_edge1;  // origin + s * edge0 + t * edge1, s, t >= 0, s + t <= 1
};

struct Sphere3 {
    CVector m_centre;
    float m_radius = 0.0f;
};

struct Sphere {
    CVector m_centre;
    float m_radius = 0.0f;
};

struct Plane {
    CVector m_normal;  // unit length
    float m_d = 0.0f;

    static Plane fromPointAndNormal(const CVector& point, const CVector& normal);
    static Plane fromPoints(const CVector& p0, const CVector& p1, const CVector& p2);
    float dist(const CVector& p) const { return DotProduct(m_normal, p) + m_d; }
    CVector project(const CVector& p) const { return p - m_normal * dist(p); }
};

// Squared distances; the parameter pointers may be null.
float SqrDistance(const CVector& point, const Segment3& segment, float* t);
float Distance(const CVector& point, const Segment3& segment, float* t);
float SqrDistance(const CVector& point, const Triangle3& triangle, float* s, float* t);
float SqrDistance(const Segment3& a, const Segment3& b, float* t0, float* t1);
float SqrDistance(const Segment3& segment, const Triangle3& triangle, float* segmentT, float* s, float* t);

// Distance to the infinite line through a and b; closest receives the foot.
float sqrDistancePointToLine(const CVector& p, const CVector& a, const CVector& b, CVector* closest);
float distancePointToLine(const CVector& p, const CVector& a, const CVector& b, CVector* closest);

// The point is taken to lie in the triangle's plane; borders count as inside.
bool isPointInsideTriangle(const CVector& a, const CVector& b, const CVector& c, const CVector& p);
// The fan from corner 0; fewer than three corners contain nothing.
bool isPointInsidePolygon(int count, const CVector* corners, const CVector& p);

// Crossing of two infinite 2D lines; t is the parameter along a0 -> a1.
bool testIntersectionLineLine(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1,
                              float* t);
bool testIntersectionSphereLine(const Sphere& sphere, const CVector& p0, const CVector& p1, int* count, float* t1,
                                float* t2);

// While set, a sphere already overlapping a triangle's plane may still
// touch its face at once (the fight hit tests set it around their calls).
extern bool g_bUsePunchCollision;

// Moving-sphere tests: distance is the travel along the unit direction of
// the motion to first contact; callers compare it with the motion's length.
bool testIntersectionTriSphere(const CVector* const corners[3], const CVector& faceNormal, const Sphere& sphere,
                               const CVector& motion, float& distance, CVector& normal, CVector& point,
                               bool& faceContact);
bool testIntersectionQuadSphere(const CVector corners[4], const CVector& faceNormal, const Sphere& sphere,
                                const CVector& motion, float& distance, CVector& normal, CVector& point,
                                bool& faceContact);
bool testIntersectionBoxSphere(const CVector& min, const CVector& max, const Sphere& sphere, const CVector& motion,
                               float& distance, CVector& normal, CVector& point, bool& faceContact,
                               int& improvements);

// First contact of two moving spheres within [0, tMax].
bool FindIntersection(const Sphere3& s0, const Sphere3& s1, float tMax, const CVector& velocity0,
                      const CVector& velocity1, float& t, CVector& point);

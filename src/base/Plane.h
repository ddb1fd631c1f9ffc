#pragma once
// A plane: the points x with normal . x = d.
#include "base/Vector.h"

class CPlane {
public:
    CVector normal;
    float d = 0.0f;

    CPlane() = default;
    CPlane(const CVector& point, const CVector& n) : normal(n), d(DotProduct(point, n)) {}
    CPlane(const CPlane& o) : normal(o.normal), d(o.d) {}
    CPlane& operator=(const CPlane& o) {
        normal = o.normal;
        d = o.d;
        return *this;
    }

    // The point common to this, p2 and p3; false when two normals (or all
    // three) are parallel.
    bool GetIntersection(CPlane& p2, CPlane& p3, CVector& out);
};

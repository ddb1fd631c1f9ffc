/*
 * Solves the three plane equations by Cramer's rule: the triple product of the normals is the
 * determinant, and out stays untouched when it is zero.
 */
#include "base/Plane.h"

bool CPlane::GetIntersection(CPlane& p2, CPlane& p3, CVector& out) {
    const CVector c23 = CrossProduct(p2.normal, p3.normal);
    const float det = DotProduct(normal, c23);
    if (det == 0.0f) return false;
    const CVector c31 = CrossProduct(p3.normal, normal);
    const CVector c12 = CrossProduct(normal, p2.normal);
    const CVector sum = d * c23 + p2.d * c31 + p3.d * c12;
    out.Set(sum.x / det, sum.y / det, sum.z / det);
    return true;
}

/*
 * Tests spheres and line segments against spheres, boxes and triangles, and measures distances
 * between points and segments, all within one coordinate space. Triangles arrive as indices into a
 * compressed vertex array and are unpacked and given a plane on each call; nothing is cached
 * between calls. Sphere and line queries on triangles each share one file-local helper, which the
 * Test and Process forms wrap with their own acceptance rule. Process forms write the contact and
 * lower the running best only on success, so a caller can run them over many primitives with the
 * same contact and minimum and end with the nearest.
 */
#include "game/collision/Collision.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Trace.h"
#include "game/collision/detail/Normalised.h"

void CCollision::Init() { MARROWFEN_TRACE("CCollision::Init"); }

bool CCollision::IsSeeThrough(int surface) {
    switch (surface) {
    case 15:  // GLASS
    case 16:  // TRANSPARENT_CLOTH
    case 20:  // SCAFFOLD_POLE
    case 25:  // METAL_CHAIN_FENCE
    case 52:  // TRANSPARENT_STONE
    case 65:  // INVISIBLE
        return true;
    default:
        return false;
    }
}

// Glass (15) is the one see-through surface that still stops a shot; the other see-through
// surfaces let both sight and shots pass.
bool CCollision::IsShootThrough(int surface) { return surface != 15 && IsSeeThrough(surface); }

namespace {

// The index must lie within the vertex array the triangle was built for, as it is used directly.
CVector Vertex(const CompressedVector* vertices, uint16_t index) { return DecompressTranslationVector(vertices[index]); }

void TriangleCorners(const CompressedVector* vertices, const CColTriangle* t, CVector& v0, CVector& v1, CVector& v2) {
    v0 = Vertex(vertices, t->m_a);
    v1 = Vertex(vertices, t->m_b);
    v2 = Vertex(vertices, t->m_c);
}

// Side A describes the querying primitive and side B the one it struck, so the argument order
// matters to whoever reads the contact.
void SetSide(CColPoint& p, const ColData& a, const ColData& b) {
    p.m_surfaceA = a.m_surface;
    p.m_pieceA = a.m_piece;
    p.m_surfaceB = b.m_surface;
    p.m_pieceB = b.m_piece;
}

}  // namespace

// Both distance and axisCase may be null when the caller needs only the normal. The distance is
// the plane's offset along the normal: a point p lies on the plane when the dot product of normal
// and p equals it.
void CCollision::CalculatePlane(const CVector& v0, const CVector& v1, const CVector& v2, CVector& normal,
                                float* distance, unsigned char* axisCase) {
    // The v2 edge comes first in the product, so corners that run counter-clockwise seen from +z
    // face down: (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,-1). The sphere and line tests
    // below rely on this order.
    normal = Normalised(CrossProduct(v2 - v0, v1 - v0));
    if (distance != nullptr) *distance = DotProduct(normal, v0);
    if (axisCase != nullptr) {
        const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        // Picks the largest component, so that dropping that axis later leaves the projected
        // triangle with the most area. When x ties with z, or y ties with z, for the largest, z is
        // taken.
        if (ax > ay && ax > az) *axisCase = normal.x > 0.0f ? 0 : 1;
        else if (ay > az) *axisCase = normal.y > 0.0f ? 2 : 3;
        else *axisCase = normal.z > 0.0f ? 4 : 5;
    }
}

void CCollision::CalculatePlaneNormal(const CVector& v0, const CVector& v1, const CVector& v2, CVector& normal) {
    CalculatePlane(v0, v1, v2, normal, nullptr, nullptr);
}

// Works in two dimensions with three signed-area tests. The axisCase must be the one
// CalculatePlane gave for the same corners in the same order, or the signs below come out reversed
// and inside points are refused.
bool CCollision::PointInTriangleProjected(const CVector& v0, const CVector& v1, const CVector& v2, int axisCase,
                                          const CVector& p) {
    // Drop the dominant axis; odd cases face the other way, so swap corners.
    auto uv = [axisCase](const CVector& v, float& u, float& w) {
        // The remaining axes are taken in cyclic order (y,z), (z,x), (x,y), which keeps the
        // winding the same for each dominant axis.
        if (axisCase <= 1) { u = v.y; w = v.z; }
        else if (axisCase <= 3) { u = v.z; w = v.x; }
        else { u = v.x; w = v.y; }
    };
    const CVector& c1 = (axisCase & 1) ? v2 : v1;
    const CVector& c2 = (axisCase & 1) ? v1 : v2;
    float p0u, p0v, p1u, p1v, p2u, p2v, pu, pv;
    uv(v0, p0u, p0v);
    uv(c1, p1u, p1v);
    uv(c2, p2u, p2v);
    uv(p, pu, pv);
    auto cross = [](float au, float av, float bu, float bv, float qu, float qv) {
        return (bu - au) * (qv - av) - (bv - av) * (qu - au);
    };
    // For corners (0,0), (1,0), (0,1) with case 5 the swap makes c1 (0,1) and c2 (1,0). The point
    // (0.25,0.25) then gives 0.25, -0.25 and 0.5, which meets the three signs. Zero is accepted in
    // each, so edges and corners count.
    return cross(p0u, p0v, p2u, p2v, pu, pv) >= 0.0f && cross(p0u, p0v, p1u, p1v, pu, pv) <= 0.0f &&
           cross(p2u, p2v, p1u, p1v, pu, pv) >= 0.0f;
}

// ---------------------------------------------------------------- spheres

bool CCollision::TestSphereBox(const CSphere& sphere, const CVector& min, const CVector& max) {
    // Compares the cube around the sphere with the box, so it is a coarse test: a unit sphere
    // centred 0.9 beyond a corner on each axis passes although the corner is about 1.56 away.
    // Touching faces count.
    const CVector& c = sphere.m_center;
    const float r = sphere.GetRadius();
    if (c.x + r < min.x || c.x - r > max.x) return false;
    if (c.y + r < min.y || c.y - r > max.y) return false;
    if (c.z + r < min.z || c.z - r > max.z) return false;
    return true;
}

bool CCollision::ProcessSphereBox(const CColSphere& sphere, const CColBox& box, CColPoint& point, float& minDistSq) {
    const CVector& c = sphere.m_center;
    const float r = sphere.GetRadius();
    const CVector& lo = box.m_min;
    const CVector& hi = box.m_max;
    if (lo.x > c.x + r || hi.x < c.x - r) return false;
    if (lo.y > c.y + r || hi.y < c.y - r) return false;
    if (lo.z > c.z + r || hi.z < c.z - r) return false;

    // A centre exactly on a face counts as inside. The outside branch therefore has a nonzero
    // offset to the closest point and can divide by its length.
    const bool outside = c.x < lo.x || c.x > hi.x || c.y < lo.y || c.y > hi.y || c.z < lo.z || c.z > hi.z;
    if (outside) {
        const CVector closest(std::fmin(std::fmax(c.x, lo.x), hi.x), std::fmin(std::fmax(c.y, lo.y), hi.y),
                              std::fmin(std::fmax(c.z, lo.z), hi.z));
        const CVector d = c - closest;
        const float d2 = d.MagnitudeSqr();
        if (!(d2 < minDistSq)) return false;
        const float dist = CMaths::Sqrt(d2);
        point.m_point = closest;
        point.m_normal = d * (1.0f / dist);
        SetSide(point, sphere.m_data, box.m_data);
        point.m_depth = r - dist;
        minDistSq = d2;
        return true;
    }

    // Inside: out through the nearest face.
    const CVector m = c - (lo + hi) * 0.5f;
    // Distance to the nearer of the two faces on each axis, the side being chosen by which half of
    // the box the centre is in.
    const float dx = m.x > 0.0f ? hi.x - c.x : c.x - lo.x;
    const float dy = m.y > 0.0f ? hi.y - c.y : c.y - lo.y;
    const float dz = m.z > 0.0f ? hi.z - c.z : c.z - lo.z;
    float d;
    CVector normal;
    if (dx < dy && dx < dz) {
        d = dx;
        normal = CVector(m.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    } else if (dx > dy && dy < dz) {
        d = dy;
        normal = CVector(0.0f, m.y > 0.0f ? 1.0f : -1.0f, 0.0f);
    } else {
        d = dz;
        normal = CVector(0.0f, 0.0f, m.z > 0.0f ? 1.0f : -1.0f);
    }
    if (!(minDistSq > d * d)) return false;
    point.m_point = c;
    point.m_normal = normal;
    // The sphere must travel to the face and then its full radius beyond it. In a box from 0 to 4
    // on x, a centre at 3.5 with radius 1 gives 0.5 + 1 = 1.5.
    point.m_depth = d + r;
    SetSide(point, sphere.m_data, box.m_data);
    // A centre inside the box is the closest contact there can be. With zero as the running value,
    // the strict comparisons let no later primitive replace it.
    minDistSq = 0.0f;
    return true;
}

bool CCollision::ProcessSphereSphere(const CColSphere& a, const CColSphere& b, CColPoint& point, float& minDistSq) {
    const CVector diff = a.m_center - b.m_center;
    const float centres = diff.Magnitude();
    // Distance from the centre of a to the surface of b, held at zero once that centre is inside
    // b. With centres 3 apart and both radii 2 it is 1, so the contact lies 1 from the centre of a
    // with depth 1.
    float dist = centres - b.GetRadius();
    if (dist < 0.0f) dist = 0.0f;
    if (!(dist * dist < minDistSq && dist < a.GetRadius())) return false;
    // Coincident centres have no direction between them: x, as the capsule
    // query does.
    const CVector n = centres > 0.0f ? diff * (1.0f / centres) : CVector(1.0f, 0.0f, 0.0f);
    point.m_point = a.m_center - n * dist;
    point.m_normal = n;
    SetSide(point, a.m_data, b.m_data);
    point.m_depth = a.GetRadius() - dist;
    minDistSq = dist * dist;
    return true;
}

namespace {

// Distance from the sphere's centre to the triangle and the closest point;
// false when the centre is farther than the radius from the plane (or than
// the running minimum, when one is given).
bool SphereTriangleDistance(const CColSphere& sphere, const CompressedVector* vertices, const CColTriangle* tri,
                            const float* minDistSq, float& distance, CVector& closest) {
    CVector v0, v1, v2;
    TriangleCorners(vertices, tri, v0, v1, v2);
    CVector n;
    float planeDist = 0.0f;
    CCollision::CalculatePlane(v0, v1, v2, n, &planeDist, nullptr);
    const CVector& c = sphere.m_center;
    const float r = sphere.GetRadius();
    const float dist = DotProduct(n, c) - planeDist;
    // The plane is never farther away than the triangle itself, so a plane beyond the radius or
    // the running minimum rules the triangle out before the edge work.
    if (std::fabs(dist) > r) return false;
    if (minDistSq != nullptr && dist * dist > *minDistSq) return false;

    // A frame in the plane: v0 at the origin, v1 on the first axis.
    CVector e1 = v1 - v0;
    const float len = e1.Magnitude();
    // When v0 and v1 coincide the edge has no direction, and the guard avoids dividing by a zero
    // length.
    if (len > 1.1920929e-7f) e1 = e1 * (1.0f / len);
    // With the normal's winding this axis points from the first edge towards v2, so y2 is not
    // negative and the three edge tests share one sign for inside.
    const CVector e2 = CrossProduct(e1, n);
    const float x2 = DotProduct(e1, v2 - v0), y2 = DotProduct(e2, v2 - v0);
    const float px = DotProduct(e1, c - v0), py = DotProduct(e2, c - v0);

    const bool pass01 = len * py >= 0.0f;
    const bool pass02 = y2 * px - x2 * py >= 0.0f;
    const bool pass12 = (x2 - len) * py - y2 * (px - len) >= 0.0f;
    // The count tells the region: 3 means the projected centre is over the triangle, 2 that it is
    // beyond one edge, 1 that it is beyond two.
    const int passed = pass01 + pass02 + pass12;

    if (passed == 3 || passed == 0) {
        closest = c - n * dist;
        distance = std::fabs(dist);
    } else if (passed == 2) {
        float ax, ay, bx, by;
        CVector a3, b3;
        if (!pass01) { ax = 0; ay = 0; bx = len; by = 0; a3 = v0; b3 = v1; }
        else if (!pass02) { ax = 0; ay = 0; bx = x2; by = y2; a3 = v0; b3 = v2; }
        else { ax = len; ay = 0; bx = x2; by = y2; a3 = v1; b3 = v2; }
        const float ex = bx - ax, ey = by - ay;
        const float elen2 = ex * ex + ey * ey;
        // Position of the projected centre along the failed edge, 0 at its first corner and 1 at
        // its second. An edge of no length gives 0, which selects the first corner.
        const float t = elen2 > 0.0f ? ((px - ax) * ex + (py - ay) * ey) / elen2 : 0.0f;
        if (t <= 0.0f) {
            closest = a3;
            distance = (c - a3).Magnitude();
        } else if (t >= 1.0f) {
            closest = b3;
            distance = (c - b3).Magnitude();
        } else {
            closest = a3 + (b3 - a3) * t;
            // h is the in-plane distance to the edge line, at right angles to the plane distance.
            // An h of 3 and a plane distance of 4 give 5.
            const float h = (ex * (py - ay) - ey * (px - ax)) / CMaths::Sqrt(elen2);
            distance = CMaths::Sqrt(h * h + dist * dist);
        }
    } else {
        // Two edges failed, so the corner they share is taken: if only the v0-v1 edge passed, that
        // is v2.
        const CVector& v = pass01 ? v2 : pass02 ? v1 : v0;
        closest = v;
        distance = (c - v).Magnitude();
    }
    return true;
}

}  // namespace

bool CCollision::TestSphereTriangle(const CColSphere& sphere, const CompressedVector* vertices,
                                    const CColTriangle* triangle) {
    float distance = 0.0f;
    CVector closest;
    if (!SphereTriangleDistance(sphere, vertices, triangle, nullptr, distance, closest)) return false;
    // Strict, so a sphere that just touches the triangle does not count.
    return distance < sphere.GetRadius();
}

bool CCollision::ProcessSphereTriangle(const CColSphere& sphere, const CompressedVector* vertices,
                                       const CColTriangle* triangle, CColPoint& point, float& minDistSq) {
    float distance = 0.0f;
    CVector closest;
    if (!SphereTriangleDistance(sphere, vertices, triangle, &minDistSq, distance, closest)) return false;
    if (!(distance < sphere.GetRadius() && distance * distance < minDistSq)) return false;
    // Points from the triangle to the sphere's centre, so it follows the side the sphere is on and
    // not the triangle's winding.
    point.m_normal = Normalised(sphere.m_center - closest);
    point.m_point = closest;
    point.m_surfaceA = sphere.m_data.m_surface;
    point.m_pieceA = sphere.m_data.m_piece;
    point.m_surfaceB = triangle->m_surface;
    point.m_pieceB = 0;
    point.m_depth = sphere.GetRadius() - distance;
    minDistSq = distance * distance;
    return true;
}

// ------------------------------------------------------------------ lines

namespace {

// The faces of a box in the order min x, max x, min y, max y, min z, max z;
// t of the crossing of face f, or false when the line does not cross it
// strictly inside.
bool CrossFace(const CColLine& line, const CVector& lo, const CVector& hi, int f, float& t, CVector& at) {
    const int axis = f / 2;
    // Indexing from x relies on CVector holding x, y and z as consecutive floats. Face 3, for
    // example, is axis 1 on the max side, the upper y face.
    const float plane = (f & 1) ? (&hi.x)[axis] : (&lo.x)[axis];
    const float d0 = (&line.m_start.x)[axis] - plane;
    const float d1 = (&line.m_end.x)[axis] - plane;
    // The ends must lie on opposite sides of the plane, so a line that starts or ends on the face
    // does not cross it. This also keeps the divisor below from being zero.
    if (!((d0 < 0.0f && d1 > 0.0f) || (d0 > 0.0f && d1 < 0.0f))) return false;
    // Signed distances of -1 and 3 give -1 / -4 = 0.25 of the way along.
    t = d0 / (d0 - d1);
    at = line.m_start + (line.m_end - line.m_start) * t;
    for (int k = 0; k < 3; ++k) {
        if (k == axis) continue;
        const float v = (&at.x)[k];
        if (!((&lo.x)[k] < v && v < (&hi.x)[k])) return false;
    }
    return true;
}

bool StrictlyInside(const CVector& p, const CVector& lo, const CVector& hi) {
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y && lo.z < p.z && p.z < hi.z;
}

}  // namespace

bool CCollision::TestLineBox(const CColLine& line, const CVector& min, const CVector& max) {
    // A line wholly inside the box crosses no face, so the ends have to be checked separately.
    if (StrictlyInside(line.m_start, min, max) || StrictlyInside(line.m_end, min, max)) return true;
    for (int f = 0; f < 6; ++f) {
        float t;
        CVector at;
        if (CrossFace(line, min, max, f, t, at)) return true;
    }
    return false;
}

bool CCollision::ProcessLineBox(const CColLine& line, const CColBox& box, CColPoint& point, float& minT) {
    // Outward normals, in the same face order CrossFace numbers them; the two must change
    // together.
    static const CVector kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    float best = 1.0f;
    int bestFace = -1;
    CVector bestAt;
    for (int f = 0; f < 6; ++f) {
        float t;
        CVector at;
        // Keeps the earliest crossing. A line that starts inside is reported where it leaves, and
        // one wholly inside gives no contact, unlike in TestLineBox.
        if (CrossFace(line, box.m_min, box.m_max, f, t, at) && t < best) {
            best = t;
            bestFace = f;
            bestAt = at;
        }
    }
    if (bestFace < 0 || !(best < minT)) return false;
    point.m_point = bestAt;
    point.m_normal = kNormals[bestFace];
    point.m_surfaceA = point.m_pieceA = 0;
    point.m_surfaceB = box.m_data.m_surface;
    point.m_pieceB = box.m_data.m_piece;
    point.m_depth = best;
    minT = best;
    return true;
}

bool CCollision::ProcessLineSphere(const CColLine& line, const CColSphere& sphere, CColPoint& point, float& minT) {
    const CVector d = line.m_end - line.m_start;
    const CVector toCentre = sphere.m_center - line.m_start;
    const float r = sphere.GetRadius();
    const float a = d.MagnitudeSqr();
    // Half the usual linear coefficient, which is why the discriminant and root below lack the
    // factors 4 and 2. A line from x = 0 to 10 at a unit sphere centred on 5 gives a = 100, b =
    // -50, c = 24 and t = (50 - 10) / 100 = 0.4.
    const float b = -DotProduct(toCentre, d);
    const float c = toCentre.MagnitudeSqr() - r * r;
    const float disc = b * b - a * c;
    if (disc < 0.0f || a == 0.0f) return false;
    const float t = (-b - CMaths::Sqrt(disc)) / a;
    // Only the entry root is tried, so a line that starts inside the sphere has a negative t and
    // gives no contact.
    if (!(t >= 0.0f && t <= 1.0f && t < minT)) return false;
    point.m_point = line.m_start + d * t;
    point.m_normal = Normalised(point.m_point - sphere.m_center);
    point.m_surfaceA = point.m_pieceA = 0;
    point.m_surfaceB = sphere.m_data.m_surface;
    point.m_pieceB = sphere.m_data.m_piece;
    minT = t;
    return true;
}

bool CCollision::TestLineSphere(const CColLine& line, const CColSphere& sphere) {
    const CVector d = line.m_end - line.m_start;
    const float r = sphere.GetRadius();
    const float L2 = d.MagnitudeSqr();
    // Handled first because the root below divides by the squared length.
    if (L2 == 0.0f) return (line.m_start - sphere.m_center).MagnitudeSqr() <= r * r;
    const CVector& s = line.m_start;
    const CVector& c = sphere.m_center;
    const float b = -2.0f * DotProduct(c - s, d);
    const float cc = s.MagnitudeSqr() + c.MagnitudeSqr() - 2.0f * DotProduct(c, s) - r * r;
    const float disc = b * b - 4.0f * L2 * cc;
    if (disc < 0.0f) return false;
    const float t = (-b - CMaths::Sqrt(disc)) / (2.0f * L2);
    return t >= 0.0f && t <= 1.0f;
}

namespace {

// needDenom decides what happens to a segment lying in the triangle's plane: refused when true,
// judged by its start point when false. The outputs are meaningful only when the result is true.
bool LineTriangle(const CColLine& line, const CompressedVector* vertices, const CColTriangle* tri, bool needDenom,
                  float& t, CVector& at, CVector& normal) {
    CVector v0, v1, v2;
    TriangleCorners(vertices, tri, v0, v1, v2);
    // Most triangles near a line lie wholly to one side of it: tell them by
    // the unscaled normal first, leaving a band of a millimetre around the
    // plane to the exact test below.
    const CVector raw = CrossProduct(v2 - v0, v1 - v0);
    // The sum of absolute components is at least the length of the raw normal, so the band is
    // never narrower than intended and no square root is needed.
    const float band = (std::fabs(raw.x) + std::fabs(raw.y) + std::fabs(raw.z)) * 1e-3f;
    const float r0 = DotProduct(raw, line.m_start - v0), r1 = DotProduct(raw, line.m_end - v0);
    if ((r0 > band && r1 > band) || (r0 < -band && r1 < -band)) return false;
    float distance = 0.0f;
    unsigned char axisCase = 0;
    CCollision::CalculatePlane(v0, v1, v2, normal, &distance, &axisCase);
    const float d0 = DotProduct(line.m_start, normal) - distance;
    const float d1 = DotProduct(line.m_end, normal) - distance;
    // A product of zero passes, so a segment that ends on the plane can still hit.
    if (d0 * d1 > 0.0f) return false;
    const CVector dir = line.m_end - line.m_start;
    const float denom = DotProduct(normal, dir);
    if (denom == 0.0f) {
        // A segment lying in the plane crosses it nowhere in particular.
        if (needDenom) return false;
        t = 0.0f;
        at = line.m_start;
    } else {
        // With normal +z, distance 2 and a line from z = 5 to z = 1, this is (2 - 5) / -4 = 0.75,
        // which lands on z = 2.
        t = (distance - DotProduct(normal, line.m_start)) / denom;
        at = line.m_start + dir * t;
    }
    return CCollision::PointInTriangleProjected(v0, v1, v2, axisCase, at);
}

}  // namespace

bool CCollision::TestLineTriangle(const CColLine& line, const CompressedVector* vertices,
                                  const CColTriangle* triangle) {
    float t;
    CVector at, normal;
    return LineTriangle(line, vertices, triangle, false, t, at, normal);
}

bool CCollision::ProcessLineTriangle(const CColLine& line, const CompressedVector* vertices,
                                     const CColTriangle* triangle, CColPoint& point, float& minT) {
    float t;
    CVector at, normal;
    if (!LineTriangle(line, vertices, triangle, true, t, at, normal) || !(t < minT)) return false;
    point.m_point = at;
    // The triangle's own facing, whichever side the line came from.
    point.m_normal = normal;
    point.m_surfaceA = point.m_pieceA = 0;
    point.m_surfaceB = triangle->m_surface;
    point.m_pieceB = 0;
    point.m_depth = t;
    minT = t;
    return true;
}

// ------------------------------------------------- segments and distances

void CCollision::ProcessLineLine(const CColLine& l1, const CColLine& l2, CVector* closest1, CVector* closest2) {
    const CVector u = l1.m_end - l1.m_start;
    const CVector v = l2.m_end - l2.m_start;
    const CVector w = l1.m_start - l2.m_start;
    const float a = DotProduct(u, u), b = DotProduct(u, v), c = DotProduct(v, v);
    const float d = DotProduct(u, w), e = DotProduct(v, w);
    const float D = a * c - b * b;
    float sN, sD = D, tN, tD = D;
    // Nearly parallel lines have no single closest pair, so s is fixed at the start of l1 and t
    // follows from it.
    if (D < 1e-6f) {
        sN = 0.0f;
        sD = 1.0f;
        tN = e;
        tD = c;
    } else {
        sN = b * e - c * d;
        tN = a * e - b * d;
        // Once s is clamped to an end of l1, t has to be solved again for that end: e / c at the
        // start, (e + b) / c at the far end.
        if (sN < 0.0f) {
            sN = 0.0f;
            tN = e;
            tD = c;
        } else if (sN > sD) {
            sN = sD;
            tN = e + b;
            tD = c;
        }
    }
    if (tN < 0.0f) {
        tN = 0.0f;
        sN = std::fmin(std::fmax(-d, 0.0f), a);
        sD = a;
    } else if (tN > tD) {
        // Clamping t in turn moves s. For l1 from (0,0,0) to (10,0,0) and l2 from (4,5,0) to
        // (4,1,0), tN = 2000 exceeds tD = 1600, so t = 1 and s = 40 / 100, giving (4,0,0) and
        // (4,1,0).
        tN = tD;
        sN = std::fmin(std::fmax(b - d, 0.0f), a);
        sD = a;
    }
    // A segment of no length has zero over zero here; the small-numerator check turns that into 0.
    const float s = std::fabs(sN) < 1e-6f ? 0.0f : sN / sD;
    const float t = std::fabs(tN) < 1e-6f ? 0.0f : tN / tD;
    if (closest1 != nullptr) *closest1 = l1.m_start + u * s;
    if (closest2 != nullptr) *closest2 = l2.m_start + v * t;
}

float CCollision::DistToLineSqr(const CVector& a, const CVector& b, const CVector& p) {
    const CVector ab = b - a;
    const CVector ap = p - a;
    const float k = DotProduct(ap, ab);
    // Also catches a and b being the same point, where k is 0, before the division by the squared
    // length.
    if (k <= 0.0f) return ap.MagnitudeSqr();
    const float len2 = ab.MagnitudeSqr();
    if (k >= len2) return (p - b).MagnitudeSqr();
    // Pythagoras without finding the foot point: a = (0,0,0), b = (10,0,0), p = (3,4,0) gives 25 -
    // 900 / 100 = 16. Rounding can push the difference just below zero, which would upset the
    // square root in DistToLine.
    return std::fmax(ap.MagnitudeSqr() - k * k / len2, 0.0f);
}

float CCollision::DistToLine(const CVector& a, const CVector& b, const CVector& p) {
    return CMaths::Sqrt(DistToLineSqr(a, b, p));
}

float CCollision::DistToLine2D(const CVector& a, const CVector& b, const CVector& p) {
    // Flattens all three points to z = 0, so height plays no part in the result.
    return DistToLine(CVector(a.x, a.y, 0.0f), CVector(b.x, b.y, 0.0f), CVector(p.x, p.y, 0.0f));
}

/*
 * Computes closest distances between points, segments and triangles, and how far a moving sphere
 * travels before it touches a polygon, a box or another sphere. The squared-distance overloads
 * build on each other: segment against triangle falls back to segment against segment and point
 * against triangle, and a triangle with almost no area is measured as three segments. The triangle
 * and quad sweeps share SweepPolygon, and the box sweep runs the quad sweep on its six faces and
 * keeps the nearest. The one piece of changeable state between calls is g_bUsePunchCollision.
 */
#include "game/collision/CollisionGeometry.h"

#include <cfloat>
#include <cmath>

#include "base/Maths.h"
#include "game/collision/detail/Normalised.h"

// Read at the moment of each testIntersectionTriSphere call; the quad and box sweeps pass false in
// its place. Whoever sets it has to put it back, or later triangle tests also report overlaps as
// contacts at distance 0.
bool g_bUsePunchCollision = false;

namespace {

constexpr float kFloatMax = 3.4028235e38f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

// Picks m_d so that dist(point) is 0. dist gives true lengths because the normal is scaled first:
// normal (0, 0, 2) through (0, 0, 3) becomes (0, 0, 1) with m_d = -3, and (0, 0, 5) is then 2
// away.
Plane Plane::fromPointAndNormal(const CVector& point, const CVector& normal) {
    Plane p;
    p.m_normal = Normalised(normal);
    p.m_d = -DotProduct(p.m_normal, point);
    return p;
}

// The order of the points decides which way the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0) give
// (0, 0, 1), and swapping two of them turns it round.
Plane Plane::fromPoints(const CVector& p0, const CVector& p1, const CVector& p2) {
    Plane p;
    p.m_normal = Normalised(CrossProduct(p2 - p1, p0 - p1));
    p.m_d = -DotProduct(p.m_normal, p0);
    return p;
}

// ------------------------------------------------------------- distances

float SqrDistance(const CVector& point, const Segment3& segment, float* t) {
    const CVector diff = point - segment.m_origin;
    // Still multiplied by the squared length, and divided only once it is known to fall inside the
    // segment, so a zero-length segment never reaches the division. For direction (4, 0, 0) and a
    // point (1, 2, 0) from the origin, param is 4, len2 is 16, t is 0.25 and the result is 4.
    float param = DotProduct(diff, segment.m_direction);
    float result;
    if (param <= 0.0f) {
        param = 0.0f;
        result = diff.MagnitudeSqr();
    } else {
        const float len2 = segment.m_direction.MagnitudeSqr();
        if (param >= len2) {
            param = 1.0f;
            result = (point - (segment.m_origin + segment.m_direction)).MagnitudeSqr();
        } else {
            param /= len2;
            result = (point - (segment.m_origin + segment.m_direction * param)).MagnitudeSqr();
        }
    }
    if (t != nullptr) *t = param;
    return result;
}

float Distance(const CVector& point, const Segment3& segment, float* t) {
    return CMaths::Sqrt(SqrDistance(point, segment, t));
}

// Treats the squared distance as a quadratic in s and t. Its free minimum tells which region
// around the triangle the point projects into; if that lies outside, the minimum along a bordering
// edge is taken instead.
float SqrDistance(const CVector& point, const Triangle3& tri, float* sOut, float* tOut) {
    const CVector diff = tri.m_origin - point;
    const float a00 = tri.m_edge0.MagnitudeSqr();
    const float a01 = DotProduct(tri.m_edge0, tri.m_edge1);
    const float a11 = tri.m_edge1.MagnitudeSqr();
    const float b0 = DotProduct(diff, tri.m_edge0);
    const float b1 = DotProduct(diff, tri.m_edge1);
    const float c = diff.MagnitudeSqr();
    const float det = std::fabs(a00 * a11 - a01 * a01);
    float s, t, sqr;

    // det is the square of twice the area and the interior case divides by it, so near 0 the edges
    // are measured as plain segments.
    if (det < 1e-5f) {
        // Degenerate: the nearest of the three edges.
        float p;
        float best = SqrDistance(point, Segment3{tri.m_origin, tri.m_edge0}, &p);
        s = p;
        t = 0.0f;
        float d = SqrDistance(point, Segment3{tri.m_origin, tri.m_edge1}, &p);
        if (d < best) {
            best = d;
            s = 0.0f;
            t = p;
        }
        // This edge runs from s = 1, t = 0 to s = 0, t = 1, hence s = 1 - p and t = p.
        d = SqrDistance(point, Segment3{tri.m_origin + tri.m_edge0, tri.m_edge1 - tri.m_edge0}, &p);
        if (d < best) {
            best = d;
            s = 1.0f - p;
            t = p;
        }
        if (sOut != nullptr) *sOut = s;
        if (tOut != nullptr) *tOut = t;
        return best;
    }

    // Both are still multiplied by det, so the region tests compare with 0 and det. With edges (4,
    // 0, 0) and (0, 4, 0) and a point (1, 1, 3) from the origin, s = t = 64 and det = 256, which
    // gives 0.25 each and a squared distance of 9.
    s = a01 * b1 - a11 * b0;
    t = a01 * b0 - a00 * b1;
    auto full = [&](float ss, float tt) {
        return ss * (a00 * ss + a01 * tt + 2.0f * b0) + tt * (a01 * ss + a11 * tt + 2.0f * b1) + c;
    };
    // Along edge1 (s = 0) and edge0 (t = 0) from the origin.
    auto onEdge1 = [&]() {
        s = 0.0f;
        if (b1 >= 0.0f) {
            t = 0.0f;
            sqr = c;
        } else if (-b1 >= a11) {
            t = 1.0f;
            sqr = a11 + 2.0f * b1 + c;
        } else {
            t = -b1 / a11;
            sqr = b1 * t + c;
        }
    };
    auto onEdge0 = [&]() {
        t = 0.0f;
        if (b0 >= 0.0f) {
            s = 0.0f;
            sqr = c;
        } else if (-b0 >= a00) {
            s = 1.0f;
            sqr = a00 + 2.0f * b0 + c;
        } else {
            s = -b0 / a00;
            sqr = b0 * s + c;
        }
    };
    // Along the far edge s + t = 1.
    auto onEdge12 = [&](float numer) {
        const float denom = a00 - 2.0f * a01 + a11;
        if (numer <= 0.0f) {
            s = 0.0f;
            t = 1.0f;
            sqr = a11 + 2.0f * b1 + c;
        } else if (numer >= denom) {
            s = 1.0f;
            t = 0.0f;
            sqr = a00 + 2.0f * b0 + c;
        } else {
            s = numer / denom;
            t = 1.0f - s;
            sqr = full(s, t);
        }
    };

    if (s + t <= det) {
        if (s < 0.0f) {
            // Beyond the origin corner either edge may be nearest. b0 < 0 means the distance
            // shrinks along edge0; otherwise edge1 is taken, which stops at the origin when b1 >=
            // 0.
            if (t < 0.0f) {
                if (b0 < 0.0f) onEdge0();
                else onEdge1();
            } else {
                onEdge1();
            }
        } else if (t < 0.0f) {
            onEdge0();
        } else {
            const float inv = 1.0f / det;
            s *= inv;
            t *= inv;
            sqr = full(s, t);
        }
    } else if (s < 0.0f) {
        // Beyond the end of edge1: going along the far edge helps only if the numerator is above
        // 0, otherwise the nearest point is on edge1, its end included.
        const float tmp0 = a01 + b0, tmp1 = a11 + b1;
        if (tmp1 > tmp0) onEdge12(tmp1 - tmp0);
        else onEdge1();
    } else if (t < 0.0f) {
        const float tmp0 = a01 + b1, tmp1 = a00 + b0;
        if (tmp1 > tmp0) {
            // Along the far edge, measured from the end of edge1.
            const float denom = a00 - 2.0f * a01 + a11;
            const float numer = tmp1 - tmp0;
            if (numer >= denom) {
                t = 1.0f;
                s = 0.0f;
                sqr = a11 + 2.0f * b1 + c;
            } else {
                t = numer / denom;
                s = 1.0f - t;
                sqr = full(s, t);
            }
        } else {
            onEdge0();
        }
    } else {
        onEdge12(a11 + b1 - a01 - b0);
    }
    if (sOut != nullptr) *sOut = s;
    if (tOut != nullptr) *tOut = t;
    // Rounding can push the quadratic slightly below 0 for a point on the triangle.
    return std::fmax(sqr, 0.0f);
}

// Solves for s as if both segments were endless lines, then for t, and clamps. When t is clamped,
// s is worked out again for that end of b, since the old s belonged to the unclamped t.
float SqrDistance(const Segment3& a, const Segment3& b, float* t0, float* t1) {
    const CVector& d1 = a.m_direction;
    const CVector& d2 = b.m_direction;
    const CVector r = a.m_origin - b.m_origin;
    const float aa = d1.MagnitudeSqr(), e = d2.MagnitudeSqr(), f = DotProduct(d2, r);
    float s = 0.0f, t = 0.0f;
    // A segment this short counts as a point, which keeps its squared length out of the divisors
    // and leaves its parameter at 0.
    if (aa <= FLT_EPSILON && e <= FLT_EPSILON) {
        s = t = 0.0f;
    } else if (aa <= FLT_EPSILON) {
        t = Clamp01(f / e);
    } else {
        const float c = DotProduct(d1, r);
        if (e <= FLT_EPSILON) {
            s = Clamp01(-c / aa);
        } else {
            const float bb = DotProduct(d1, d2);
            const float denom = aa * e - bb * bb;
            // Parallel segments: any s will do, start from 0.
            s = std::fabs(denom) < 1e-6f ? 0.0f : Clamp01((bb * f - c * e) / denom);
            t = (bb * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp01(-c / aa);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp01((bb - c) / aa);
            }
        }
    }
    if (t0 != nullptr) *t0 = s;
    if (t1 != nullptr) *t1 = t;
    const CVector pa = a.m_origin + d1 * s;
    const CVector pb = b.m_origin + d2 * t;
    return (pa - pb).MagnitudeSqr();
}

// A real crossing gives distance 0. Otherwise the answer is the smallest of five border cases, and
// on a tie the earlier case keeps the result.
float SqrDistance(const Segment3& seg, const Triangle3& tri, float* segmentT, float* sOut, float* tOut) {
    const CVector n = CrossProduct(tri.m_edge0, tri.m_edge1);
    const float dn = DotProduct(seg.m_direction, n);
    // Compares the squared sine of the angle to the plane, so lengths don't matter: 1e-6 is an
    // angle of about 0.001 radians. A triangle without area has n = 0 and passes here, but invDet
    // then comes out as 0.
    if (dn * dn >= 1e-6f * n.MagnitudeSqr() * seg.m_direction.MagnitudeSqr()) {
        // Where the segment's line meets the plane, in (u, s, t):
        // origin + u * dir = tri.origin + s * e0 + t * e1.
        const CVector& d = seg.m_direction;
        const CVector& e0 = tri.m_edge0;
        const CVector& e1 = tri.m_edge1;
        const CVector rhs = tri.m_origin - seg.m_origin;
        // Columns d, -e0, -e1.
        const float det = DotProduct(d, CrossProduct(e0, e1));
        // 0 marks a determinant too small to divide by. The check below has to ask for it, because
        // u, s and t would then all be 0 and look like a hit.
        const float invDet = std::fabs(det) < 1.1920929e-7f ? 0.0f : 1.0f / det;
        const float u = DotProduct(rhs, CrossProduct(e0, e1)) * invDet;
        const float s = -DotProduct(d, CrossProduct(rhs, e1)) * invDet;
        const float t = -DotProduct(d, CrossProduct(e0, rhs)) * invDet;
        if (invDet != 0.0f && u >= 0.0f && u <= 1.0f && s >= 0.0f && t >= 0.0f && s + t <= 1.0f) {
            if (segmentT != nullptr) *segmentT = u;
            if (sOut != nullptr) *sOut = s;
            if (tOut != nullptr) *tOut = t;
            return 0.0f;
        }
    }
    // The closest points lie on an edge of the triangle or at an end of the
    // segment.
    float best = kFloatMax, bu = 0.0f, bs = 0.0f, bt = 0.0f;
    float p0, p1;
    float d = SqrDistance(seg, Segment3{tri.m_origin, tri.m_edge0}, &p0, &p1);
    if (d < best) { best = d; bu = p0; bs = p1; bt = 0.0f; }
    d = SqrDistance(seg, Segment3{tri.m_origin, tri.m_edge1}, &p0, &p1);
    if (d < best) { best = d; bu = p0; bs = 0.0f; bt = p1; }
    d = SqrDistance(seg, Segment3{tri.m_origin + tri.m_edge0, tri.m_edge1 - tri.m_edge0}, &p0, &p1);
    if (d < best) { best = d; bu = p0; bs = 1.0f - p1; bt = p1; }
    d = SqrDistance(seg.m_origin, tri, &p0, &p1);
    if (d < best) { best = d; bu = 0.0f; bs = p0; bt = p1; }
    d = SqrDistance(seg.m_origin + seg.m_direction, tri, &p0, &p1);
    if (d < best) { best = d; bu = 1.0f; bs = p0; bt = p1; }
    if (segmentT != nullptr) *segmentT = bu;
    if (sOut != nullptr) *sOut = bs;
    if (tOut != nullptr) *tOut = bt;
    return best;
}

float sqrDistancePointToLine(const CVector& p, const CVector& a, const CVector& b, CVector* closest) {
    const CVector d = b - a;
    const float len2 = d.MagnitudeSqr();
    // The foot may lie beyond a or b. If they coincide there is no direction to project on, and a
    // itself is the foot.
    const CVector foot = len2 > 0.0f ? a + d * (DotProduct(p - a, d) / len2) : a;
    if (closest != nullptr) *closest = foot;
    return (p - foot).MagnitudeSqr();
}

float distancePointToLine(const CVector& p, const CVector& a, const CVector& b, CVector* closest) {
    return CMaths::Sqrt(sqrDistancePointToLine(p, a, b, closest));
}

// ----------------------------------------------------------- containment

bool isPointInsideTriangle(const CVector& a, const CVector& b, const CVector& c, const CVector& p) {
    // Solves p = a + s * u + t * v with dot products alone, so an offset of p from the plane drops
    // out. SweepPolygon needs this for an overlapping sphere, whose q lies behind the face.
    const CVector u = b - a, v = c - a, w = p - a;
    const float uu = DotProduct(u, u), uv = DotProduct(u, v), vv = DotProduct(v, v);
    const float wu = DotProduct(w, u), wv = DotProduct(w, v);
    const float D = uv * uv - uu * vv;
    // A triangle with almost no area contains nothing, not even its own corners.
    if (std::fabs(D) < 1.1920929e-7f) return false;
    const float s = (uv * wv - vv * wu) / D;
    if (s < 0.0f || s > 1.0f) return false;
    const float t = (uv * wu - uu * wv) / D;
    return t >= 0.0f && s + t <= 1.0f;
}

bool isPointInsidePolygon(int count, const CVector* corners, const CVector& p) {
    // Four corners give the triangles (0, 1, 2) and (0, 2, 3). The fan covers exactly the polygon
    // only if that is convex.
    for (int i = 0; i + 2 < count; ++i) {
        if (isPointInsideTriangle(corners[0], corners[i + 1], corners[i + 2], p)) return true;
    }
    return false;
}

// --------------------------------------------------------- intersections

bool testIntersectionLineLine(const CVector2D& a0, const CVector2D& a1, const CVector2D& b0, const CVector2D& b1,
                              float* t) {
    const CVector2D d1 = a1 - a0;
    // Taken backwards so that the crossing reads t * d1 + u * d2 = b0 - a0, with den as its
    // determinant.
    const CVector2D d2 = b0 - b1;
    const float den = d2.y * d1.x - d2.x * d1.y;
    if (den == 0.0f) return false;
    if (t != nullptr) *t = (d2.x * (a0.y - b0.y) - d2.y * (a0.x - b0.x)) / den;
    return true;
}

bool testIntersectionSphereLine(const Sphere& sphere, const CVector& p0, const CVector& p1, int* count, float* t1,
                                float* t2) {
    const CVector d = p1 - p0;
    const CVector& c = sphere.m_centre;
    const float a = d.MagnitudeSqr();
    if (a == 0.0f) return false;  // no line to cross
    const float b = 2.0f * DotProduct(d, p0 - c);
    const float cc = c.MagnitudeSqr() + p0.MagnitudeSqr() - 2.0f * DotProduct(c, p0) -
                     sphere.m_radius * sphere.m_radius;
    const float disc = b * b - 4.0f * a * cc;
    if (disc < 0.0f) return false;
    // A line that just touches writes t1 alone, which is why SweepPolygon presets both parameters
    // before it takes the smaller.
    if (disc == 0.0f) {
        if (count != nullptr) *count = 1;
        if (t1 != nullptr) *t1 = -b / (2.0f * a);
        return true;
    }
    const float root = CMaths::Sqrt(disc);
    if (count != nullptr) *count = 2;
    // a is above 0 here, so t1 is the far crossing and t2 the near one; t2 is negative when p0
    // lies inside the sphere.
    if (t1 != nullptr) *t1 = (-b + root) / (2.0f * a);
    if (t2 != nullptr) *t2 = (-b - root) / (2.0f * a);
    return true;
}

namespace {

// The shared body of the triangle and quad sweeps over a convex polygon.
bool SweepPolygon(int count, const CVector* const* corners, const CVector& faceNormal, const Sphere& sphere,
                  const CVector& motion, bool punch, float& distance, CVector& normal, CVector& point,
                  bool& faceContact) {
    // Travel is measured along this unit vector. With no contact the output arguments keep the
    // caller's values.
    const CVector dir = Normalised(motion);
    const float approach = DotProduct(faceNormal, dir);
    // Motion away from the face or almost along it is dropped, so a polygon stops spheres from its
    // front only. The limit also keeps the division by approach below in bounds.
    if (approach > -0.001f) return false;
    const CVector& centre = sphere.m_centre;
    const float r = sphere.m_radius;
    const float d = DotProduct(faceNormal, centre - *corners[0]);
    // The whole sphere is already behind the plane. One that straddles it goes on to the corners
    // and edges.
    if (d < -r) return false;

    float best = kFloatMax;
    bool found = false;

    // The face.
    float k = -1.0f;
    // Travel until the surface reaches the plane: d = 5, r = 1 and approach = -0.5 give 4 / 0.5 =
    // 8. If the sphere already cuts the plane, k stays -1 and the face is left out, unless punch
    // turns it into a contact at 0.
    if (d > r) k = (d - r) / -approach;
    else if (punch && d > 0.0f) k = 0.0f;
    if (k >= 0.0f) {
        const CVector q = centre + dir * k - faceNormal * r;
        bool inside;
        if (count == 3) {
            inside = isPointInsideTriangle(*corners[0], *corners[1], *corners[2], q);
        } else {
            const CVector quad[4] = {*corners[0], *corners[1], *corners[2], *corners[3]};
            inside = isPointInsidePolygon(4, quad, q);
        }
        if (inside && k < best) {
            best = k;
            normal = faceNormal;
            point = q;
            faceContact = true;
            found = true;
        }
    }

    // The corners: the sphere's centre line meets the sphere around each.
    for (int i = 0; i < count; ++i) {
        const CVector& v = *corners[i];
        float t1 = kFloatMax, t2 = kFloatMax;
        int n = 0;
        // Moves the corner backwards through a resting sphere instead of moving the sphere. A
        // corner 5 straight ahead of a sphere of radius 1 gives 6 and 4, and 4 is the travel.
        if (!testIntersectionSphereLine(sphere, v, v - dir, &n, &t1, &t2)) continue;
        const float kk = std::fmin(t1, t2);
        // A corner already inside the sphere has its near crossing below 0 and is not reported.
        if (kk >= 0.0f && kk < best) {
            best = kk;
            normal = (centre + dir * kk) - v;
            point = v;
            faceContact = false;
            found = true;
        }
    }

    // The edges.
    for (int i = 0; i < count; ++i) {
        const CVector& a = *corners[i];
        const CVector& b = *corners[(i + 1) % count];
        // This plane holds both the edge and the direction of motion, so the centre's distance h
        // from it stays the same throughout the move and the rest is a problem in two dimensions.
        const Plane plane = Plane::fromPoints(a, b, b - dir);
        const float h = plane.dist(centre);
        if (std::fabs(h) > r) continue;
        // Radius of the circle in which the plane cuts the sphere, for example 4 when r = 5 and h
        // = 3.
        const float rho = CMaths::Sqrt(r * r - h * h);
        const CVector cp = plane.project(centre);
        CVector foot;
        sqrDistancePointToLine(cp, a, b, &foot);
        // The point of that circle nearest the edge's line, and so the first to arrive there.
        const CVector s = cp + Normalised(foot - cp) * rho;
        const CVector& pn = plane.m_normal;
        const float ax = std::fabs(pn.x), ay = std::fabs(pn.y), az = std::fabs(pn.z);
        // Drops the axis the plane faces most, so the flattened lines don't collapse into one.
        // Parameters along a line survive this, so kk is still the travel.
        auto flat = [&](const CVector& v) {
            if (ax > ay && ax > az) return CVector2D(v.y, v.z);
            if (ay > az) return CVector2D(v.x, v.z);
            return CVector2D(v.x, v.y);
        };
        float kk = 0.0f;
        if (!testIntersectionLineLine(flat(s), flat(s + dir), flat(a), flat(b), &kk) || kk < 0.0f) continue;
        const CVector p = s + dir * kk;
        // The vectors to the two ends point the same way only if p lies outside the edge.
        if (DotProduct(a - p, b - p) > 0.0f) continue;
        // On equal travel the edge replaces a face or corner contact, unlike the strict
        // comparisons above.
        if (kk <= best) {
            best = kk;
            // s moves with the sphere, so its offset to the centre is the same at the start as at
            // contact.
            normal = centre - s;
            point = p;
            faceContact = false;
            found = true;
        }
    }

    if (found) {
        normal = Normalised(normal);
        distance = best;
    }
    return found;
}

}  // namespace

bool testIntersectionTriSphere(const CVector* const corners[3], const CVector& faceNormal, const Sphere& sphere,
                               const CVector& motion, float& distance, CVector& normal, CVector& point,
                               bool& faceContact) {
    return SweepPolygon(3, corners, faceNormal, sphere, motion, g_bUsePunchCollision, distance, normal, point,
                        faceContact);
}

bool testIntersectionQuadSphere(const CVector corners[4], const CVector& faceNormal, const Sphere& sphere,
                                const CVector& motion, float& distance, CVector& normal, CVector& point,
                                bool& faceContact) {
    const CVector* const ptrs[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    return SweepPolygon(4, ptrs, faceNormal, sphere, motion, false, distance, normal, point, faceContact);
}

bool testIntersectionBoxSphere(const CVector& min, const CVector& max, const Sphere& sphere, const CVector& motion,
                               float& distance, CVector& normal, CVector& point, bool& faceContact,
                               int& improvements) {
    const float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
    // Each face's corners in order around it, and its outward normal.
    const CVector faces[6][4] = {
        {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
        {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
    };
    // Has to stay in the order of faces: the outward side comes from this table, not from the
    // order of the corners.
    static const CVector kNormals[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // An incoming distance is discarded, but improvements is only added to, so a caller can run
    // several boxes on one counter.
    distance = kFloatMax;
    bool hit = false;
    for (int f = 0; f < 6; ++f) {
        float d = kFloatMax;
        CVector n, p;
        bool face = false;
        if (!testIntersectionQuadSphere(faces[f], kNormals[f], sphere, motion, d, n, p, face)) continue;
        if (d < distance) {
            distance = d;
            normal = n;
            point = p;
            faceContact = face;
            ++improvements;
            hit = true;
        }
    }
    return hit;
}

bool FindIntersection(const Sphere3& s0, const Sphere3& s1, float tMax, const CVector& velocity0,
                      const CVector& velocity1, float& t, CVector& point) {
    const CVector vd = velocity1 - velocity0;
    const float a = vd.MagnitudeSqr();
    const CVector cd = s1.m_centre - s0.m_centre;
    const float c = cd.MagnitudeSqr();
    const float R = s0.m_radius + s1.m_radius;
    if (a > 0.0f) {
        const float b = DotProduct(cd, vd);
        // The centres are drawing apart, which rules out a contact even if the spheres overlap
        // now.
        if (b > 0.0f) return false;
        // The closest approach comes after tMax, and at tMax the spheres are still apart.
        if (b < -tMax * a && tMax * (tMax * a + 2.0f * b) + c > R * R) return false;
        const float cdiff = c - R * R;
        const float disc = b * b - a * cdiff;
        if (disc < 0.0f) return false;
        if (cdiff <= 0.0f) {
            t = 0.0f;
            point = (s0.m_centre + s1.m_centre) * 0.5f;
        } else {
            // The smaller root is the first touch. With cd = (10, 0, 0), vd = (-10, 0, 0) and R =
            // 2, a is 100, b is -100 and disc is 400, so t = 80 / 100 = 0.8, where the centres are
            // 2 apart.
            t = -(b + CMaths::Sqrt(disc)) / a;
            if (t < 0.0f) t = 0.0f;
            if (t > tMax) t = tMax;
            // Divides the line between the centres in the ratio of the radii, which puts the point
            // on both surfaces.
            point = s0.m_centre + velocity0 * t + (cd + vd * t) * (s0.m_radius / R);
        }
        return true;
    }
    if (c <= R * R) {
        t = 0.0f;
        point = (s0.m_centre + s1.m_centre) * 0.5f;
        return true;
    }
    return false;
}

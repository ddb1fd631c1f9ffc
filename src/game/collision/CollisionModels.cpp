/*
 * Tests whole collision models against each other, against a moving sphere and against lines, by
 * bringing one side into the other model's space and running the primitive tests on its spheres,
 * boxes and triangles. A running depth or fraction is passed through all kinds of volume, so each
 * test competes with the contacts found before it. Results are turned into world space before they
 * are returned. The line tests scale the caller's fraction down to the hit, so it can be carried
 * on to the next model. A triangle stored by ProcessVerticalLine can be checked again later
 * without its model.
 */
#include "game/collision/Collision.h"

#include <cmath>
#include <utility>

#include "game/collision/AABBTree.h"
#include "game/collision/TriangleWalk.h"
#include "game/collision/CollisionGeometry.h"
#include "game/collision/detail/Normalised.h"

// Whole-model tests. Every call keeps its working state in its own frame:
// the volume lists are sized by the data model's own limits (signed byte
// counts of spheres, boxes and lines), and the triangles picked for a pair
// are kept up to a fixed number and walked again from the tree beyond it,
// so tests may nest and large models lose nothing.

namespace {

// Arrays of this size are filled from loops bounded by Count, which gives at most 127, so the
// loops need no bounds check of their own.
constexpr int kMaxVolumes = 128;  // a signed byte count
constexpr int kTriangleCache = 256;
constexpr float kFloatMax = 3.4028235e38f;

bool HasData(const CColModel& m) { return m.m_pColData != nullptr; }

// Walkable meshes are tested only when the flag asks for them, and with the flag set nothing else
// is.
bool WalkableMismatch(const CColModel& m, int flags) {
    return m.IsWalkable() != ((flags & CCollision::kWalkableMesh) != 0);
}

// A negative stored count becomes 0, so loops over it do nothing.
int Count(int8_t n) { return n > 0 ? n : 0; }

// Works on a copy so that the radius and surface data come along and only the centre moves. The
// radius is not scaled, so the matrix has to be free of scale.
CColSphere TransformSphere(const CMatrix& m, const CColSphere& s) {
    CColSphere out = s;
    const CVector c = Multiply4x3(m, s.m_center);
    out.m_center.x = c.x;
    out.m_center.y = c.y;
    out.m_center.z = c.z;
    return out;
}

CColLine TransformLine(const CMatrix& m, const CColLine& l) {
    return CColLine(Multiply4x3(m, l.m_start), Multiply4x3(m, l.m_end));
}

// To be called once for each contact, as a second call would move a point that is already in world
// space. The normal takes the 3x3 part alone because a direction must not be shifted.
void ContactToWorld(const CMatrix& m, CColPoint& p) {
    p.m_point = Multiply4x3(m, p.m_point);
    p.m_normal = Multiply3x3(m, p.m_normal);
}

void Corners(const CColData& d, int tri, CVector& v0, CVector& v1, CVector& v2) {
    const CColTriangle& t = d.m_pTriangles[tri];
    v0 = DecompressTranslationVector(d.m_pVertices[t.m_a]);
    v1 = DecompressTranslationVector(d.m_pVertices[t.m_b]);
    v2 = DecompressTranslationVector(d.m_pVertices[t.m_c]);
}

// The triangles of B picked for one pair of models: those touching A's
// bounding sphere in B's space.
class PickedTriangles {
public:
    // Gathers the touching triangles once, so ForEach can serve every sphere and line of A without
    // another walk. The data is kept by reference and has to outlive this object.
    PickedTriangles(const CColData& data, const CColSphere& bound) : m_data(data), m_bound(bound) {
        TriangleWalk walk(data);
        for (int i = walk.StartSphere(bound.m_center, bound.GetRadius()); i >= 0; i = walk.Next()) {
            if (!Touches(i)) continue;
            // Reached at the 257th touching triangle. The cache can no longer hold the whole set,
            // so ForEach stops using it.
            if (m_count == kTriangleCache) {
                m_overflow = true;
                m_count = 1;  // any: only "none picked" is asked of it now
                break;
            }
            m_cache[m_count++] = static_cast<uint16_t>(i);
        }
    }
    bool Empty() const { return m_count == 0; }
    // Hands fn the same triangles in both modes, either from the cache or by repeating the
    // constructor's walk and filter. fn has no way to end the loop early.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        if (!m_overflow) {
            for (int k = 0; k < m_count; ++k) fn(m_cache[k]);
            return;
        }
        TriangleWalk walk(m_data);
        for (int i = walk.StartSphere(m_bound.m_center, m_bound.GetRadius()); i >= 0; i = walk.Next()) {
            if (Touches(i)) fn(i);
        }
    }

private:
    bool Touches(int i) const {
        return CCollision::TestSphereTriangle(m_bound, m_data.m_pVertices, &m_data.m_pTriangles[i]);
    }

    const CColData& m_data;
    CColSphere m_bound;
    uint16_t m_cache[kTriangleCache];
    int m_count = 0;
    bool m_overflow = false;
};

// The box a sphere sweeps through; triangles outside it cannot be touched.
struct SweptBox {
    CVector lo, hi;
    SweptBox(const CVector& from, const CVector& motion, float radius) {
        const CVector to = from + motion;
        // With from.x = 0, motion.x = 4 and radius 1 the box runs from -1 to 5 on x; fmin and fmax
        // make it come out the same way for backward motion.
        lo = CVector(std::fmin(from.x, to.x) - radius, std::fmin(from.y, to.y) - radius,
                     std::fmin(from.z, to.z) - radius);
        hi = CVector(std::fmax(from.x, to.x) + radius, std::fmax(from.y, to.y) + radius,
                     std::fmax(from.z, to.z) + radius);
    }
    bool Misses(const CVector& a, const CVector& b, const CVector& c) const {
        // One axis on which the two are apart is enough. The comparisons are strict, so a triangle
        // that just touches the border is still tested.
        return std::fmax(a.x, std::fmax(b.x, c.x)) < lo.x || std::fmin(a.x, std::fmin(b.x, c.x)) > hi.x ||
               std::fmax(a.y, std::fmax(b.y, c.y)) < lo.y || std::fmin(a.y, std::fmin(b.y, c.y)) > hi.y ||
               std::fmax(a.z, std::fmax(b.z, c.z)) < lo.z || std::fmin(a.z, std::fmin(b.z, c.z)) > hi.z;
    }
};

bool Skipped(int surface, int flags, bool skipInvisible) {
    return ((flags & CCollision::kSkipSeeThrough) && CCollision::IsSeeThrough(surface)) ||
           ((flags & CCollision::kSkipShootThrough) && CCollision::IsShootThrough(surface)) ||
           (skipInvisible && surface == 65);
}

// Whether a segment meets a box, borders included: a model's box is only a
// cull, and a line down the border of two ground tiles touches both boxes
// only there while it lies on both tiles' triangles.
bool LineTouchesBox(const CColLine& line, const CVector& lo, const CVector& hi) {
    // The part of the line inside all axes checked so far, as fractions of its length. Where the
    // line runs from 2 to 6 and the box from 3 to 5, that part is 0.25 to 0.75.
    float tmin = 0.0f, tmax = 1.0f;
    for (int a = 0; a < 3; ++a) {
        // Reads x, y and z as three consecutive floats, which the layout of CVector has to
        // provide.
        const float s = (&line.m_start.x)[a];
        const float d = (&line.m_end.x)[a] - s;
        const float l = (&lo.x)[a], h = (&hi.x)[a];
        // The line doesn't move on this axis, so it is inside the box's range all along or not at
        // all, and there is nothing to divide by.
        if (d == 0.0f) {
            if (s < l || s > h) return false;
            continue;
        }
        float t1 = (l - s) / d, t2 = (h - s) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::fmax(tmin, t1);
        tmax = std::fmin(tmax, t2);
        // Strict, so a line that meets the box in a single point still counts.
        if (tmin > tmax) return false;
    }
    return true;
}

// The line in the model's space, pulled in to the fraction already found;
// false when it misses the model's box.
bool LineInModel(const CColLine& line, const CMatrix& matrix, const CColModel& model, float fraction,
                 CColLine& local) {
    local = TransformLine(Invert(matrix), line);
    // What follows sees only the part of the line that can still beat the earlier hit. Fractions
    // found on it are relative to this shorter line, which is why callers finish with fraction *=
    // best.
    if (fraction < 1.0f) local.m_end = local.m_start + (local.m_end - local.m_start) * fraction;
    return LineTouchesBox(local, model.m_boundingBox.m_min, model.m_boundingBox.m_max);
}

}  // namespace

int CCollision::ProcessColModels(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                 const CColModel& modelB, CColPoint* spherePoints, CColPoint* linePoints,
                                 float* lineDists) {
    // A fresh count makes the contacts start at entry 0, so spherePoints needs room for 32.
    int n = 0;
    return ProcessColModels(matA, modelA, matB, modelB, spherePoints, linePoints, lineDists, n, 32);
}

// Adds sphere contacts from entry numSpherePoints on and returns how many were added. Line hits
// are not part of that number and show only in linePoints and lineDists. The cheap tests against
// bounds come first, and an early return leaves the counter as it was.
int CCollision::ProcessColModels(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                 const CColModel& modelB, CColPoint* spherePoints, CColPoint* linePoints,
                                 float* lineDists, int& numSpherePoints, int maxSpherePoints) {
    if (!HasData(modelA) || !HasData(modelB) || modelA.IsWalkable() || modelB.IsWalkable()) return 0;
    const CColData& a = *modelA.m_pColData;
    const CColData& b = *modelB.m_pColData;

    const CMatrix toB = Invert(matB) * matA;
    CColSphere boundA;
    // A sphere keeps its shape under rotation, so A's bounding sphere can be carried into B's
    // space as it is, where A's box would have to be fitted again.
    boundA.CSphere::Set(modelA.m_boundingSphere.GetRadius(), Multiply4x3(toB, modelA.m_boundingSphere.m_center));
    if (!TestSphereBox(boundA, modelB.m_boundingBox.m_min, modelB.m_boundingBox.m_max)) return 0;

    // A's spheres in B's space, those touching B's box picked.
    CColSphere spheresA[kMaxVolumes];
    int pickedA[kMaxVolumes];
    int numPickedA = 0;
    const int numSpheresA = a.m_pSpheres != nullptr ? Count(a.m_numSpheres) : 0;
    for (int i = 0; i < numSpheresA; ++i) {
        // Every sphere is transformed but only indices are picked, which keeps spheresA parallel
        // to a.m_pSpheres for the surface lookup below.
        spheresA[i] = TransformSphere(toB, a.m_pSpheres[i]);
        if (TestSphereBox(spheresA[i], modelB.m_boundingBox.m_min, modelB.m_boundingBox.m_max)) {
            pickedA[numPickedA++] = i;
        }
    }
    // Lines are not culled one by one, so a model with lines goes on even if none of its spheres
    // is near B.
    const int numLinesA = a.m_pLines != nullptr && linePoints != nullptr && lineDists != nullptr
                              ? Count(a.m_numLines)
                              : 0;
    if (numPickedA == 0 && numLinesA == 0) return 0;

    // B's volumes near A.
    const CMatrix toA = Invert(matA) * matB;
    int pickedSpheresB[kMaxVolumes];
    int numSpheresB = 0;
    for (int i = 0; b.m_pSpheres != nullptr && i < Count(b.m_numSpheres); ++i) {
        // B's spheres are tested in A's space against A's box. B's boxes and triangles stay in
        // their own space and are tested against A's bounding sphere.
        const CColSphere s = TransformSphere(toA, b.m_pSpheres[i]);
        if (TestSphereBox(s, modelA.m_boundingBox.m_min, modelA.m_boundingBox.m_max)) pickedSpheresB[numSpheresB++] = i;
    }
    int pickedBoxesB[kMaxVolumes];
    int numBoxesB = 0;
    for (int i = 0; b.m_pBoxes != nullptr && i < Count(b.m_numBoxes); ++i) {
        if (TestSphereBox(boundA, b.m_pBoxes[i].m_min, b.m_pBoxes[i].m_max)) pickedBoxesB[numBoxesB++] = i;
    }
    const PickedTriangles triangles(b, boundA);
    if (numSpheresB == 0 && numBoxesB == 0 && triangles.Empty()) return 0;

    // Sphere contacts: each sphere of A keeps its own nearest contact.
    const int first = numSpherePoints;
    int n = numSpherePoints;
    if (spherePoints != nullptr && n < maxSpherePoints) {
        // Each new entry starts at depth -1. n moves on only after a hit, so a sphere without
        // contact leaves its entry to the next sphere.
        spherePoints[n].m_depth = -1.0f;
        for (int k = 0; k < numPickedA; ++k) {
            const CColSphere& s = spheresA[pickedA[k]];
            const CColSphere& stored = a.m_pSpheres[pickedA[k]];
            CColPoint& contact = spherePoints[n];
            // Shared by the three kinds of volume below, so they compete for one contact per
            // sphere of A.
            float minDistSq = 1e24f;
            bool hit = false;
            for (int j = 0; j < numSpheresB; ++j) {
                // The |= form still runs the test when hit is already set, which || would skip,
                // and a later volume may be nearer.
                hit |= ProcessSphereSphere(s, b.m_pSpheres[pickedSpheresB[j]], contact, minDistSq);
            }
            for (int j = 0; j < numBoxesB; ++j) {
                hit |= ProcessSphereBox(s, b.m_pBoxes[pickedBoxesB[j]], contact, minDistSq);
            }
            triangles.ForEach([&](int t) {
                hit |= ProcessSphereTriangle(s, b.m_pVertices, &b.m_pTriangles[t], contact, minDistSq);
            });
            if (!hit) continue;
            contact.m_surfaceA = stored.m_data.m_surface;
            contact.m_pieceA = stored.m_data.m_piece;
            // Leaves before the next entry is touched, so nothing is written at index
            // maxSpherePoints.
            if (++n >= maxSpherePoints) break;
            spherePoints[n].m_depth = -1.0f;
        }
        // Starts at first because the entries before it belong to earlier calls and must not be
        // transformed again.
        for (int i = first; i < n; ++i) ContactToWorld(matB, spherePoints[i]);
    }

    // Line contacts, each into its own entry against its own fraction.
    for (int i = 0; i < numLinesA; ++i) {
        const CColLine line = TransformLine(toB, a.m_pLines[i]);
        CColPoint& contact = linePoints[i];
        // Both limit and result: the caller has to set it before the call, and it goes by
        // reference through all of B's volumes.
        float& dist = lineDists[i];
        bool hit = false;
        for (int j = 0; j < numSpheresB; ++j) hit |= ProcessLineSphere(line, b.m_pSpheres[pickedSpheresB[j]], contact, dist);
        for (int j = 0; j < numBoxesB; ++j) hit |= ProcessLineBox(line, b.m_pBoxes[pickedBoxesB[j]], contact, dist);
        triangles.ForEach(
            [&](int t) { hit |= ProcessLineTriangle(line, b.m_pVertices, &b.m_pTriangles[t], contact, dist); });
        // Without a hit the entry is not converted, so a contact left there by an earlier call is
        // not moved a second time.
        if (hit) ContactToWorld(matB, contact);
    }

    numSpherePoints = n;
    return n - first;
}

// Tests A's lines alone, against all of B's spheres and boxes, without a cull by the models'
// bounds and without turning walkable models away. linePoints and lineDists need an entry for each
// line of A.
bool CCollision::ProcessColModelsLines(const CMatrix& matA, const CColModel& modelA, const CMatrix& matB,
                                       const CColModel& modelB, CColPoint* linePoints, float* lineDists) {
    if (!HasData(modelA) || !HasData(modelB) || linePoints == nullptr || lineDists == nullptr) return false;
    const CColData& a = *modelA.m_pColData;
    const CColData& b = *modelB.m_pColData;
    if (a.m_pLines == nullptr) return false;
    const CMatrix toB = Invert(matB) * matA;
    bool any = false;
    for (int i = 0; i < Count(a.m_numLines); ++i) {
        const CColLine line = TransformLine(toB, a.m_pLines[i]);
        CColPoint& contact = linePoints[i];
        float& dist = lineDists[i];
        bool hit = false;
        for (int j = 0; b.m_pSpheres != nullptr && j < Count(b.m_numSpheres); ++j) {
            hit |= ProcessLineSphere(line, b.m_pSpheres[j], contact, dist);
        }
        for (int j = 0; b.m_pBoxes != nullptr && j < Count(b.m_numBoxes); ++j) {
            hit |= ProcessLineBox(line, b.m_pBoxes[j], contact, dist);
        }
        TriangleWalk walk(b);
        for (int t = walk.StartLine(line); t >= 0; t = walk.Next()) {
            if (ProcessLineTriangle(line, b.m_pVertices, &b.m_pTriangles[t], contact, dist)) {
                hit = true;
                // Tells the walk how near the best hit is, so it need not go on to triangles
                // further along the line.
                walk.LimitLine(dist);
            }
        }
        if (hit) {
            // Converted once, after all volumes, because the tests above work on the contact in
            // B's space.
            ContactToWorld(matB, contact);
            any = true;
        }
    }
    return any;
}

// Sweeps A's spheres from the first pair of matrices to the second and keeps the earliest contact,
// with m_depth as the fraction of the motion. The sweep is along straight lines: a turn of B is
// ignored, and a turn of A counts only with perSphereMotion, through where each centre ends up.
bool CCollision::ProcessColModelsNew(const CMatrix& matA0, const CMatrix& matA1, const CColModel& modelA,
                                     const CMatrix& matB0, const CMatrix& matB1, const CColModel& modelB,
                                     CColPoint* contactIn, bool firstSphereOnly, bool perSphereMotion,
                                     bool stopAtFirstKind, bool insideBoxFallback, bool skipPieces, int volumeMask,
                                     CEdgeDetection* edge, bool useTestNormal) {
    if (!HasData(modelA) || !HasData(modelB)) return false;
    const CColData& a = *modelA.m_pColData;
    const CColData& b = *modelB.m_pColData;
    CColPoint local;
    // A caller that wants only a yes or no may pass null.
    CColPoint& contact = contactIn != nullptr ? *contactIn : local;
    // Larger than any fraction, so the first hit is accepted; a depth the caller had set is lost.
    contact.m_depth = kFloatMax;
    const CVector motionB = matB1.GetPosition() - matB0.GetPosition();
    const CMatrix toB = Invert(matB0) * matA0;
    const CMatrix invB0 = Invert(matB0);
    bool found = false;

    const int numSpheres = a.m_pSpheres != nullptr ? Count(a.m_numSpheres) : 0;
    for (int i = 0; i < (firstSphereOnly ? (numSpheres > 0 ? 1 : 0) : numSpheres); ++i) {
        const CColSphere& s = a.m_pSpheres[i];
        if (skipPieces && s.m_data.m_piece != 0) continue;
        const CVector centre0 = Multiply4x3(matA0, s.m_center);
        CVector motionA = matA1.GetPosition() - matA0.GetPosition();
        // Adds what A's turn does to this centre, which matters for spheres away from the model's
        // origin.
        if (perSphereMotion) motionA = Multiply4x3(matA1, s.m_center) - centre0;

        if (volumeMask & kVolSpheres) {
            for (int j = 0; b.m_pSpheres != nullptr && j < Count(b.m_numSpheres); ++j) {
                const CColSphere& t = b.m_pSpheres[j];
                if (skipPieces && t.m_data.m_piece != 0) continue;
                const CVector tCentre = Multiply4x3(matB0, t.m_center);
                float time = 0.0f;
                CVector at;
                // Sphere pairs are compared in world space, each with its own motion. With tMax =
                // 1 the returned time is already the fraction.
                if (!FindIntersection(Sphere3{centre0, s.GetRadius()}, Sphere3{tCentre, t.GetRadius()}, 1.0f, motionA,
                                      motionB, time, at) ||
                    !(time < contact.m_depth)) {
                    continue;
                }
                contact.m_depth = time;
                contact.m_point = at;
                contact.m_surfaceA = s.m_data.m_surface;
                contact.m_pieceA = s.m_data.m_piece;
                contact.m_surfaceB = t.m_data.m_surface;
                contact.m_pieceB = t.m_data.m_piece;
                contact.m_volumeIndex = i;
                // Points from B's sphere to A's, with both centres taken at the moment of contact
                // rather than at the start.
                contact.m_normal = Normalised((centre0 + motionA * time) - (tCentre + motionB * time));
                found = true;
            }
        }
        // found lasts across A's spheres, so a triangle contact of an earlier sphere also ends the
        // call here, once this sphere has been compared with B's spheres.
        if (stopAtFirstKind && found) return true;

        const Sphere sphere{Multiply4x3(toB, s.m_center), s.GetRadius()};
        // The sphere is given the whole relative motion, so B's boxes and triangles can rest in
        // their own space.
        const CVector relative = Multiply3x3(invB0, motionA - motionB);
        const float len = relative.Magnitude();
        bool faceFlag = false;
        // Starts again for each sphere of A and is shared by its boxes and triangles.
        int hits = 0;

        if (volumeMask & kVolBoxes) {
            for (int j = 0; b.m_pBoxes != nullptr && j < Count(b.m_numBoxes); ++j) {
                const CColBox& box = b.m_pBoxes[j];
                float distance = kFloatMax;
                CVector normal, point;
                // A distance of len or more is not reached in this motion. Distances are never
                // negative, so with no motion len = 0 fails the comparison and the division below
                // is not run.
                if (testIntersectionBoxSphere(box.m_min, box.m_max, sphere, relative, distance, normal, point, faceFlag,
                                              hits) &&
                    distance < len) {
                    if (hits > 1 && edge != nullptr) edge->m_several = edge->m_set = 1;
                    const float fraction = distance / len;
                    if (fraction < contact.m_depth) {
                        contact.m_normal = Multiply3x3(matB0, normal);
                        if (edge != nullptr) {
                            edge->m_set = 1;
                            edge->m_faceFlag = faceFlag;
                            edge->m_normal = contact.m_normal;
                        }
                        contact.m_point = Multiply4x3(matB0, point);
                        contact.m_depth = fraction;
                        contact.m_surfaceA = s.m_data.m_surface;
                        contact.m_pieceA = s.m_data.m_piece;
                        contact.m_surfaceB = box.m_data.m_surface;
                        contact.m_pieceB = box.m_data.m_piece;
                        contact.m_volumeIndex = i;
                        found = true;
                    }
                } else if (insideBoxFallback && box.PointInBox(sphere.m_centre) && contact.m_depth > 1.0f) {
                    // Already inside at the start: a contact at the end of
                    // the motion, unless something earlier was found.
                    contact.m_point = centre0;
                    // Box and triangle hits have fractions below 1, so one found later replaces
                    // this fallback.
                    contact.m_depth = 1.0f;
                    contact.m_normal = CVector(0.0f, 0.0f, 1.0f);
                    contact.m_surfaceA = s.m_data.m_surface;
                    contact.m_pieceA = s.m_data.m_piece;
                    contact.m_surfaceB = box.m_data.m_surface;
                    contact.m_pieceB = box.m_data.m_piece;
                    contact.m_volumeIndex = i;
                    found = true;
                }
            }
        }
        if (stopAtFirstKind && found) return true;

        if ((volumeMask & kVolTriangles) && b.m_numTriangles > 0) {
            // Candidates round the middle of the sweep reach all of it.
            const SweptBox swept(sphere.m_centre, relative, sphere.m_radius);
            TriangleWalk walk(b);
            // For a centre at x = 0, a motion of 10 along x and radius 1, the search sphere sits
            // at x = 5 with radius 6 and covers -1 to 11.
            for (int t = walk.StartSphere(sphere.m_centre + relative * 0.5f, sphere.m_radius + len * 0.5f); t >= 0;
                 t = walk.Next()) {
                CVector v0, v1, v2;
                Corners(b, t, v0, v1, v2);
                // On a long motion the search sphere bulges far out to the sides of the path; this
                // drops the extra triangles before the costlier sweep.
                if (swept.Misses(v0, v1, v2)) continue;
                // The order of the edges sets the side that stops spheres: corners (0, 0, 0), (1,
                // 0, 0), (0, 1, 0) give (0, 0, -1), so the triangle is hit by motion towards +z
                // and ignored by motion towards -z.
                const CVector face = Normalised(CrossProduct(v2 - v0, v1 - v0));
                const CVector* const corners[3] = {&v0, &v1, &v2};
                float distance = kFloatMax;
                CVector normal, point;
                if (!testIntersectionTriSphere(corners, face, sphere, relative, distance, normal, point, faceFlag) ||
                    !(distance < len)) {
                    continue;
                }
                // Counted before the comparison with the best depth, so edge learns of a further
                // contact even when that one is not the nearest.
                if (++hits > 1 && edge != nullptr) edge->m_several = edge->m_set = 1;
                const float fraction = distance / len;
                if (!(fraction < contact.m_depth)) continue;
                const CVector worldFace = Multiply3x3(matB0, face);
                contact.m_normal = useTestNormal ? Multiply3x3(matB0, normal) : worldFace;
                if (edge != nullptr) {
                    edge->m_set = 1;
                    edge->m_faceFlag = faceFlag;
                    edge->m_normal = useTestNormal ? face : worldFace;
                }
                contact.m_point = Multiply4x3(matB0, point);
                contact.m_depth = fraction;
                contact.m_surfaceA = s.m_data.m_surface;
                contact.m_pieceA = s.m_data.m_piece;
                contact.m_surfaceB = b.m_pTriangles[t].m_surface;
                contact.m_pieceB = 0;
                contact.m_volumeIndex = i;
                found = true;
            }
        }
    }
    return found;
}

// Sweeps one sphere against a resting model. contact.m_depth comes in as the fraction to beat, so
// it has to be set before the call, and one contact can be passed through several models to keep
// the earliest. fraction is output only and follows m_depth at each hit.
bool CCollision::ProcessSweptSphere(const CVector& from, const CVector& to, float radius, const CMatrix& matrix,
                                    const CColModel& model, CColPoint& contact, float& fraction, int flags,
                                    int volumeMask, bool useTestNormal) {
    if (!HasData(model) || WalkableMismatch(model, flags)) return false;
    const CColData& d = *model.m_pColData;
    const CVector motion = to - from;
    bool found = false;

    if (volumeMask & kVolSpheres) {
        for (int j = 0; d.m_pSpheres != nullptr && j < Count(d.m_numSpheres); ++j) {
            const CColSphere& t = d.m_pSpheres[j];
            const CVector centre = Multiply4x3(matrix, t.m_center);
            float time = 0.0f;
            CVector at;
            // The model has no velocity of its own, so the time within [0, 1] is the fraction of
            // the way from start to end.
            if (!FindIntersection(Sphere3{from, radius}, Sphere3{centre, t.GetRadius()}, 1.0f, motion, CVector(), time,
                                  at) ||
                !(time < contact.m_depth)) {
                continue;
            }
            contact.m_depth = fraction = time;
            contact.m_point = at;
            contact.m_surfaceB = t.m_data.m_surface;
            contact.m_pieceB = t.m_data.m_piece;
            contact.m_volumeIndex = j;
            contact.m_normal = Normalised((from + motion * time) - centre);
            found = true;
        }
    }

    // Boxes and triangles are tested in the model's space, so the start goes through the full
    // inverse and the motion through its 3x3 part. The radius is used unchanged.
    const CMatrix inv = Invert(matrix);
    const Sphere sphere{Multiply4x3(inv, from), radius};
    const CVector local = Multiply3x3(inv, motion);
    const float len = local.Magnitude();
    bool faceFlag = false;
    int hits = 0;

    if (volumeMask & kVolBoxes) {
        for (int j = 0; d.m_pBoxes != nullptr && j < Count(d.m_numBoxes); ++j) {
            const CColBox& box = d.m_pBoxes[j];
            float distance = kFloatMax;
            CVector normal, point;
            // The order of these conditions matters: once distance < len holds, len is above 0 and
            // can be divided by.
            if (!testIntersectionBoxSphere(box.m_min, box.m_max, sphere, local, distance, normal, point, faceFlag,
                                           hits) ||
                !(distance < len) || !(distance / len < contact.m_depth)) {
                continue;
            }
            // Can be converted straight away, because later hits are compared by depth alone and
            // overwrite the point and normal.
            contact.m_normal = Multiply3x3(matrix, normal);
            contact.m_point = Multiply4x3(matrix, point);
            contact.m_depth = fraction = distance / len;
            contact.m_surfaceB = box.m_data.m_surface;
            contact.m_pieceB = box.m_data.m_piece;
            found = true;
        }
    }

    if ((volumeMask & kVolTriangles) && d.m_numTriangles > 0) {
        // Candidates round the middle of the sweep reach all of it.
        const SweptBox swept(sphere.m_centre, local, radius);
        TriangleWalk walk(d);
        for (int t = walk.StartSphere(sphere.m_centre + local * 0.5f, radius + len * 0.5f); t >= 0; t = walk.Next()) {
            CVector v0, v1, v2;
            Corners(d, t, v0, v1, v2);
            if (swept.Misses(v0, v1, v2)) continue;
            const CVector face = Normalised(CrossProduct(v2 - v0, v1 - v0));
            const CVector* const corners[3] = {&v0, &v1, &v2};
            float distance = kFloatMax;
            CVector normal, point;
            if (!testIntersectionTriSphere(corners, face, sphere, local, distance, normal, point, faceFlag) ||
                !(distance < len) || !(distance / len < contact.m_depth)) {
                continue;
            }
            // For a touch on an edge or corner, normal points from there to the sphere's centre,
            // while face is the same wherever the triangle was touched.
            contact.m_normal = Multiply3x3(matrix, useTestNormal ? normal : face);
            contact.m_point = Multiply4x3(matrix, point);
            contact.m_depth = fraction = distance / len;
            contact.m_surfaceB = d.m_pTriangles[t].m_surface;
            contact.m_pieceB = 0;
            found = true;
        }
    }
    return found;
}

// Looks for a hit nearer than the given fraction of the line and lowers fraction to it; on false
// it stays as it was. Passing the same fraction from model to model leaves the nearest hit of them
// all.
bool CCollision::ProcessLineOfSight(const CColLine& line, const CMatrix& matrix, const CColModel& model,
                                    CColPoint& contact, float& fraction, int flags, bool skipInvisible) {
    if (!HasData(model) || WalkableMismatch(model, flags)) return false;
    const CColData& d = *model.m_pColData;
    CColLine local;
    if (!LineInModel(line, matrix, model, fraction, local)) return false;
    // Measured on the line that LineInModel has shortened, so 1 stands for the hit already known.
    float best = 1.0f;
    // Of a walkable mesh only the triangles are tested.
    if ((flags & kWalkableMesh) == 0) {
        for (int i = 0; d.m_pSpheres != nullptr && i < Count(d.m_numSpheres); ++i) {
            if (Skipped(d.m_pSpheres[i].m_data.m_surface, flags, skipInvisible)) continue;
            ProcessLineSphere(local, d.m_pSpheres[i], contact, best);
        }
        for (int i = 0; d.m_pBoxes != nullptr && i < Count(d.m_numBoxes); ++i) {
            if (Skipped(d.m_pBoxes[i].m_data.m_surface, flags, skipInvisible)) continue;
            ProcessLineBox(local, d.m_pBoxes[i], contact, best);
        }
    }
    TriangleWalk walk(d);
    for (int t = walk.StartLine(local); t >= 0; t = walk.Next()) {
        // Has to come before the test, or a skipped surface would shorten the line and hide what
        // lies behind it.
        if (Skipped(d.m_pTriangles[t].m_surface, flags, skipInvisible)) continue;
        if (ProcessLineTriangle(local, d.m_pVertices, &d.m_pTriangles[t], contact, best)) walk.LimitLine(best);
    }
    if (!(best < 1.0f)) return false;
    ContactToWorld(matrix, contact);
    // Back to the caller's scale: a fraction of 0.5 on entry and a best of 0.4 put the hit at 0.2
    // of the full line.
    fraction *= best;
    return true;
}

// Asks only whether something is in the way, so it takes the whole line and returns at the first
// hit, which need not be the nearest. That is why it has neither a fraction nor a call to
// LimitLine.
bool CCollision::TestLineOfSight(const CColLine& line, const CMatrix& matrix, const CColModel& model, int flags,
                                 bool skipInvisible) {
    if (!HasData(model) || WalkableMismatch(model, flags)) return false;
    const CColData& d = *model.m_pColData;
    const CColLine local = TransformLine(Invert(matrix), line);
    if (!TestLineBox(local, model.m_boundingBox)) return false;
    if ((flags & kWalkableMesh) == 0) {
        for (int i = 0; d.m_pSpheres != nullptr && i < Count(d.m_numSpheres); ++i) {
            if (!Skipped(d.m_pSpheres[i].m_data.m_surface, flags, skipInvisible) &&
                TestLineSphere(local, d.m_pSpheres[i])) {
                return true;
            }
        }
        for (int i = 0; d.m_pBoxes != nullptr && i < Count(d.m_numBoxes); ++i) {
            if (!Skipped(d.m_pBoxes[i].m_data.m_surface, flags, skipInvisible) && TestLineBox(local, d.m_pBoxes[i])) {
                return true;
            }
        }
    }
    TriangleWalk walk(d);
    for (int t = walk.StartLine(local); t >= 0; t = walk.Next()) {
        if (!Skipped(d.m_pTriangles[t].m_surface, flags, skipInvisible) &&
            TestLineTriangle(local, d.m_pVertices, &d.m_pTriangles[t])) {
            return true;
        }
    }
    return false;
}

// Works like ProcessLineOfSight, but volumeMask chooses the kinds of volume, no surface is
// skipped, and the triangle hit can be kept in poly. Nothing in it depends on the line being
// vertical. poly and fraction change only on success.
bool CCollision::ProcessVerticalLine(const CColLine& line, const CMatrix& matrix, const CColModel& model,
                                     CColPoint& contact, float& fraction, int flags, int volumeMask,
                                     CStoredCollPoly* poly) {
    if (!HasData(model) || WalkableMismatch(model, flags)) return false;
    const CColData& d = *model.m_pColData;
    CStoredCollPoly found;
    CColLine local;
    if (!LineInModel(line, matrix, model, fraction, local)) return false;
    float best = 1.0f;
    if (volumeMask & kVolSpheres) {
        for (int i = 0; d.m_pSpheres != nullptr && i < Count(d.m_numSpheres); ++i) {
            ProcessLineSphere(local, d.m_pSpheres[i], contact, best);
        }
    }
    if (volumeMask & kVolBoxes) {
        for (int i = 0; d.m_pBoxes != nullptr && i < Count(d.m_numBoxes); ++i) {
            ProcessLineBox(local, d.m_pBoxes[i], contact, best);
        }
    }
    // Triangles come last, so one is accepted only against the best sphere or box hit, and found
    // describes the final contact. In another order poly could keep a triangle that a box hit lies
    // in front of.
    if ((volumeMask & kVolTriangles) && d.m_numTriangles > 0) {
        TriangleWalk walk(d);
        for (int t = walk.StartLine(local); t >= 0; t = walk.Next()) {
            if (!ProcessLineTriangle(local, d.m_pVertices, &d.m_pTriangles[t], contact, best)) continue;
            walk.LimitLine(best);
            Corners(d, t, found.m_verts[0], found.m_verts[1], found.m_verts[2]);
            found.m_triIndex = t;
            found.m_valid = true;
        }
    }
    if (!(best < 1.0f)) return false;
    ContactToWorld(matrix, contact);
    if (poly != nullptr) {
        *poly = found;
        if (poly->m_valid) {
            // Stored in world space, so the later check needs neither the model nor its matrix.
            for (CVector& v : poly->m_verts) v = Multiply4x3(matrix, v);
            const CVector& n = contact.m_normal;
            poly->m_plane = n;
            // The normal was turned to world space by ContactToWorld above, as the corners just
            // were, so w is the dot product that points on the plane share.
            poly->m_plane.w = DotProduct(n, poly->m_verts[0]);
            poly->m_surfaceA = contact.m_surfaceA;
            poly->m_pieceA = contact.m_pieceA;
            poly->m_surfaceB = contact.m_surfaceB;
            poly->m_pieceB = contact.m_pieceB;
        }
    }
    fraction *= best;
    return true;
}

// Repeats the vertical test on the one stored triangle, which spares a search through the models
// while it still holds. A miss clears m_valid, so later calls fail at once until a new triangle is
// stored. On success contact.m_point is the only field written.
bool CCollision::IsStoredPolyStillValidVerticalLine(const CVector& position, float bottomZ, CColPoint& contact,
                                                    CStoredCollPoly* poly) {
    if (poly == nullptr || !poly->m_valid) return false;
    const CVector& v0 = poly->m_verts[0];
    const CVector& v1 = poly->m_verts[1];
    const CVector& v2 = poly->m_verts[2];
    CVector n;
    float distance = 0.0f;
    unsigned char axisCase = 0;
    // Worked out again from the corners, because the projected test below needs the axisCase that
    // belongs to them.
    CalculatePlane(v0, v1, v2, n, &distance, &axisCase);
    const CVector top = position;
    const CVector bottom(position.x, position.y, bottomZ);
    const float dTop = DotProduct(n, top) - distance;
    const float dBottom = DotProduct(n, bottom) - distance;
    const float denom = DotProduct(n, bottom - top);
    // A product above 0 means both ends are on the same side of the plane; an end exactly on it
    // gives 0 and passes. A denom of 0 is a line parallel to the plane, which could not be divided
    // by below.
    if (dTop * dBottom > 0.0f || denom == 0.0f) {
        poly->m_valid = false;
        return false;
    }
    // For a level triangle at z = 2 with normal (0, 0, 1), position.z = 5 and bottomZ = 1, denom
    // is -4 and k = -3 / -4 = 0.75, which lands on z = 2.
    const float k = (distance - DotProduct(n, top)) / denom;
    const CVector at = top + (bottom - top) * k;
    // The line crosses the plane, but the crossing may still lie outside the triangle.
    if (!PointInTriangleProjected(v0, v1, v2, axisCase, at)) {
        poly->m_valid = false;
        return false;
    }
    contact.m_point = at;
    return true;
}

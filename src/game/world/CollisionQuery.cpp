/*
 * Finds what a capsule, a sphere or a moving sphere touches in the world. The upper half holds the
 * geometry: tests of a capsule against spheres, boxes and triangles, brought together by
 * CCollision_CollideCapsuleColModel for a whole collision model. The lower half holds three query
 * classes that walk the sectors round their shape, filter the entities found there and pass the
 * rest to a model test. The capsule and sphere queries append to the caller's contact array, while
 * the swept sphere keeps only the earliest hit. Contacts receive their entity in the query, after
 * the geometry has filled in the rest.
 */
#include "game/world/CollisionQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/collision/AABBTree.h"
#include "game/collision/Collision.h"
#include "game/collision/CollisionGeometry.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

constexpr int kSurfaceInvisible = 65;

CMatrix TransformOf(const CEntity* e) {
    CMatrix m;
    e->GetTransform(&m);
    return m;
}

CVector Min3(const CVector& a, const CVector& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
CVector Max3(const CVector& a, const CVector& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The box of two points grown by r: its centre and half its diagonal.
void BoundOfSegment(const CVector& a, const CVector& b, float r, CVector& centre, float& radius) {
    const CVector grow(r, r, r);
    const CVector lo = Min3(a, b) - grow;
    const CVector hi = Max3(a, b) + grow;
    centre = (lo + hi) * 0.5f;
    // The result encloses the grown box, so it is a little larger than the shape needs. For
    // (0,0,0) to (6,0,0) with r = 1 the box runs from (-1,-1,-1) to (7,1,1), the centre is (3,0,0)
    // and the radius half of the root of 72, about 4.24, where 4 would do.
    radius = (hi - lo).Magnitude() * 0.5f;
}

// Model types whose entities the camera's capsule lists instead of
// colliding with: ped models, and simple models flagged for it.
bool IsCameraListedModel(const CEntity* e) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(e->m_nModelIndex);
    if (info == nullptr) return false;
    // The model type is tested before the cast, because the flags are a member of CSimpleModelInfo
    // and not of the other model types.
    return info->m_type == MODELINFO_PED ||
           (info->m_type == MODELINFO_SIMPLE &&
            (static_cast<const CSimpleModelInfo*>(info)->m_flags & CSimpleModelInfo::FLAG_CAM_SPHERE_COL) != 0);
}

}  // namespace

void CCapsule::Create(const CVector& start, const CVector& end, float radius) {
    m_start = start;
    m_end = end;
    m_centre = (start + end) * 0.5f;
    const CVector d = end - start;
    m_length = d.Magnitude();
    // With equal ends the axis stays the zero vector and nothing is divided by zero. Projections
    // on it then give 0, so the capsule behaves as a sphere round its start.
    m_axis = m_length > 0.0f ? d / m_length : d;
    m_radius = radius;
}

// Builds a collision model holding one sphere about its own origin, so that a plain sphere can go
// through the model-against-model test. The model points at members of this object, so it must not
// be used after the object is gone; the matrix passed along with it supplies the position.
CQuerySphereModel::CQuerySphereModel(float radius) {
    m_sphere.Set(radius, CVector(), 0, 0);
    m_data.m_pSpheres = &m_sphere;
    m_data.m_numSpheres = 1;
    m_model.m_pColData = &m_data;
    m_model.m_boundingSphere.Set(radius, CVector());
    m_model.m_boundingBox.Set(CVector(-radius, -radius, -radius), CVector(radius, radius, radius));
    m_model.m_hasVolumes = 1;
}

CQuerySphereModel::~CQuerySphereModel() {
    // The sphere is a member, not an array of the memory manager: detach it
    // before the data and the model free what they hold.
    m_data.m_pSpheres = nullptr;
    m_data.m_numSpheres = 0;
    m_model.m_pColData = nullptr;
}

// The normal points from the second sphere to the first and the point lies midway through the
// overlap. With c1 = (0,0,0), c2 = (3,0,0) and both radii 2, d is 3, the normal (-1,0,0), the
// offset -1.5, the point (1.5,0,0) and the depth 1. Spheres that just touch count as a hit, with
// depth 0.
bool CollideSpheres(const CVector& c1, float r1, const CVector& c2, float r2, CColPoint& contact) {
    const float d = (c1 - c2).Magnitude();
    if (d > r1 + r2) return false;
    // Coinciding centres give no direction, and the division below would be by zero, so the x axis
    // stands in as the normal.
    if (d <= 0.0f) {
        contact.m_point = c1;
        contact.m_normal = CVector(1.0f, 0.0f, 0.0f);
        contact.m_depth = r1 + r2;
        return true;
    }
    const CVector normal = (c1 - c2) / d;
    contact.m_normal = normal;
    contact.m_point = c1 + normal * ((r2 - r1 - d) * 0.5f);
    contact.m_depth = r1 + r2 - d;
    return true;
}

// Projects the point on the capsule's axis, holds it between the ends and measures from there. The
// depth is therefore the distance from the axis to the point, not how far the surfaces overlap.
// For an axis from (0,0,0) to (0,0,10) and the point (3,0,4), k is 4, the depth 3 and the normal
// (-1,0,0).
void CalcContact(const CCapsule& capsule, const CVector& point, CColPoint& contact) {
    const float k = DotProduct(capsule.m_axis, point - capsule.m_start);
    CVector onAxis = capsule.m_start;
    if (k > capsule.m_length) {
        onAxis = capsule.m_end;
    } else if (k >= 0.0f) {
        onAxis = capsule.m_start + capsule.m_axis * k;
    }
    // CollideCapsuleSphere passes contact.m_point as the point, so the difference has to be taken
    // before contact changes; the assignment that follows then copies the point onto itself.
    CVector d = onAxis - point;
    contact.m_point = point;
    contact.m_depth = d.Magnitude();
    d.Normalize();
    contact.m_normal = d;
}

bool CollideCapsuleSphere(const CCapsule& capsule, const CSphere& sphere, CColPoint& contact) {
    const float half = capsule.m_length * 0.5f;
    // Measured from the middle of the capsule, so the limits are plus and minus half its length:
    // for length 10 a projection of 7 is held at 5, the end of the axis.
    const float k = std::clamp(DotProduct(capsule.m_axis, sphere.m_center - capsule.m_centre), -half, half);
    const CVector p = capsule.m_centre + capsule.m_axis * k;
    if (!CollideSpheres(p, capsule.m_radius, sphere.m_center, sphere.GetRadius(), contact)) return false;
    // CollideSpheres decides the hit and supplies the point; its normal and depth are replaced
    // here by those measured from the capsule's axis.
    CalcContact(capsule, contact.m_point, contact);
    return true;
}

// Finds the point of the segment p1 to p2 nearest to a box, and the box point nearest to it. c is
// the box's centre, sides its full edge lengths, and R its axes as columns in rows of four, the
// fourth element unread. The squared distance is a smooth convex function of t from 0 to 1, so the
// search follows half its derivative until that stops being negative.
void ClosestLineBoxPoints(const float p1[3], const float p2[3], const float c[3], const float R[12],
                          const float sides[3], float lineOut[3], float boxOut[3]) {
    // The start and the direction in the box's frame (R transposed).
    float s[3], v[3], sign[3], vsq[3], h[3], tanchor[3];
    int region[3];
    const float d1[3] = {p1[0] - c[0], p1[1] - c[1], p1[2] - c[2]};
    const float d2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    for (int i = 0; i < 3; ++i) {
        s[i] = R[i] * d1[0] + R[4 + i] * d1[1] + R[8 + i] * d1[2];
        v[i] = R[i] * d2[0] + R[4 + i] * d2[1] + R[8 + i] * d2[2];
    }
    for (int i = 0; i < 3; ++i) {
        // Mirroring an axis makes every direction component non-negative, so the walk crosses
        // planes from the low side to the high side only. The box is symmetric about its centre
        // and its half sides are unaffected; sign undoes the mirroring at the end.
        if (v[i] < 0.0f) {
            s[i] = -s[i];
            v[i] = -v[i];
            sign[i] = -1.0f;
        } else {
            sign[i] = 1.0f;
        }
        vsq[i] = v[i] * v[i];
        h[i] = 0.5f * sides[i];
    }
    for (int i = 0; i < 3; ++i) {
        if (v[i] > 0.0f) {
            // region tells whether the start lies below, within or above the box on this axis, and
            // tanchor is the t of the plane that matters there. With s = -5, h = 2 and v = 10 the
            // region is -1 and tanchor is 0.3, where the segment reaches the near face.
            if (s[i] < -h[i]) {
                region[i] = -1;
                tanchor[i] = (-h[i] - s[i]) / v[i];
            } else {
                region[i] = s[i] > h[i] ? 1 : 0;
                tanchor[i] = (h[i] - s[i]) / v[i];
            }
        } else {
            // With no movement along this axis its share of the distance does not depend on t, so
            // region 0 leaves it out of the slope. An anchor of 2 lies past the segment's end and
            // is not picked as a boundary.
            region[i] = 0;
            tanchor[i] = 2.0f;
        }
    }
    // Walk along the segment through the slab boundaries while the squared
    // distance to the box still falls.
    float t = 0.0f;
    float slope = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // An axis outside its slab adds vsq * (t - tanchor) to the half derivative, here taken at
        // t = 0. If the sum is not negative the distance does not fall from the start, and t stays
        // 0.
        if (region[i] != 0) slope -= vsq[i] * tanchor[i];
    }
    if (slope < 0.0f) {
        bool settled = false;
        do {
            float next = 1.0f;
            for (int i = 0; i < 3; ++i) {
                if (tanchor[i] > t && tanchor[i] < 1.0f && tanchor[i] < next) next = tanchor[i];
            }
            float nextSlope = 0.0f;
            for (int i = 0; i < 3; ++i) {
                if (region[i] != 0) nextSlope += vsq[i] * (next - tanchor[i]);
            }
            if (nextSlope >= 0.0f) {
                // Between two boundaries the slope is a straight line, so its zero is found by
                // interpolation. In the one-axis case with s = -5, h = 2 and v = 10 the slope goes
                // from -30 at 0 to 0 at 0.3, which gives t = 0.3, the near face.
                t = t - slope / ((nextSlope - slope) / (next - t));
                settled = true;
                break;
            }
            for (int i = 0; i < 3; ++i) {
                if (tanchor[i] == next) {
                    // The axis moves on one region and its anchor becomes the far plane, 0.7 in
                    // the same example. When it passes from region 0 to 1 the formula gives the
                    // same value again, which is the anchor needed above the box.
                    tanchor[i] = (h[i] - s[i]) / v[i];
                    ++region[i];
                }
            }
            t = next;
            slope = nextSlope;
        } while (t < 1.0f);
        // The distance was still falling when the segment ran out, so its end is the nearest
        // point.
        if (!settled) t = 1.0f;
    }
    for (int i = 0; i < 3; ++i) lineOut[i] = p1[i] + t * d2[i];
    float b[3];
    // Clamping to the half sides gives the nearest box point. Where the segment point is inside
    // the box nothing is clamped, both points coincide and the distance is 0.
    for (int i = 0; i < 3; ++i) b[i] = std::clamp(sign[i] * (s[i] + t * v[i]), -h[i], h[i]);
    for (int j = 0; j < 3; ++j) boxOut[j] = c[j] + R[j * 4] * b[0] + R[j * 4 + 1] * b[1] + R[j * 4 + 2] * b[2];
}

bool CollideCapsuleBox(const CCapsule& capsule, const CBox& box, const CMatrix& matrix, CColPoint& contact) {
    const CVector centre = Multiply4x3(matrix, (box.m_min + box.m_max) * 0.5f);
    // Columns: the box's x, y and z axes in world space.
    const float R[12] = {matrix.right.x, matrix.forward.x, matrix.up.x, 0.0f,
                         matrix.right.y, matrix.forward.y, matrix.up.y, 0.0f,
                         matrix.right.z, matrix.forward.z, matrix.up.z, 0.0f};
    // The sides are taken in the box's own axes and not scaled, so the matrix must consist of a
    // rotation and a translation.
    const CVector sideV = box.m_max - box.m_min;
    const float sides[3] = {sideV.x, sideV.y, sideV.z};
    const float p1[3] = {capsule.m_start.x, capsule.m_start.y, capsule.m_start.z};
    const float p2[3] = {capsule.m_end.x, capsule.m_end.y, capsule.m_end.z};
    const float c[3] = {centre.x, centre.y, centre.z};
    float onSegment[3], onBox[3];
    ClosestLineBoxPoints(p1, p2, c, R, sides, onSegment, onBox);
    const CVector segPoint(onSegment[0], onSegment[1], onSegment[2]);
    const CVector boxPoint(onBox[0], onBox[1], onBox[2]);
    // The box point is treated as a sphere of radius 0, which turns the test into whether it lies
    // within the capsule's radius of the segment point.
    if (!CollideSpheres(segPoint, capsule.m_radius, boxPoint, 0.0f, contact)) return false;
    CalcContact(capsule, boxPoint, contact);
    return true;
}

bool CollideCapsuleTriangle(const CCapsule& capsule, const CVector corners[3], const CBox& capsuleBox,
                            CColPoint& contact) {
    const CVector lo = Min3(Min3(corners[0], corners[1]), corners[2]);
    const CVector hi = Max3(Max3(corners[0], corners[1]), corners[2]);
    // A cheap rejection by bounding boxes before the exact distance. The corners, the capsule and
    // its box must all be in the same space.
    if (lo.z > capsuleBox.m_max.z || hi.z < capsuleBox.m_min.z || lo.x > capsuleBox.m_max.x ||
        lo.y > capsuleBox.m_max.y || hi.x < capsuleBox.m_min.x || hi.y < capsuleBox.m_min.y) {
        return false;
    }
    const Segment3 segment{capsule.m_start, capsule.m_axis * capsule.m_length};
    const Triangle3 triangle{corners[0], corners[1] - corners[0], corners[2] - corners[0]};
    float segmentT = 0.0f, s = 0.0f, t = 0.0f;
    // Squared values are compared, so no root is needed. s and t are the weights along the two
    // edges, from which the nearest triangle point is rebuilt below.
    if (SqrDistance(segment, triangle, &segmentT, &s, &t) > capsule.m_radius * capsule.m_radius) return false;
    CalcContact(capsule, corners[0] + triangle.m_edge0 * s + triangle.m_edge1 * t, contact);
    return true;
}

bool CollideCapsuleTriangle(CCapsule capsule, CVector corners[3], CColPoint& contact) {
    const CVector grow(capsule.m_radius, capsule.m_radius, capsule.m_radius);
    CBox box;
    box.Set(Min3(capsule.m_start, capsule.m_end) - grow, Max3(capsule.m_start, capsule.m_end) + grow);
    return CollideCapsuleTriangle(capsule, static_cast<const CVector*>(corners), box, contact);
}

// Tests spheres and boxes in world space and triangles in the model's own space, and returns the
// number of contacts written, at most maxContacts. The contacts' entity is not set here.
int CCollision_CollideCapsuleColModel(CEntity* entity, CCapsule capsule, const CColModel& model,
                                      const CMatrix& matrix, CColPoint* contacts, int maxContacts) {
    const CColData* data = model.m_pColData;
    if (data == nullptr || maxContacts <= 0) return 0;
    const CMatrix inverse = Invert(matrix);
    CSphere reach;
    // A sphere round the capsule's middle that reaches past both ends: length 2 and radius 0.5
    // give 1.501. It is placed in model space, where the bounding box and the triangle tree are.
    reach.Set(0.5f * capsule.m_length + capsule.m_radius + 0.001f, Multiply4x3(inverse, capsule.m_centre));
    if (!CCollision::TestSphereBox(reach, model.m_boundingBox.m_min, model.m_boundingBox.m_max)) return 0;

    int written = 0;
    int numSpheres = data->m_pSpheres != nullptr ? data->m_numSpheres : 0;
    // A bike leaves its last sphere out.
    if (GetEntityAsBike(entity) != nullptr && numSpheres > 5) --numSpheres;
    for (int i = 0; i < numSpheres && written < maxContacts; ++i) {
        CSphere world;
        world.Set(data->m_pSpheres[i].GetRadius(), Multiply4x3(matrix, data->m_pSpheres[i].m_center));
        // written moves on only after a hit, so the entry a miss was given is used again by the
        // next test.
        if (CollideCapsuleSphere(capsule, world, contacts[written])) ++written;
    }
    const int numBoxes = data->m_pBoxes != nullptr ? data->m_numBoxes : 0;
    for (int i = 0; i < numBoxes && written < maxContacts; ++i) {
        if (CollideCapsuleBox(capsule, data->m_pBoxes[i], matrix, contacts[written])) ++written;
    }
    if (data->m_pTriangles == nullptr || data->m_numTriangles <= 0 || written >= maxContacts) return written;

    // One capsule is brought into model space so that the corners need not each be taken out to
    // the world. The radius is carried over as it is, which holds as long as the matrix does not
    // scale.
    const CCapsule local(Multiply4x3(inverse, capsule.m_start), Multiply4x3(inverse, capsule.m_end),
                         capsule.m_radius);
    const CVector grow(local.m_radius, local.m_radius, local.m_radius);
    CBox localBox;
    localBox.Set(Min3(local.m_start, local.m_end) - grow, Max3(local.m_start, local.m_end) + grow);
    auto tryTriangle = [&](int tri) {
        const CColTriangle& t = data->m_pTriangles[tri];
        CVector corners[3];
        for (int k = 0; k < 3; ++k) model.GetTrianglePoint(corners[k], t.Vertex(k));
        CColPoint& contact = contacts[written];
        if (!CollideCapsuleTriangle(local, corners, localBox, contact)) return;
        contact.m_point = Multiply4x3(matrix, contact.m_point);
        // The normal is a direction, so it is turned without the translation that the point
        // receives.
        contact.m_normal = Multiply3x3(matrix, contact.m_normal);
        ++written;
    };
    if (data->m_pTree != nullptr) {
        AABBTreeQuery query;
        // The tree hands out only triangles near the reach sphere; tryTriangle still makes the
        // exact test. Without a tree every triangle is tried.
        for (uint16_t tri = data->m_pTree->StartQueryWithSphere(query, reach.m_center, reach.GetRadius(), false);
             tri != kNoTriangle && written < maxContacts; tri = query.NextTriangle()) {
            if (tri < data->m_numTriangles) tryTriangle(tri);
        }
    } else {
        for (int tri = 0; tri < data->m_numTriangles && written < maxContacts; ++tri) tryTriangle(tri);
    }
    return written;
}

CapsuleCollisionQuery::CapsuleCollisionQuery(const CCapsule& capsule, int flags, CColPoint* contacts,
                                             int maxContacts)
    : m_capsule(capsule), m_flags(flags), m_pContacts(contacts), m_maxContacts(maxContacts) {
    BoundOfSegment(capsule.m_start, capsule.m_end, capsule.m_radius, m_boundCentre, m_boundRadius);
}

int CapsuleCollisionQuery::Process() {
    m_numContacts = 0;
    // One scan object serves the whole walk, so that Visit can turn away an entity listed in more
    // than one sector or list.
    const CWorldScan scan;
    world_walk::ForEachSectorOfSquare(m_boundCentre, m_boundRadius, [&](CSector& sector) {
        world_walk::ForEachSelectedList(sector, m_flags, [&](CPtrList& list, int) { ProcessSectorList(list, scan); });
        return true;
    });
    // Runs once the walk is complete, and the count is returned after it.
    ProoneContacts(true);
    return m_numContacts;
}

void CapsuleCollisionQuery::ProcessSectorList(CPtrList& list, const CWorldScan& scan) {
    const bool walkable = (m_flags & CWorld::QUERY_WALKABLE) != 0;
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !scan.Visit(e) || !e->GetUsesCollision()) continue;
        CColModel* model = e->GetColModel();
        // The flag selects one kind only: with it walkable models alone are tested, without it
        // they are the ones left out.
        if (model == nullptr || model->IsWalkable() != walkable) continue;
        if (m_flags & CWorld::QUERY_CAMERA) {
            if (CWorld::CameraToIgnoreThisObject(e)) continue;
            if (m_pCameraEntities != nullptr && IsCameraListedModel(e)) {
                const CVector d = e->GetPosition() + model->m_boundingSphere.m_center - m_capsule.m_end;
                const float r = m_capsule.m_radius + model->m_boundingSphere.GetRadius();
                // Listing tests the model's bounding sphere against the sphere at the capsule's
                // end, not the whole capsule. Near or not, and even when the list is full, the
                // entity goes no further and adds no contacts.
                if (d.MagnitudeSqr() <= r * r && m_numCameraEntities < m_maxCameraEntities) {
                    m_pCameraEntities[m_numCameraEntities++] = e;
                }
                continue;
            }
        }
        // The loop goes on when the contact array is full, since later entities may still belong
        // in the camera's list.
        if (m_numContacts >= m_maxContacts) continue;
        // Gets the unused rest of the array, so contacts of earlier entities are not overwritten.
        const int written = CCollision_CollideCapsuleColModel(e, m_capsule, *model, TransformOf(e),
                                                              m_pContacts + m_numContacts,
                                                              m_maxContacts - m_numContacts);
        for (int i = 0; i < written; ++i) m_pContacts[m_numContacts + i].m_pEntity = e;
        m_numContacts += written;
    }
}

SphereCollisionQuery::SphereCollisionQuery(const CVector& centre, float radius, int flags, CColPoint* contacts,
                                           int maxContacts)
    : m_centre(centre), m_radius(radius), m_flags(flags), m_pContacts(contacts), m_maxContacts(maxContacts),
      m_sphereModel(radius) {
    // The sphere model lies about its own origin; this translation puts it at the centre asked
    // for.
    m_matrix.SetTranslate(centre);
}

int SphereCollisionQuery::Process() {
    m_numContacts = 0;
    const CWorldScan scan;
    world_walk::ForEachSectorOfSquare(m_centre, m_radius, [&](CSector& sector) {
        world_walk::ForEachSelectedList(sector, m_flags, [&](CPtrList& list, int) { ProcessSectorList(list, scan); });
        return true;
    });
    return m_numContacts;
}

// Tests a single entity directly, without the sector walk, the flags or the touching test that
// Process applies.
int SphereCollisionQuery::ProcessEntity(CEntity* entity) {
    m_numContacts = 0;
    if (entity != nullptr) CollideWith(entity);
    return m_numContacts;
}

void SphereCollisionQuery::ProcessSectorList(CPtrList& list, const CWorldScan& scan) {
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !scan.Visit(e) || !e->GetUsesCollision()) continue;
        if ((m_flags & CWorld::QUERY_CAMERA) && CWorld::CameraToIgnoreThisObject(e)) continue;
        if (!e->GetIsTouching(m_centre, m_radius)) continue;
        CollideWith(e);
    }
}

void SphereCollisionQuery::CollideWith(CEntity* entity) {
    const CColModel* model = entity->GetColModel();
    if (model == nullptr || m_pContacts == nullptr) return;
    const int before = m_numContacts;
    // The count goes in by reference and new contacts are expected behind the old ones, so the
    // entries from before onwards are this entity's.
    CCollision::ProcessColModels(m_matrix, m_sphereModel.Model(), TransformOf(entity), *model, m_pContacts, nullptr,
                                 nullptr, m_numContacts, m_maxContacts);
    for (int i = before; i < m_numContacts; ++i) m_pContacts[i].m_pEntity = entity;
}

SweptSphereCollisionQuery::SweptSphereCollisionQuery(const CVector& from, const CVector& to, float radius,
                                                     int flags, CColPoint* contact, bool (*skip)(CEntity*),
                                                     bool skipInvisible, bool pedSpecificModel, CEntity* ignore)
    : m_pIgnore(ignore), m_from(from), m_to(to), m_radius(radius), m_flags(flags), m_pContact(contact),
      m_skipInvisible(skipInvisible), m_pedSpecificModel(pedSpecificModel), m_pSkip(skip) {
    BoundOfSegment(from, to, radius, m_boundCentre, m_boundRadius);
}

// Returns 1 or 0 for hit or no hit, not a number of contacts. The best fraction starts at FLT_MAX,
// so the first accepted hit is taken whatever its fraction.
int SweptSphereCollisionQuery::Process() {
    m_found = 0;
    m_bestFraction = FLT_MAX;
    const CWorldScan scan;
    // The touching test is centred on the start of the path, so it must span the full length: a
    // path of 4 with radius 0.5 gives 4.5.
    const float reach = (m_to - m_from).Magnitude() + m_radius;
    world_walk::ForEachSectorOfSquare(m_boundCentre, m_boundRadius, [&](CSector& sector) {
        world_walk::ForEachSelectedList(sector, m_flags,
                                        [&](CPtrList& list, int) { ProcessSectorList(list, scan, reach); });
        return true;
    });
    return m_found;
}

void SweptSphereCollisionQuery::ProcessSectorList(CPtrList& list, const CWorldScan& scan, float reach) {
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !scan.Visit(e)) continue;
        if (!e->GetUsesCollision() && !(m_pedSpecificModel && e->GetFlag(57))) continue;
        // The caller's skip function is consulted only when the camera flag is set; otherwise it
        // has no effect.
        if ((m_flags & CWorld::QUERY_CAMERA) && m_pSkip != nullptr && m_pSkip(e)) continue;
        if (!e->GetIsTouching(m_from, reach)) continue;
        CPed* ped = GetEntityAsPed(e);
        if (ped != nullptr && m_pIgnore != nullptr && ped->SwitchOffCollisionBetweenPedAndWeapon(m_pIgnore)) continue;
        const CColModel* model = e->GetColModel();
        if (m_pedSpecificModel && ped != nullptr && ped->m_nModelIndex != MI_RATPED && !ped->IsDog() &&
            !ped->GetFlag(EF_OFF_SCREEN)) {
            // The ped's shape goes into one static model that the next ped overwrites, so it has
            // to be used within this pass of the loop, as the sweep below does.
            CTempColModels::SetupSpecificPedCollision(ped);
            model = &CTempColModels::ms_colModelPed1_specific;
        }
        if (model == nullptr) continue;
        CColPoint local;
        float fraction = 1.0f;
        if (!CCollision::ProcessSweptSphere(m_from, m_to, m_radius, TransformOf(e), *model, local, fraction, m_flags,
                                            0xF, true)) {
            continue;
        }
        // Tested before the fractions are compared, so an invisible surface in front cannot
        // displace a visible hit on an entity further along.
        if (m_skipInvisible && local.m_surfaceB == kSurfaceInvisible) continue;
        // Only a strictly smaller fraction replaces the hit, so of two equal ones the first found
        // stays. m_found is set even when the caller wants no contact details.
        if (fraction < m_bestFraction) {
            m_bestFraction = fraction;
            if (m_pContact != nullptr) {
                *m_pContact = local;
                m_pContact->m_pEntity = e;
            }
            m_found = 1;
        }
    }
}

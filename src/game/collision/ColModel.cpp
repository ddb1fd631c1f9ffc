/*
 * Implements the geometry, storage and ownership of collision models. The volume arrays are raw
 * blocks from AllocArray that hang on a CColData, which frees them; a CColModel owns one CColData
 * but merely points at its owner. Vertices are stored as fixed-point shorts in model space and
 * reach world space through the owner's transform. A model with triangle links also takes part in
 * the navigation mesh, so it is withdrawn from there before its data goes or its owner changes.
 */
#include "game/collision/ColModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/General.h"
#include "base/Matrix.h"
#include "game/collision/AABBTree.h"
#include "game/core/ColModelMaker.h"
#include "game/core/Navigation.h"
#include "game/core/Pools.h"

// Adds up the squared overshoot on each axis, so a point inside the rectangle or on its border
// gives 0. For a box from (0,0) to (2,2) and the point (5,6) the result is 9 + 16 = 25. Compare it
// with a squared radius, not a radius.
float CBox::DistanceSqr2D(const CVector& min, const CVector& max, const CVector2D& p) {
    float d = 0.0f;
    if (p.x < min.x) d += (min.x - p.x) * (min.x - p.x);
    else if (p.x > max.x) d += (p.x - max.x) * (p.x - max.x);
    if (p.y < min.y) d += (min.y - p.y) * (min.y - p.y);
    else if (p.y > max.y) d += (p.y - max.y) * (p.y - max.y);
    return d;
}

// Puts origin + t * direction into the sphere's equation and solves for t. The leading coefficient
// is fixed at 1, which holds only for a unit direction. From (-5,0,0) along +x at a unit sphere
// round the origin, b is -10 and c is 24, so t is 4 and 6 and the points lie at x = -1 and x = 1.
// Negative t is accepted, so a sphere behind the origin also counts as hit.
bool CColSphere::IntersectRay(const CVector& origin, const CVector& direction, CVector& entry,
                              CVector& exit) const {
    const CVector rel = origin - m_center;
    const float b = 2.0f * DotProduct(rel, direction);
    const float c = rel.MagnitudeSqr() - GetRadius() * GetRadius();
    float t1 = 0.0f, t2 = 0.0f;
    if (!CGeneral::SolveQuadratic(1.0f, b, c, t1, t2)) return false;
    if (t2 < t1) std::swap(t1, t2);
    entry = origin + direction * t1;
    exit = origin + direction * t2;
    return true;
}

// The entity must not be null. The corners run round the rectangle in x and y, so neighbours in
// the array share a side.
void CColBox::ToWorld(const ColModelOwner* entity, CVector corners[4]) const {
    CMatrix m;
    entity->GetColModelTransform(&m);
    const CVector local[4] = {{m_min.x, m_min.y, m_min.z},
                              {m_max.x, m_min.y, m_min.z},
                              {m_max.x, m_max.y, m_max.z},
                              {m_min.x, m_max.y, m_max.z}};
    for (int i = 0; i < 4; ++i) corners[i] = Multiply4x3(m, local[i]);
}

CompressedVector CompressTranslationVector(const CVector& v) {
    // Out-of-range components saturate instead of wrapping through the cast.
    auto one = [](float f) -> int16_t {
        const float scaled = f * 128.0f;
        // Both tests are negated so that a NaN, which fails every comparison, leaves here as
        // INT16_MIN and never reaches the cast, where it would be undefined. A component of 300
        // scales to 38400 and is stored as 32767, which reads back as about 255.99.
        if (!(scaled > -32768.0f)) return INT16_MIN;
        if (!(scaled < 32767.0f)) return INT16_MAX;
        // The cast drops the fraction towards zero: 1.005 scales to 128.64, is stored as 128 and
        // reads back as 1.0.
        return static_cast<int16_t>(scaled);
    };
    return {one(v.x), one(v.y), one(v.z)};
}

CVector DecompressTranslationVector(const CompressedVector& v) {
    // A power of two, so the product is exact and a decompressed vertex compresses back to the
    // same shorts.
    constexpr float k = 1.0f / 128.0f;
    return {v.x * k, v.y * k, v.z * k};
}

// Packs the triangle into the low 16 bits and the other model's link id into the high 16. Triangle
// 5 of a model with link id 3 gives 3 * 65536 + 5 = 196613. A triangle of the same model leaves
// the high half 0. otherModel must not be null.
uint32_t CColTriLinkInfo::GetLinkId(const CColModel* thisModel, const CColModel* otherModel, int triangle) {
    if (thisModel == otherModel) return static_cast<uint32_t>(triangle);
    return static_cast<uint32_t>(triangle) + (static_cast<uint32_t>(static_cast<uint16_t>(otherModel->m_linkId)) << 16);
}

void* CColData::AllocArray(size_t count, size_t size) {
    // Dividing instead of multiplying keeps the check itself from overflowing, so count * size
    // below cannot wrap to a small block.
    if (count == 0 || size == 0 || count > SIZE_MAX / size) return nullptr;
    // The program's operator new is the memory manager's, zero-filled.
    return ::operator new(count * size, std::nothrow);
}

void CColData::RemoveCollisionVolumes() {
    ::operator delete(m_pSpheres);
    ::operator delete(m_pLines);
    ::operator delete(m_pBoxes);
    ::operator delete(m_pVertices);
    ::operator delete(m_pTriangles);
    ::operator delete(m_pTriLinks);
    // The tree is a real object and needs its destructor to release its nodes; the arrays above
    // are raw blocks and go back without one.
    delete m_pTree;
    // Clearing every pointer and count lets this run again, as it does when the destructor follows
    // an explicit call.
    m_pSpheres = nullptr;
    m_pLines = nullptr;
    m_pBoxes = nullptr;
    m_pVertices = nullptr;
    m_pTriangles = nullptr;
    m_pTree = nullptr;
    m_pTriLinks = nullptr;
    m_numTriangles = 0;
    m_numSpheres = m_numBoxes = m_numLines = 0;
    m_numVertices = 0;
}

void CColData::MoveFrom(CColData& source) {
    // Without this test a move onto itself would free the arrays and then copy the cleared
    // pointers.
    if (&source == this) return;
    RemoveCollisionVolumes();
    m_pSpheres = source.m_pSpheres;
    m_pLines = source.m_pLines;
    m_pBoxes = source.m_pBoxes;
    m_pVertices = source.m_pVertices;
    m_pTriangles = source.m_pTriangles;
    m_pTree = source.m_pTree;
    m_pTriLinks = source.m_pTriLinks;
    m_numTriangles = source.m_numTriangles;
    m_numSpheres = source.m_numSpheres;
    m_numBoxes = source.m_numBoxes;
    m_numLines = source.m_numLines;
    m_numVertices = source.m_numVertices;
    // The source must let go of the arrays, or its destructor would free what this object now
    // owns.
    source.m_pSpheres = nullptr;
    source.m_pLines = nullptr;
    source.m_pBoxes = nullptr;
    source.m_pVertices = nullptr;
    source.m_pTriangles = nullptr;
    source.m_pTree = nullptr;
    source.m_pTriLinks = nullptr;
    source.m_numTriangles = 0;
    source.m_numSpheres = source.m_numBoxes = source.m_numLines = 0;
    source.m_numVertices = 0;
}

namespace {

// Grows a box round everything handed to Use. Until the first call it is inverted, with min above
// max, which is how an empty result shows.
struct Bounds {
    CVector min{1e11f, 1e11f, 1e11f};
    CVector max{-1e11f, -1e11f, -1e11f};
    bool first = true;

    void Use(const CVector& lo, const CVector& hi) {
        if (first) {
            min = lo;
            max = hi;
            first = false;
            return;
        }
        min.x = std::fmin(min.x, lo.x);
        min.y = std::fmin(min.y, lo.y);
        min.z = std::fmin(min.z, lo.z);
        max.x = std::fmax(max.x, hi.x);
        max.y = std::fmax(max.y, hi.y);
        max.z = std::fmax(max.z, hi.z);
    }
};

// The box of a segment, its upper corner pulled down to limitZ where the
// segment crosses it.
void SegmentBox(const CVector& a, const CVector& b, float limitZ, CVector& lo, CVector& hi) {
    lo = CVector(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
    hi = CVector(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
    if (lo.z < limitZ && hi.z > limitZ) {
        // The strict tests above make hi.z greater than lo.z, so the divisor is never 0.
        const float t = (limitZ - lo.z) / (hi.z - lo.z);
        hi = lo + (hi - lo) * t;
    }
}

}  // namespace

// True means that some volume array or a tree exists, not that anything was found under the limit.
// If no volume was used, min and max come back inverted at 1e11 and -1e11, so check for that
// before using the box.
bool CColData::GetCollisionBoundingBoxLimitZ(CVector& min, CVector& max, float limitZ) const {
    Bounds bounds;
    min = bounds.min;
    max = bounds.max;
    if (m_pSpheres == nullptr && m_pLines == nullptr && m_pBoxes == nullptr && m_pTriangles == nullptr &&
        m_pTree == nullptr) {
        return false;
    }
    for (int i = 0; m_pSpheres != nullptr && i < m_numSpheres; ++i) {
        const CColSphere& s = m_pSpheres[i];
        const float r = s.GetRadius();
        const CVector lo(s.m_center.x - r, s.m_center.y - r, s.m_center.z - r);
        const CVector hi(s.m_center.x + r, s.m_center.y + r, s.m_center.z + r);
        // A sphere reaching below the limit counts whole, its part above the limit included; boxes
        // are treated the same way.
        if (lo.z < limitZ) bounds.Use(lo, hi);
    }
    for (int i = 0; m_pBoxes != nullptr && i < m_numBoxes; ++i) {
        if (m_pBoxes[i].m_min.z < limitZ) bounds.Use(m_pBoxes[i].m_min, m_pBoxes[i].m_max);
    }
    for (int i = 0; m_pLines != nullptr && i < m_numLines; ++i) {
        CVector lo, hi;
        SegmentBox(m_pLines[i].m_start, m_pLines[i].m_end, limitZ, lo, hi);
        if (lo.z < limitZ) bounds.Use(lo, hi);
    }
    for (int i = 0; m_pTriangles != nullptr && m_pVertices != nullptr && i < m_numTriangles; ++i) {
        const CColTriangle& t = m_pTriangles[i];
        for (int k = 0; k < 3; ++k) {
            const int a = t.Vertex(k), b = t.Vertex((k + 1) % 3);
            // Vertex indices come from data and are unsigned, so only the upper end needs
            // checking. A bad index drops the edges that use it, and the triangle's other edge
            // still counts.
            if (a >= m_numVertices || b >= m_numVertices) continue;
            CVector lo, hi;
            SegmentBox(DecompressTranslationVector(m_pVertices[a]), DecompressTranslationVector(m_pVertices[b]),
                       limitZ, lo, hi);
            bounds.Use(lo, hi);
        }
    }
    min = bounds.min;
    max = bounds.max;
    return true;
}

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers must test it. The size test refuses a larger derived class, which would not fit a pool
// slot.
void* CColModel::operator new(size_t size) noexcept {
    if (CPools::ms_pColModelPool == nullptr || size > sizeof(CColModel)) return nullptr;
    void* slot = CPools::ms_pColModelPool->New();
    if (slot != nullptr) std::memset(slot, 0, sizeof(CColModel));
    return slot;
}

void CColModel::operator delete(void* p) {
    if (p != nullptr) CPools::ms_pColModelPool->Delete(static_cast<CColModel*>(p));
}

void CColModel::RemoveCollisionVolumes() {
    if (m_pColData == nullptr) return;
    // Has to come before the delete: IsWalkable looks at the triangle links inside the data, so
    // afterwards the model would no longer count as walkable and would stay in the mesh.
    if (IsWalkable()) Navigation().RemoveWalkableMesh(this);
    delete m_pColData;
    m_pColData = nullptr;
}

void CColModel::SetEntity(ColModelOwner* entity) {
    // The walkable mesh names a model by its owner: a walkable model that
    // leaves its owner (the owner deleted, say) leaves the mesh first.
    if (m_pOwner != nullptr && m_pOwner != entity && IsWalkable()) Navigation().RemoveWalkableMesh(this);
    m_pOwner = entity;
    if (entity != nullptr && IsWalkable()) Navigation().AddWalkableMesh(this);
}

void CColModel::GetTrianglePoint(CVector& out, int vertexIndex) const {
    out = VertexValid(vertexIndex) ? DecompressTranslationVector(m_pColData->m_pVertices[vertexIndex]) : CVector();
}

// Without an owner the point is returned in model space.
CVector CColModel::GetWorldPoint(int vertexIndex) const {
    CVector local;
    GetTrianglePoint(local, vertexIndex);
    if (m_pOwner == nullptr) return local;
    CMatrix m;
    m_pOwner->GetColModelTransform(&m);
    return Multiply4x3(m, local);
}

// On false the output is untouched. A triangle naming a vertex outside the array does not fail:
// that corner becomes the owner's transformed origin.
bool CColModel::GetTriPoints(int triangle, CVector out[3]) const {
    if (m_pColData == nullptr || m_pOwner == nullptr || m_pColData->m_pTriangles == nullptr || triangle < 0 ||
        triangle >= m_pColData->m_numTriangles) {
        return false;
    }
    const CColTriangle& t = m_pColData->m_pTriangles[triangle];
    for (int k = 0; k < 3; ++k) out[k] = GetWorldPoint(t.Vertex(k));
    return true;
}

// Edge k runs from vertex k to the next one, so edge 2 closes the triangle from its third vertex
// back to the first.
bool CColModel::GetTriLinkPoints(CVector& a, CVector& b, int triangle, int edge) const {
    if (m_pColData == nullptr || m_pColData->m_pTriangles == nullptr || triangle < 0 ||
        triangle >= m_pColData->m_numTriangles || m_pOwner == nullptr || edge < 0 || edge > 2) {
        return false;
    }
    const CColTriangle& t = m_pColData->m_pTriangles[triangle];
    a = GetWorldPoint(t.Vertex(edge));
    b = GetWorldPoint(t.Vertex((edge + 1) % 3));
    return true;
}

// Goes back through the inverse of the owner's transform, then rounds and saturates like any
// stored vertex, so reading the point again may differ slightly. The bounding volumes and the tree
// are not refitted here. A bad index or a missing owner changes nothing.
void CColModel::SetWorldPoint(int vertexIndex, const CVector& worldPoint) {
    if (!VertexValid(vertexIndex) || m_pOwner == nullptr) return;
    CMatrix m;
    m_pOwner->GetColModelTransform(&m);
    m_pColData->m_pVertices[vertexIndex] = CompressTranslationVector(Multiply4x3(Invert(m), worldPoint));
}

CColModel* CColModel::GetLinkedColModel(int linkId) {
    // Matches GetLinkId, whose high half stays 0 for a model's own triangles.
    if (linkId == 0) return this;
    return Navigation().LinkedWalkableMesh(linkId);
}

CColPoint& CColPoint::operator=(const CColPoint& o) {
    if (this == &o) return *this;
    m_point = o.m_point;
    m_pEntity.Assign(o.m_pEntity.Get());
    m_normal = o.m_normal;
    m_volumeIndex = o.m_volumeIndex;
    m_surfaceA = o.m_surfaceA;
    m_pieceA = o.m_pieceA;
    m_surfaceB = o.m_surfaceB;
    m_pieceB = o.m_pieceB;
    m_depth = o.m_depth;
    return *this;
}

namespace ColPoint_SurfaceTypeEnum {

int GetType(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kNumSurfaces; ++i) {
        if (std::strcmp(kNames[i], name) == 0) return i;
    }
    return -1;
}

}  // namespace ColPoint_SurfaceTypeEnum

CColModel* CColModel::MakeSpheres(const ColSphereSpec* specs, int count, float boundRadius, const CVector& boxMin,
                                  const CVector& boxMax) {
    // The limit is INT8_MAX because m_numSpheres is a signed byte. A count of 0 is valid and gives
    // a model whose data holds no spheres.
    if (count < 0 || count > INT8_MAX || (count > 0 && specs == nullptr)) return nullptr;
    CColModel* model = new CColModel;
    if (model == nullptr) return nullptr;
    CColData* data = new (std::nothrow) CColData;
    auto* spheres = static_cast<CColSphere*>(CColData::AllocArray(static_cast<size_t>(count), sizeof(CColSphere)));
    // AllocArray also returns null for a count of 0, so a null array is a failure only when
    // spheres were asked for.
    if (data == nullptr || (count > 0 && spheres == nullptr)) {
        ::operator delete(spheres);
        // Nothing is attached to anything yet, so each piece is released separately.
        delete data;
        delete model;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // The block is raw memory, so each sphere is constructed in place before it is set.
        new (&spheres[i]) CColSphere;
        spheres[i].Set(specs[i].radius, specs[i].centre, specs[i].surface, specs[i].piece);
    }
    data->m_pSpheres = spheres;
    data->m_numSpheres = static_cast<int8_t>(count);
    model->RemoveCollisionVolumes();
    model->m_pColData = data;
    model->m_hasVolumes = 1;
    // The bounds are taken as given and not checked against the spheres, so the caller must pass a
    // radius and a box that cover them.
    model->m_boundingSphere.Set(boundRadius, CVector(0.0f, 0.0f, 0.0f));
    model->m_boundingBox.Set(boxMin, boxMax);
    return model;
}

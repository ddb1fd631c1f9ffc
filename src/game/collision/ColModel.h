#pragma once
// The collision vocabulary: the collision model with its volumes (spheres,
// boxes, lines, triangles over compressed vertices), the contact record the
// tests fill, the stored ground polygon and the surface types.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "formats/SurfaceTables.h"
#include "game/collision/ColModelOwner.h"
#include "game/core/RefPtr.h"

class AABBTree;
struct ColSphereSpec;

class CSphere {
public:
    CVector m_center;  // w holds the radius

    CSphere() = default;
    // A vector's copy leaves w behind; a sphere's keeps its radius.
    CSphere(const CSphere& o) : m_center(o.m_center) { m_center.w = o.m_center.w; }
    CSphere& operator=(const CSphere& o) {
        m_center = o.m_center;
        m_center.w = o.m_center.w;
        return *this;
    }

    float GetRadius() const { return m_center.w; }
    void Set(float radius, const CVector& centre) {
        m_center.x = centre.x;
        m_center.y = centre.y;
        m_center.z = centre.z;
        m_center.w = radius;
    }
    void SetCentre(const CVector& centre) {
        m_center.x = centre.x;
        m_center.y = centre.y;
        m_center.z = centre.z;
    }
};

class CBox {
public:
    CVector m_min;
    CVector m_max;

    void Set(const CVector& min, const CVector& max) {
        m_min = min;
        m_max = max;
    }
    bool PointInBox(const CVector& p) const {
        return m_min.x < p.x && p.x < m_max.x && m_min.y < p.y && p.y < m_max.y && m_min.z < p.z &&
               p.z < m_max.z;
    }
    bool PointInBox(const CVector& p, float margin) const {
        return m_min.x - margin <= p.x && p.x <= m_max.x + margin && m_min.y - margin <= p.y &&
               p.y <= m_max.y + margin && m_min.z - margin <= p.z && p.z <= m_max.z + margin;
    }
    bool PointInBox2D(const CVector& p) const {
        return m_min.x < p.x && p.x < m_max.x && m_min.y < p.y && p.y < m_max.y;
    }
    static float DistanceSqr2D(const CVector& min, const CVector& max, const CVector2D& p);
};

struct ColData {
    uint8_t m_surface = 0;
    uint8_t m_piece = 0;
};

class CColSphere : public CSphere {
public:
    ColData m_data;

    CColSphere() = default;
    CColSphere(const CVector& centre, float radius) { CSphere::Set(radius, centre); }
    // The source's w is the radius: the file's sphere record as it stands.
    void Set(const CVector& source, uint8_t surface, uint8_t piece) {
        m_center.x = source.x;
        m_center.y = source.y;
        m_center.z = source.z;
        m_center.w = source.w;
        m_data.m_surface = surface;
        m_data.m_piece = piece;
    }
    void Set(float radius, const CVector& centre, uint8_t surface, uint8_t piece) {
        CSphere::Set(radius, centre);
        m_data.m_surface = surface;
        m_data.m_piece = piece;
    }
    // Unit direction expected. False, outputs untouched, when the ray's line
    // misses the sphere.
    bool IntersectRay(const CVector& origin, const CVector& direction, CVector& entry, CVector& exit) const;
};

class CColBox : public CBox {
public:
    ColData m_data;

    void Set(const CVector& min, const CVector& max, uint8_t surface, uint8_t piece) {
        CBox::Set(min, max);
        m_data.m_surface = surface;
        m_data.m_piece = piece;
    }
    // The footprint corners in world space, in the order obstacles expect.
    void ToWorld(const ColModelOwner* entity, CVector corners[4]) const;
};

class CColLine {
public:
    CVector m_start;
    CVector m_end;

    CColLine() = default;
    CColLine(const CVector& start, const CVector& end) : m_start(start), m_end(end) {}
    void Set(const CVector& start, const CVector& end) {
        m_start = start;
        m_end = end;
    }
};

// A vertex in 1/128 units: -256 to 255.99 in three shorts.
struct CompressedVector {
    int16_t x = 0, y = 0, z = 0;
};
CompressedVector CompressTranslationVector(const CVector& v);
CVector DecompressTranslationVector(const CompressedVector& v);

class CColTriangle {
public:
    uint16_t m_a = 0, m_b = 0, m_c = 0;
    uint8_t m_surface = 0;
    uint8_t m_flag = 0;

    void Set(uint16_t a, uint16_t b, uint16_t c, uint8_t surface) {
        m_a = a;
        m_b = b;
        m_c = c;
        m_surface = surface;
        m_flag = 1;
    }
    uint16_t Vertex(int k) const { return k == 0 ? m_a : k == 1 ? m_b : m_c; }
};

class CColModel;

class CColTriLinkInfo {
public:
    uint32_t m_links[3] = {};

    void SetLinks(uint32_t l0, uint32_t l1, uint32_t l2) {
        m_links[0] = l0;
        m_links[1] = l1;
        m_links[2] = l2;
    }
    int GetLinkIdx(uint32_t value) const {
        for (int k = 0; k < 3; ++k) {
            if (m_links[k] == value) return k;
        }
        return -1;
    }
    static int GetNextLinkIdx(int k) { return k < 2 ? k + 1 : 0; }
    static int GetPreviousLinkIdx(int k) { return k > 0 ? k - 1 : 2; }
    static uint32_t GetLinkId(const CColModel* thisModel, const CColModel* otherModel, int triangle);
};

// The volumes of one model; every array is owned here and comes from the
// memory manager.
class CColData {
public:
    CColSphere* m_pSpheres = nullptr;
    CColLine* m_pLines = nullptr;
    CColBox* m_pBoxes = nullptr;
    CompressedVector* m_pVertices = nullptr;
    CColTriangle* m_pTriangles = nullptr;
    AABBTree* m_pTree = nullptr;
    CColTriLinkInfo* m_pTriLinks = nullptr;
    int16_t m_numTriangles = 0;
    int8_t m_numSpheres = 0;
    int8_t m_numBoxes = 0;
    int8_t m_numLines = 0;
    // Not a field of the record: how many vertices the array holds, so that
    // an index read from data is checked before it is used.
    int32_t m_numVertices = 0;

    CColData() = default;
    CColData(const CColData&) = delete;
    CColData& operator=(const CColData&) = delete;
    ~CColData() { RemoveCollisionVolumes(); }

    // Arrays built by loaders and the built-in models: zero-filled blocks of
    // the memory manager, null for a count of 0 or no room.
    static void* AllocArray(size_t count, size_t size);
    void RemoveCollisionVolumes();
    // Takes every array of the source, leaving it empty.
    void MoveFrom(CColData& source);
    bool GetCollisionBoundingBoxLimitZ(CVector& min, CVector& max, float limitZ) const;
};

class CColModel {
public:
    CSphere m_boundingSphere;
    CBox m_boundingBox;
    int16_t m_colSlot = 0;
    int16_t m_linkId = 0;
    uint8_t m_hasVolumes = 0;
    CColData* m_pColData = nullptr;
    ColModelOwner* m_pOwner = nullptr;

    CColModel() = default;
    CColModel(const CColModel&) = delete;
    CColModel& operator=(const CColModel&) = delete;
    ~CColModel() { RemoveCollisionVolumes(); }

    // From the "ColModel" pool: null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
    // Placement, for the built-in models and fixtures.
    static void* operator new(size_t, void* where) noexcept { return where; }

    // A model of spheres alone, bounded by a sphere of boundRadius round the
    // origin and the box from boxMin to boxMax; null when the pool or the
    // heap is full.
    static CColModel* MakeSpheres(const ColSphereSpec* spheres, int count, float boundRadius, const CVector& boxMin,
                                  const CVector& boxMax);

    void RemoveCollisionVolumes();
    void SetEntity(ColModelOwner* entity);
    bool IsWalkable() const { return m_pColData != nullptr && m_pColData->m_pTriLinks != nullptr; }
    bool HasCollisionData() const {
        return m_pColData != nullptr && (m_pColData->m_numTriangles > 0 || m_pColData->m_numSpheres > 0 ||
                                         m_pColData->m_numBoxes > 0);
    }
    // Model space; a vertex index outside the array gives the origin.
    void GetTrianglePoint(CVector& out, int vertexIndex) const;
    // World space through the owner; false without data, owner or a valid
    // triangle.
    bool GetTriPoints(int triangle, CVector out[3]) const;
    bool GetTriLinkPoints(CVector& a, CVector& b, int triangle, int edge) const;
    CVector GetWorldPoint(int vertexIndex) const;
    void SetWorldPoint(int vertexIndex, const CVector& worldPoint);
    CColModel* GetLinkedColModel(int linkId);

private:
    bool VertexValid(int index) const {
        return m_pColData != nullptr && m_pColData->m_pVertices != nullptr && index >= 0 &&
               index < m_pColData->m_numVertices;
    }
};

class CColPoint {
public:
    CVector m_point;
    RefPtr<CEntity> m_pEntity;
    CVector m_normal;
    int32_t m_volumeIndex = 0;  // written only by the sphere sweeps
    uint8_t m_surfaceA = 0, m_pieceA = 0;
    uint8_t m_surfaceB = 0, m_pieceB = 0;
    float m_depth = 3.4028235e38f;

    CColPoint() = default;
    CColPoint(const CColPoint& o) = default;  // the copy's reference registers itself
    CColPoint& operator=(const CColPoint& o);
};

class CStoredCollPoly {
public:
    CVector m_verts[3];
    CVector m_plane{CVector::UnInitialised{}};
    CVector m_extra[2];
    uint8_t m_surfaceA = 0, m_pieceA = 0, m_surfaceB = 0, m_pieceB = 0;
    int32_t m_triIndex = -1;
    bool m_valid = false;

    CStoredCollPoly() = default;
    CStoredCollPoly(const CStoredCollPoly& o) { *this = o; }
    // Every field, the plane's distance (its w) with it.
    CStoredCollPoly& operator=(const CStoredCollPoly& o) {
        for (int i = 0; i < 3; ++i) m_verts[i] = o.m_verts[i];
        m_plane = o.m_plane;
        m_plane.w = o.m_plane.w;
        m_extra[0] = o.m_extra[0];
        m_extra[1] = o.m_extra[1];
        m_surfaceA = o.m_surfaceA;
        m_pieceA = o.m_pieceA;
        m_surfaceB = o.m_surfaceB;
        m_pieceB = o.m_pieceB;
        m_triIndex = o.m_triIndex;
        m_valid = o.m_valid;
        return *this;
    }
};

class CColFrustum {
public:
    CVector m_corners[4];
    uint32_t m_trailing = 0;
};

namespace ColPoint_SurfaceTypeEnum {
constexpr int kNumSurfaces = formats::kNumSurfaceTypes;
constexpr int SURFACE_CAR_PANEL = formats::kSurface_CAR_PANEL;
constexpr int SURFACE_PED = formats::kSurface_PED;
// The data files' name of each surface.
inline constexpr const auto& kNames = formats::kSurfaceTypeNames;
// Case-sensitive; -1 when no surface has that name.
int GetType(const char* name);
}  // namespace ColPoint_SurfaceTypeEnum

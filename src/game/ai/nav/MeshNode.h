#pragma once
// One triangle of one walkable collision model, with a point, and the rules
// for stepping from it to the neighbour across an edge. A triangle's links
// name the neighbour across each edge: -1 a border, else the neighbour's
// model by mesh id in the high half (0 this model) and its triangle in the
// low half.
#include <cstdint>

#include "base/Vector.h"

class CColModel;
class CColTriangle;
class CEntity;
class CLine;

namespace NPathFinding {

// The travel flags every walking query takes.
enum : uint8_t {
    kTravelUphillType5 = 1,       // type-5 triangles may be entered uphill
    kTravelKeepSurfaceType = 4,   // no step off the given surface type
    kTravelLeaveType6Downhill = 16  // a type-6 triangle is left only downhill
};

// Triangle flag bits the walkable mesh keeps in each triangle.
enum : uint8_t { kTriNotReached = 1, kTriOpen = 2, kTriBlocked = 4 };

// Surface types with rules of their own.
constexpr uint8_t kSurfaceUphillOnRequest = 5;
constexpr uint8_t kSurfaceNeverUphill = 6;

class CMeshNode {
public:
    using EdgeStep = int (*)(int);

    // The radius of the disc a ped needs on the mesh.
    static constexpr float ms_fSphereSize = 0.35f;

    CColModel* m_pColModel = nullptr;
    int32_t m_iTriIdx = -1;
    CVector m_Point;

    CMeshNode() = default;
    CMeshNode(CColModel* model, int tri, const CVector& point = {}) : m_pColModel(model), m_iTriIdx(tri), m_Point(point) {}

    // Same model and triangle; the point is not compared.
    bool operator==(const CMeshNode& o) const { return m_pColModel == o.m_pColModel && m_iTriIdx == o.m_iTriIdx; }
    bool operator!=(const CMeshNode& o) const { return !(*this == o); }

    void SetColModelAndIdx(CColModel* model, int tri) {
        m_pColModel = model;
        m_iTriIdx = tri;
    }
    bool IsOnMesh() const;
    // The triangle record and its link words; null when the node names no
    // valid triangle of a walkable model.
    CColTriangle* GetTriangle() const;
    const uint32_t* GetLinks() const;
    uint8_t GetSurfaceType() const;
    bool IsBlocked() const;

    // World positions of the three corners; false without an owner.
    bool GetTriPoints(CVector out[3]) const;
    // Smallest squared 3D distance from the point to the three edges; 1e12
    // when the triangle has no place in the world.
    float GetDistanceSqr(const CVector& point) const;

    // Whether the triangle rises away from edge k (entering through it is
    // walking uphill).
    bool UphillFromLink(int k) const;
    // Whether a walker coming in through edge k may enter.
    bool AvailableFromLink(int k, uint8_t travelFlags) const;
    // The neighbour across edge k when it may be stepped onto; out's point
    // is left as it was.
    bool GetSuccessor(CMeshNode& out, int k, uint8_t travelFlags, uint8_t surfaceType) const;
    // The edge of this triangle whose link names from's triangle, or -1.
    int FindEntryLinkIdx(const CMeshNode& from) const;
    // The edge nearest the node's point in 2D; its segment to out when given.
    int FindEntryLinkIdxFromEntryPoint(CLine* out) const;
    // Turning round one end of edge k (GetPreviousLinkIdx: its start,
    // GetNextLinkIdx: its end): true when the walk comes back to this
    // triangle, so the corner lies inside the walkable area.
    bool IsSpinAroundLinkComplete(int k, EdgeStep step, CMeshNode* outNode, int* outLink, uint8_t travelFlags,
                                  uint8_t surfaceType) const;
    bool IsLinkEndByEdge(int k, EdgeStep step, uint8_t travelFlags, uint8_t surfaceType) const {
        return !IsSpinAroundLinkComplete(k, step, nullptr, nullptr, travelFlags, surfaceType);
    }

    // The edge through which the line leaves the triangle, or -1; blocked is
    // set when the line passes a border corner too closely.
    int GetValidExitLinkIdx(const CLine& line, int entry, CVector& exitPoint, bool& blocked, uint8_t travelFlags,
                            uint8_t surfaceType) const;
    // A line that starts on an edge of the triangle and heads out across
    // it leaves through that edge, though it crosses none: the edge, or -1.
    int GetStartEdgeExitLinkIdx(const CLine& line) const;
    // Whether a disc of ms_fSphereSize round the centre lies on the mesh.
    bool SphereRadiusOnMesh(const CVector& centre, int entry, uint8_t travelFlags, uint8_t surfaceType) const;

private:
    bool SphereRadiusOnMeshDepth(const CVector& centre, int entry, uint8_t travelFlags, uint8_t surfaceType,
                                 int depth) const;
};

// What a caller keeps between queries so that the next starts at the right
// triangle. It holds the owner entity, not the model: models are reloaded.
class CWalkableMeshCache {
public:
    CEntity* m_pEntity = nullptr;
    int32_t m_iTriIdx = -1;

    CWalkableMeshCache& operator=(const CMeshNode& node);
    void Reset() {
        m_pEntity = nullptr;
        m_iTriIdx = -1;
    }
};

}  // namespace NPathFinding

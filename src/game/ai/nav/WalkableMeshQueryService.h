#pragma once
// The registry of walkable collision models (they come and go with
// collision streaming), the links that join them (mesh links found in the
// collision data, global links declared in "Config/MeshLink.dat" that weld
// edges across models), their connectivity, doors locked to peds, and the
// point and line queries over them. All storage is fixed.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/nav/MeshNode.h"

class CColModel;
class CEntity;
class CMatrix;
class CColLine;

namespace NPathFinding {

// One triangle gathered near a point: its closest point (model space) and
// 2D distance.
struct TriData {
    int32_t m_iTriIdx = -1;
    CVector m_ClosestPoint;
    float m_fDistance = 0.0f;
};

// Two models joined across triangles (mesh ids and triangles).
struct MeshLink {
    int16_t m_meshA = 0, m_meshB = 0;
    int16_t m_triA = 0, m_triB = 0;
    uint8_t m_visited = 0;
};
// A connectivity answer kept for a pair of model indices.
struct LinkCache {
    uint16_t m_a = 0, m_b = 0;
    uint8_t m_result = 0;
};
// An edge of one model welded onto an edge of another.
struct GlobalLink {
    CColModel* m_pModelA = nullptr;
    CColModel* m_pModelB = nullptr;
    uint16_t m_triA = 0, m_triB = 0, m_edgeA = 0, m_edgeB = 0;
};

class CWalkableMeshQueryService {
public:
    static constexpr int kMaxMeshes = 25;
    static constexpr int kMaxMeshLinks = 80;
    static constexpr int kMaxLinkCache = 16;
    static constexpr int kMaxGlobalLinks = 12;
    static constexpr int kMaxGlobalLinkPoints = 24;
    static constexpr int kMaxTrisPerModel = 50;
    static constexpr const char* m_sGlobalLinkFile = "Config/MeshLink.dat";
    static constexpr float kGlobalLinkMatch = 0.1f;
    static constexpr float kLockedDoorMargin = 5.0f;
    static constexpr float m_sDepthForTest = 3.5f;
    static constexpr float m_sDepthForExpTest = 50.0f;
    static constexpr float FURTHEST_MESHDIST = 2.0f;
    static constexpr float kProbeLift = 0.5f;

    using MeshLink = NPathFinding::MeshLink;
    using LinkCache = NPathFinding::LinkCache;
    using GlobalLink = NPathFinding::GlobalLink;

    // Reads the global link points, once per game start, and welds the
    // meshes registered already.
    static void Initialize();
    // Back to nothing registered and no points (tests, restarts).
    static void Reset();

    static void AddMesh(CColModel* model);
    static void RemoveMesh(CColModel* model);
    static CColModel* GetLinkedColModel(int meshId);
    // Whether the walkable models of the two model indices are joined
    // through mesh links.
    static bool GetIsLinked(int modelIndexA, int modelIndexB);
    static void OnDoorPathableChanged(CEntity* door, bool pathable);

    static bool AddMeshLink(const MeshLink& link);
    static bool SetupGlobalLink(GlobalLink& link);
    static bool FindGlobalLink(const CVector& point, GlobalLink& link);
    // Whether the model's edge is one side of a global link made already.
    static bool HasGlobalLink(const CColModel* model, int tri, int edge);
    static bool IsGlobalLink(const CVector& point);
    static void ExploreLinks(CColModel* model);
    static void HandleLockedDoors(CEntity* owner, CColModel* model);
    static void CacheLinkResult(int a, int b, bool result);
    static bool GetIsLinkedRecursive(int fromMeshId, int toMeshId, int depth = 0);
    // Reads the points from the text of a global link file; the name is for
    // messages.
    static void ReadGlobalLinks(const char* text, size_t size, const char* fileName);

    // What the registry holds now.
    static int GetNumMeshes() { return s_numMeshes; }
    static CEntity* GetMesh(int i) { return i >= 0 && i < s_numMeshes ? s_meshes[i] : nullptr; }
    static bool IsRegistered(const CEntity* entity) { return MeshModel(entity) != nullptr; }
    // The walkable model a registered owner brought; null when not registered.
    static CColModel* MeshModel(const CEntity* entity);
    static int GetNumMeshLinks() { return s_numMeshLinks; }
    static const MeshLink& GetMeshLinkAt(int i) { return s_meshLinks[i]; }
    static int GetNumGlobalLinks() { return s_numGlobalLinks; }
    static int GetNumGlobalLinkPoints() { return s_numGlobalLinkPoints; }
    static int GetNumCachedLinks() { return s_numLinkCache; }
    static bool AddGlobalLinkPoint(const CVector& point);

    // ---- queries
    static bool GetMeshNodeFromPoint(const CVector& point, CMeshNode& node, float depth, CWalkableMeshCache* cache,
                                     bool* costly, float costlyDepth);
    static bool GetMeshNodeFromPoint(const CVector& point, CMeshNode& node, CWalkableMeshCache* cache = nullptr,
                                     bool* costly = nullptr) {
        return GetMeshNodeFromPoint(point, node, m_sDepthForTest, cache, costly, m_sDepthForExpTest);
    }
    static bool FindPointOnMesh(CVector& point, float depth, CWalkableMeshCache& cache);
    static bool ProcessVerticalLine(const CColLine& line, const CMatrix& transform, CColModel& model, float& fraction,
                                    int& triangle);
    static bool ExpensiveFindClosestMeshNode(const CVector& point, float maxDrop, CMeshNode& node,
                                             CWalkableMeshCache* cache, float radius);
    static bool FindTrisInRadius(const CVector& local, float radius, const CColModel& model, TriData* out,
                                 int& count);
    static float Get2DDistanceToTriangle(const CVector& local, const CColModel& model, int triangle, CVector& closest);
    static bool IsPointOnWalkableMesh(const CVector& point, float depth, bool requireUnblocked,
                                      CWalkableMeshCache* cache);
    static bool IsPointOnWalkableMesh(const CVector& point, bool requireUnblocked, CWalkableMeshCache* cache) {
        return IsPointOnWalkableMesh(point, m_sDepthForTest, requireUnblocked, cache);
    }
    // The form the navigation service answers the collision and path graphs
    // with.
    static bool IsPointOnWalkableMesh(const CVector& point, bool requireUnblocked) {
        return IsPointOnWalkableMesh(point, m_sDepthForTest, requireUnblocked, nullptr);
    }
    static bool IsPointOnWalkableMesh(float x, float y, float z, float depth, bool requireUnblocked,
                                      CWalkableMeshCache* cache) {
        return IsPointOnWalkableMesh(CVector(x, y, z), depth, requireUnblocked, cache);
    }
    static bool CanReachPoint(const CVector& from, const CVector& to, CWalkableMeshCache* cache);
    static bool CanReachPointWithRadius(const CVector& point, float radius, CWalkableMeshCache* cache);
    static bool IsClearPoint(const CVector& point, bool& obstacle);
    // Without the disc check the walk only has to stay on the mesh (a ped
    // repeating a jump asks no room around the landing).
    static bool IsClearLineFromPointToPoint(const CVector& from, const CVector& to, bool& obstacle,
                                            uint8_t surfaceType, uint8_t travelFlags, bool checkDisc = true);
    static bool ClearLineFromNodeToNode(const CMeshNode& from, const CMeshNode& to, uint8_t travelFlags,
                                        uint8_t surfaceType, bool checkDisc, CMeshNode* type5Entry);
    static bool ClearLineFromNodeToVector(const CMeshNode& from, const CVector& target, uint8_t travelFlags,
                                          CMeshNode* endNode, uint8_t surfaceType, bool checkDisc,
                                          CMeshNode* type5Entry);
    static void SetPathableInRadius(const CVector& point, float radius, float depth, bool pathable);

    // The model space of a registered mesh's owner.
    static CMatrix OwnerTransform(const CEntity& owner);

private:
    static bool WalkLine(const CMeshNode& from, const CMeshNode* to, CLine line, uint8_t travelFlags,
                         uint8_t surfaceType, CMeshNode* type5Entry, CMeshNode& last, bool& blocked);

    static inline MeshLink s_meshLinks[kMaxMeshLinks];
    static inline int s_numMeshLinks = 0;
    static inline LinkCache s_linkCache[kMaxLinkCache];
    static inline int s_numLinkCache = 0;
    static inline CEntity* s_meshes[kMaxMeshes] = {};
    // The model each owner registered with, kept beside it: the owner's
    // model description may name another.
    static inline CColModel* s_meshModels[kMaxMeshes] = {};
    static inline int s_numMeshes = 0;
    static inline GlobalLink s_globalLinks[kMaxGlobalLinks];
    static inline int s_numGlobalLinks = 0;
    static inline CVector s_globalLinkPoints[kMaxGlobalLinkPoints];
    static inline int s_numGlobalLinkPoints = 0;
    static inline CWalkableMeshCache s_sharedCache;
};

}  // namespace NPathFinding

#pragma once
// The search over walkable-mesh triangles: best-first with costs measured
// between edge midpoints, into a path of at most 50 nodes; a partial path
// to the nearest triangle when the goal cannot be reached; flee paths; the
// nearest triangle of a surface type; whether a target can be reached.
// One finder serves every caller, so searches never overlap; nothing is
// allocated during a search.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/nav/MeshNode.h"
#include "game/ai/nav/NavigablePath.h"

namespace NPathFinding {

class CMeshSearchNode : public CMeshNode {
public:
    float m_fCost = 0.0f;      // g: cost so far
    float m_fEstimate = 0.0f;  // h: estimate to the goal
    CMeshSearchNode* m_pParent = nullptr;
    int16_t m_iEntryLink = -1;
    uint8_t m_iDepth = 1;

    void Clear() { *this = CMeshSearchNode(); }
    CMeshSearchNode& operator=(const CMeshNode& node);
    CMeshSearchNode& operator=(const CMeshSearchNode&) = default;
    float Total() const { return m_fCost + m_fEstimate; }
};

class CNavigablePathFinder : public CNavigablePath {
public:
    static constexpr int kNodePoolSize = 1000;
    static constexpr int kMaxOpenNodes = 200;
    static constexpr int kMaxDepth = 50;
    static constexpr int kMaxSurfaceSteps = 300;
    static constexpr float kType5Penalty = 5.0f;

    static bool FindPath(CNavigablePath* path, const CVector& from, const CVector& to, uint8_t travelFlags,
                         CWalkableMeshCache* cache, int depthLimit, uint8_t surfaceType, bool checkDisc,
                         CMeshNode* type5Entry);
    static bool FindPath(CNavigablePath* path, const CMeshNode& from, const CMeshNode& to, uint8_t travelFlags,
                         int depthLimit, uint8_t surfaceType, bool checkDisc, CMeshNode* type5Entry);
    static bool FindPathAwayFrom(CNavigablePath* path, const CVector& from, const CVector& threat, float safeDistance,
                                 float fleeDistance, uint8_t travelFlags, CMeshNode* type5Entry);
    // True only when a complete path joins the two; a null path uses the
    // finder's own.
    static bool CanGetToTarget(const CVector& from, const CVector& to, int travelFlags, CNavigablePath* path,
                               float tolerance);
    static bool CanGetToTarget(const CMeshNode& from, const CMeshNode& to, int travelFlags, CNavigablePath* path,
                               float tolerance);
    // The nearest triangle of the surface type from the node, walking the
    // mesh; out's point is the triangle's point nearest the node's.
    static bool FindClosestNodeOnSurfaceType(CMeshNode& out, const CMeshNode& from, uint8_t surfaceType,
                                             uint8_t travelFlags);
    static CNavigablePath* GetDefaultPath() { return &Get(); }
    static void SetOverrideMaxDepth(int depth) { Get().m_iOverrideDepth = depth > kMaxDepth ? -1 : depth; }
    // Every triangle reached by a search is marked again at its end: what
    // is left in use between searches (0).
    static int GetNodePoolInUse() { return Get().m_iNodePoolIndex; }

private:
    static CNavigablePathFinder& Get();

    void InitPathFind(CNavigablePath* path, const CVector& from, const CVector& to, uint8_t travelFlags, int depthLimit,
                      uint8_t surfaceType, bool checkDisc, CMeshNode* type5Entry);
    bool InitFromPoints(CNavigablePath* path, const CVector& from, const CVector& to, uint8_t travelFlags,
                        CWalkableMeshCache* cache, int depthLimit, uint8_t surfaceType, bool checkDisc,
                        CMeshNode* type5Entry);
    bool Run(CNavigablePath* path, const CMeshNode& start, const CMeshNode& goal, bool startCostly, bool goalCostly,
             const CVector& goalPoint);
    bool FindMeshPath();
    bool GenerateSuccessors(CMeshSearchNode& node);
    bool InitToSucceed(CMeshSearchNode& neighbour, CMeshSearchNode& parent, const CVector& goalPoint) const;
    CMeshSearchNode* AddToOpenNodes(const CMeshSearchNode& node);
    int GetCheapestOpenNodeIdx() const;
    int GetClosestOpenNodeIdx(const CVector& point) const;
    CMeshSearchNode* TakeOpenNode(int i);
    void ResetNodePool();
    int TakeDepthLimit();
    bool SearchClosestOnSurfaceType(CMeshNode& out, const CMeshNode& from, uint8_t surfaceType);

    CMeshSearchNode* m_pNodePool = nullptr;
    int m_iNodePoolIndex = 0;
    CMeshSearchNode* m_OpenNodes[kMaxOpenNodes] = {};
    int m_iNumOpen = 0;
    CNavigablePath* m_pPath = nullptr;
    CMeshSearchNode m_Start;
    CMeshSearchNode m_Goal;
    CVector m_StartPoint;
    CVector m_GoalPoint;
    CMeshNode* m_pType5Entry = nullptr;
    int m_iOverrideDepth = -1;
    uint8_t m_iTravelFlags = 0;
    uint8_t m_iSurfaceType = 0;
    bool m_bCheckDisc = false;
};

}  // namespace NPathFinding

#pragma once

class CColModel;
class CEntity;
class CVector;

namespace NPathFinding {
class CWalkableMeshQueryService {
public:
    // interim(game/ai): the walkable mesh comes with ped navigation.
    static void OnDoorPathableChanged(CEntity* door, bool passable) { (void)door; (void)passable; }
    static void Initialize();
    // interim(game/ai): no walkable mesh is kept yet; meshes are only
    // accepted and forgotten, and no link id names a model.
    static void AddMesh(CColModel* model) { (void)model; }
    static void RemoveMesh(CColModel* model) { (void)model; }
    static CColModel* GetLinkedColModel(int linkId) { (void)linkId; return nullptr; }
    // interim(game/ai): without a mesh every point can be reached with any
    // radius and every straight walk is clear of the mesh's edges.
    static bool CanReachPointWithRadius(const CVector& point, float radius, void* cache) {
        (void)point, (void)radius, (void)cache;
        return true;
    }
    static bool IsClearLineFromPointToPoint(const CVector& from, const CVector& to, bool* obstacle,
                                            unsigned char surfaceType, unsigned char travelFlags) {
        (void)from, (void)to, (void)surfaceType, (void)travelFlags;
        if (obstacle != nullptr) *obstacle = false;
        return true;
    }
    // interim(game/ai): without a mesh every point counts as walkable.
    static bool IsPointOnWalkableMesh(const CVector& point, bool roads) {
        (void)point, (void)roads;
        return true;
    }
};
}  // namespace NPathFinding

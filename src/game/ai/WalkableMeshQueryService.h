#pragma once

class CColModel;
class CEntity;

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
};
}  // namespace NPathFinding

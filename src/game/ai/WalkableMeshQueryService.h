#pragma once

class CEntity;

namespace NPathFinding {
class CWalkableMeshQueryService {
public:
    // interim(game/ai): the walkable mesh comes with ped navigation.
    static void OnDoorPathableChanged(CEntity* door, bool passable) { (void)door; (void)passable; }
    static void Initialize();
};
}  // namespace NPathFinding

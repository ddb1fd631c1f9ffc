#pragma once
// Whether a ped may be put at a point: no object or vehicle there, and room
// left on a pavement link.
class CEntity;
class CPathNode;
class CVector;

class CPedPlacement {
public:
    // No object or vehicle (peds and buildings are not tested) stands
    // within the radius plus its own bound radius of the point in 2D; a radius of -1 means 0.75 and a max of -1 means 2 (the most
    // entities written to found, when given).
    static bool IsPositionClearForPed(const CVector& point, float radius, int max, CEntity** found);
    // Another ped may be made on the link a-b (the path graph's
    // CPathFind::LinkHasRoomForPed).
    static bool CheckPedPathDensity(CPathNode* a, CPathNode* b);
    // Room to create a ped at p: no object or vehicle but ignore within
    // 0.3 of it, and nothing struck by a sphere of 0.3 swept down from
    // p.z + 2.55 to p.z + 0.55 (the body above the feet, wherever p lies).
    static bool IsSpawnPosFreeOfCollisions(const CVector& p, CEntity* ignore);
};

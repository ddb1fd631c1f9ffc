#pragma once
// Whether a ped may be put at a point: nobody standing there, and room
// left on a pavement link.
class CEntity;
class CPathNode;
class CVector;

class CPedPlacement {
public:
    // No vehicle or ped stands within the radius plus its own bound radius
    // of the point in 2D; a radius of -1 means 0.75 and a max of -1 means 2
    // (the most entities written to out, when given).
    static bool IsPositionClearForPed(const CVector& point, float radius, int max, CEntity** out);
    // interim(game/peds): the peds along each pavement link are not counted
    // yet; every link has room.
    static bool CheckPedPathDensity(CPathNode* from, CPathNode* to);
};

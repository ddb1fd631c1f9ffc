#include "game/peds/PedPlacement.h"

#include "game/world/World.h"

bool CPedPlacement::IsPositionClearForPed(const CVector& point, float radius, int max, CEntity** out) {
    if (radius == -1.0f) radius = 0.75f;
    if (max == -1) max = 2;
    short count = 0;
    CWorld::FindObjectsKindaColliding(point, radius, true, &count, static_cast<short>(max), out,
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS);
    return count == 0;
}

bool CPedPlacement::CheckPedPathDensity(CPathNode*, CPathNode*) { return true; }

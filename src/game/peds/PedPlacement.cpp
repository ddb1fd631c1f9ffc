/*
 * Answers whether a point has room for a ped, by asking the world and the path graph; it keeps no
 * state and moves nothing.
 */
#include "game/peds/PedPlacement.h"

#include <algorithm>
#include <cmath>

#include "base/Pool.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"

bool CPedPlacement::IsPositionClearForPed(const CVector& point, float radius, int max, CEntity** found) {
    if (radius == -1.0f) radius = 0.75f;
    if (max == -1) max = 2;
    return CWorld::IsPointClearOfVehiclesAndObjects(point, radius, max, found);
}


bool CPedPlacement::CheckPedPathDensity(CPathNode* a, CPathNode* b) { return CPathFind::LinkHasRoomForPed(a, b); }

bool CPedPlacement::IsSpawnPosFreeOfCollisions(const CVector& p, CEntity* ignore) {
    constexpr float kSpawnProbeRadius = 0.3f;
    constexpr float kSweepTop = 2.55f, kSweepBottom = 0.55f;
    constexpr int kSweepAllVolumes = 15;
    // Two places are enough: at most one can hold ignore, so a second entity found must be another
    // one and refuses the spot.
    CEntity* found[2] = {};
    short count = 0;
    CWorld::FindObjectsKindaColliding(p, kSpawnProbeRadius, true, &count, 2, found,
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS);
    for (int i = 0; i < count; ++i)
        if (found[i] != ignore) return false;
    CColPoint hit;
    CEntity* struck = nullptr;
    const CVector top(p.x, p.y, p.z + kSweepTop), bottom(p.x, p.y, p.z + kSweepBottom);
    // The sphere's underside ends 0.25 above p.z (0.55 - 0.3), so low bumps at the feet do not
    // count. ignore is not passed on, so it excuses an entity from the first test only.
    return !CWorld::ProcessSweptSphere(top, bottom, kSpawnProbeRadius, hit, struck,
                                       CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS,
                                       kSweepAllVolumes, false);
}

#pragma once
// The town's script puts up the player's garage: a shed (a building) and a
// door (a prop) of their own that outlive the level, and the garage made
// round them. Tests that run the town's scripts take them down with the
// scripts, before the level's end checks its sectors and frees the
// triggers and the animations the door plays.
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Garages.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/World.h"

inline void TakeDownTownGarage() {
    CGarages::RemoveAllGarages();
    const int door = CModelInfo::GetModelIndex("BikeGar");
    for (int i = CPools::ms_pPropAnimPool != nullptr ? CPools::ms_pPropAnimPool->GetSize() - 1 : -1;
         i >= 0 && door >= 0; --i) {
        CPropAnim* prop = CPools::ms_pPropAnimPool->GetSlot(i);
        if (prop == nullptr || prop->m_nModelIndex != door) continue;
        CWorld::Remove(prop);
        CWorld::RemoveReferencesToDeletedObject(prop);
        delete prop;
    }
    const int shed = CModelInfo::GetModelIndex("town_garage");
    for (int i = CPools::ms_pBuildingPool != nullptr ? CPools::ms_pBuildingPool->GetSize() - 1 : -1;
         i >= 0 && shed >= 0; --i) {
        CBuilding* building = CPools::ms_pBuildingPool->GetSlot(i);
        if (building == nullptr || building->m_nModelIndex != shed) continue;
        CWorld::Remove(building);
        CWorld::RemoveReferencesToDeletedObject(building);
        delete building;
    }
}

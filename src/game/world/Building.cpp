/*
 * Sets the ambient light for buildings and checks a building pointer by looking it up in the pool
 * for its kind; a pool not yet made counts as invalid.
 */
#include "game/world/Building.h"

#include "engine/render/scenegraph/QvlLights.h"
#include "game/world/Treadable.h"

void CBuilding::SetupLighting() { CQvlLights::SetWorldAmbientColors(); }

bool IsBuildingPointerValid(CBuilding* building) {
    if (building == nullptr) return false;
    if (building->GetIsATreadable()) {
        return CPools::ms_pTreadablePool != nullptr &&
               CPools::ms_pTreadablePool->GetIndexFromPool(static_cast<CTreadable*>(building)) >= 0;
    }
    return CPools::ms_pBuildingPool != nullptr && CPools::ms_pBuildingPool->GetIndexFromPool(building) >= 0;
}

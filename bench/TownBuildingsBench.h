#pragma once
// The sample town's buildings with their collision, standing in an empty
// world: the setting of the benchmarks that ask sight questions. The town
// is stood as the tests stand it (tests/support/TownStage.h).
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/Pools.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "support/TownStage.h"

// The pools, an empty world, the town's model information and its collision
// slots loaded: what every town benchmark starts from.
inline void StartTownWorld() {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    std::vector<int> slots;
    const std::string failed = LoadSampleTownModels(slots);
    if (!failed.empty()) std::fprintf(stderr, "the sample town: %s\n", failed.c_str());
}

// A building of the model at a place and heading, in the world.
inline void StandBuilding(int model, const CVector& at, float heading) { StandSampleTownBuilding(model, at, heading); }

// The town's ground tiles as buildings: the streets wheels roll on.
inline void StandTownTiles() { StandSampleTownInstances(SampleTownStage::Tiles); }

inline void StartWorldWithTownBuildings() {
    StartTownWorld();
    StandSampleTownInstances(SampleTownStage::Buildings);
}

#pragma once
// The world a test suite stands entities in: the object pools, the shared
// matrix stock, the sector grid and the placement store (which start-up
// hooks to the world's start), started once per suite.
#include "game/core/Pools.h"
#include "game/placement/IplStore.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace test_world {

inline void StartPoolsAndWorld() {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
}

}  // namespace test_world

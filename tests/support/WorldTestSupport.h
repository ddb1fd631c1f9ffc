#pragma once
// The world a test suite stands entities in: the object pools, the shared
// matrix stock and the sector grid, started once per suite.
#include "game/core/Pools.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace test_world {

inline void StartPoolsAndWorld() {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
}

}  // namespace test_world

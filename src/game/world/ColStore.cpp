#include "game/world/ColStore.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CColStore::GenerateAllBoundingBoxes() { MARROWFEN_TRACE("CColStore::GenerateAllBoundingBoxes"); }
void CColStore::RemoveAllCollision() {}
void CColStore::LoadCollision(float x, float y) {}

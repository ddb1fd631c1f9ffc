#include "game/world/Entity.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CPlaceable::InitMatrixArray() { MARROWFEN_TRACE("CPlaceable::InitMatrixArray"); }
void CEntity::UpdateShoreFoam() {}

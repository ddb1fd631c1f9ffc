#include "game/world/SurfaceTable.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CSurfaceTable::Initialise(const char* file) {
    MARROWFEN_TRACE("CSurfaceTable::Initialise", file);
}

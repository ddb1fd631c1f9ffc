#include "game/world/ObjectData.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CObjectData::Initialise(const char* file) {
    MARROWFEN_TRACE("CObjectData::Initialise", file);
}

#include "game/peds/AreaPopulationInfo.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CAreaPopulationInfo::Init() {
    MARROWFEN_TRACE("CAreaPopulationInfo::Init");
}

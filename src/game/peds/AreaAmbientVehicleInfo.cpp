#include "game/peds/AreaAmbientVehicleInfo.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CAreaAmbientVehicleInfo::Init() {
    MARROWFEN_TRACE("CAreaAmbientVehicleInfo::Init");
}

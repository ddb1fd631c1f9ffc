#include "game/peds/AreaAmbientVehicleInfo.h"

#include "base/Trace.h"

void CAreaAmbientVehicleInfo::Init() {
    MARROWFEN_TRACE("CAreaAmbientVehicleInfo::Init");
}

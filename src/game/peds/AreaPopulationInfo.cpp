#include "game/peds/AreaPopulationInfo.h"

#include "base/Trace.h"

void CAreaPopulationInfo::Init() {
    MARROWFEN_TRACE("CAreaPopulationInfo::Init");
}

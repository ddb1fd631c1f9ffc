#include "game/peds/AreaPopulationInfo.h"

#include "base/CallLog.h"

void CAreaPopulationInfo::Init() {
    calllog::Call("CAreaPopulationInfo::Init");
}

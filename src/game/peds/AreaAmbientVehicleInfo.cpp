#include "game/peds/AreaAmbientVehicleInfo.h"

#include "base/CallLog.h"

void CAreaAmbientVehicleInfo::Init() {
    calllog::Call("CAreaAmbientVehicleInfo::Init");
}

/*
 * Init makes one call-log entry under its name and sets nothing.
 */
#include "peds/AreaAmbientVehicleInfo.h"

#include "core/CallLog.h"

void CAreaAmbientVehicleInfo::Init() {
    calllog::Call("CAreaAmbientVehicleInfo::Init");
}

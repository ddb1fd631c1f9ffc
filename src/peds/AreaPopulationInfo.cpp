/*
 * Init logs its name and returns without filling in any data.
 */
#include "peds/AreaPopulationInfo.h"

#include "core/CallLog.h"

void CAreaPopulationInfo::Init() {
    calllog::Call("CAreaPopulationInfo::Init");
}

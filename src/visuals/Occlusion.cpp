/*
 * Logs the occlusion set-up call and builds no occluder data.
 */
#include "visuals/Occlusion.h"

#include "core/CallLog.h"

void COcclusion::Init() {
    calllog::Call("COcclusion::Init");
}

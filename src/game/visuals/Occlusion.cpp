#include "game/visuals/Occlusion.h"

#include "base/CallLog.h"

void COcclusion::Init() {
    calllog::Call("COcclusion::Init");
}

#include "game/visuals/Occlusion.h"

#include "base/Trace.h"

void COcclusion::Init() {
    MARROWFEN_TRACE("COcclusion::Init");
}

#include "game/visuals/Occlusion.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void COcclusion::Init() {
    MARROWFEN_TRACE("COcclusion::Init");
}

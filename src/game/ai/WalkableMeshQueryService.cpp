#include "game/ai/WalkableMeshQueryService.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void NPathFinding::CWalkableMeshQueryService::Initialize() {
    MARROWFEN_TRACE("NPathFinding::CWalkableMeshQueryService::Initialize");
}

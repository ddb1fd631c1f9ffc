/*
 * Start-up makes one trace call and sets up no state.
 */
#include "game/ai/WalkableMeshQueryService.h"

#include "base/Trace.h"

void NPathFinding::CWalkableMeshQueryService::Initialize() {
    MARROWFEN_TRACE("NPathFinding::CWalkableMeshQueryService::Initialize");
}

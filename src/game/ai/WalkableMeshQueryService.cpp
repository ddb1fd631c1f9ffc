#include "game/ai/WalkableMeshQueryService.h"

#include "base/CallLog.h"

void NPathFinding::CWalkableMeshQueryService::Initialize() {
    calllog::Call("NPathFinding::CWalkableMeshQueryService::Initialize");
}

/*
 * Logs the mesh query set-up under its namespace-qualified name only.
 */
#include "ai/WalkableMeshQueryService.h"

#include "core/CallLog.h"

void NPathFinding::CWalkableMeshQueryService::Initialize() {
    calllog::Call("NPathFinding::CWalkableMeshQueryService::Initialize");
}

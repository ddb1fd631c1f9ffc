#include "game/vehicles/PathFind.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CPathFind::Init() {
    MARROWFEN_TRACE("CPathFind::Init");
}

void CPathFind::LoadPathsFromTool(const char* file) {
    MARROWFEN_TRACE("CPathFind::LoadPathsFromTool", file);
}

void CPathFind::ReInit() {}

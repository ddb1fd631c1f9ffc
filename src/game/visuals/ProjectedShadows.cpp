#include "game/visuals/ProjectedShadows.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CProjectedShadows::init() {
    MARROWFEN_TRACE("CProjectedShadows::init");
}

void CProjectedShadows::render() {}

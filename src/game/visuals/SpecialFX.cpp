#include "game/visuals/SpecialFX.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CSpecialFX::Init() {
    MARROWFEN_TRACE("CSpecialFX::Init");
}

void CSpecialFX::Shutdown() {}

void CSpecialFX::Render(bool inMirror) {}

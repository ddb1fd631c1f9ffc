#include "game/visuals/SpecialFX.h"

#include "base/Trace.h"

void CSpecialFX::Init() {
    MARROWFEN_TRACE("CSpecialFX::Init");
}

void CSpecialFX::Shutdown() {}

void CSpecialFX::Render(bool inMirror) {}

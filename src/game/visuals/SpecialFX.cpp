/*
 * Forwards start, shutdown and drawing to the bright lights and then the 3D markers, and holds no
 * state of its own.
 */
#include "game/visuals/SpecialFX.h"

#include "base/Trace.h"
#include "game/visuals/3dMarkers.h"
#include "game/visuals/BrightLights.h"

void CSpecialFX::Init() {
    MARROWFEN_TRACE("CSpecialFX::Init");
    CBrightLights::Init();
    C3dMarkers::Init();
}

void CSpecialFX::Shutdown() {
    CBrightLights::Shutdown();
    C3dMarkers::Shutdown();
}

void CSpecialFX::Render(bool inMirror) {
    CBrightLights::Render();
    if (!inMirror) C3dMarkers::Render();
}

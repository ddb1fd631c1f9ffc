#include "game/visuals/3dMarkers.h"

#include "base/Trace.h"

void C3dMarkers::AddMarkerHack(CVector& position, int model, void*) {
    MARROWFEN_TRACE("C3dMarkers::AddMarkerHack", model, position.x, position.y, position.z);
}

#include "game/visuals/3dMarkers.h"

#include "base/Trace.h"

void C3dMarkers::AddMarkerHack(CVector& position, int model, void*) {
    MARROWFEN_TRACE("C3dMarkers::AddMarkerHack", model, position.x, position.y, position.z);
}

void C3dMarkers::PlaceMarker(signed char type, signed char, bool, CVector& position, float size, const CVector&, int,
                             unsigned char, unsigned char, unsigned char, void*, bool, int blipType) {
    MARROWFEN_TRACE("C3dMarkers::PlaceMarker", int(type), position.x, position.y, position.z, size, blipType);
}

void C3dMarkers::ReleaseMarkerFromEntity(void*) { MARROWFEN_TRACE("C3dMarkers::ReleaseMarkerFromEntity"); }

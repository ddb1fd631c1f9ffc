#pragma once
// interim(game/visuals): the 3D markers; nothing is drawn yet, a marker
// only names itself.
#include "base/Vector.h"

class C3dMarkers {
public:
    // Shows a marker of the model at the position for this frame.
    static void AddMarkerHack(CVector& position, int model, void* owner);
    // Places a marker of a kind, size and colour at the position for this
    // frame (blipType: the radar's kind of blip it marks).
    static void PlaceMarker(signed char type, signed char subType, bool flag, CVector& position, float size,
                            const CVector& rotation, int mission, unsigned char red, unsigned char green,
                            unsigned char blue, void* owner, bool flag2, int blipType);
    // Frees the marker an entity owns (its blip went).
    static void ReleaseMarkerFromEntity(void* owner);
};

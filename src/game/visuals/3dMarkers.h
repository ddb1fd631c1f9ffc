#pragma once
// interim(game/visuals): the 3D markers; nothing is drawn yet, a marker
// only names itself.
#include "base/Vector.h"

class C3dMarkers {
public:
    // Shows a marker of the model at the position for this frame.
    static void AddMarkerHack(CVector& position, int model, void* owner);
};

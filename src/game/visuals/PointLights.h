#pragma once
// interim(game/visuals): point lights.

#include "base/Vector.h"

class CPointLights {
public:
    // interim(game/visuals): no point lights are kept yet; setting up the
    // lights that reach a position is only counted, and the last position
    // kept.
    static void GenerateLightsAffectingObject(const CVector* position);
    static void RenderFogEffect();
    static inline int NumLights = 0;
    static inline int ms_nInterimLightings = 0;
    static inline CVector ms_vecInterimLastLit;
    // interim(game/visuals): an entity's own lights are only counted, and
    // the last entity's model kept.
    static inline int ms_nInterimEntityLightings = 0;
    static inline int ms_nInterimLastLitModel = -1;
};

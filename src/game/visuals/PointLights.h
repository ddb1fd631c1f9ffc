#pragma once
// interim(game/visuals): point lights.

#include <cstdint>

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
    // interim(game/visuals): a light added for the frame only names itself
    // with its kind and range.
    static void AddLight(int kind, const CVector& position, const CVector& direction, float range, float red,
                         float green, float blue, uint8_t fogType, bool castsShadows);
};

#pragma once
// interim(game/visuals): point lights.

class CVector;

class CPointLights {
public:
    // interim(game/visuals): no point lights are kept yet; setting up the
    // lights that reach a position only names itself with the position.
    static void GenerateLightsAffectingObject(const CVector* position);
    static void RenderFogEffect();
    static inline int NumLights = 0;
};

#pragma once
// interim(game/visuals): point lights.

class CPointLights {
public:
    static void RenderFogEffect();
    static inline int NumLights = 0;
};

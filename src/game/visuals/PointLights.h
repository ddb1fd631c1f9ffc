#pragma once
// interim: point lights.

class CPointLights {
public:
    static void RenderFogEffect();
    static inline int NumLights = 0;
};

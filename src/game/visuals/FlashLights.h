#pragma once
// interim(game/visuals): flashlights. The beams held lights add are kept
// for the frame (the last kMaxLights of them) and not drawn yet.
#include "base/Vector.h"

struct flLight {
    CVector position;
    CVector direction;
    float intensity = 1.0f;
    // Red, green, blue and alpha in 0 to 1, for each of the three colours.
    float colours[3][4] = {};
    float values[2] = {};
    float range = 0.0f;
};

class FlashLights {
public:
    static constexpr int kMaxLights = 8;
    static void Init();
    static void Render();
    void AddLight(const flLight& light);
    // Drops the frame's lights.
    void Clear() { m_nLights = 0; }
    int GetNumLights() const { return m_nLights; }
    const flLight& GetLight(int i) const { return m_aLights[i]; }

private:
    flLight m_aLights[kMaxLights];
    int m_nLights = 0;
};

inline FlashLights g_FlashLights;

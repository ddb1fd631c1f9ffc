#pragma once
// Small glowing solids of this frame: traffic lights, vehicle head and tail
// lights and sirens. Entities register them before every pass; the list is
// emptied once drawn.
#include <cstdint>

#include "base/Vector.h"

struct CBrightLight {
    CVector m_pos;
    CVector m_up, m_side, m_front;
    float m_camDist = 0.0f;  // scaled distance from the camera
    uint8_t m_type = 0;
    uint8_t m_red = 0, m_green = 0, m_blue = 0;
};

class CBrightLights {
public:
    static constexpr int kMaxLights = 32;
    static constexpr float kMaxDistance = 60.0f;

    static void Init() { NumBrightLights = 0; }
    static void Shutdown() { NumBrightLights = 0; }
    // Nothing when 32 are listed or the light lies past 60 units.
    static void RegisterOne(const CVector& position, const CVector& up, const CVector& side, const CVector& front,
                            uint8_t type, uint8_t red, uint8_t green, uint8_t blue);
    static void Render();
    // The light's alpha at a scaled camera distance.
    static int Alpha(int type, float distance);

    static inline CBrightLight aBrightLights[kMaxLights];
    static inline int NumBrightLights = 0;
};

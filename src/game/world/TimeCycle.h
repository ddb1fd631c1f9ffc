#pragma once
#include <cstdint>
// interim(game/world): the time cycle.

class CTimeCycle {
public:
    static void Initialise();
    static void Update();
    static inline float m_fCurrentFarClip = 2000.0f;
    static inline float m_fCurrentFogStart = 100.0f;
    // interim(game/world): the blended record's shadow strength (0 to 255);
    // nothing blends it yet, so it stays where it is set.
    static inline uint8_t m_nCurrentShadowStrength = 0;
};

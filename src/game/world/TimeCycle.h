#pragma once
// interim(game/world): the time cycle.

class CTimeCycle {
public:
    static void Initialise();
    static void Update();
    static inline float m_fCurrentFarClip = 2000.0f;
    static inline float m_fCurrentFogStart = 100.0f;
};

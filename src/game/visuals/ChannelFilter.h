#pragma once
// interim(game/visuals): screen filters.
#include <cstdint>

#include "engine/render/device/ColourRamp.h"

class CChannelFilter {
public:
    static void Init();
    static void Reset();
    static void Render();
    static inline bool m_bOutofFocusEnable = false;
    static inline int m_iOutofFocusStrength = 0;
    static inline bool m_bDizzynessEnable = false;
    static inline float m_rDizzynessStrength = 0.0f;
    static inline uint8_t m_aDizzynessColour[4] = {};  // red, green, blue, alpha
    // The player's tiredness over the whole screen, strength 0 to 1; the
    // player record sets both every frame.
    static inline bool m_bTiredEffectEnable = false;
    static inline float m_rTiredEffectStrength = 0.0f;
    // The world in black and white, tinted by the colour, every frame while
    // on (the photo camera's viewfinder without colour film).
    static inline bool m_bMonochromeEnable = false;
    static inline RGBA m_rMonochromeColor = {255, 255, 255, 255};
    // Mud over the screen, strength from 120 down.
    static inline bool m_bMudEffectEnable = false;
    static inline int m_iMudEffectStrength = 0;
    // The gym's fire glow, strength 0 to 1.
    static inline bool m_bGymnFireEffectOn = false;
    static inline float m_rGymnFireEffectStrength = 0.0f;
};

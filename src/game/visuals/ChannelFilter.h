#pragma once
// Once a frame after the scene and effects, decides which full-screen
// filters the colour ramp applies: glow by area and time of day, colour
// modulation or addition from the time cycle, monochrome, depth of field
// outdoors, lens blur and the player-state effects (dizziness, mud in the
// eyes, tiredness, the gym's fire glow).
#include <cstddef>
#include <cstdint>

#include "engine/render/device/ColourRamp.h"

class CTexture;

// One area's screen glow.
struct GlowSettings {
    uint8_t enable = 0;
    int32_t threshold = 0, strength = 0, scale = 0, offset = 0;
};

class CChannelFilter {
public:
    static constexpr int kAreas = 64;

    // The masks, an empty heat-haze table and "Config/effects.dat".
    static void Init();
    static void Reset();
    static void Render();
    // Reads the per-area glow settings from a whole file's text.
    static void LoadSettings(const char* text, size_t size, const char* file);
    // Whether the photo camera's viewfinder is up (no tiredness blur then);
    // the photography HUD sets it.
    static inline bool ms_bPhotoViewOpen = false;

    static inline bool m_bGlowEnable = true;
    static inline int m_iGlowThreshold = 100, m_iGlowStrength = 100, m_iGlowScale = 2, m_iGlowOffset = 1;
    static inline bool m_bDepthofFieldEnable = true;
    static inline uint8_t m_iDepthofFieldStrength = 100, m_iDepthofFieldDist = 200;
    static inline bool m_bOutofFocusEnable = false;
    static inline int m_iOutofFocusStrength = 0;
    static inline bool m_bDizzynessEnable = false;
    static inline float m_rDizzynessStrength = 0.0f;
    static inline uint8_t m_aDizzynessColour[4] = {190, 255, 210, 255};  // red, green, blue, alpha
    static inline int m_iModulateOrAdd = 0;  // 1 modulate, 2 add
    static inline RGBA m_ModulateColor = {255, 255, 255, 255};
    // The world in black and white, tinted by the colour, every frame while
    // on (the photo camera's viewfinder without colour film).
    static inline bool m_bMonochromeEnable = false;
    static inline RGBA m_rMonochromeColor = {255, 255, 255, 255};
    static inline bool m_bGymnFireEffectOn = false;
    static inline float m_rGymnFireEffectStrength = 1.0f;
    // Mud over the screen; the strength drops by 2 a frame and the mud
    // ends at 0 or below.
    static inline bool m_bMudEffectEnable = false;
    static inline int m_iMudEffectStrength = 0;
    // The player's tiredness, strength 0 to 1; the player record sets both.
    static inline bool m_bTiredEffectEnable = false;
    static inline float m_rTiredEffectStrength = 0.0f;
    static inline CTexture* m_pScreenFilterMaskTex[2] = {};
    static inline GlowSettings m_sEffectsSettings[kAreas];

    // The gym fire's green and step, and the tiredness vortex and its way.
    static inline int ms_nFireGreen = 160, ms_nFireStep = 1;
    static inline float ms_fTiredVortex = 0.0f, ms_fTiredDirection = -0.01f;
};

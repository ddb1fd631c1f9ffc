#pragma once
// The time cycle: the time of day, the weather, the season and the current
// area turned into the lighting of the frame. A built-in table holds one
// record per hour and weather column (and fixed records for interiors);
// once a frame the records round the present moment are blended into
// m_currentCycle, which the lights, the sky, the fog and the render pass
// read.
#include <cstdint>

#include "base/Vector.h"

// Three colour bytes, red, green, blue.
struct simpleColor {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const simpleColor& other) const = default;
};

// Three colour floats, 0 to 1 once a frame is blended.
struct simpleColorFloat {
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    bool operator==(const simpleColorFloat& other) const = default;
};

// One record of the table.
struct cycleStore {
    simpleColor ambientObjects;
    simpleColor ambientWorld;
    simpleColor ambientProps;
    simpleColor directional;
    simpleColor backDirectional;
    float backDirectionalMult;
    float nightFactor;  // 1.0 by day, smaller at night
    float fogFactor;
    float highFogFactor;
    float glitterHighlight;
    float glitterGlow;
    float glitterGlobal;
    simpleColor skyTop;
    simpleColor skyBottom;
    simpleColor sunCore;
    simpleColor sunCorona;
    int8_t sunSize;           // tenths
    int8_t coronaBrightness;  // tenths
    int8_t lightOnEntity;     // tenths
    uint8_t shadowStrength;
    float colourScale[2];
    int16_t farClip;
    int16_t fogStart;  // negative values occur
    uint8_t colourFilter[2];
    float cloudValue;
    simpleColor cloudColour[2];
    uint8_t colourFilterMode;  // 1 modulate, 2 add
    uint8_t extraBytes[4];
    float pedAmbientFactor[2];
    float extraFloats[4];
};

// The blended record of the frame.
struct cycleInterpolate {
    simpleColorFloat ambientObjects;
    simpleColorFloat ambientWorld;
    simpleColorFloat ambientProps;
    simpleColorFloat directional;
    simpleColorFloat backDirectional;
    float backDirectionalMult = 0.0f;
    float nightFactor = 1.0f;
    float fogFactor = 0.0f;
    float highFogFactor = 0.0f;
    float glitterHighlight = 0.0f;
    float glitterGlow = 0.0f;
    float glitterGlobal = 0.0f;
    simpleColor skyTop;
    simpleColor skyBottom;
    simpleColor fogColour;
    simpleColor sunCore;
    simpleColor sunCorona;
    float sunSize = 0.0f;
    float coronaBrightness = 0.0f;
    float lightOnEntity = 0.0f;
    uint8_t shadowStrength = 0;
    float colourScale[2] = {};
    int16_t farClip = 2000;
    int16_t fogStart = 100;
    uint8_t colourFilter[2] = {};
    float cloudValue = 0.0f;
    simpleColor cloudColour[2];
    uint8_t colourFilterMode = 0;
    uint8_t extraBytes[4] = {};
    float pedAmbientFactor[2] = {1.0f, 1.0f};
    float extraFloats[4] = {};
};

class CTimeCycle {
public:
    static constexpr int kHours = 24;
    static constexpr int kColumns = 21;
    static constexpr int kWeatherTypes = 6;
    static constexpr int kMaxFogReduction = 64;

    static void Initialise();
    static void Update();

    // The weather type plus the season's column offset: 6 in season 2, 12
    // in season 3, none otherwise.
    static int CalculateActualWeatherIndex(int weather);
    // Weights (1-t)(1-w), (1-t)w, t(1-w), tw for a (hour, old), b (hour,
    // new), c (next hour, old), d (next hour, new). Indoors only the sky,
    // sun and cloud values are blended; the rest keeps its value.
    static void InterpolateCycles(cycleInterpolate& out, const cycleStore& a, const cycleStore& b,
                                  const cycleStore& c, const cycleStore& d, float t, float w, bool interior);
    // One record taken as it stands; its sky, sun and clouds only when its
    // sky top is not black.
    static void ApplyCycle(cycleInterpolate& out, const cycleStore& record);
    // The interior record of an area: column 20 from area 50, 19 from 26 to
    // 49, 18 below; row (area - 2) mod 24.
    static const cycleStore& InteriorRecord(int area, int* column = nullptr, int* row = nullptr);
    // Per channel (top + 2 × bottom) / 3, in whole numbers.
    static simpleColor FogColour(const simpleColor& top, const simpleColor& bottom);

    static const cycleStore m_cyclesTable[kHours][kColumns];
    static inline cycleInterpolate m_currentCycle;
    static inline CVector m_VectorToSun{0.0f, 0.0f, 1.0f};
    static inline float m_NightFactor = 1.0f;
    static inline int32_t m_FogReduction = 0;
    static inline int32_t m_PreviousArea = -1;
    // The hours of day and night by season, for the renderer and entities.
    static inline float gCPVDay[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    static inline float gCPVNight[4] = {20.0f, 20.0f, 19.0f, 21.0f};

    // What the last frame showed, for easing.
    static inline simpleColorFloat m_previous_AmbientColor_Objects;
    static inline simpleColorFloat m_previous_AmbientColor_World;
    static inline simpleColorFloat m_previous_AmbientColor_Props;
    static inline simpleColorFloat m_previous_DirectionalColor;
    static inline simpleColorFloat m_previous_BackDirectionalColor;
    static inline float m_previous_BackDirectionalMult = 0.0f;
    static inline float m_previous_NightFactor = 0.0f;
    static inline float m_previous_FogFactor = 0.0f;
    static inline float m_previous_HighFogFactor = 0.0f;
    static inline float m_previous_GlitterHighlight = 0.0f;
    static inline float m_previous_GlitterGlow = 0.0f;
    static inline float m_previous_GlitterGlobal = 0.0f;
    static inline simpleColor m_previous_SkyTopColor;
    static inline simpleColor m_previous_SkyBottomColor;
    static inline simpleColor m_previous_FogColor;
    static inline int32_t m_previous_FogReduction = 0;

    // The fog end of the render pass: the far clip times a factor taken
    // between the fog factor (at the ground) and the high fog factor (at
    // 35 units of camera height and above).
    static float FogEnd(float cameraHeight);
};

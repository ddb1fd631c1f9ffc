#pragma once
// The frame's dynamic lights: up to 32 point, spot and fog lights added
// while the frame is processed (street lamps, vehicle lights, effect
// lights). Models lit dynamically take a directional light from each one
// that reaches them; lights with a fog type leave glowing fog sprites on the
// ground or along their beam.
#include <cstdint>

#include "base/Vector.h"

struct CRegisteredPointLight {
    CVector position{0.0f, 0.0f, 0.0f};
    CVector direction{0.0f, 0.0f, 0.0f};  // spot lights only
    float radius = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    uint8_t type = 0;     // 0 point, 1 spot, 2 fog only, 3 fog-only point
    uint8_t fogType = 0;  // 0 none, 1 scaled by the weather's fog, 2 always
    bool castsShadows = false;  // carried for the owner
};

class CPointLights {
public:
    static constexpr int kMaxLights = 32;
    static constexpr int kCacheSize = 32;
    enum : uint8_t { kPoint = 0, kSpot = 1, kFogOnly = 2, kFogPoint = 3 };

    // The 33rd light of a frame is dropped.
    static void AddLight(int type, const CVector& position, const CVector& direction, float radius, float red,
                         float green, float blue, uint8_t fogType, bool castsShadows);
    // Adds a custom directional light for each light reaching the position.
    static void GenerateLightsAffectingObject(const CVector* position);
    // How strongly a light reaches a position (0 to 1), and the unit vector
    // from the light to it.
    static float StrengthAt(const CRegisteredPointLight& light, const CVector& position, CVector* towards);
    // The ground under a point, from a ring of 32 cached answers.
    static bool ProcessVerticalLineUsingCache(const CVector& position, float* groundZ);
    static void RenderFogEffect();

    static inline CRegisteredPointLight aLights[kMaxLights];
    static inline int NumLights = 0;
    static inline CVector aCachedMapReads[kCacheSize];
    static inline float aCachedMapReadResults[kCacheSize] = {};
    static inline int NextCachedValue = 0;
};

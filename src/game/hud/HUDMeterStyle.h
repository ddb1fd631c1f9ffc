#pragma once
// What the meters share: the flash and pulse envelope, the three-step
// colour of a health ratio, and the per-channel blend of two colours.
#include <cstdint>

#include "base/ColourTypes.h"

namespace hudmeter {

// The envelope of every flash and pulse: (u / a)² while the elapsed
// fraction u is below a, then 1 − ((u − a) / (1 − a))²: a quick rise and a
// slow fall.
inline float Envelope(float u, float a) {
    if (u < a) {
        const float r = u / a;
        return r * r;
    }
    const float r = (u - a) / (1.0f - a);
    return 1.0f - r * r;
}

// The full colour above two thirds, yellow (with the full colour's alpha)
// above one third, else the empty colour.
inline CRGBA StepColourRatio(float ratio, const CRGBA& full, const CRGBA& empty) {
    if (ratio > 2.0f / 3.0f) return full;
    if (ratio > 1.0f / 3.0f) return CRGBA{210, 210, 10, full.alpha};
    return empty;
}

// from + f × (to − from) per channel, in floating point, truncated.
inline CRGBA Blend(const CRGBA& from, const CRGBA& to, float f) {
    auto channel = [f](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(static_cast<int>(float(a) + f * (float(b) - float(a))));
    };
    return CRGBA{channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
                 channel(from.alpha, to.alpha)};
}

}  // namespace hudmeter

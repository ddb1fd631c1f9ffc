#pragma once
// What the meters share: the flash and pulse envelope, the three-step
// colour of a health ratio, and the per-channel blend of two colours.
#include <cstdint>

#include "base/ByteReader.h"
#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/HUDComponent.h"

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

// The layout record of an arc gauge (the health and trouble meters): two
// colours, the centre, two radii, the start and end angles in degrees and
// the segments, then (after `gap` bytes) the alignment names.
struct ArcGaugeRecord {
    CRGBA first, second;
    float radius1 = 0.0f, radius2 = 0.0f;
    CVector2D centre;
    float start = 0.0f, end = 0.0f;  // radians
    int32_t segments = 0;

    // False, with the component left alone, for a record cut short. The
    // component takes the alignment; the centre is placed by it, its y then
    // scaled by the vertical pixel aspect.
    bool Read(ByteReader& r, size_t gap, HUDComponent& component) {
        constexpr float kDegrees = 3.1415927f / 180.0f;
        first = CRGBA(r.U32());
        second = CRGBA(r.U32());
        const int16_t x = r.S16(), y = r.S16(), a = r.S16(), b = r.S16();
        const int16_t from = r.S16(), to = r.S16(), n = r.S16();
        for (size_t i = 0; i < gap; ++i) r.U8();
        char horizontal[9] = {}, vertical[9] = {};
        r.Bytes(horizontal, 8);
        r.Bytes(vertical, 8);
        if (!r.Ok()) return false;
        component.ReadAlignment(horizontal, vertical);
        centre = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y),
                                                        HorizontalEnum::Enum(component.m_HorizontalAlignment),
                                                        VerticalEnum::Enum(component.m_VerticalAlignment));
        centre.y *= CSprite2d::s_gPAR_y;
        radius1 = float(a);
        radius2 = float(b);
        start = float(from) * kDegrees;
        end = float(to) * kDegrees;
        segments = n;
        return true;
    }
};

}  // namespace hudmeter

/*
 * Works out the frame's sky, light and fog values from a table of records by hour and weather.
 * Update blends four records into the current cycle, lets an interior's own record override the
 * result, scales the table units, and eases the values from those of the last frame. The previous
 * values, previous area and fog reduction carry over between calls, so Update is meant to run once
 * per frame. The fog reduction computed at its end takes effect in the next call, and FogEnd reads
 * whatever cycle Update left.
 */
#include "game/visuals/TimeCycle.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"

namespace {

constexpr float kEaseStep = 0.01f;

// Rounds halves up, so 127.5 becomes 128. The input has to lie within 0 to 255, which a blend of
// bytes does while its weights are between 0 and 1 and add up to 1.
uint8_t RoundedByte(float v) { return uint8_t(int(std::floor(v + 0.5f))); }
float Rounded(float v) { return std::floor(v + 0.5f); }

// The weighted sum of one field of the four records.
struct Blend {
    // Each record is paired with the weight of the same index. The records are held by pointer and
    // must outlive the blend.
    const cycleStore* r[4];
    float k[4];

    template <typename F>
    float Sum(F field) const {
        // Fields are turned into floats before weighting, so integer fields lose nothing until the
        // finished sum is rounded or cut.
        return k[0] * float(field(*r[0])) + k[1] * float(field(*r[1])) + k[2] * float(field(*r[2])) +
               k[3] * float(field(*r[3]));
    }
    template <typename F>
    simpleColor RoundedColour(F colour) const {
        return {RoundedByte(Sum([&](const cycleStore& s) { return colour(s).red; })),
                RoundedByte(Sum([&](const cycleStore& s) { return colour(s).green; })),
                RoundedByte(Sum([&](const cycleStore& s) { return colour(s).blue; }))};
    }
    template <typename F>
    simpleColorFloat RoundedColourFloat(F colour) const {
        return {Rounded(Sum([&](const cycleStore& s) { return colour(s).red; })),
                Rounded(Sum([&](const cycleStore& s) { return colour(s).green; })),
                Rounded(Sum([&](const cycleStore& s) { return colour(s).blue; }))};
    }
};

simpleColorFloat AsFloats(const simpleColor& c) { return {float(c.red), float(c.green), float(c.blue)}; }

void Scale(simpleColorFloat& c, float s) {
    c.red *= s;
    c.green *= s;
    c.blue *= s;
}

// The value goes in as the target and comes out eased, while the previous one carries the state to
// the next frame.
void EaseFloat(float& value, float& previous) { CGeneral::SmoothValueInFromOld(&value, &previous, value, kEaseStep); }

void EaseColour(simpleColorFloat& value, simpleColorFloat& previous) {
    EaseFloat(value.red, previous.red);
    EaseFloat(value.green, previous.green);
    EaseFloat(value.blue, previous.blue);
}

void EaseByte(uint8_t& value, uint8_t& previous) {
    // The smoothing works on shorts here, so both bytes are copied out and back; without the
    // second copy the carried state would be lost.
    short out = 0, old = previous;
    CGeneral::SmoothValueInFromOld(&out, &old, short(value));
    value = uint8_t(out);
    previous = uint8_t(old);
}

void EaseColour(simpleColor& value, simpleColor& previous) {
    EaseByte(value.red, previous.red);
    EaseByte(value.green, previous.green);
    EaseByte(value.blue, previous.blue);
}

// Weather types outside the table's six columns count as the first: a
// script or a save record could set any number.
int ClampWeather(int weather) { return weather >= 0 && weather < CTimeCycle::kWeatherTypes ? weather : 0; }

}  // namespace

void CTimeCycle::Initialise() {
    MARROWFEN_TRACE("CTimeCycle::Initialise");
    // With no reduction the first Update leaves the blended far clip as it is.
    m_FogReduction = 0;
}

int CTimeCycle::CalculateActualWeatherIndex(int weather) {
    const int season = GameTime().CurrentSeason();
    // Each season block is six columns wide: weather 4 in season 3 reads column 16. Clamping
    // before adding the offset keeps a bad weather number out of another season's block and out of
    // the interior columns from 18 up.
    const int offset = season == 2 ? 6 : season == 3 ? 12 : 0;
    return ClampWeather(weather) + offset;
}

void CTimeCycle::InterpolateCycles(cycleInterpolate& out, const cycleStore& a, const cycleStore& b,
                                   const cycleStore& c, const cycleStore& d, float t, float w, bool interior) {
    // The records are this hour's old and new weather, then the next hour's old and new. With t
    // 0.25 and w 0.5 the weights are 0.375, 0.375, 0.125 and 0.125, which add up to 1.
    const Blend m{{&a, &b, &c, &d}, {(1.0f - t) * (1.0f - w), (1.0f - t) * w, t * (1.0f - w), t * w}};

    out.skyTop = m.RoundedColour([](const cycleStore& s) { return s.skyTop; });
    out.skyBottom = m.RoundedColour([](const cycleStore& s) { return s.skyBottom; });
    out.sunCore = m.RoundedColour([](const cycleStore& s) { return s.sunCore; });
    out.sunCorona = m.RoundedColour([](const cycleStore& s) { return s.sunCorona; });
    out.cloudColour[0] = m.RoundedColour([](const cycleStore& s) { return s.cloudColour[0]; });
    out.cloudColour[1] = m.RoundedColour([](const cycleStore& s) { return s.cloudColour[1]; });
    out.sunSize = m.Sum([](const cycleStore& s) { return s.sunSize; });
    out.cloudValue = m.Sum([](const cycleStore& s) { return s.cloudValue; });
    // Indoors ApplyCycle overwrites the remaining fields, but it may keep the sky, sun and clouds,
    // so those are blended in either case.
    if (interior) return;

    out.ambientObjects = m.RoundedColourFloat([](const cycleStore& s) { return s.ambientObjects; });
    out.ambientWorld = m.RoundedColourFloat([](const cycleStore& s) { return s.ambientWorld; });
    out.ambientProps = m.RoundedColourFloat([](const cycleStore& s) { return s.ambientProps; });
    out.directional = m.RoundedColourFloat([](const cycleStore& s) { return s.directional; });
    out.backDirectionalMult = m.Sum([](const cycleStore& s) { return s.backDirectionalMult; });
    out.nightFactor = m.Sum([](const cycleStore& s) { return s.nightFactor; });
    out.fogFactor = m.Sum([](const cycleStore& s) { return s.fogFactor; });
    out.highFogFactor = m.Sum([](const cycleStore& s) { return s.highFogFactor; });
    out.glitterHighlight = m.Sum([](const cycleStore& s) { return s.glitterHighlight; });
    out.glitterGlow = m.Sum([](const cycleStore& s) { return s.glitterGlow; });
    out.glitterGlobal = m.Sum([](const cycleStore& s) { return s.glitterGlobal; });
    out.backDirectional = m.RoundedColourFloat([](const cycleStore& s) { return s.backDirectional; });
    // The multiplier has to be blended before this point, as the colour is scaled by the blended
    // value.
    Scale(out.backDirectional, out.backDirectionalMult);
    out.coronaBrightness = m.Sum([](const cycleStore& s) { return s.coronaBrightness; });
    out.lightOnEntity = m.Sum([](const cycleStore& s) { return s.lightOnEntity; });
    // Unlike the colours, the strength, filter bytes and distances are cut to whole numbers, so
    // 99.8 becomes 99.
    out.shadowStrength = uint8_t(int(m.Sum([](const cycleStore& s) { return s.shadowStrength; })));
    out.colourFilter[0] = uint8_t(int(m.Sum([](const cycleStore& s) { return s.colourFilter[0]; })));
    out.colourFilter[1] = uint8_t(int(m.Sum([](const cycleStore& s) { return s.colourFilter[1]; })));
    out.colourScale[0] = m.Sum([](const cycleStore& s) { return s.colourScale[0]; });
    out.colourScale[1] = m.Sum([](const cycleStore& s) { return s.colourScale[1]; });
    out.farClip = int16_t(int(m.Sum([](const cycleStore& s) { return s.farClip; })));
    out.fogStart = int16_t(int(m.Sum([](const cycleStore& s) { return s.fogStart; })));
    // A mode cannot be mixed, so it comes whole from the next hour's record for the new weather.
    out.colourFilterMode = d.colourFilterMode;
    for (int i = 0; i < 4; ++i) {
        out.extraBytes[i] = RoundedByte(m.Sum([i](const cycleStore& s) { return s.extraBytes[i]; }));
        out.extraFloats[i] = m.Sum([i](const cycleStore& s) { return s.extraFloats[i]; });
    }
    out.pedAmbientFactor[0] = m.Sum([](const cycleStore& s) { return s.pedAmbientFactor[0]; });
    out.pedAmbientFactor[1] = m.Sum([](const cycleStore& s) { return s.pedAmbientFactor[1]; });
}

void CTimeCycle::ApplyCycle(cycleInterpolate& out, const cycleStore& r) {
    // A black upper sky marks a record without a sky of its own. The blended outdoor sky, sun and
    // clouds then stay, so out must be filled before this call.
    if (r.skyTop.red != 0 || r.skyTop.green != 0 || r.skyTop.blue != 0) {
        out.skyTop = r.skyTop;
        out.skyBottom = r.skyBottom;
        out.sunCore = r.sunCore;
        out.sunCorona = r.sunCorona;
        out.sunSize = float(r.sunSize);
        out.cloudValue = r.cloudValue;
        out.cloudColour[0] = r.cloudColour[0];
        out.cloudColour[1] = r.cloudColour[1];
    }
    // Colours keep their 0 to 255 range here; Update scales them afterwards, as it does the
    // blended ones.
    out.ambientObjects = AsFloats(r.ambientObjects);
    out.ambientWorld = AsFloats(r.ambientWorld);
    out.ambientProps = AsFloats(r.ambientProps);
    out.directional = AsFloats(r.directional);
    out.backDirectional = AsFloats(r.backDirectional);
    out.backDirectionalMult = r.backDirectionalMult;
    out.nightFactor = r.nightFactor;
    out.fogFactor = r.fogFactor;
    out.highFogFactor = r.highFogFactor;
    out.glitterHighlight = r.glitterHighlight;
    out.glitterGlow = r.glitterGlow;
    out.glitterGlobal = r.glitterGlobal;
    out.coronaBrightness = float(r.coronaBrightness);
    out.lightOnEntity = float(r.lightOnEntity);
    out.shadowStrength = r.shadowStrength;
    out.colourScale[0] = r.colourScale[0];
    out.colourScale[1] = r.colourScale[1];
    out.farClip = r.farClip;
    out.fogStart = r.fogStart;
    out.colourFilter[0] = r.colourFilter[0];
    out.colourFilter[1] = r.colourFilter[1];
    out.colourFilterMode = r.colourFilterMode;
    for (int i = 0; i < 4; ++i) {
        out.extraBytes[i] = r.extraBytes[i];
        out.extraFloats[i] = r.extraFloats[i];
    }
    out.pedAmbientFactor[0] = r.pedAmbientFactor[0];
    out.pedAmbientFactor[1] = r.pedAmbientFactor[1];
}

const cycleStore& CTimeCycle::InteriorRecord(int area, int* column, int* row) {
    // Three columns hold the interiors, one area to a row. With 24 rows, area 2 is row 0 of column
    // 18, area 26 starts column 19, and area 30 is row 4 of that column.
    const int col = area >= 50 ? 20 : area >= 26 ? 19 : 18;
    // Areas 0 and 1 (and any negative code) would give a negative row; the
    // row wraps round the table instead.
    const int r = ((area - 2) % kHours + kHours) % kHours;
    // Both outputs are optional; a null pointer skips them.
    if (column != nullptr) *column = col;
    if (row != nullptr) *row = r;
    return m_cyclesTable[r][col];
}

simpleColor CTimeCycle::FogColour(const simpleColor& top, const simpleColor& bottom) {
    // The lower sky counts twice as much as the upper: 90 above and 30 below give (90 + 60) / 3 =
    // 50. The sums are made in int, so they cannot overflow a byte.
    return {uint8_t((top.red + 2 * bottom.red) / 3), uint8_t((top.green + 2 * bottom.green) / 3),
            uint8_t((top.blue + 2 * bottom.blue) / 3)};
}

void CTimeCycle::Update() {
    MARROWFEN_TRACE("CTimeCycle::Update");
    cycleInterpolate& cur = m_currentCycle;
    const int area = CGameState::currArea;
    const bool interior = !CGameState::IsOutSide(area);

    const IGameTime& clock = GameTime();
    // The double remainder brings a negative or too large hour into the table's range, and the
    // next hour wraps from the last row to the first.
    const int h = ((clock.ClockHours() % kHours) + kHours) % kHours;
    const int next = (h + 1) % kHours;
    const int oldColumn = CalculateActualWeatherIndex(Weather::OldWeatherType);
    const int newColumn = CalculateActualWeatherIndex(Weather::NewWeatherType);
    // The share of the hour gone by: 45 minutes and 30 seconds give 45.5 / 60, about 0.76.
    const float t = (float(clock.ClockMinutes()) + float(clock.ClockSeconds()) / 60.0f) / 60.0f;
    const float w = Weather::InterpolationValue;
    InterpolateCycles(cur, m_cyclesTable[h][oldColumn], m_cyclesTable[h][newColumn], m_cyclesTable[next][oldColumn],
                      m_cyclesTable[next][newColumn], t, w, interior);

    if (m_FogReduction != 0) {
        // This can raise the far clip but not lower it: a reduction of 32 guarantees at least 325.
        // Indoors ApplyCycle replaces the value further down, so the effect is on outdoor views.
        cur.farClip = int16_t(int(std::max(float(cur.farClip), 10.15625f * float(m_FogReduction))));
    }

    const float n = cur.nightFactor;
    // Moves from 1 at a normalized time of 0 to the cycle's own factor at 1: a factor of 0.4 at
    // time 0.5 gives 0.7. Indoors the blend has not written the factor, so n is the one left by
    // the last Update.
    m_NightFactor = n + (1.0f - n) * (1.0f - gNormalizedTime);
    float s = 1.0f;

    if (!interior) {
        const float minutes =
            float(clock.ClockHours()) * 60.0f + float(clock.ClockMinutes()) + float(clock.ClockSeconds()) / 60.0f;
        const float a = minutes / 1440.0f * 2.0f * 3.14159265f;
        // Before normalizing, midnight gives (-0.8, 0, -1), six o'clock (-0.8, -1, 0) and noon
        // (-0.8, 0, 1). The fixed x keeps the sun from standing straight overhead.
        CVector toSun(-0.8f, -std::sin(a), -std::cos(a));
        toSun.Normalize();
        m_VectorToSun = toSun;
    } else {
        CVector toSun(1.0f, 1.0f, 1.0f);
        toSun.Normalize();
        m_VectorToSun = toSun;
        // This must follow the blend, whose sky remains when the interior's record has none.
        ApplyCycle(cur, InteriorRecord(area));
        // Indoors the night factor eases in every frame, also across an
        // area change or a clock jump.
        EaseFloat(cur.nightFactor, m_previous_NightFactor);
        s = m_NightFactor;
    }

    // Table colours become 0 to 1. Indoors s also applies the night factor to these four, while
    // the world ambient is left without it. The fields were written afresh above, so the scaling
    // does not build up from frame to frame.
    Scale(cur.ambientObjects, s / 255.0f);
    Scale(cur.ambientProps, s / 255.0f);
    Scale(cur.directional, s / 255.0f);
    Scale(cur.backDirectional, s / 255.0f);
    Scale(cur.ambientWorld, 1.0f / 255.0f);
    // The table holds these three in tenths, so 15 stands for 1.5.
    cur.sunSize *= 0.1f;
    cur.coronaBrightness *= 0.1f;
    cur.lightOnEntity *= 0.1f;

    // Taken from the sky before easing, and then eased on its own below.
    cur.fogColour = FogColour(cur.skyTop, cur.skyBottom);

    if (area == m_PreviousArea && !clock.ClockJumped()) {
        EaseColour(cur.ambientObjects, m_previous_AmbientColor_Objects);
        EaseColour(cur.ambientWorld, m_previous_AmbientColor_World);
        EaseColour(cur.ambientProps, m_previous_AmbientColor_Props);
        EaseColour(cur.directional, m_previous_DirectionalColor);
        EaseColour(cur.backDirectional, m_previous_BackDirectionalColor);
        EaseFloat(cur.backDirectionalMult, m_previous_BackDirectionalMult);
        EaseFloat(cur.fogFactor, m_previous_FogFactor);
        EaseFloat(cur.highFogFactor, m_previous_HighFogFactor);
        EaseFloat(cur.glitterHighlight, m_previous_GlitterHighlight);
        EaseFloat(cur.glitterGlow, m_previous_GlitterGlow);
        EaseFloat(cur.glitterGlobal, m_previous_GlitterGlobal);
        EaseColour(cur.skyTop, m_previous_SkyTopColor);
        EaseColour(cur.skyBottom, m_previous_SkyBottomColor);
        EaseColour(cur.fogColour, m_previous_FogColor);
    } else {
        // After a change of area or a clock jump the old values have no bearing on the new ones,
        // so the new ones show at once and become the starting point for later easing.
        m_previous_AmbientColor_Objects = cur.ambientObjects;
        m_previous_AmbientColor_World = cur.ambientWorld;
        m_previous_AmbientColor_Props = cur.ambientProps;
        m_previous_DirectionalColor = cur.directional;
        m_previous_BackDirectionalColor = cur.backDirectional;
        m_previous_BackDirectionalMult = cur.backDirectionalMult;
        m_previous_FogFactor = cur.fogFactor;
        m_previous_HighFogFactor = cur.highFogFactor;
        m_previous_GlitterHighlight = cur.glitterHighlight;
        m_previous_GlitterGlow = cur.glitterGlow;
        m_previous_GlitterGlobal = cur.glitterGlobal;
        m_previous_SkyTopColor = cur.skyTop;
        m_previous_SkyBottomColor = cur.skyBottom;
        m_previous_FogColor = cur.fogColour;
    }

    // The flag and the previous area may be updated only now, after the choice between easing and
    // copying has read them.
    GameTime().ClearClockJumped();
    m_PreviousArea = area;

    Shadows::CalcPedShadowValues(m_VectorToSun);

    const bool reduce = CameraService().Forward().z < -0.9f || CCullZones::PlayerNoRain() ||
                        CCullZones::CamNoRain() || CCutsceneMgr::ms_running;
    // The count moves by one per call between 0 and its maximum, so the far clip changes gradually
    // when the camera looks steeply down, a no-rain zone applies or a cutscene starts or ends.
    m_FogReduction = reduce ? std::min(m_FogReduction + 1, kMaxFogReduction) : std::max(m_FogReduction - 1, 0);
    CGeneral::SmoothValueInFromOld(&m_FogReduction, &m_previous_FogReduction, m_FogReduction);
}

float CTimeCycle::FogEnd(float cameraHeight) {
    const cycleInterpolate& cur = m_currentCycle;
    // The factor passes from the ground value to the high one over the first 35 units of height
    // and is constant beyond. With a far clip of 400 and factors 0.5 and 1.0, a height of 17.5
    // gives 400 * 0.75 = 300.
    const float k = std::clamp(cameraHeight / 35.0f, 0.0f, 1.0f);
    return float(cur.farClip) * (cur.fogFactor + (cur.highFogFactor - cur.fogFactor) * k);
}

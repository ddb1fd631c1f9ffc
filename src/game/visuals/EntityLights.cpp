// The lights of a model's 2D effects: each light description of a placed
// model turned, by hour, season, weather and flash pattern, into a corona,
// a point light and a light shadow.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/GameAudio.h"
#include "game/core/GameTime.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TwoDEffect.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/EntityLights.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/Weather.h"
#include "game/world/Entity.h"

namespace entity_lights {

// Bits 5 and 6 of the time, mixed with firstSeed, give a drop-out of 32 ms in every 128 ms,
// reported in darkMoment. The second test changes every 2048 ms and fails in one step out of four,
// and only then does a drop-out switch the light really off. With both seeds 0, t = 10 is off,
// while t = 2058 is on but dark.
bool FlickerOn(uint32_t seed, uint32_t t, uint32_t firstSeed, bool* darkMoment) {
    const bool first = ((firstSeed ^ t) & 0x60) != 0;
    *darkMoment = !first;
    return first || ((seed ^ (t >> 11)) & 3) != 0;
}

// Tests one bit of the timer, so on and off last equally long: 512 ms each for types 4 and 5, 1024
// ms for 6 and 7, 2048 ms for the rest. The light number shifts the phase by a quarter of that, so
// neighbouring lights run in sequence. For type 4, light 0 is lit from 512 to 1023 ms and light 1
// from 384 to 895 ms.
bool BlinkOn(int flashType, int n, uint32_t t) {
    switch (flashType) {
        case 4:
        case 5: return ((uint32_t(n) << 7) + t) & 0x200;
        case 6:
        case 7: return ((uint32_t(n) << 8) + t) & 0x400;
        default: return ((uint32_t(n) << 9) + t) & 0x800;
    }
}

LightState Decide(int flashType, int n, uint32_t seed, uint32_t t, uint32_t previousT, bool night, bool wetRoads,
                  float start, float on, float off) {
    LightState s;
    bool dark = false;
    switch (flashType) {
        case 0: s.on = true; break;
        case 1: s.on = night; break;
        case 2:
            s.on = FlickerOn(seed, t, seed, &dark);
            s.darkMoment = dark;
            break;
        case 3:
            if (night || wetRoads) {
                s.on = FlickerOn(seed, t, seed, &dark);
                s.darkMoment = dark;
            }
            break;
        case 4:
            s.on = BlinkOn(4, n, t);
            // Compares with last frame's time, so it holds only on the frame where the blink
            // switches over; no other flash type sets it.
            s.turnedOn = s.on && !BlinkOn(4, n, previousT);
            break;
        case 5: s.on = night && BlinkOn(5, n, t); break;
        case 6: s.on = BlinkOn(6, n, t); break;
        case 7: s.on = night && BlinkOn(7, n, t); break;
        case 8: s.on = BlinkOn(8, n, t); break;
        case 9: s.on = night && BlinkOn(9, n, t); break;
        case 10:
        case 11:
            if (flashType == 11 && !night) break;
            // The seed decides for good whether this lamp is faulty: 17 of the 256 low-byte values
            // flicker, the others shine steadily.
            if ((seed & 255) > 16) {
                s.on = true;
            } else {
                // The shift puts bits 2 and 3 of the seed under the drop-out mask. Unshifted, the
                // seeds allowed here, 0 to 16 in the low byte, would nearly all drop out at the
                // same moment.
                s.on = FlickerOn(seed, t, seed << 3, &dark);
                s.darkMoment = dark;
            }
            break;
        case 15:
        case 16: {
            if (flashType == 16 && !night && !wetRoads) break;
            const double startMs = double(start) * 1000.0, onMs = double(on) * 1000.0,
                         period = (double(on) + double(off)) * 1000.0;
            // Rejects a zero or negative period, which fmod could not use, and holds the light off
            // until its start time.
            if (!(period > 0.0) || double(t) < startMs) break;
            // With start 2, on 3 and off 5 the period is 8000 ms. At t = 12500 the remainder of
            // 10500 is 2500, below 3000, so the light is on.
            s.on = std::fmod(double(t) - startMs, period) < onMs;
            break;
        }
        default: break;  // 12 to 14 and 17 on: never
    }
    // A flicker can report a drop-out and be off as well; off wins, so darkMoment implies on.
    if (!s.on) s.darkMoment = false;
    return s;
}

bool IsNight(int hour, int season) {
    // The season indexes four-entry tables, so a value out of range takes the nearest season. With
    // a dusk hour of 20, night begins at hour 19.
    const int sn = std::clamp(season, 0, 3);
    return float(hour) > CTimeCycle::gCPVNight[sn] - 2.0f || float(hour) < CTimeCycle::gCPVDay[sn];
}

uint32_t LightIdentity(const CEntity* entity, int n) {
    int pool = -1, slot = -1;
    CPools::GetIndexFromPool(entity, &pool, &slot);
    // The top bit keeps these identities clear of the sun's and the torches'. Pool 2, slot 5,
    // light 1 gives 0x82000501. Light numbers 256 apart would share an identity.
    return 0x80000000u | (uint32_t(pool & 0x7F) << 24) | (uint32_t(slot & 0xFFFF) << 8) | uint32_t(n & 0xFF);
}

}  // namespace entity_lights

// Runs once per entity and frame. Every effect advances n whether it shines or not, so a light
// keeps the same identity, and with it its corona and shadow, from frame to frame.
void CEntity::ProcessLightsForEntity() {
    MARROWFEN_TRACE("CEntity::ProcessLightsForEntity", m_nModelIndex);
    using namespace entity_lights;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr || m_pQvlObject == nullptr || GetStatus() == 1) return;
    if (GetUpVector().z < 0.96f) return;  // a tilted or fallen lamp gives no light
    const float depthBias = m_nModelIndex == 3436 ? 1.0f : 0.25f;
    const IGameTime& clock = GameTime();
    const bool night = IsNight(clock.ClockHours(), clock.CurrentSeason());
    const bool wet = Weather::WetRoads > 0.5f;
    const uint32_t t = CTimer::m_snTimeInMilliseconds, previous = CTimer::m_snPreviousTimeInMilliseconds;
    const float brightness = CTimeCycle::m_currentCycle.lightOnEntity / 255.0f;
    int n = 0;
    for (const C2dEffect* fx = info->GetFirst2dEffect(); fx != nullptr; fx = fx->Next(), ++n) {
        const float coronaRange = fx->m_lightValues[0], lightRange = fx->m_lightValues[1],
                    coronaSize = fx->m_lightValues[2], shadowSize = fx->m_lightValues[3];
        const uint8_t breakable = fx->m_lightBytes[0], flashType = fx->m_lightBytes[1], flare = fx->m_lightBytes[2],
                      shadowIntensity = fx->m_lightBytes[3], flags = fx->m_lightBytes[4];
        const CVector at = TransformIntoWorldSpace(fx->m_pos);
        LightState s;
        // On an entity whose lights are broken, the breakable ones keep the default state, which
        // is off.
        if (!(GetFlag(EF_BROKEN_LIGHT) && breakable != 0)) {
            s = Decide(flashType, n, m_nRandomSeed, t, previous, night, wet, fx->m_lightValues[4],
                       fx->m_lightValues[5], fx->m_lightValues[6]);
        }
        if (s.turnedOn) GameAudio().PlaySoundAt("HazardLite", at);
        // Such an effect draws nothing itself: it only stores its state in the entity and ends the
        // walk, so effects after it are not handled.
        if (flags & 0x8) {
            m_nLightsOff = s.on ? 0 : 1;
            return;
        }
        const uint32_t id = LightIdentity(this, n);
        const uint8_t r = fx->m_colour[0], g = fx->m_colour[1], b = fx->m_colour[2];
        if (s.on) {
            const bool lit = !s.darkMoment;
            // A light that is off is not registered, which leaves its corona to fade out. A
            // drop-out is registered in black at full alpha instead.
            CCoronas::RegisterCorona(id, lit ? r : 0, lit ? g : 0, lit ? b : 0, 255, at, coronaSize, coronaRange,
                                     fx->m_pTexture1, flare, flags & 0x1, 0, 0.0f, (flags & 0x10) != 0, true,
                                     depthBias);
        }
        // At most one point light comes from each effect: a real one when it has a range,
        // otherwise one of the two fog kinds.
        if (s.on && lightRange != 0.0f) {
            CPointLights::AddLight(CPointLights::kPoint, at, CVector(0.0f, 0.0f, 0.0f), lightRange,
                                   float(r) * brightness, float(g) * brightness, float(b) * brightness,
                                   uint8_t((flags >> 1) & 3), true);
        } else if (flags & 0x4) {
            // This branch does not ask whether the light is on, so flag 0x4 keeps its fog light
            // even when the lamp is off or broken.
            CPointLights::AddLight(CPointLights::kFogOnly, at, CVector(0.0f, 0.0f, 0.0f), 0.0f, float(r) / 256.0f,
                                   float(g) / 256.0f, float(b) / 256.0f, 2, true);
        } else if ((flags & 0x2) && s.on && lightRange == 0.0f) {
            CPointLights::AddLight(CPointLights::kFogPoint, at, CVector(0.0f, 0.0f, 0.0f), 0.0f, float(r) / 256.0f,
                                   float(g) / 256.0f, float(b) / 256.0f, 1, true);
        }
        if (shadowSize != 0.0f && s.on) {
            const bool lit = !s.darkMoment;
            // The colour is scaled in whole numbers: red 200 with shadow intensity 128 gives 100.
            // A drop-out zeroes strength and colour together.
            Shadows::AddStaticShadow(id, 2, fx->m_pTexture2, &at, shadowSize, 0.0f, 0.0f, -shadowSize,
                                     int16_t(lit ? 128 : 0), uint8_t(lit ? r * shadowIntensity / 256 : 0),
                                     uint8_t(lit ? g * shadowIntensity / 256 : 0),
                                     uint8_t(lit ? b * shadowIntensity / 256 : 0), 15.0f, 1.0f, 40.0f, false, 0.0f);
        }
    }
}

// Looks at the same byte that ProcessLightsForEntity tests against the broken flag; one breakable
// effect is enough.
bool CEntity::IsBreakableLight() const {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info == nullptr) return false;
    for (const C2dEffect* effect = info->GetFirst2dEffect(); effect != nullptr; effect = effect->Next()) {
        if (effect->m_lightBytes[0] != 0) return true;
    }
    return false;
}

/*
 * Blends an old weather type into a new one over a countdown and derives rain, clouds, fog, glare
 * and wind from the two types and the blend value. An outdoor update first moves the blend or
 * starts a change, then runs the lightning, which therefore sees the rain of the update before,
 * and last hands the precipitation to the installed hook. Forcing a type sets both ends of the
 * blend at once.
 */
#include "game/visuals/Weather.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/ZipHashFile.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/Particle.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/World.h"

namespace {

// Indexed by weather type. The hurricane's 2.0 is the one entry above the 1.1 that splashes need;
// while it clears to clouds (0.7), they end at about i = 0.69.
constexpr float kWindyness[6] = {0.25f, 0.7f, 0.75f, 0.0f, 0.0f, 2.0f};
constexpr float kChangeChance = 0.00028f;

// Lightning between frames: a burst running, when the thunder is to sound
// (0: none due) and when the flash last changed.
bool g_bLightningBurst = false;
uint32_t g_uWhenToPlayLightningSound = 0;
uint32_t g_uLightningFlashLastChange = 0;

// The chance of a change each frame is drawn from a generator of the weather's
// own (a linear congruential one, floats in [0, 1)), so that waiting for it
// does not move the game's one random sequence every frame.
uint32_t g_uChanceState = 0;
float ChanceDraw() {
    g_uChanceState = g_uChanceState * 1664525u + 1013904223u;
    return static_cast<float>(g_uChanceState & 0x007FFFFFu) / 8388608.0f;
}

bool Wet(int type) { return type == Weather::kRainy || type == Weather::kHurricane; }
bool Clouded(int type) { return type != Weather::kSunny && type != Weather::kExtraSunny; }
float WindOf(int type) { return type >= 0 && type < 6 ? kWindyness[type] : 0.0f; }
bool Snowing() { return GameTime().CurrentSeason() == kSeasonWinter || Weather::ForcedSnow != 0; }

void UpdateLightning() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (Weather::WithThunder == 0 || Weather::Rain <= 0.25f) {
        Weather::LightningFlash = false;
        g_bLightningBurst = false;
    } else if (!g_bLightningBurst) {
        // 200 in 65,536 updates start a burst, about 0.3 percent; the 32 in 256 below ends one
        // after about eight updates on average.
        if ((base::Random() & 0xFFFF) < 200) {
            g_bLightningBurst = true;
            Weather::LightningFlash = true;
            g_uLightningFlashLastChange = now;
        } else {
            Weather::LightningFlash = false;
        }
    } else if ((base::Random() & 0xFF) < 32) {
        g_bLightningBurst = false;
        Weather::LightningFlash = false;
        // A zero time means none is due.
        g_uWhenToPlayLightningSound = now != 0 ? now : 1;
    } else if (now - g_uLightningFlashLastChange > 50) {
        // Reached when the last change of the flash is over 50 ms old, which limits the flicker.
        // The unsigned difference stays right when the timer wraps.
        const bool flash = (base::Random() & 1) != 0;
        if (flash != Weather::LightningFlash) g_uLightningFlashLastChange = now;
        Weather::LightningFlash = flash;
    }
    // Stands outside the chain above, so thunder already due still sounds after the rain has
    // stopped.
    if (g_uWhenToPlayLightningSound != 0 && now > g_uWhenToPlayLightningSound) {
        GameAudio().PlaySound(zipHashFile::Hash("Thunder", false), nullptr, 0, false);
        g_uWhenToPlayLightningSound = 0;
    }
}

}  // namespace

void Weather::Init() {
    MARROWFEN_TRACE("Weather::Init");
    OldWeatherType = NewWeatherType = WeatherType = kSunny;
    InterpolationValue = 0.0f;
    ForcedWeatherType = -1;
    ChangeCounter = kChangeFrames;
    ForcedSnow = 0;
    WithThunder = 0;
    LightningFlash = false;
    g_bLightningBurst = false;
    g_uWhenToPlayLightningSound = 0;
    g_uLightningFlashLastChange = 0;
    g_uChanceState = 0;
    Rain = WetRoads = CloudCoverage = Foggyness = SunGlare = 0.0f;
    Wind = kWindyness[kSunny];
}

// ChangeCounter is left alone: with the old and new type equal, the running blend yields the same
// values throughout.
void Weather::ForceWeatherNow(int16_t type, bool thunder) {
    MARROWFEN_TRACE("Weather::ForceWeatherNow", type, thunder);
    // A type the tables do not know would read past them.
    if (type < kSunny || type > kHurricane) return;
    WithThunder = type == kRainy && thunder ? 1 : 0;
    if (type != kHurricane) Rain = 0.0f;
    // The change is immediate: the type is in force before the next update.
    ForcedWeatherType = OldWeatherType = NewWeatherType = WeatherType = type;
}

void Weather::Update() {
    MARROWFEN_TRACE("Weather::Update");
    // Indoors everything halts, the countdown included, and rain and wind keep their last values.
    if (!CGameState::IsOutSide(CGameState::currArea)) return;

    // 1. The blend, and a new change once the last one is over.
    float i = 1.0f - float(ChangeCounter) / float(kChangeFrames);
    // The blend value was taken before this step: 450 frames left give 1 - 450/1800 = 0.75. A
    // change that starts below resets it to 0.
    if (ChangeCounter > 0) --ChangeCounter;
    if (ChangeCounter == 0) {
        // With both ends equal, the blend value has no effect until a change starts.
        OldWeatherType = NewWeatherType;
        if (Wet(OldWeatherType) && ForcedWeatherType < 0) {
            // Rain and hurricanes always clear to clouds.
            NewWeatherType = kCloudy;
            ChangeCounter = kChangeFrames;
            i = 0.0f;
        } else if (ChanceDraw() <= kChangeChance) {
            ChangeCounter = kChangeFrames;
            i = 0.0f;
            if (ForcedWeatherType >= 0) {
                NewWeatherType = ForcedWeatherType;
            } else {
                // The shares are sunny 75 percent, extra sunny 5, rain 3, rain with thunder 2 (no
                // thunder when snowing) and clouds the remaining 15. Fog and hurricanes are not
                // drawn here.
                const float r = base::RandomReal();
                WithThunder = 0;
                if (r < 0.75f) {
                    NewWeatherType = kSunny;
                } else if (r < 0.8f) {
                    NewWeatherType = kExtraSunny;
                } else if (r < 0.83f) {
                    NewWeatherType = kRainy;
                } else if (r < 0.85f) {
                    NewWeatherType = kRainy;
                    WithThunder = Snowing() ? 0 : 1;
                } else {
                    NewWeatherType = kCloudy;
                }
            }
        }
    }
    // 2.
    InterpolationValue = i;
    WeatherType = i < 0.5f ? OldWeatherType : NewWeatherType;
    const int oldType = OldWeatherType, newType = NewWeatherType;

    // 3.
    UpdateLightning();

    // 4. Rain stops in the first half of a change and starts in the second.
    if (Wet(oldType) && Wet(newType)) {
        WetRoads = Rain = 1.0f;
    } else if (Wet(oldType)) {
        // At i = 0.25 the rain is down to 0.5 but the roads are still 0.75 wet; they go on drying
        // to the end of the change.
        WetRoads = 1.0f - i;
        Rain = 1.0f - std::min(1.0f, 2.0f * std::min(i, 0.5f));
    } else if (Wet(newType)) {
        WetRoads = i;
        Rain = std::min(1.0f, 2.0f * (std::max(i, 0.5f) - 0.5f));
    } else {
        WetRoads = Rain = 0.0f;
    }
    // 5.
    CloudCoverage = (Clouded(oldType) ? 1.0f - i : 0.0f) + (Clouded(newType) ? i : 0.0f);
    Foggyness = (oldType == kFoggy ? 1.0f - i : 0.0f) + (newType == kFoggy ? i : 0.0f);
    SunGlare = (oldType == kExtraSunny ? 1.0f - i : 0.0f) + (newType == kExtraSunny ? i : 0.0f);
    if (SunGlare > 0.0f) {
        // A low sun weakens the glare: from z = 1/7 up it is full, and below the horizon the clamp
        // makes it 0.
        SunGlare = std::clamp(SunGlare * std::min(1.0f, 7.0f * CTimeCycle::m_VectorToSun.z), 0.0f, 1.0f);
    }
    // 6.
    Wind = (1.0f - i) * WindOf(oldType) + i * WindOf(newType);

    // 7, 8. The precipitation takes the rain as it stood before snow
    // cleared it.
    const float rain = Rain;
    const bool rainFree = CCullZones::CamNoRain() || CCullZones::PlayerNoRain();
    // In a rain-free zone DoPrecipitation is skipped, so snow does not clear Rain there; an
    // installed hook is still called, with -1.
    const int kind = rainFree ? -1 : DoPrecipitation();
    const bool covered = ms_pPrecipitation != nullptr && ms_pPrecipitation(kind, ForcedSnow != 0, rain);
    if (!rainFree && !covered && Wind > 1.1f) AddSplashesDuringHurricane();
}

int Weather::DoPrecipitation() {
    if (Snowing()) {
        Rain = WetRoads = 0.0f;
        return WeatherType == kRainy ? 1 : WeatherType == kHurricane ? 4 : 0;
    }
    // The type in force must be wet as well, so rain arriving over a dry type shows from about i =
    // 0.55, and rain giving way to one stops at about 0.45.
    if (Rain > 0.1f) return WeatherType == kHurricane ? 3 : WeatherType == kRainy ? 2 : 0;
    return 0;
}

void Weather::AddSplashesDuringHurricane() {
    const CMatrix& camera = CameraService().Matrix();
    const CVector& at = camera.pos;
    bool found = false;
    // One height, taken under the camera, serves all twenty splashes; without ground none are
    // added.
    float ground = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z, &found, 0);
    ground = found ? ground + 0.25f : at.z + 0.5f;
    if (!found) return;
    const float heading = std::atan2(camera.forward.x, camera.forward.y);
    constexpr float kTwoPi = 6.2831853f;
    for (int n = 0; n < 20; ++n) {
        const float distance = -10.0f + 40.0f * base::RandomReal() + float(base::Random() & 255) / 255.0f;
        const int32_t pick = base::Random();
        // Half the splashes go anywhere round the circle, the rest within 0.8 radians of the
        // heading, (-128 to 127) × 0.00625.
        const float angle = (pick & 1) != 0 ? float(base::Random() & 255) * kTwoPi / 256.0f
                                            : heading + float((base::Random() & 255) - 128) * 0.00625f;
        const CVector spot(at.x + distance * std::sin(angle), at.y + distance * std::cos(angle), ground);
        CParticle::AddParticle(1, spot, CVector(-0.002f, -0.002f, 0.015f), 0.0f, 0xFFFFFF20u, 0, 0);
    }
}

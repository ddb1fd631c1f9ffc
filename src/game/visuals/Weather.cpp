#include "game/visuals/Weather.h"

#include "base/Trace.h"
#include "game/core/GameTime.h"

void Weather::Init() {
    MARROWFEN_TRACE("Weather::Init");
}

void Weather::Update() {
    MARROWFEN_TRACE("Weather::Update");
    // interim(game/visuals): the weather does not change by itself yet; the
    // type in force decides the rain at once (no blend), then the rain or
    // snow above the player follows it.
    const bool wet = WeatherType == 2 || WeatherType == 5;
    Rain = wet ? 1.0f : 0.0f;
    if (ms_pPrecipitation == nullptr) return;
    // The step takes the rain as it stood before snow cleared it.
    const float step = Rain;
    int kind = 0;
    if (GameTime().CurrentSeason() == kSeasonWinter || ForcedSnow != 0) {
        Rain = 0.0f;
        kind = WeatherType == 2 ? 1 : WeatherType == 5 ? 4 : 0;
    } else if (Rain > 0.1f) {
        kind = WeatherType == 5 ? 3 : 2;
    }
    ms_pPrecipitation(kind, ForcedSnow != 0, step);
}

void Weather::ForceWeatherNow(int16_t type, bool thunder) {
    MARROWFEN_TRACE("Weather::ForceWeatherNow", type, thunder);
    ForcedWeatherType = type;
    WeatherType = OldWeatherType = NewWeatherType = type;
    InterpolationValue = 0.0f;
    WithThunder = thunder ? 1 : 0;
}

#include "game/visuals/Weather.h"

#include "base/Trace.h"

void Weather::Init() {
    MARROWFEN_TRACE("Weather::Init");
}

void Weather::Update() {
    MARROWFEN_TRACE("Weather::Update");
}

void Weather::ForceWeatherNow(int16_t type, bool thunder) {
    MARROWFEN_TRACE("Weather::ForceWeatherNow", type, thunder);
    ForcedWeatherType = type;
    WeatherType = OldWeatherType = NewWeatherType = type;
    InterpolationValue = 0.0f;
    WithThunder = thunder ? 1 : 0;
}

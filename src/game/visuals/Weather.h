#pragma once
// interim(game/visuals): the weather.
#include <cstdint>

class Weather {
public:
    // Where the weather's rain and snow go: the kind (0 none, 1 snow, 2
    // rain, 3 hurricane rain, 4 blizzard) with the forced-snow flag, then
    // the step with the rain's strength. The game installs it once.
    using PrecipitationHook = void (*)(int kind, bool forcedSnow, float rain);
    static void SetPrecipitationHook(PrecipitationHook hook) { ms_pPrecipitation = hook; }
    // How hard it rains, 0 to 1.
    static inline float Rain = 0.0f;
    static void Init();
    static void Update();
    // How wet the roads are, 0 to 1.
    static inline float WetRoads = 0.0f;
    // interim(game/visuals): how foggy it is, 0 to 1; nothing sets it yet.
    static inline float Foggyness = 0.0f;
    // interim(game/visuals): the current weather type; nothing changes it
    // yet (tests set it).
    static inline int16_t WeatherType = 0;
    // interim(game/visuals): the weather blend the time cycle follows: the
    // old and new types (0 to 5) and how far it has gone from old to new
    // (0 to 1); nothing changes them yet.
    static inline int16_t OldWeatherType = 0;
    static inline int16_t NewWeatherType = 0;
    static inline float InterpolationValue = 0.0f;
    // interim(game/visuals): how strongly the sun glints on cars, 0 to 1;
    // nothing sets it yet (tests set it).
    static inline float SunGlare = 0.0f;
    // interim(game/visuals): no lightning flashes yet.
    static inline bool LightningFlash = false;
    // The forced type (-1 when the weather is free), its thunder and the
    // forced snow that the weather and the audio's weather banks read.
    static inline int16_t ForcedWeatherType = -1;
    static inline uint8_t WithThunder = 0;
    static inline uint8_t ForcedSnow = 0;
    // interim(game/visuals): the weather changes to the type at once and
    // stays forced; no blend runs yet, so only the types are set.
    static void ForceWeatherNow(int16_t type, bool thunder);
    static inline PrecipitationHook ms_pPrecipitation = nullptr;
    static void ReleaseWeather() {
        ForcedWeatherType = -1;
        WithThunder = 0;
    }
};

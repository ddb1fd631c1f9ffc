#pragma once
// The weather: an old and a new type with the blend between them, and what
// follows from them each outdoor frame (rain, wet roads, clouds, fog, sun
// glare, wind, lightning). Left alone it changes at random; scripts force a
// type and later release it.
#include <cstdint>

class Weather {
public:
    // The six types, by their sound-bank names.
    enum Type : int16_t {
        kSunny = 0,
        kCloudy = 1,
        kRainy = 2,
        kFoggy = 3,
        kExtraSunny = 4,
        kHurricane = 5,
    };
    // Frames a change of weather takes.
    static constexpr int kChangeFrames = 1800;

    // Where the weather's rain and snow go, each outdoor frame: the rain's
    // strength, then (outside rain-free zones) the kind (0 none, 1 snow,
    // 2 rain, 3 hurricane rain, 4 blizzard, -1 unchanged) with the
    // forced-snow flag. Answers whether something covers the player
    // overhead. The game installs it once.
    using PrecipitationHook = bool (*)(int kind, bool forcedSnow, float rain);
    static void SetPrecipitationHook(PrecipitationHook hook) { ms_pPrecipitation = hook; }

    // Sunny, nothing forced, no change due for kChangeFrames frames.
    static void Init();
    static void Update();
    // The weather becomes `type` at once and stays so until released;
    // thunder only comes with rain (type 2).
    static void ForceWeatherNow(int16_t type, bool thunder);
    // The weather is free to change again, without thunder.
    static void ReleaseWeather() {
        ForcedWeatherType = -1;
        WithThunder = 0;
    }

    static inline int16_t OldWeatherType = 0;
    static inline int16_t NewWeatherType = 0;
    // The type in force: the old one until the blend is halfway.
    static inline int16_t WeatherType = 0;
    // -1 while the weather is free.
    static inline int16_t ForcedWeatherType = -1;
    // How far the blend has gone from old to new, 0 to 1.
    static inline float InterpolationValue = 0.0f;
    static inline float WetRoads = 0.0f;
    static inline float CloudCoverage = 0.0f;
    static inline float Foggyness = 0.0f;
    static inline float Rain = 0.0f;
    // 0 (still) to 2 (a hurricane).
    static inline float Wind = 0.0f;
    static inline float SunGlare = 0.0f;
    static inline bool LightningFlash = false;
    static inline uint8_t ForcedSnow = 0;
    static inline uint8_t WithThunder = 0;
    // The frames left before the weather may change.
    static inline int32_t ChangeCounter = kChangeFrames;

    static inline PrecipitationHook ms_pPrecipitation = nullptr;

    // Steps of the update: the kind of rain or snow (snow in winter or when
    // forced clears the rain and wet roads), and a hurricane's splashes
    // around the camera.
    static int DoPrecipitation();
    static void AddSplashesDuringHurricane();
};

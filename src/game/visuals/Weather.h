#pragma once
// interim(game/visuals): the weather.
#include <cstdint>

class Weather {
public:
    static void Init();
    static void Update();
    // How wet the roads are, 0 to 1.
    static inline float WetRoads = 0.0f;
    // interim(game/visuals): the current weather type; nothing changes it
    // yet (tests set it).
    static inline int16_t WeatherType = 0;
};

#pragma once
// interim(game/visuals): the weather.

class Weather {
public:
    static void Init();
    static void Update();
    // How wet the roads are, 0 to 1.
    static inline float WetRoads = 0.0f;
};

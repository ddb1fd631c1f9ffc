#pragma once
// interim(game/visuals): the weather.

class Weather {
public:
    static void Init();
    static void Update();
};

#pragma once
// interim: the weather.

class Weather {
public:
    static void Init();
    static void Update();
};

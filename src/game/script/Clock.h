#pragma once
// interim(game/script): the time of day; it does not run yet.

class Clock {
public:
    static void Initialise(int msPerMinute);
    static void Update();
};

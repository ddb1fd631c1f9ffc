#pragma once
// interim(game/effects): the interpolator store.

class InterpolatorElementStore {
public:
    static void LoadStore(const char* file);
};

#pragma once
// interim: the interpolator store.

class InterpolatorElementStore {
public:
    static void LoadStore(const char* file);
};

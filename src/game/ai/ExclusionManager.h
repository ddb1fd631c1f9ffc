#pragma once
// interim(game/ai): exclusion zones.

class ExclusionManager {
public:
    static void Init();
};

#pragma once
// interim(game/progress): unlocks.

class UnlockManager {
public:
    static void Initialise();
    static void ReInitialise();
};

#pragma once
// interim: unlocks.

class UnlockManager {
public:
    static void Initialise();
    static void ReInitialise();
};

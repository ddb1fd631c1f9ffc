/*
 * Declares the two static entry points for setting up unlocks.
 */
#pragma once
// interim(game/script): unlocks.

class UnlockManager {
public:
    static void Initialise();
    static void ReInitialise();
};

#pragma once
// interim(game/script): punishment.

class Punish {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();

    // The scripts' switches: the whole system off, and punishers that
    // respond to the player only.
    static inline bool ms_bDisabled = false;
    static inline bool ms_bRespondToPlayerOnly = false;
};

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

    // interim(game/script): the type of the last punishment handed out
    // (PunishmentTypesEnum); only kept, nothing hands one out yet.
    static void SetLastPunishmentType(int type) { ms_nLastPunishmentType = type; }
    static int GetLastPunishmentType() { return ms_nLastPunishmentType; }
    static inline int ms_nLastPunishmentType = 0;
};

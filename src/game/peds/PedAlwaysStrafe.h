#pragma once
// Whether a ped strafes while it walks to a spot it fires from.
class CPed;

// interim(game/script/commands): the "PedSetAlwaysStrafe" command is not
// built, so no ped keeps the always-strafe setting and every ped answers no.
inline bool PedAlwaysStrafes(const CPed& ped) {
    (void)ped;
    return false;
}

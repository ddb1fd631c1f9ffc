#pragma once
// Whether a ped strafes while it walks to a spot it fires from.
class CPed;

// interim(game/peds): no ped keeps the always-strafe setting of the
// "PedSetAlwaysStrafe" script command yet, so every ped answers no.
inline bool PedAlwaysStrafes(const CPed& ped) {
    (void)ped;
    return false;
}

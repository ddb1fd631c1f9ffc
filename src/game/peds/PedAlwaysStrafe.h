#pragma once
// Whether a ped strafes while it walks to a spot it fires from (a script's
// setting).
#include "game/peds/Ped.h"

inline bool PedAlwaysStrafes(const CPed& ped) { return ped.m_bAlwaysStrafe; }

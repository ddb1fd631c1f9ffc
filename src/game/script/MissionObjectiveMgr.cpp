/*
 * Holds the objectives' step of a restart, with nothing to reset.
 */
#include "game/script/MissionObjectiveMgr.h"

void CMissionObjectiveMgr::Reset() {}

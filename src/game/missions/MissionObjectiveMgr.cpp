#include "game/missions/MissionObjectiveMgr.h"

void CMissionObjectiveMgr::Reset() {}

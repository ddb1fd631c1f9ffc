/*
 * Logs the mission-objective reset; no objective state is held here.
 */
#include "script/MissionObjectiveMgr.h"

#include "core/CallLog.h"

void CMissionObjectiveMgr::Reset() {
    calllog::Call("CMissionObjectiveMgr::Reset");
}

#include "game/script/MissionObjectiveMgr.h"

#include "base/CallLog.h"

void CMissionObjectiveMgr::Reset() {
    calllog::Call("CMissionObjectiveMgr::Reset");
}

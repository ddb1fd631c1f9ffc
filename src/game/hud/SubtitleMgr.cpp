#include "game/hud/SubtitleMgr.h"

#include "base/CallLog.h"

void SubtitleMgr::Init() {
    calllog::Call("SubtitleMgr::Init");
}

void SubtitleMgr::Term() {
    calllog::Call("SubtitleMgr::Term");
}
